# A script run follows the scripts document as it stands at each step. Run on the scripts
# document itself (the user's window), an event that an earlier event deleted does not run, one
# it disabled does not run, one whose expression it rewrote acts on the new expression's matches
# and one whose Static_value it rewrote uses the new value; the same through the hidden working
# copy once a client's call has named it the target. An event whose expression names a parameter
# its own action changes reads it afresh for its next match: an expression that no longer
# compiles ends the run as cancelled with the later matches left alone, one that ends on an
# element turns an action that needs an attribute match into a failure that does nothing. An
# empty Get_misc_data counts as an other action that succeeded.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)

set(active "<NWScriptSettings><GeneralSettings><ScriptIsActive><Yes/></ScriptIsActive></GeneralSettings></NWScriptSettings>")
set(params "<NWScriptSettings><GeneralSettings><ScriptIsActive><Yes/></ScriptIsActive><EnableParametersInXPath><Yes/></EnableParametersInXPath>")
# An event named name retagging every match of expression to tag.
function(retag_event name expression tag)
  set(e "<NWScriptEvent><EventName>${name}</EventName><XPathExpression>${expression}</XPathExpression><ElementActions><Retag_as><Static_value>${tag}</Static_value></Retag_as></ElementActions></NWScriptEvent>" PARENT_SCOPE)
endfunction()
# The events that edit the event named name: delete it, disable it, point it at //M5, give its
# retag the name D7.
set(delete_gone "<NWScriptEvent><XPathExpression>//NWScriptEvent[EventName='Gone']</XPathExpression><ElementActions><Delete_element/></ElementActions></NWScriptEvent>")
set(disable_off "<NWScriptEvent><XPathExpression>//NWScriptEvent[EventName='Off']</XPathExpression><AttributeActions><Replace_values_with_spec><Attribute><Static_value>Disable</Static_value></Attribute><Value><Static_value>Yes</Static_value></Value></Replace_values_with_spec></AttributeActions></NWScriptEvent>")
set(rewrite_moved "<NWScriptEvent><XPathExpression>//NWScriptEvent[EventName='Moved']/XPathExpression</XPathExpression><ElementActions><Set_elem_text><Static_value>//M5</Static_value></Set_elem_text></ElementActions></NWScriptEvent>")
set(revalue_valued "<NWScriptEvent><XPathExpression>//NWScriptEvent[EventName='Valued']//Static_value</XPathExpression><ElementActions><Set_elem_text><Static_value>D7</Static_value></Set_elem_text></ElementActions></NWScriptEvent>")

