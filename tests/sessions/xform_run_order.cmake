# What a transformation leaves, as the user sees it in the results: copies and table rows sorted
# in descending order around a match that has no sort key, a table row whose second cell reads
# the ID that the create-xref of its first cell gave, a book whose last chapter has no structure
# answering 12 to another client, and Check Stylesheet leaving the compiler's failure code as the
# sequence number of an expression that does not compile.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
file(GLOB samples ${SOURCE_DIR}/samples/transform/*)
file(COPY ${samples} DESTINATION ${WORK_DIR})
string(REPLACE "/" "\\" win_work "Z:${WORK_DIR}")

# Replaces `from` by `to` in the variable named `var`, which must hold it.
function(replace var from to)
  string(FIND "${${var}}" "${from}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the sample lacks:\n${from}")
  endif()
  string(REPLACE "${from}" "${to}" text "${${var}}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${WORK_DIR}/report_stylesheet.fm stylesheet)
set(row_sort [[
              <e tag="QVRN_sort" uid="1013">
                <a name="select"><v>@price</v></a>
                <a name="data-type"><v>Numeric</v></a>
]])
set(each_sort [[
            <a name="select"><v>Name</v></a>
            <a name="order"><v>Descending</v></a>
]])
# Sorted by price in descending order, the price 5 (the Nut's) left without a key: the rows as
# numbers, the for-each's copies as texts.
set(sorted "${stylesheet}")
replace(sorted "${row_sort}" [[
              <e tag="QVRN_sort" uid="1013">
                <a name="select"><v>@price[. != 5]</v></a>
                <a name="data-type"><v>Numeric</v></a>
                <a name="order"><v>Descending</v></a>
]])
replace(sorted "${each_sort}" [[
            <a name="select"><v>@price[. != 5]</v></a>
            <a name="order"><v>Descending</v></a>
]])
file(WRITE ${WORK_DIR}/sorted.fm "${sorted}")
# Rows in match order, each a cross-reference to its part in the first cell and the part's ID in
# the second; the third part has no ID until the cross-reference gives it one.
set(ids "${stylesheet}")
replace(ids "${row_sort}              </e>\n" "")
replace(ids [[
                <e tag="QVRN_value-of" uid="1014">
                  <a name="select"><v>Name</v></a>
]] [[
                <e tag="QVRN_create-xref" uid="1014">
                  <a name="select"><v>.</v></a>
                  <a name="element_tag"><v>PartRef</v></a>
                  <a name="format"><v>Heading</v></a>
]])
replace(ids [[
                <e tag="QVRN_value-of" uid="1016">
                  <a name="select"><v>@price</v></a>
]] [[
                <e tag="QVRN_value-of" uid="1016">
                  <a name="select"><v>@id</v></a>
]])
file(WRITE ${WORK_DIR}/ids.fm "${ids}")
file(READ ${WORK_DIR}/source.fm source)
replace(source "<a name=\"id\"><v>p3</v></a>" "")
file(WRITE ${WORK_DIR}/source.fm "${source}")
# The book's second (and last) chapter without structure.
file(READ ${WORK_DIR}/chapter2.fm chapter)
string(REGEX REPLACE "<flow name=\"Main\" main=\"1\">.*</flow>" "<flow name=\"Main\" main=\"1\">\n    </flow>" chapter "${chapter}")
file(WRITE ${WORK_DIR}/chapter2.fm "${chapter}")

qv_settle(${WORK_DIR}/appdata "PROMPT_XFORM_SOURCE_FILE_WARNING=No\nPROMPT_XFORM_CREATE_XREF_WARNING=No\n")
qv_run_session(order ${WORK_DIR}/appdata "note sorted
open sorted.fm
answer dialog qv_DialogTransformationSetup \"check 6 0\" \"press 12\"
command Quorvane_Cmd_Transform_Doc
expect-transcript Transformation complete.
print tree sorted.fm
note ids
open ids.fm
answer dialog qv_DialogTransformationSetup \"check 6 0\" \"press 12\"
command Quorvane_Cmd_Transform_Doc
expect-transcript Transformation complete.
print tree ids.fm
print tree source.fm
note book
open book.book
call-client Quorvane TransformFile---${win_work}\\book.book---NULL---1
note check
open faulty_stylesheet.fm
answer alert yes
command Quorvane_Cmd_Check_Stylesheet
print tree faulty_stylesheet.fm
note end
")

# Descending, the keyless Nut stops the lower key after it: Bolt, Washer, Nut in both.
qv_section(sorted "note: sorted" "note: ids")
qv_expect("${sorted}" [[
    PartsBody
      PartsRow
        PartsCell
          "Bolt"
        PartsCell
          "30"
      PartsRow
        PartsCell
          "Washer"
        PartsCell
          "12"
      PartsRow
        PartsCell
          "Nut"
        PartsCell
          "5"
]])
qv_expect("${sorted}" [[
  Item
    "Bolt"
    Remark
      "(p1)"
  Item
    "Washer"
    Remark
      "("
      ")"
  Item
    "Nut"
]])
# The third row's second cell shows the ID its cross-reference gave the part.
qv_section(ids "note: ids" "note: book")
qv_expect("${ids}" "PartRef ref=\"p1\"\n            \"BoltZinc plated\"\n        PartsCell\n          \"p1\"")
string(REGEX MATCH "PartRef ref=\"([A-Z]+)\"\n            \"Washer\"\n        PartsCell\n          \"([A-Z]*)\"" row "${ids}")
if(NOT row OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "the Washer row does not show its new ID:\n${ids}")
endif()
qv_expect("${ids}" "Part id=\"${CMAKE_MATCH_1}\"")
# The book answers the run of its last chapter, which has no structure.
qv_section(book "note: book" "note: check")
qv_expect("${book}" "answered 12")
# The expression that does not compile keeps the compiler's code as its number.
qv_section(check "note: check" "note: end")
string(REGEX MATCH "QVRN_copy-of [^\n]*SequenceNumber=\"([0-9]+)\"" copyof "${check}")
if(NOT copyof OR CMAKE_MATCH_1 LESS_EQUAL 50099)
  message(FATAL_ERROR "the copy-of does not carry the compiler's code:\n${check}")
endif()
