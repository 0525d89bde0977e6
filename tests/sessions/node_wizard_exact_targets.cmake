# Node Wizard actions act on exactly the node each match names, after every earlier edit of the
# run, over tests/sessions/data/node_targets.xml (mixed content, several attributes of one
# element): a text node shown as a match is named as the node itself; Perform after stepping
# through the matches acts on the attribute shown; Perform Action(s) On All over several
# attributes of one element finds each match's attribute by its name, and a match whose attribute
# an earlier action removed fails; a script does the same; Set elem text on a text node replaces
# that text alone.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${SOURCE_DIR}/tests/sessions/data/node_targets.xml DESTINATION ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
set(active "<NWScriptSettings><GeneralSettings><ScriptIsActive><Yes/></ScriptIsActive></GeneralSettings></NWScriptSettings>")
file(WRITE ${WORK_DIR}/scripts.xml "<NodeWizardScripts Version1=\"\">
<NodeWizardScript><NWScriptName>Invalid</NWScriptName>${active}
  <NWScriptEvent><XPathExpression>//r/@*[.='x']</XPathExpression><AttributeActions><Remove_invalid_attribute/></AttributeActions></NWScriptEvent></NodeWizardScript>
<NodeWizardScript><NWScriptName>Text</NWScriptName>${active}
  <NWScriptEvent><XPathExpression>//p[1]/text()[2]</XPathExpression><ElementActions><Set_elem_text><Static_value>MID</Static_value></Set_elem_text></ElementActions></NWScriptEvent></NodeWizardScript>
</NodeWizardScripts>
")
string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
qv_run_session(targets ${WORK_DIR}/appdata "answer alert yes
call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\scripts.xml
open node_targets.xml
command Quorvane_Cmd_Node_Wizard
note =text
dialog qv_DialogNodeWizard \"type 2 //p[1]/text()[2]\" \"press 48\" \"press 50\"
note =stepped
# Match All shows @k; >> shows @bogus, whose values Perform deletes.
dialog qv_DialogNodeWizard \"type 2 //p[2]/@*\" \"press 50\" \"press 46\" \"choose 31 \\\"Delete all values\\\"\" \"press 51\"
print tree
note =shown
# Once Perform has removed @bogus, >> shows @zz and << the element alone.
dialog qv_DialogNodeWizard \"choose 31 \\\"Remove invalid attribute\\\"\" \"press 50\" \"press 46\" \"press 51\" \"press 46\" \"press 45\"
note =all
dialog qv_DialogNodeWizard \"choose 31 \\\"Remove invalid attribute\\\"\" \"type 2 //q[1]/@*[.='x']\"
answer alert yes
dialog qv_DialogNodeWizard \"press 53\"
print tree
note =gone
# {xpath-match} then b: the first match takes both, the second finds its attribute gone.
answer dialog om_DialogStringsListEditor \"press 3\" \"press 8\"
answer dialog om_Dialog_DDown \"type 2 b\" \"press 4\"
dialog qv_DialogNodeWizard \"press 36\" \"type 2 //q[2]/@*[.='x']\"
answer alert yes
dialog qv_DialogNodeWizard \"press 53\"
print tree node_targets.xml
note =scripts
call-client Quorvane \"RunNodeWizardScript---Invalid---0---node_targets.xml---0\"
call-client Quorvane \"RunNodeWizardScript---Text---0---node_targets.xml---0\"
print tree node_targets.xml
")
string(APPEND out "note: =end")

qv_section(text "note: =text" "note: =stepped")
string(REGEX MATCHALL "  selected [^\n]*" selected "${text}")
string(REPLACE ";" "|" selected "${selected}")
if(NOT selected STREQUAL "  selected /doc[1]/p[1]/text()[2]|  selected /doc[1]/p[1]/text()[2]")
  message(FATAL_ERROR "the text matches shown:\n${selected}\n${text}")
endif()
qv_section(stepped "note: =stepped" "note: =shown")
qv_expect("${stepped}" "  selected /doc[1]/p[2]/@bogus\n")
qv_expect("${stepped}" "  p k=\"2\" zz=\"y\"\n")
qv_section(shown "note: =shown" "note: =all")
qv_expect("${shown}" "  selected /doc[1]/p[2]/@zz\nuser: press \"<<\"\n  selected /doc[1]/p[2]\n")
qv_section(all "note: =all" "note: =gone")
qv_expect("${all}" "Attribute actions: 2 succeeded, 0 failed.")
qv_expect("${all}" "  q c=\"keep\"\n  q a=\"x\" b=\"x\" c=\"keep\"\n")
qv_section(gone "note: =gone" "note: =scripts")
qv_expect("${gone}" "Attribute actions: 1 succeeded, 1 failed.")
qv_expect("${gone}" "  q c=\"keep\"\n  q c=\"keep\"\n  r a=\"x\" b=\"x\" c=\"keep\"\n")
qv_section(scripts "note: =scripts" "note: =end")
qv_expect("${scripts}" "doc\n  p\n    \"one \"\n    b\n      \"bold\"\n    \"MID\"\n    i\n      \"it\"\n    \" end\"\n")
qv_expect("${scripts}" "  r c=\"keep\"\n")
