# The scripts document's hidden working copy belongs to the run, not to the user's files.
# Closing: a run whose target is the copy (a client names the scripts file while the user has no
# window of it) fails Close_file and leaves the copy open; the match's later group and the later
# event still run, and the summary names the copy's file.
# Saving: naming the scripts file with Set_active_file while the user has no window of it finds
# nothing (the run saves its own target instead), and Save_file on a run whose target is the
# copy fails; the file keeps the user's Version1 and never receives the copy's marker.
# The active document: after every run it is one the user sees. Set_active_file naming the
# scripts file takes the user's own window once it is open, and a file name the copy shares with
# another open document takes that one; a run a client pointed at the hidden copy leaves the
# document that was active.
# Editing: once the palette's Edit, or an error report's link, has brought the copy on screen it
# is the user's document, and saving it writes the file's own Version1.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
configure_file(${SOURCE_DIR}/tests/sessions/data/hidden_copy_scripts.xml ${WORK_DIR}/scripts.xml COPYONLY)
file(READ ${WORK_DIR}/scripts.xml original)
file(WRITE ${WORK_DIR}/data.xml "<doc><p>one</p></doc>\n")
string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
qv_settle(${WORK_DIR}/appdata "PROMPT_NW_SCRIPT_GENERAL_MSGS=Yes\n")
# Each session starts with only the hidden copy of the scripts document open, beside data.xml.
set(start "call-client Quorvane SetAppParm---EC_NWScriptsDoc---${win_work}\\scripts.xml
open data.xml
")

# Closing.
qv_run_session(close ${WORK_DIR}/appdata "${start}call-client Quorvane \"RunNodeWizardScript---Close target---0---${win_work}\\scripts.xml---1\"
call-client Quorvane GetScriptParmByte---event
note =after
print documents
")
qv_section(run "Close target" "note: =after")
string(FIND "${out}" "note: =after" at)
string(SUBSTRING "${out}" ${at} -1 after)
# The copy stays open; Close_file counts as a failure, the group after it and the second event
# ran (the second event's parameter reads "ran": "r" is 114).
qv_expect("${run}" "Script run on ${win_work}\\scripts.xml\n\nElement actions: 0 succeeded, 0 failed.\nAttribute actions: 0 succeeded, 0 failed.\nOther actions: 2 succeeded, 1 failed.")
qv_expect("${run}" "client call Quorvane answered 0 (done)")
qv_expect("${run}" "GetScriptParmByte---event\nclient call Quorvane answered 214 (byte 114)")
qv_expect("${after}" "document \"scripts.xml\" path \"${win_work}\\scripts.xml\" hidden")
qv_expect("${after}" "document \"data.xml\" path \"${win_work}\\data.xml\" active")

# Saving.
qv_run_session(switched ${WORK_DIR}/appdata "${start}call-client Quorvane \"RunNodeWizardScript---Switch and save---0---data.xml---1\"
")
qv_expect("${out}" "Script run on ${win_work}\\data.xml\n")
qv_expect("${out}" "Other actions: 2 succeeded, 0 failed.")
qv_expect_file(${WORK_DIR}/scripts.xml "${original}")

qv_run_session(targeted ${WORK_DIR}/appdata "${start}call-client Quorvane \"RunNodeWizardScript---Save target---0---${win_work}\\scripts.xml---1\"
")
qv_expect("${out}" "Other actions: 0 succeeded, 1 failed.")
qv_expect_file(${WORK_DIR}/scripts.xml "${original}")

# The failure is reported with a link into the copy; following it brings the copy forward as the
# user's document, and saving it writes the file's own Version1.
qv_run_session(linked ${WORK_DIR}/appdata "${start}call-client Quorvane \"RunNodeWizardScript---Save target---0---${win_work}\\scripts.xml---1\"
print tree \"Quorvane Error Report\"
activate \"Quorvane Error Report\"
follow-link 1
save scripts.xml
")
qv_expect("${out}" "\"NodeWizardScripts: a script never saves or closes the hidden working copy of the scripts document, in ")
qv_expect("${out}" "link: selected <NodeWizardScripts> in scripts.xml")
file(READ ${WORK_DIR}/scripts.xml saved)
qv_expect("${saved}" "<NodeWizardScripts Version1=\"v7\">")
qv_expect_not("${saved}" "HIDDEN_COPY")
configure_file(${SOURCE_DIR}/tests/sessions/data/hidden_copy_scripts.xml ${WORK_DIR}/scripts.xml COPYONLY)

# The active document.
qv_run_session(active ${WORK_DIR}/appdata "${start}call-client Quorvane \"RunNodeWizardScript---Switch to scripts---0---data.xml---1\"
note =hidden
print documents
call-client Quorvane \"RunNodeWizardScript---Close target---2---${win_work}\\scripts.xml---0\"
note =client
print documents
open scripts.xml
activate data.xml
call-client Quorvane \"RunNodeWizardScript---Switch to scripts---0---data.xml---1\"
note =window
print documents
")
qv_section(hidden "Switch to scripts" "note: =client")
qv_section(client "note: =client" "user: open scripts.xml")
string(FIND "${out}" "user: open scripts.xml" at)
string(SUBSTRING "${out}" ${at} -1 window)
qv_expect("${hidden}" "Script run on ${win_work}\\data.xml\n")
qv_expect("${hidden}" "document \"data.xml\" path \"${win_work}\\data.xml\" active\n")
qv_expect_not("${hidden}" "active hidden")
qv_expect("${client}" "document \"data.xml\" path \"${win_work}\\data.xml\" active\n")
qv_expect_not("${client}" "active hidden")
qv_expect("${window}" "Script run on ${win_work}\\scripts.xml\n")
qv_expect("${window}" "document \"scripts.xml\" path \"${win_work}\\scripts.xml\" active\n")

# Another open document of the same file name is found by it as though the copy were not open.
file(MAKE_DIRECTORY ${WORK_DIR}/other)
file(WRITE ${WORK_DIR}/other/scripts.xml "<doc><p>other</p></doc>\n")
qv_run_session(same_name ${WORK_DIR}/appdata "${start}open other/scripts.xml
activate data.xml
call-client Quorvane \"RunNodeWizardScript---Switch to scripts---0---data.xml---1\"
print documents
")
qv_expect("${out}" "Script run on ${win_work}\\other\\scripts.xml\n")
qv_expect("${out}" "document \"scripts.xml\" path \"${win_work}\\other\\scripts.xml\" active\n")

# Editing: the palette's Edit shows a script in the hidden copy, which from then on is the user's
# document; saving it writes the file's own Version1, not the copy's marker.
qv_run_session(edit ${WORK_DIR}/appdata "${start}command Quorvane_Cmd_Node_Wizard_Scripts
dialog qv_DialogNWScripts \"press 18\"
save scripts.xml
")
qv_expect("${out}" "selected /NodeWizardScripts[1]/NodeWizardScript[1] in \"scripts.xml\"")
file(READ ${WORK_DIR}/scripts.xml saved)
qv_expect("${saved}" "<NodeWizardScripts Version1=\"v7\">")
qv_expect_not("${saved}" "HIDDEN_COPY")
