# A document's duplicate whose file name is a link to the document itself (a symbolic or a hard
# link) would be saved into the original: the Transform command refuses it, naming that file,
# before anything is saved, and so does another client's TransformFile call (answering 11). The
# original stays byte for byte as it was, its unsaved changes unsaved.
include(${SOURCE_DIR}/tests/support/sessions.cmake)
foreach(kind SYMBOLIC HARD)
  file(REMOVE_RECURSE ${WORK_DIR})
  file(MAKE_DIRECTORY ${WORK_DIR})
  configure_file(${SOURCE_DIR}/samples/transform/report_stylesheet.fm ${WORK_DIR}/report_stylesheet.fm COPYONLY)
  configure_file(${SOURCE_DIR}/samples/transform/source.fm ${WORK_DIR}/source.fm COPYONLY)
  configure_file(${WORK_DIR}/report_stylesheet.fm ${WORK_DIR}/original.fm COPYONLY)
  if(kind STREQUAL SYMBOLIC)
    file(CREATE_LINK report_stylesheet.fm "${WORK_DIR}/report_stylesheet (TRANSFORMED).fm" SYMBOLIC)
  else()
    file(CREATE_LINK ${WORK_DIR}/report_stylesheet.fm "${WORK_DIR}/report_stylesheet (TRANSFORMED).fm")
  endif()
  string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")
  qv_settle(${WORK_DIR}/appdata "")
  qv_run_session(link ${WORK_DIR}/appdata "open report_stylesheet.fm
answer dialog qv_DialogTransformationSetup \"press 12\"
command Quorvane_Cmd_Transform_Doc
expect-transcript The duplicate would be saved as ${win_work}\\report_stylesheet (TRANSFORMED).fm, which is the document itself
select /Report/QVRN_param
set-attribute select 'draft'
call-client Quorvane TransformFile---${win_work}\\report_stylesheet.fm---${win_work}---1
expect-transcript client call Quorvane answered 11
")
  qv_expect_not("${out}" "Transformation complete.")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/original.fm ${WORK_DIR}/report_stylesheet.fm
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${kind}: the original changed:\n${out}")
  endif()
endforeach()
