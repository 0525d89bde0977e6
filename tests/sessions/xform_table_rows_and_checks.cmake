# Tables and checks as the user meets them: a table part whose unsorted template row makes P1 and
# P2 and whose next template row, sorted by number in descending order, adds the keys 5 and 9
# (each sorted row is compared with every row of the part: K9 K5 P1 P2); Check Stylesheet on a
# table whose widths list an empty piece (443, an empty box in the table dialog, where a width
# "1 5" shows as written), on a row with a stray child and too few cells (427, not 429), and on a
# value-of whose definition declares a test left empty (401, its select not taken instead).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)

# The sample stylesheet's catalog and formats, followed by flows of our own.
file(READ ${SOURCE_DIR}/samples/transform/report_stylesheet.fm sample)
string(FIND "${sample}" "  <flows>" at)
string(SUBSTRING "${sample}" 0 ${at} head)
set(value_of_def "<element-def name=\"QVRN_value-of\" type=\"1\">\n")
string(FIND "${head}" "${value_of_def}" has_def)
if(has_def LESS 0)
  message(FATAL_ERROR "the sample's catalog lacks the value-of definition")
endif()
string(REPLACE "${value_of_def}" "${value_of_def}      <attribute-def name=\"test\" type=\"0\"/>\n" head_with_test "${head}")

# A one-cell template row over `select` in list.xml, with `extra` before its cell.
function(row var select extra)
  set(${var} "            <e tag=\"QVRN_tablerow\">
              <a name=\"element_tag\"><v>PartsRow</v></a>
              <a name=\"source_file\"><v>list.xml</v></a>
              <a name=\"select\"><v>${select}</v></a>
${extra}              <e tag=\"QVRN_tablecell\">
                <a name=\"element_tag\"><v>PartsCell</v></a>
                <e tag=\"QVRN_value-of\"><a name=\"select\"><v>.</v></a></e>
              </e>
            </e>
" PARENT_SCOPE)
endfunction()
# A table of `columns` columns and these widths whose body holds `rows`.
function(table var columns widths rows)
  set(${var} "        <e tag=\"QVRN_table\">
          <a name=\"element_tag\"><v>PartsTable</v></a>
          <a name=\"num_columns\"><v>${columns}</v></a>
          <a name=\"column_widths\"><v>${widths}</v></a>
          <e tag=\"QVRN_tablebody\">
            <a name=\"element_tag\"><v>PartsBody</v></a>
${rows}          </e>
        </e>
" PARENT_SCOPE)
endfunction()
function(stylesheet file catalog content)
  file(WRITE ${WORK_DIR}/${file} "${catalog}  <flows>
    <flow name=\"Main\" main=\"1\">
      <e tag=\"Report\">
${content}      </e>
    </flow>
  </flows>
</qvdocument>
")
endfunction()

file(WRITE ${WORK_DIR}/list.xml "<list><p>P1</p><p>P2</p><k n=\"5\">K5</k><k n=\"9\">K9</k></list>\n")
row(plain "//p" "")
row(sorted "//k" "              <e tag=\"QVRN_sort\">
                <a name=\"select\"><v>@n</v></a>
                <a name=\"data-type\"><v>Numeric</v></a>
                <a name=\"order\"><v>Descending</v></a>
              </e>
")
table(rows_table 1 "1;" "${plain}${sorted}")
stylesheet(rows.fm "${head}" "${rows_table}")

# Three cells of widths 1, (empty) and 2; one cell of "1 5"; two columns over a row of a stray
# Label and one cell; a value-of with an empty test.
function(empty_cells var count extra)
  string(REPEAT "              <e tag=\"QVRN_tablecell\"><a name=\"element_tag\"><v>PartsCell</v></a></e>\n"
         ${count} cells)
  set(${var} "            <e tag=\"QVRN_tablerow\">
              <a name=\"element_tag\"><v>PartsRow</v></a>
              <a name=\"select\"><v>//p</v></a>
${extra}${cells}            </e>
" PARENT_SCOPE)
endfunction()
empty_cells(three_cells 3 "")
empty_cells(one_cell 1 "")
empty_cells(stray 1 "              <e tag=\"Label\"><t>stray</t></e>\n")
table(empty_width 3 "1;;2;" "${three_cells}")
table(blank_width 1 "1 5;" "${one_cell}")
table(few_cells 2 "1;1;" "${stray}")
set(empty_test "        <e tag=\"Para\">
          <e tag=\"QVRN_value-of\">
            <a name=\"select\"><v>//p</v></a>
            <a name=\"source_file\"><v>list.xml</v></a>
          </e>
        </e>
")
stylesheet(checks.fm "${head_with_test}" "${empty_width}${blank_width}${few_cells}${empty_test}")

qv_settle(${WORK_DIR}/appdata "PROMPT_XFORM_SOURCE_FILE_WARNING=No\nPROMPT_XFORM_CREATE_XREF_WARNING=No\n")
qv_run_session(tables ${WORK_DIR}/appdata "note rows
open rows.fm
answer dialog qv_DialogTransformationSetup \"check 6 0\" \"press 12\"
command Quorvane_Cmd_Transform_Doc
expect-transcript Transformation complete.
print tree rows.fm
note check
open checks.fm
answer alert yes
command Quorvane_Cmd_Check_Stylesheet
expect-transcript Stylesheet check complete
print tree \"Quorvane Error Report\"
note empty width
activate checks.fm
answer dialog qv_DialogTable \"press 58\"
double-click /Report/QVRN_table[1]
note blank width
answer dialog qv_DialogTable \"press 58\"
double-click /Report/QVRN_table[2]
note end
" --verbose)

# Every row of the part counts: the sorted rows go before the unsorted ones.
qv_section(rows "note: rows" "note: check")
qv_expect("${rows}" [[
    PartsBody
      PartsRow
        PartsCell
          "K9"
      PartsRow
        PartsCell
          "K5"
      PartsRow
        PartsCell
          "P1"
      PartsRow
        PartsCell
          "P2"
]])
# One entry each for the empty width, the cell count and the empty test; none for the stray child.
qv_section(check "note: check" "note: empty width")
foreach(entry "An invalid column width setting was found on a QVRN_table element"
              "An QVRN_tablerow element was found with a different number of QVRN_tablecell children"
              "A 'select' attribute of a Quorvane element is missing the XPath expression")
  string(REGEX MATCHALL "TransformationError\n    Marker [^\n]*\n    \"${entry}" hits "${check}")
  list(LENGTH hits count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${count} entries for \"${entry}\" in:\n${check}")
  endif()
endforeach()
qv_expect_not("${check}" "has an invalid child element")
# The widths as the table dialog shows them: the empty piece an empty box, "1 5" as written.
qv_section(empty "note: empty width" "note: blank width")
qv_expect("${empty}" "  18 text box \"\" text \"1\"\n")
qv_expect("${empty}" "  21 text box \"\" text \"\"\n")
qv_expect("${empty}" "  24 text box \"\" text \"2\"\n")
qv_expect("${empty}" "  27 text box \"\" text \"1\" (greyed)")
qv_section(blank "note: blank width" "note: end")
qv_expect("${blank}" "  18 text box \"\" text \"1 5\"\n")
