# A client call's answer is written as what it is for its call: a status code by its name, an id
# as an id, a sequence number as "sequence N", an attribute index, a version as its value.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
set(appdata ${WORK_DIR}/appdata)
qv_settle(${appdata} "STARTUP_LANGUAGE=English\n")
file(WRITE ${WORK_DIR}/a.xml "<doc><p id=\"x\">one</p></doc>\n")
set(script [=[
open a.xml
call-client Quorvane ParseXPath---//p/@id
call-client Quorvane "FindNextNode---164---nosuch.xml---0---0"
call-client Quorvane RetrieveAttrMatch---164
call-client Quorvane ResetSequence---999
call-client Quorvane GetAppParm---QuorvaneVersionMinor
call-client Quorvane ParseXPath---//p[
call-client Quorvane ChangeCallDelimiter###
call-client Quorvane "GetAppParm###EC_NoSuchParameter"
call-client Quorvane Nothing
print transcript
]=])
qv_run_session(answers ${appdata} "${script}" --quiet)
foreach(answer "164 (sequence 64)" "6 (no such document)" "99 (no attribute)" "4 (no such sequence)" "144 (value 44)"
               "3 (does not compile)" "1 (delimiter changed)" "20 (unknown parameter)" "1 (unknown call)")
  qv_expect("${out}" "client call Quorvane answered ${answer}\n")
endforeach()

# A document named by its id: the number may have blanks before it (read as the host reads a
# number); the id of a document closed since runs no script (9). Ids are given out in order, so a
# first session with the same steps tells the ids the second one uses.
file(WRITE ${WORK_DIR}/b.xml "<doc><p>two</p></doc>\n")
string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
set(steps "open a.xml
open b.xml
call-client Quorvane ParseXPath---//p
call-client Quorvane \"FindNextNode---164---${win_work}\\a.xml---0\"
call-client Quorvane RetrieveFileMatch---164
call-client Quorvane ResetSequence---164
call-client Quorvane \"FindNextNode---164---${win_work}\\b.xml---0\"
call-client Quorvane RetrieveFileMatch---164
call-client Quorvane ResetSequence---164
")
qv_run_session(ids ${appdata} "${steps}print transcript\n" --quiet)
qv_retrieved_ids(ids 2)
list(GET ids 0 a_id)
list(GET ids 1 b_id)
qv_run_session(ids_used ${appdata} "${steps}
call-client Quorvane \"FindNextNode---164--- ${a_id}---0\"
close b.xml
call-client Quorvane \"RunNodeWizardScript---Number chapters---0---${b_id}---0\"
print transcript
" --quiet)
qv_expect("${out}" "FindNextNode---164--- ${a_id}---0\"\nclient call Quorvane answered ")
qv_expect_not("${out}" "FindNextNode---164--- ${a_id}---0\"\nclient call Quorvane answered 6")
qv_expect("${out}" "Number chapters---0---${b_id}---0\"\nclient call Quorvane answered 9 (the script failed)")
