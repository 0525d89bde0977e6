# What the Node Wizard's actions touch is what the user targeted, and nothing else: a paste over
# the highest-level element that the host refuses leaves the document as it was and is reported;
# Perform on a text node shown as the match acts on that text, not on its paragraph; "Remove
# invalid attribute" with a name before "{xpath-match}" removes the matched attribute, and Match
# Next then goes on at the attribute that moved into its place; an empty definition name shows
# empty when the dialog opens again and is "(None)" in the report; a long path is shortened at a
# character boundary.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/a.xml "<Doc><p k=\"1\">one<b>x</b>tail</p><p k=\"2\">two</p></Doc>\n")
file(WRITE ${WORK_DIR}/c.xml "<Doc><p bogus=\"1\" bogus2=\"2\" bogus3=\"3\" bogus4=\"4\">x</p></Doc>\n")
# A file name of 84 bytes: its last 75 begin inside a two-byte character.
string(REPEAT "é" 40 long)
file(WRITE ${WORK_DIR}/${long}.xml "<Doc><p>x</p></Doc>\n")
file(WRITE ${WORK_DIR}/targets.qvs [=[
answer alert yes
open a.xml
command Quorvane_Cmd_Node_Wizard
# Move up leaves the moved paragraph on the clipboard; a paste over the highest-level element has
# no place to go.
dialog qv_DialogNodeWizard "choose 21 \"Move up\"" "type 2 /Doc/p[2]" "press 48" "press 51"
dialog qv_DialogNodeWizard "choose 21 \"Paste CB over elem\"" "type 2 /Doc" "press 48" "press 51"
note =paste
print tree a.xml
print tree "Quorvane Error Report"

# The text matches one after another: Perform and Match Next deletes the text shown before, then
# Perform the last one.
activate a.xml
dialog qv_DialogNodeWizard "choose 21 \"Delete element\"" "type 2 //p/text()" "press 48" "press 52" "press 52" "press 51"
note =text
print tree a.xml

# An empty definition name: a wrap, the dialog opened again, a retag.
dialog qv_DialogNodeWizard "choose 21 \"Wrap element in\"" "type 24 \"\"" "type 2 /Doc/p[1]" "press 48" "press 51"
activate a.xml
command Quorvane_Cmd_Node_Wizard
note =reopened
print dialog qv_DialogNodeWizard
dialog qv_DialogNodeWizard "choose 21 \"Retag as\"" "type 2 /Doc/p[1]" "press 48" "press 51"
note =names
print tree "Quorvane Error Report"

open c.xml
dialog qv_DialogNodeWizard "choose 21 None" "choose 31 \"Remove invalid attribute\""
answer dialog om_DialogStringsListEditor "press 3" "press 3" "press 8"
answer dialog om_Dialog_DDown "type 2 bogus" "press 4"
answer dialog om_Dialog_DDown "type 2 {xpath-match}" "press 4"
dialog qv_DialogNodeWizard "press 36"
note =attributes
dialog qv_DialogNodeWizard "type 2 //p/@*" "press 48" "press 49" "press 51"
print tree c.xml
dialog qv_DialogNodeWizard "press 49" "press 49" "press 49"
expect-transcript No (more) matches were found.

open @LONG@.xml
dialog qv_DialogNodeWizard refresh
note =label
print dialog qv_DialogNodeWizard
]=])
file(READ ${WORK_DIR}/targets.qvs script)
string(REPLACE "@LONG@" "${long}" script "${script}")
file(WRITE ${WORK_DIR}/targets.qvs "${script}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env APPDATA=${WORK_DIR}/appdata
  ${QVHOST} --plugin ${BIN_DIR}/Quorvane_FM2020.so run ${WORK_DIR}/targets.qvs
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the session failed (${rc}): ${err}\n${out}")
endif()
# A section runs from its note to the next one; it holds each text given.
function(expect_in name)
  string(FIND "${out}" "note: =${name}" a)
  if(a LESS 0)
    message(FATAL_ERROR "no note =${name} in:\n${out}")
  endif()
  string(SUBSTRING "${out}" ${a} -1 rest)
  string(SUBSTRING "${rest}" 5 -1 after)
  string(FIND "${after}" "note: =" b)
  if(b GREATER -1)
    math(EXPR b "${b} + 5")
    string(SUBSTRING "${rest}" 0 ${b} rest)
  endif()
  foreach(what ${ARGN})
    string(FIND "${rest}" "${what}" at)
    if(at LESS 0)
      message(FATAL_ERROR "section ${name} lacks \"${what}\":\n${rest}")
    endif()
  endforeach()
  set(section "${rest}" PARENT_SCOPE)
endfunction()

expect_in(paste "Doc\n  p k=\"2\"\n    \"two\"\n  p k=\"1\"\n    \"one\"\n    b\n      \"x\"\n    \"tail\"\n"
          "\"Doc: the clipboard could not be pasted here")
expect_in(text "Doc\n  p k=\"2\"\n  p k=\"1\"\n    b\n      \"x\"\nuser:")
expect_in(reopened "20 text box \"None\" text \"Wrap element in\"" "24 text box \"\" text \"\"\n")
expect_in(names "p: the definition \\\"(None)\\\" does not exist"
          "p: the element could not be retagged because the definition \\\"(None)\\\" does not exist")
if(section MATCHES "Zilch")
  message(FATAL_ERROR "the report names the empty-value sentinel:\n${section}")
endif()
expect_in(attributes "Doc\n  p bogus3=\"3\" bogus4=\"4\"\n")
string(REGEX MATCHALL "  selected [^\n]*" selected "${section}")
string(REPLACE ";" "|" selected "${selected}")
set(want "  selected /Doc[1]/p[1]/@bogus|  selected /Doc[1]/p[1]/@bogus2|  selected /Doc[1]/p[1]/@bogus3"
         "|  selected /Doc[1]/p[1]/@bogus4")
string(CONCAT want ${want})
if(NOT selected STREQUAL want)
  message(FATAL_ERROR "the attribute matches shown:\n${selected}\nwanted:\n${want}\n${section}")
endif()
# "..." and the 35 whole characters that fit in the last 75 bytes.
string(REPEAT "é" 35 shown)
expect_in(label "14 label \"...${shown}.xml\"\n")
