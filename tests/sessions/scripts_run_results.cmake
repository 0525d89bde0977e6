# What script runs give, step by step. The palette's first target is the one a run uses, and its
# pop-ups list paths with forward slashes. A run of its own (not interactive) whose expression
# stops compiling writes nothing into the XPath error report, nor does an XPath search that stops
# compiling (the search's value then says so, and the run goes on); an interactive run (in a
# session of its own) reports an event once, not again when it comes back to it, and says why it
# stopped. After Set_active_file the match's later groups still run on the match, and the summary
# names the document the run ended on while the selection of the document it started on comes
# back. A Yes/No prompt with an empty Result answered No ends the run. An integer expression
# reads an operator from a parameter. Close_file never closes the user's window of the scripts
# document: it fails and the window keeps its edits.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)

set(active "<NWScriptSettings><GeneralSettings><ScriptIsActive><Yes/></ScriptIsActive><ReportOtherActionErrors><Yes/></ReportOtherActionErrors>")
set(params "${active}<EnableParametersInXPath><Yes/></EnableParametersInXPath>")
file(WRITE ${WORK_DIR}/scripts.xml "<NodeWizardScripts Version1=\"\">
<NodeWizardScript><NWScriptName>Mark</NWScriptName>${active}</GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//x</XPathExpression><ElementActions><Retag_as><Static_value>marked</Static_value></Retag_as></ElementActions></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Broken q</NWScriptName>${params}<PresetParameter><Parameter_name>q</Parameter_name><Static_value>//p</Static_value></PresetParameter></GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>$q</XPathExpression><StringOperations><Str_op_add_strings><Arg1>//p[</Arg1><Result>q</Result></Str_op_add_strings></StringOperations></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Search rewritten</NWScriptName>${active}</GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//NWScriptEvent[EventName='S']//XPath_search</XPathExpression><ElementActions><Set_elem_text><Static_value>//Note[</Static_value></Set_elem_text></ElementActions></NWScriptEvent>
  <NWScriptEvent><EventName>S</EventName><XPathExpression>//Note</XPathExpression><OtherActions><Set_parameter><Name>found</Name><XPath_search>//Note</XPath_search></Set_parameter></OtherActions></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Switch</NWScriptName>${active}</GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//p[1]</XPathExpression><OtherActions><Set_active_file>other.xml</Set_active_file></OtherActions>
    <ElementActions><Retag_as><Static_value>q</Static_value></Retag_as></ElementActions></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Ask</NWScriptName>${active}</GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//y</XPathExpression><OtherActions><Do_messaging><Do_Yes_No_prompt><Static_value>Go on?</Static_value><Result></Result></Do_Yes_No_prompt></Do_messaging></OtherActions>
    <ElementActions><Retag_as><Static_value>asked</Static_value></Retag_as></ElementActions></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Calc</NWScriptName>${active}<PresetParameter><Parameter_name>op</Parameter_name><Static_value>*</Static_value></PresetParameter></GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//p[1]</XPathExpression><NumericOperations><Num_op_calculate_int_exp><Math_expression>2 $op 3</Math_expression><Result>n</Result></Num_op_calculate_int_exp></NumericOperations></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Close</NWScriptName>${active}</GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//Note</XPathExpression><OtherActions><Close_file/></OtherActions></NWScriptEvent></NodeWizardScript>
<Note state=\"old\"/><marked/><asked/></NodeWizardScripts>
")
set(tags "<q/><marked/><asked/>")
file(WRITE ${WORK_DIR}/data.xml "<doc><p>one</p><p>two</p><x/><y/>${tags}</doc>\n")
file(WRITE ${WORK_DIR}/other.xml "<doc><p>three</p>${tags}</doc>\n")

string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
qv_settle(${WORK_DIR}/appdata "PROMPT_NW_SCRIPT_GENERAL_MSGS=Yes\nNW_DISPLAY_FULL_FILE_PATHS=Yes\n")
qv_run_session(results ${WORK_DIR}/appdata "call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\scripts.xml
open data.xml
command Quorvane_Cmd_Node_Wizard_Scripts
note =palette
print dialog qv_DialogNWScripts
answer alert yes \"Run the script\"
dialog qv_DialogNWScripts \"press 16\"
dialog qv_DialogNWScripts \"press 22\"
print tree data.xml
note =quiet
call-client Quorvane \"RunNodeWizardScript---Broken q---0---data.xml---0\"
open scripts.xml
call-client Quorvane \"RunNodeWizardScript---Search rewritten---0---scripts.xml---0\"
call-client Quorvane GetScriptParmByte---found
print documents
note =switch
open other.xml
activate data.xml
select /doc[1]/y[1]
call-client Quorvane \"RunNodeWizardScript---Switch---0---data.xml---1\"
print documents
activate data.xml
set-attribute seen yes
print tree data.xml
note =ask
answer alert no \"Go on?\"
call-client Quorvane \"RunNodeWizardScript---Ask---0---data.xml---1\"
print tree data.xml
note =calc
call-client Quorvane \"RunNodeWizardScript---Calc---0---data.xml---1\"
call-client Quorvane GetScriptParmByte---n
call-client Quorvane GetScriptParmByte---n
note =close
activate scripts.xml
select /NodeWizardScripts[1]/Note[1]
set-attribute state edited
call-client Quorvane \"RunNodeWizardScript---Close---0---scripts.xml---1\"
print documents
print tree scripts.xml
print tree \"Quorvane Error Report\"
note =end
")
qv_section(palette "note: =palette" "note: =quiet")
qv_section(quiet "note: =quiet" "note: =switch")
qv_section(switch "note: =switch" "note: =ask")
qv_section(ask "note: =ask" "note: =calc")
qv_section(calc "note: =calc" "note: =close")
qv_section(close "note: =close" "note: =end")

# The palette lists both paths with forward slashes, shows the open document as the target and
# runs on it when Run Script is pressed.
string(REPLACE "\\" "/" fwd_work "${win_work}")
qv_expect("${palette}" "\"${fwd_work}/scripts.xml\"")
qv_expect("${palette}" "\"${fwd_work}/data.xml\"")
qv_expect("${palette}" "5 text box \"\" text \"${fwd_work}/data.xml\"")
qv_expect_not("${palette}" "Select a document or book to run the script on.")
qv_expect("${palette}" "    \"two\"\n  marked\n  y\n")

# Runs of their own write no XPath error report: neither the event's expression nor the XPath
# search stopping to compile; the search's value is "XPATH PARSING ERROR!" (X is 88) and its run
# goes on to its end.
qv_expect("${quiet}" "answered 9 (the script failed)")
qv_expect("${quiet}" "answered 0 (done)")
qv_expect("${quiet}" "answered 188 (byte 88)")
qv_expect_not("${quiet}" "XPath_Error_Report")

# After the switch the match's retag still ran; the summary names the document the run ended on,
# which is active; the selection of data.xml came back.
qv_expect("${switch}" "Script run on ${win_work}\\other.xml")
qv_expect("${switch}" "Element actions: 1 succeeded, 0 failed.")
qv_expect("${switch}" "document \"other.xml\" path \"${win_work}\\other.xml\" active")
qv_expect("${switch}" "doc\n  q\n    \"one\"\n  p\n    \"two\"\n  marked\n  y seen=\"yes\"")
# No with an empty Result ends the run: nothing was retagged.
qv_expect("${ask}" "The script run was cancelled.")
qv_expect("${ask}" "  y seen=\"yes\"\n")
# 2 * 3 is 6 ("6" is 54; the first byte call found the cursor past this one-byte value, after the
# first byte of found, and put it back at the start).
qv_expect("${calc}" "answered 154 (byte 54)")
# The scripts document stays open with the user's edit; the failure is counted and reported.
qv_expect("${close}" "Other actions: 0 succeeded, 1 failed.")
qv_expect("${close}" "Note state=\"edited\"")
qv_expect("${close}" "a script never closes the scripts document open in your window")

# In a session of its own: an interactive run reported the event when it prepared it first (it
# compiled then); coming back to it, it reports no more, and says why the run stopped.
qv_run_session(revisit ${WORK_DIR}/appdata "call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\scripts.xml
open data.xml
call-client Quorvane \"RunNodeWizardScript---Broken q---0---data.xml---1\"
print documents
")
qv_expect("${out}" "could not be found or opened, or an XPath expression of the script could not be compiled.")
qv_expect("${out}" "answered 9 (the script failed)")
qv_expect_not("${out}" "XPath_Error_Report")
