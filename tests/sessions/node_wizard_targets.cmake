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
include(${SOURCE_DIR}/tests/support/sessions.cmake)
set(script [=[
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
string(REPLACE "@LONG@" "${long}" script "${script}")
qv_run_session(targets ${WORK_DIR}/appdata "${script}")
string(APPEND out "note: =end")

qv_section(paste "note: =paste" "note: =text")
qv_expect("${paste}" "Doc\n  p k=\"2\"\n    \"two\"\n  p k=\"1\"\n    \"one\"\n    b\n      \"x\"\n    \"tail\"\n")
qv_expect("${paste}" "\"Doc: the clipboard could not be pasted here")
qv_section(text "note: =text" "note: =reopened")
qv_expect("${text}" "Doc\n  p k=\"2\"\n  p k=\"1\"\n    b\n      \"x\"\nuser:")
qv_section(reopened "note: =reopened" "note: =names")
qv_expect("${reopened}" "20 text box \"None\" text \"Wrap element in\"")
qv_expect("${reopened}" "24 text box \"\" text \"\"\n")
qv_section(names "note: =names" "note: =attributes")
qv_expect("${names}" "p: the definition \\\"(None)\\\" does not exist")
qv_expect("${names}" "p: the element could not be retagged because the definition \\\"(None)\\\" does not exist")
qv_expect_not("${names}" "Zilch")
qv_section(attributes "note: =attributes" "note: =label")
qv_expect("${attributes}" "Doc\n  p bogus3=\"3\" bogus4=\"4\"\n")
string(REGEX MATCHALL "  selected [^\n]*" selected "${attributes}")
string(REPLACE ";" "|" selected "${selected}")
set(want "  selected /Doc[1]/p[1]/@bogus|  selected /Doc[1]/p[1]/@bogus2|  selected /Doc[1]/p[1]/@bogus3"
         "|  selected /Doc[1]/p[1]/@bogus4")
string(CONCAT want ${want})
if(NOT selected STREQUAL want)
  message(FATAL_ERROR "the attribute matches shown:\n${selected}\nwanted:\n${want}\n${attributes}")
endif()
# "..." and the 35 whole characters that fit in the last 75 bytes.
string(REPEAT "é" 35 shown)
qv_section(label "note: =label" "note: =end")
qv_expect("${label}" "14 label \"...${shown}.xml\"\n")
