# Save As of a stylesheet rebases its relative source paths over the whole document: in a
# stylesheet of more than 10,000 elements, a relative source_file at the end is re-expressed for
# the new folder too. A large document without a path to change is saved once, as the user asked:
# saved as XML under another name, it stays the XML the user chose (no second save in the format
# its name suggests). A stylesheet whose path written with backslashes means the same file from the
# new folder keeps it as written: the document is saved once and left unmodified.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/a/data ${WORK_DIR}/b ${WORK_DIR}/c/s1 ${WORK_DIR}/c/s2 ${WORK_DIR}/c/data)
include(${SOURCE_DIR}/tests/support/sessions.cmake)
string(REPEAT "<p>x</p>" 12000 paras)
file(WRITE ${WORK_DIR}/a/style.xml "<style><QVRN_copy-of source_file=\"data/first.fm\" select=\"/x\"/>${paras}<QVRN_copy-of source_file=\"data/last.fm\" select=\"/x\"/></style>\n")
file(WRITE ${WORK_DIR}/a/big.xml "<doc>${paras}</doc>\n")
file(WRITE ${WORK_DIR}/c/s1/same.xml "<style><QVRN_copy-of source_file=\"..\\data\\x.fm\" select=\"/x\"/></style>\n")

qv_run_session(save_as ${WORK_DIR}/appdata "answer alert yes
open a/style.xml
save-as b/style.xml
open a/big.xml
save-as b/big.fm xml
open c/s1/same.xml
save-as c/s2/same.xml
close
")
qv_expect_not("${out}" "unsaved changes")
file(READ ${WORK_DIR}/c/s2/same.xml same)
qv_expect("${same}" "source_file=\"..\\data\\x.fm\"")
file(READ ${WORK_DIR}/b/style.xml style)
foreach(path ../a/data/first.fm ../a/data/last.fm)
  qv_expect("${style}" "source_file=\"${path}\"")
endforeach()
file(READ ${WORK_DIR}/b/big.fm big LIMIT 200)
if(NOT big MATCHES "^<\\?xml[^>]*>[ \n]*<doc>")
  message(FATAL_ERROR "the document saved as XML is not the XML asked for:\n${big}")
endif()
