# Set_active_file with the id of a document that is no longer open finds nothing: the run stays
# on its target, whose path the summary names, and the later group still works on the match. The
# id of an open document switches to it. Ids are given out in order, so a first session with the
# same steps tells the ids the second one uses.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
file(WRITE ${WORK_DIR}/scripts.xml "<NodeWizardScripts Version1=\"\">
<NodeWizardScript><NWScriptName>Switch</NWScriptName><NWScriptSettings><GeneralSettings><ScriptIsActive><Yes/></ScriptIsActive></GeneralSettings></NWScriptSettings>
  <NWScriptEvent><XPathExpression>//p[1]</XPathExpression><OtherActions><Set_active_file>$t</Set_active_file></OtherActions>
    <ElementActions><Retag_as><Static_value>q</Static_value></Retag_as></ElementActions></NWScriptEvent></NodeWizardScript>
</NodeWizardScripts>
")
file(WRITE ${WORK_DIR}/gone.xml "<doc><p>gone</p></doc>\n")
file(WRITE ${WORK_DIR}/other.xml "<doc><p>other</p></doc>\n")
file(WRITE ${WORK_DIR}/data.xml "<doc><p>one</p><p>two</p><q/></doc>\n")
string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
qv_settle(${WORK_DIR}/appdata "PROMPT_NW_SCRIPT_GENERAL_MSGS=Yes\n")
set(steps "open gone.xml
open other.xml
open data.xml
call-client Quorvane ParseXPath---//p
call-client Quorvane \"FindNextNode---164---${win_work}\\gone.xml---0\"
call-client Quorvane RetrieveFileMatch---164
call-client Quorvane ResetSequence---164
call-client Quorvane \"FindNextNode---164---${win_work}\\other.xml---0\"
call-client Quorvane RetrieveFileMatch---164
call-client Quorvane ResetSequence---164
call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\scripts.xml
")
qv_run_session(ids ${WORK_DIR}/appdata "${steps}")
qv_retrieved_ids(ids 2)
list(GET ids 0 gone_id)
list(GET ids 1 other_id)
qv_run_session(switch ${WORK_DIR}/appdata "${steps}close gone.xml
call-client Quorvane SetScriptParm---t---${gone_id}
call-client Quorvane \"RunNodeWizardScript---Switch---0---data.xml---1\"
note =closed
print tree data.xml
call-client Quorvane SetScriptParm---t---${other_id}
call-client Quorvane \"RunNodeWizardScript---Switch---0---data.xml---1\"
note =open
print documents
")
qv_section(closed "SetScriptParm---t---${gone_id}" "SetScriptParm---t---${other_id}")
string(FIND "${out}" "note: =open" at)
string(SUBSTRING "${out}" ${at} -1 open)
qv_expect("${closed}" "Script run on ${win_work}\\data.xml\n")
qv_expect("${closed}" "Element actions: 1 succeeded, 0 failed.")
qv_expect("${closed}" "doc\n  q\n    \"one\"\n")
qv_expect("${out}" "Script run on ${win_work}\\other.xml\n")
qv_expect("${open}" "document \"other.xml\" path \"${win_work}\\other.xml\" active\n")
