# The Node Wizard's "Action Values" editor: Add opens the drop-down with the document's attribute
# values as suggestions, every one of them, when the first of them is "*" too (only the check-box
# dialogs pass over a list that begins with "*").
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/stars.xml "<doc><p k=\"*\"/><p k=\"b\"/></doc>\n")
file(WRITE ${WORK_DIR}/offers.qvs [=[
answer start yes
open stars.xml
command Quorvane_Cmd_Node_Wizard
dialog qv_DialogNodeWizard "choose 31 \"Replace values with spec\""
answer dialog om_DialogStringsListEditor "press 3" "press 3" "press 8"
answer dialog om_Dialog_DDown "choose 3 b" "press 4"
answer dialog om_Dialog_DDown "choose 3 *" "press 4"
dialog qv_DialogNodeWizard "press 39"
print dialog qv_DialogNodeWizard
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -E env APPDATA=${WORK_DIR}/appdata
  ${QVHOST} --plugin ${BIN_DIR}/Quorvane_FM2020.so run ${WORK_DIR}/offers.qvs
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the session failed (${rc}): ${err}\n${out}")
endif()
string(FIND "${out}" "38 list \"\" [\"b\", \"*\"]" at)
if(at LESS 0)
  message(FATAL_ERROR "the values added from the suggestions are missing:\n${out}")
endif()
