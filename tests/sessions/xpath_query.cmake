# qvhost query: matches of expressions over a small XML document through the plug-in's
# inter-client calls, printed as element paths (with their values, or counted); the exit status
# says whether something matched (0), nothing did (1), the query could not run (2) or the
# document could not be opened (3); without %APPDATA% nothing is left behind.
include(${SOURCE_DIR}/tests/support/sessions.cmake)
set(doc ${SOURCE_DIR}/tests/data/xpath_query.xml)

qv_query(0 "/doc[1]/sec[1]/para[1]|/doc[1]/sec[1]/para[2]|/doc[1]/sec[2]/para[1]" "" ${doc} "//para")
qv_query(0 "/doc[1]/sec[1]/para[1]/text()[1]|/doc[1]/sec[1]/para[1]/text()[2]" "" ${doc} "/doc/sec[1]/para[1]/text()")
qv_query(0 "/doc[1]/sec[1]/@id|/doc[1]/sec[2]/@id" "" ${doc} "//sec/@id")
qv_query(0 "/doc[1]/sec[2]/para[1]" "" ${doc} "//sec[@id = 's2']/para")
qv_query(0 "/doc[1]/sec[1]/para[2]" "" ${doc} "//para[contains(., 'cond')]")
# A relative expression from a start element; a delimiter-like text inside the expression.
qv_query(0 "/doc[1]/sec[2]/para[1]" "" ${doc} "para" --start "/doc/sec[2]")
qv_query(1 "" "nothing matches //para\\[\\. = '---'\\]" ${doc} "//para[. = '---']")
qv_query(0 "/doc[1]/sec[1]/title[1]" "" ${doc} "//title" --flow Main)
# Values after a tab (an element's text, an attribute's value), and the count alone.
qv_query(0 "/doc[1]/sec[1]/para[1]	First bold text|/doc[1]/sec[1]/para[2]	Second condition|/doc[1]/sec[2]/para[1]	Third"
      "" ${doc} "//para" --values)
qv_query(0 "/doc[1]/sec[1]/para[2]/@kind	note" "" ${doc} "//para/@kind" --values)
# Tabs and line breaks in a value become blanks, in an element's text as in an attribute's value.
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/breaks.xml "<r><p k=\"x&#9;y&#10;z\">a\tb\nc\r\nd</p></r>\n")
qv_query(0 "/r[1]/p[1]	a b c d" "" ${WORK_DIR}/breaks.xml "//p" --values)
qv_query(0 "/r[1]/p[1]/@k	x y z" "" ${WORK_DIR}/breaks.xml "//p/@k" --values)
# Every attribute a definition declares, the values of a list joined by blanks.
qv_query(0 "/Doc[1]/Para[1]/@id	p1|/Doc[1]/Para[1]/@roles	reader two words editor|/Doc[1]/Para[2]/@id	|/Doc[1]/Para[2]/@roles"
      "" ${SOURCE_DIR}/tests/data/xpath_query_values.fm "//Para/@*" --values)
qv_query(0 "3" "" ${doc} "//para" --count)
qv_query(1 "0" "nothing matches" ${doc} "//nothing" --count)
# != is tried match by match: it holds when some para differs; within the several values of one
# attribute it holds only when none is equal (an attribute without a value differs from any).
qv_query(0 "/doc[1]/sec[1]|/doc[1]/sec[2]" "" ${doc} "//sec[para != 'Second condition']")
qv_query(0 "/Doc[1]/Para[2]" "" ${SOURCE_DIR}/tests/data/xpath_query_values.fm "//Para[@roles != 'editor']")
# Integers are what the literal rule accepts ("-0", eleven zeros and numbers beyond the 32-bit
# range are texts), and no number is held at the end of a range.
set(ints ${SOURCE_DIR}/tests/data/xpath_integers.xml)
qv_query(1 "" "nothing matches" ${ints} "//i[@n = 99999999999999999998]")
qv_query(1 "" "nothing matches" ${ints} "//i[@n = '99999999999999999998']")
qv_query(0 "/doc[1]/i[1]" "" ${ints} "//i[@n = '99999999999999999999']")
qv_query(0 "/doc[1]/i[4]" "" ${ints} "//i[@n = '-0']")
qv_query(1 "" "nothing matches" ${ints} "//i[@n = '00000000000']")
qv_query(0 "/doc[1]/i[2]" "" ${ints} "//i[@n = '0000000000']")
qv_query(0 "/doc[1]/i[3]" "" ${ints} "//i[@n = 7]")
# -0, 2147483648 and eleven zeros are texts, bare as quoted: a lone text in a predicate holds.
foreach(text -0 2147483648 00000000000 "'2147483648'")
  qv_query(0 "4" "" ${ints} "//i[${text}]" --count)
endforeach()
qv_query(0 "/doc[1]/i[2]" "" ${ints} "//i[2]")
# Examples of docs/xpath.md: matches come in the order the steps find them (the children of each
# d in turn); a second predicate counts among all candidates; 1+1 is a path, not a text; not()
# holds no comparison.
file(WRITE ${WORK_DIR}/nested.xml "<d id=\"1\"><d id=\"2\"><d id=\"3\"><d id=\"4\"/><d id=\"5\"/></d></d><d id=\"6\"/></d>\n")
qv_query(0 "/d[1]/d[1]/@id	2|/d[1]/d[2]/@id	6|/d[1]/d[1]/d[1]/@id	3|/d[1]/d[1]/d[1]/d[1]/@id	4|/d[1]/d[1]/d[1]/d[2]/@id	5"
      "" ${WORK_DIR}/nested.xml "//d/d/@id" --values)
