# A book saved into another folder (the library's book Save As). Two chapters of one file name
# from different folders would be saved over each other (into the folder of one of them: over that
# chapter's own file): the save is refused before anything is written, naming the second chapter
# and answering 218. Each document is saved in its own kind: an XML chapter stays XML.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/one ${WORK_DIR}/two ${WORK_DIR}/empty ${WORK_DIR}/mixed ${WORK_DIR}/out)
include(${SOURCE_DIR}/tests/support/sessions.cmake)
configure_file(${SOURCE_DIR}/samples/book/ch1.fm ${WORK_DIR}/one/ch.fm COPYONLY)
configure_file(${SOURCE_DIR}/samples/book/ch2.fm ${WORK_DIR}/two/ch.fm COPYONLY)
configure_file(${SOURCE_DIR}/samples/book/ch1.fm ${WORK_DIR}/kept.fm COPYONLY)
file(WRITE ${WORK_DIR}/Both.book "<?xml version=\"1.0\"?><qvbook version=\"1\" root=\"Manual\"><component type=\"512\" tag=\"Chapter\" path=\"one\\ch.fm\"/><component type=\"512\" tag=\"Chapter\" path=\"two\\ch.fm\"/></qvbook>\n")
configure_file(${SOURCE_DIR}/samples/book/ch1.fm ${WORK_DIR}/mixed/ch1.fm COPYONLY)
configure_file(${SOURCE_DIR}/samples/sample.xml ${WORK_DIR}/mixed/notes.xml COPYONLY)
file(WRITE ${WORK_DIR}/mixed/Mixed.book "<?xml version=\"1.0\"?><qvbook version=\"1\" root=\"Manual\"><component type=\"512\" tag=\"Chapter\" path=\"ch1.fm\"/><component type=\"512\" tag=\"Chapter\" path=\"notes.xml\"/></qvbook>\n")
string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
qv_settle(${WORK_DIR}/appdata "")

qv_run_session(renamed ${WORK_DIR}/appdata "open Both.book
library BookSaveAsRenamed one
expect-transcript The book could not be saved: ${win_work}\\two\\ch.fm
expect-transcript library BookSaveAsRenamed answered 218
library BookSaveAsRenamed empty
expect-transcript library BookSaveAsRenamed answered 218
open mixed/Mixed.book
library BookSaveAsRenamed out
expect-transcript library BookSaveAsRenamed answered 0
")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/kept.fm ${WORK_DIR}/one/ch.fm
                RESULT_VARIABLE differs)
file(GLOB written ${WORK_DIR}/one/* ${WORK_DIR}/empty/*)
if(differs OR NOT written STREQUAL "${WORK_DIR}/one/ch.fm")
  message(FATAL_ERROR "a refused save wrote into the folder (${written}):\n${out}")
endif()
file(GLOB saved RELATIVE ${WORK_DIR}/out ${WORK_DIR}/out/*)
list(SORT saved)
if(NOT saved STREQUAL "Mixed.book;ch1.fm;notes.xml")
  message(FATAL_ERROR "out/ holds ${saved}:\n${out}")
endif()
file(READ ${WORK_DIR}/out/notes.xml notes)
if(NOT notes MATCHES "<manual" OR notes MATCHES "<qvdocument")
  message(FATAL_ERROR "the XML chapter was not saved as XML:\n${notes}")
endif()
