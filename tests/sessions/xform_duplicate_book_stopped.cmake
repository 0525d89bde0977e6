# A book duplicate stopped after its new book was written into the chosen folder (a chapter there
# that may not be replaced, read-only; or Esc while the chapters are saved): the book file left in
# that folder lists only the chapters duplicated there, never the originals, so opening it later
# and transforming it in place cannot change them; with no chapter duplicated it is removed.
file(REMOVE_RECURSE ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
file(MAKE_DIRECTORY ${WORK_DIR}/src ${WORK_DIR}/second ${WORK_DIR}/first ${WORK_DIR}/esc)
foreach(f chapter1.fm chapter2.fm)
  configure_file(${SOURCE_DIR}/samples/transform/${f} ${WORK_DIR}/src/${f} COPYONLY)
endforeach()
file(WRITE ${WORK_DIR}/src/book.book "<?xml version=\"1.0\"?><qvbook version=\"1\" root=\"Book\"><component tag=\"Chapter\" path=\"chapter1.fm\"/><component type=\"512\" tag=\"Chapter\" path=\"chapter2.fm\"/></qvbook>\n")
file(WRITE ${WORK_DIR}/second/chapter2.fm "kept\n")
file(WRITE ${WORK_DIR}/first/chapter1.fm "kept\n")
file(CHMOD ${WORK_DIR}/second/chapter2.fm ${WORK_DIR}/first/chapter1.fm PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
qv_settle(${WORK_DIR}/appdata "")

# Polls: two while the chapters are opened, two while they are listed, then one before each
# chapter is saved: Esc before the second chapter is saved.
qv_run_session(stopped ${WORK_DIR}/appdata "open src/book.book
call-client Quorvane TransformFile---${win_work}\\src\\book.book---${win_work}\\second---1
expect-transcript Could not resave a version of the document, ${win_work}\\second\\chapter2.fm, for duplication purposes.
open src/book.book
call-client Quorvane TransformFile---${win_work}\\src\\book.book---${win_work}\\first---1
expect-transcript Could not resave a version of the document, ${win_work}\\first\\chapter1.fm, for duplication purposes.
open src/book.book
esc 6
answer alert yes \"Are you sure\"
call-client Quorvane TransformFile---${win_work}\\src\\book.book---${win_work}\\esc---1
expect-transcript Tranformation cancelled by user.
")
foreach(folder second esc)
  if(NOT EXISTS ${WORK_DIR}/${folder}/book.book OR NOT EXISTS ${WORK_DIR}/${folder}/chapter1.fm)
    message(FATAL_ERROR "${folder}: the book or its first chapter is missing:\n${out}")
  endif()
  file(READ ${WORK_DIR}/${folder}/book.book book)
  if(NOT book MATCHES "chapter1.fm" OR book MATCHES "chapter2.fm" OR book MATCHES "[\\\\/]src[\\\\/]")
    message(FATAL_ERROR "${folder}: the book file lists more than the duplicated chapter:\n${book}\n${out}")
  endif()
endforeach()
if(EXISTS ${WORK_DIR}/first/book.book)
  file(READ ${WORK_DIR}/first/book.book book)
  message(FATAL_ERROR "first: no chapter was duplicated, but the book file is left:\n${book}\n${out}")
endif()