file(WRITE ${WORK_DIR}/ak.xml "<s><a/><a k=\"1\"/><a k=\"2\" n=\"1+1\"/></s>\n")
qv_query(0 "/s[1]/a[2]" "" ${WORK_DIR}/ak.xml "//a[@k][2]")
qv_query(1 "" "nothing matches" ${WORK_DIR}/ak.xml "//a[@n = 1+1]")
qv_query(2 "" "XPath error 50171: " ${WORK_DIR}/ak.xml "//a[not(@k = '1')]")
# A lone "!" is an empty name, which may not follow a name.
qv_query(2 "" "XPath error 50157: " ${ints} "//i!b")
# An element that holds only empty elements lies, empty, where the next paragraph starts (one
# paragraph a page here): on page 2 only, not on every page to the end of the flow.
set(places ${SOURCE_DIR}/tests/data/xpath_empty_places.fm)
qv_query(0 "/Doc[1]/Q[1]" "" ${places} "//Q[fmprop::PageNumInt = 2]")
foreach(page 1 3 4)
  qv_query(1 "" "nothing matches" ${places} "//Q[fmprop::PageNumInt = ${page}]")
endforeach()
# Failures.
qv_query(2 "" "XPath error 50115: " ${doc} "//para[")
qv_query(2 "" "query needs a document and an expression" ${doc})
qv_query(2 "" "do not go together" ${doc} "//para" --values --count)
qv_query(3 "" "cannot open" ${SOURCE_DIR}/tests/data/no_such_file.xml "//a")
qv_query(2 "" "no flow \"Nope\"" ${doc} "//a" --flow Nope)
qv_query(2 "" "no element at /doc/sec\\[3\\]" ${doc} "para" --start "/doc/sec[3]")
# A misspelt option or an extra word is named; an empty expression, or one of blanks, is one
# answer; "--" ends the options; the session's global options apply before "query".
qv_query(2 "" "unknown option \"--valeus\" for query" ${doc} "//para" --valeus)
qv_query(2 "" "unexpected word \"extra\" after the expression" ${doc} "//para" extra)
foreach(empty "" "   ")
  execute_process(COMMAND ${QVHOST} query ${doc} "${empty}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^qvhost: the expression is empty")
    message(FATAL_ERROR "query of \"${empty}\": status ${status}, output \"${out}\", stderr \"${err}\"")
  endif()
endforeach()
qv_query(0 "/doc[1]/sec[1]/title[1]" "" -- ${doc} "//title")
foreach(help --help -h)
  execute_process(COMMAND ${QVHOST} query ${help} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^usage: .*--values" OR NOT err STREQUAL "")
    message(FATAL_ERROR "query ${help}: status ${status}, output \"${out}\", stderr \"${err}\"")
  endif()
endforeach()
execute_process(COMMAND ${QVHOST} --quiet --host-version 15.0 query ${doc} "//title"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "/doc[1]/sec[1]/title[1]\n")
  message(FATAL_ERROR "global options before query: status ${status}, output \"${out}\" (${err})")
endif()
# Output that cannot be written is an error of its own (status 4), with its cause.
execute_process(COMMAND ${QVHOST} query ${doc} "//para" OUTPUT_FILE /dev/full RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 4 OR NOT err MATCHES "cannot write the output: No space left on device")
  message(FATAL_ERROR "a query into a full disk: status ${status}, stderr \"${err}\"")
endif()
execute_process(COMMAND sh -c "\"$0\" query \"$1\" //para >&-" ${QVHOST} ${doc} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 4 OR NOT err MATCHES "the standard output is closed")
  message(FATAL_ERROR "a query with its standard output closed: status ${status}, stderr \"${err}\"")
endif()

# Without %APPDATA% the settings live in a temporary folder of the query's own, removed at exit:
# neither the home folder nor the temporary folder keeps anything.
set(home ${CMAKE_CURRENT_BINARY_DIR}/query_home)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home}/tmp)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=APPDATA HOME=${home} TMPDIR=${home}/tmp
                        ${QVHOST} query ${doc} "//title" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${home}/*)
if(NOT status EQUAL 0 OR NOT out STREQUAL "/doc[1]/sec[1]/title[1]\n" OR NOT left STREQUAL "${home}/tmp")
  message(FATAL_ERROR "a query without %APPDATA%: status ${status}, output \"${out}\", left behind: ${left} (${err})")
endif()

# The document is a path of this machine as the shell gave it: "x\y.xml" is the file named so in
# the current folder, not x/y.xml. A document the expression opens by a relative name is known by
# its full path, as every open document is, and its matches are labelled so.
set(here ${WORK_DIR}/here)
file(MAKE_DIRECTORY ${here}/x)
file(WRITE ${here}/x/y.xml "<fore/>\n")
execute_process(COMMAND sh -c "printf '<back/>\\n' > 'x\\y.xml'" WORKING_DIRECTORY ${here})
file(WRITE ${here}/ch1.xml "<chapter n=\"1\"/>\n")
file(WRITE ${here}/ch2.xml "<chapter n=\"2\"/>\n")
string(REPLACE "/" "\\" here_shown "Z:${here}")
foreach(case "x\\y.xml|/*|/back[1]"
             "ch1.xml|fmfile::'ch2.xml'|${here_shown}\\ch2.xml:/chapter[1]")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 document)
  list(GET case 1 expression)
  list(GET case 2 want)
  execute_process(COMMAND ${QVHOST} query ${document} ${expression} WORKING_DIRECTORY ${here}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "${want}\n")
    message(FATAL_ERROR "query ${document} ${expression}: status ${status}, output \"${out}\" (${err}); wanted \"${want}\"")
  endif()
endforeach()