retag_event(Gone //M1 D1)
set(gone "${e}")
retag_event(After //M2 D2)
set(after "${e}")
retag_event(Off //M3 D3)
string(REPLACE "<NWScriptEvent>" "<NWScriptEvent Disable=\"No\">" off "${e}")
retag_event(Moved //M4 D4)
set(moved "${e}")
retag_event(Valued //M6 D6)
set(valued "${e}")
# The elements the events work on, and an element of each tag they retag to (its definition).
set(data "<Data><M1>1</M1><M2>2</M2><M3>3</M3><M4>4</M4><M5>5</M5><M6>6</M6><Tags><D1/><D2/><D3/><D4/><D6/><D7/></Tags></Data>")

file(WRITE ${WORK_DIR}/self.xml "<NodeWizardScripts Version1=\"\">
<NodeWizardScript><NWScriptName>Delete next</NWScriptName>${active}${delete_gone}${gone}${after}</NodeWizardScript>
<NodeWizardScript><NWScriptName>Disable next</NWScriptName>${active}${disable_off}${off}</NodeWizardScript>
<NodeWizardScript><NWScriptName>Rewrite next</NWScriptName>${active}${rewrite_moved}${moved}</NodeWizardScript>
<NodeWizardScript><NWScriptName>Revalue next</NWScriptName>${active}${revalue_valued}${valued}</NodeWizardScript>
${data}</NodeWizardScripts>
")
# The same edits through the hidden copy, the run's target.
file(WRITE ${WORK_DIR}/hidden.xml "<NodeWizardScripts Version1=\"\">
<NodeWizardScript><NWScriptName>Through the copy</NWScriptName>${active}${delete_gone}${disable_off}${rewrite_moved}${revalue_valued}${gone}${off}${moved}${valued}${after}</NodeWizardScript>
${data}</NodeWizardScripts>
")
# Scripts on items.xml whose event reads its expression from the parameter q.
file(WRITE ${WORK_DIR}/params.xml "<NodeWizardScripts Version1=\"\">
<NodeWizardScript><NWScriptName>Broken q</NWScriptName>${params}<PresetParameter><Parameter_name>q</Parameter_name><Static_value>//item</Static_value></PresetParameter></GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>$q</XPathExpression><ElementActions><Retag_as><Static_value>done</Static_value></Retag_as></ElementActions>
  <StringOperations><Str_op_add_strings><Arg1>//item[</Arg1><Result>q</Result></Str_op_add_strings></StringOperations></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Element q</NWScriptName>${params}<PresetParameter><Parameter_name>q</Parameter_name><Static_value>//item/@kind</Static_value></PresetParameter></GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>$q</XPathExpression><AttributeActions><Copy_values_to_spec_attr><Attribute><Static_value>copy</Static_value></Attribute></Copy_values_to_spec_attr></AttributeActions>
  <StringOperations><Str_op_add_strings><Arg1>//item</Arg1><Result>q</Result></Str_op_add_strings></StringOperations></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Empty copy</NWScriptName>${active}
  <NWScriptEvent><XPathExpression>//item[1]</XPathExpression><OtherActions><Get_misc_data/></OtherActions></NWScriptEvent></NodeWizardScript>
</NodeWizardScripts>
")
file(WRITE ${WORK_DIR}/plain.xml "<doc><p>one</p></doc>\n")
set(items "<doc><item kind=\"a\" copy=\"\">1</item><item kind=\"b\" copy=\"\">2</item><item kind=\"c\" copy=\"\">3</item><done/></doc>\n")
file(WRITE ${WORK_DIR}/items1.xml "${items}")
file(WRITE ${WORK_DIR}/items2.xml "${items}")

string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
qv_settle(${WORK_DIR}/appdata "PROMPT_NW_SCRIPT_GENERAL_MSGS=Yes\n")
qv_run_session(follow ${WORK_DIR}/appdata "call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\self.xml
open self.xml
call-client Quorvane \"RunNodeWizardScript---Delete next---0---self.xml---0\"
call-client Quorvane \"RunNodeWizardScript---Disable next---0---self.xml---0\"
call-client Quorvane \"RunNodeWizardScript---Rewrite next---0---self.xml---0\"
call-client Quorvane \"RunNodeWizardScript---Revalue next---0---self.xml---0\"
note =self
print tree self.xml
close self.xml
call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\hidden.xml
open plain.xml
call-client Quorvane \"RunNodeWizardScript---Through the copy---0---hidden.xml---0\"
note =hidden
print tree hidden.xml
note =params
call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\params.xml
open items1.xml
call-client Quorvane \"RunNodeWizardScript---Broken q---0---items1.xml---0\"
note =broken
print tree items1.xml
open items2.xml
call-client Quorvane \"RunNodeWizardScript---Element q---0---items2.xml---1\"
note =element
print tree items2.xml
call-client Quorvane \"RunNodeWizardScript---Empty copy---0---items2.xml---1\"
note =end
")
qv_section(self "note: =self" "user: close")
qv_section(hidden "note: =hidden" "note: =params")
qv_section(broken "note: =params" "note: =broken")
qv_section(broken_tree "note: =broken" "user: open items2.xml")
qv_section(element "user: open items2.xml" "note: =element")
qv_section(element_tree "note: =element" "Empty copy")
qv_section(empty "Empty copy" "note: =end")

# The user's window: Gone was deleted before its turn (M1 stays), the event after it ran; Off was
# disabled (M3 stays); Moved acted on //M5, not //M4; Valued retagged to D7.
foreach(tree self hidden)
  qv_expect("${${tree}}" "  Data\n    M1\n      \"1\"\n    D2\n      \"2\"\n    M3\n      \"3\"\n    M4\n      \"4\"\n    D4\n      \"5\"\n    D7\n      \"6\"\n")
  qv_expect_not("${${tree}}" "<EventName>Gone")
  qv_expect("${${tree}}" "NWScriptEvent Disable=\"Yes\"\n      EventName\n        \"Off\"")
endforeach()

# The expression stops compiling after the first match: the run ends cancelled, the second and
# third items are left as they were.
qv_expect("${broken}" "client call Quorvane answered 9 (the script failed)")
qv_expect("${broken_tree}" "doc\n  done kind=\"a\" copy=\"\"\n    \"1\"\n  item kind=\"b\" copy=\"\"\n    \"2\"\n  item kind=\"c\" copy=\"\"\n    \"3\"\n")
# It ends on an element after the first match: the copy to the named attribute needs an
# attribute match, so the second and third fail and copy nothing.
qv_expect("${element}" "Attribute actions: 1 succeeded, 2 failed.")
qv_expect("${element_tree}" "item kind=\"a\" copy=\"a\"\n    \"1\"\n  item kind=\"b\" copy=\"\"\n    \"2\"\n  item kind=\"c\" copy=\"\"")
# An empty Get_misc_data: one other action that succeeded, none failed.
qv_expect("${empty}" "Other actions: 1 succeeded, 0 failed.")

# Scripts after an open: each script's trigger is looked at just before it would run, so the
# first script's deletion of //secret keeps the second (IfXPathMatch //secret) from running.
# An attribute action from the Node Wizard fetches the scripts document (its hidden copy, closed
# before the action: setting the scripts document opens it).
file(WRITE ${WORK_DIR}/triggers.xml "<NodeWizardScripts Version1=\"\">
<NodeWizardScript><NWScriptName>Hide secret</NWScriptName><NWScriptSettings><GeneralSettings><ScriptIsActive><Yes/></ScriptIsActive></GeneralSettings><OnDocumentOpen><Yes/></OnDocumentOpen></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//secret</XPathExpression><ElementActions><Delete_element/></ElementActions></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>If secret</NWScriptName><NWScriptSettings><GeneralSettings><ScriptIsActive><Yes/></ScriptIsActive></GeneralSettings><OnDocumentOpen><IfXPathMatch>//secret</IfXPathMatch></OnDocumentOpen></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//p</XPathExpression><ElementActions><Retag_as><Static_value>x</Static_value></Retag_as></ElementActions></NWScriptEvent></NodeWizardScript>
</NodeWizardScripts>
")
file(WRITE ${WORK_DIR}/secret.xml "<doc><p>one</p><secret>s</secret><x/></doc>\n")
file(WRITE ${WORK_DIR}/attrs.xml "<doc><p class=\"a\">one</p></doc>\n")
qv_settle(${WORK_DIR}/autorun "NW_ALLOW_SCRIPT_AUTORUNNING=Yes\nPROMPT_NW_SCRIPT_GENERAL_MSGS=Never\n")
qv_run_session(triggers ${WORK_DIR}/autorun "call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\triggers.xml
open secret.xml
note =opened
print tree secret.xml
")
qv_section(opened "note: =opened" "unsaved changes")
qv_expect("${opened}" "doc\n  p\n    \"one\"\n  x\n")
qv_settle(${WORK_DIR}/plainrun "NW_ALLOW_SCRIPT_AUTORUNNING=No\nPROMPT_NW_SCRIPT_GENERAL_MSGS=Never\n")
qv_run_session(fetch ${WORK_DIR}/plainrun "call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\triggers.xml
open attrs.xml
close triggers.xml
note =before
print documents
command Quorvane_Cmd_Node_Wizard
dialog qv_DialogNodeWizard \"type 2 //p/@class\"
dialog qv_DialogNodeWizard \"choose 31 \\\"Delete all values\\\"\"
answer alert yes
dialog qv_DialogNodeWizard \"press 53\"
expect-transcript Attribute actions: 1 succeeded, 0 failed.
note =fetched
print documents
")
qv_section(before "note: =before" "note: =fetched")
qv_expect_not("${before}" "triggers.xml")
string(FIND "${out}" "note: =fetched" at)
string(SUBSTRING "${out}" ${at} -1 fetched)
qv_expect("${fetched}" "triggers.xml\" hidden")
