# A path whose steps meet the same nodes again and again: the Node Wizard's Match All of
# //p/following::*/preceding::*/following::p over 400 sibling p walks each step from each node
# once (about 80,000 candidates a step, under a second) and lists the 399 p after the first.
# Walking every combination of four p (about a billion) did not end within the limit below.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(xml "<doc>")
foreach(i RANGE 1 400)
  string(APPEND xml "<p n=\"${i}\"/>")
endforeach()
file(WRITE ${WORK_DIR}/siblings.xml "${xml}</doc>\n")
file(WRITE ${WORK_DIR}/walk.qvs [=[
open siblings.xml
command Quorvane_Cmd_Node_Wizard
dialog qv_DialogNodeWizard "type 2 //p/following::*/preceding::*/following::p"
dialog qv_DialogNodeWizard "press 50"
expect-transcript 399 matches were found.
expect-no-transcript The operation was cancelled.
]=])
execute_process(COMMAND ${QVHOST} --plugin ${BIN_DIR}/Quorvane_FM2020.so run ${WORK_DIR}/walk.qvs
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the session failed (${rc}): ${err}\n${out}")
endif()
