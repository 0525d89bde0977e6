# A book transformed on a duplicate by another client's TransformFile call: the folder is a folder
# with or without its closing separator (the duplicate lands inside it); the original book and
# its chapters stay byte for byte as they were (the book written in a layout of its own). The
# duplicate replaces the files an earlier run left in its folder (those of an earlier session on
# disk, and this session's results still open, which are closed); the new book's file lists the
# duplicated chapters, so opening it later works on them. A duplicate into the book's own folder
# would replace the originals: it is refused before anything is written.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/src ${WORK_DIR}/out)
include(${SOURCE_DIR}/tests/support/sessions.cmake)
foreach(f chapter1.fm chapter2.fm)
  configure_file(${SOURCE_DIR}/samples/transform/${f} ${WORK_DIR}/src/${f} COPYONLY)
endforeach()
file(WRITE ${WORK_DIR}/src/book.book "<?xml version=\"1.0\"?><qvbook version=\"1\" root=\"Book\"><component tag=\"Chapter\" path=\"chapter1.fm\"/><component type=\"512\" tag=\"Chapter\" path=\"chapter2.fm\"/></qvbook>\n")
file(MAKE_DIRECTORY ${WORK_DIR}/original)
file(COPY ${WORK_DIR}/src/ DESTINATION ${WORK_DIR}/original)
# What an earlier run left in the folder, and the source the chapters read there.
configure_file(${SOURCE_DIR}/samples/transform/source.fm ${WORK_DIR}/out/source.fm COPYONLY)
file(WRITE ${WORK_DIR}/out/book.book "stale book\n")
file(WRITE ${WORK_DIR}/out/chapter1.fm "stale chapter\n")
string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")

qv_run_session(duplicate ${WORK_DIR}/appdata "answer alert yes
open src/book.book
call-client Quorvane TransformFile---${win_work}\\src\\book.book---${win_work}\\out---1
note =again
open src/book.book
call-client Quorvane TransformFile---${win_work}\\src\\book.book---${win_work}\\out\\---1
note =documents
print documents
note =own
open src/book.book
call-client Quorvane TransformFile---${win_work}\\src\\book.book---${win_work}\\src---1
expect-transcript Could not save the new book, ${win_work}\\src\\book.book, for duplication purposes.
expect-transcript client call Quorvane answered 15
")
qv_section(first "TransformFile" "=again")
qv_section(again "=again" "=documents")
foreach(run first again)
  qv_expect("${${run}}" "client call Quorvane answered")
  qv_expect("${${run}}" " (id ")
  qv_expect_not("${${run}}" "Could not")
endforeach()
qv_section(documents "=documents" "=own")
foreach(f chapter1.fm chapter2.fm)
  string(REGEX MATCHALL "out\\\\${f}" open "${documents}")
  list(LENGTH open n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "out\\${f} is open ${n} times after the second run:\n${documents}")
  endif()
endforeach()
foreach(f book.book chapter1.fm chapter2.fm)
  file(READ ${WORK_DIR}/out/${f} text LIMIT 100)
  if(NOT EXISTS ${WORK_DIR}/out/${f} OR text MATCHES "stale")
    message(FATAL_ERROR "the duplicate did not replace out/${f}:\n${out}")
  endif()
  if(EXISTS ${WORK_DIR}/out${f})
    message(FATAL_ERROR "the duplicate wrote out${f} beside the folder")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/original/${f} ${WORK_DIR}/src/${f}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "the original ${f} changed:\n${out}")
  endif()
endforeach()
file(GLOB left ${WORK_DIR}/src/*)
list(LENGTH left n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "files were added beside the original book: ${left}")
endif()

# The duplicated book, opened in a later session, holds the duplicated chapters.
qv_run_session(reopen ${WORK_DIR}/appdata "
open out/book.book
call-client Quorvane TransformFile---${win_work}\\out\\book.book---NULL---1
print documents
")
qv_expect("${out}" "${win_work}\\out\\chapter1.fm")
qv_expect_not("${out}" "${win_work}\\src\\chapter")
