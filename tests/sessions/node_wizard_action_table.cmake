# Every element action and every attribute action of the Node Wizard, on one match and on all
# matches, each row on a fresh copy of one document: mixed content with text between inline
# elements and at both ends of a paragraph, the root, first and last children, several attributes
# of one element matched at once, and text under a condition. Each row names what its action
# changes in the document's tree; the tree saved after the action must be the starting tree with
# exactly those changes, so every node the action did not target keeps its text, attributes and
# the conditions of its text. All rows play in one session.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)

set(catalog [=[
  <catalog>
    <element-def name="Doc" type="1"/>
    <element-def name="sec" type="1">
      <attribute-def name="ident" type="7"/>
    </element-def>
    <element-def name="p" type="1" paragraph-format="Body">
      <attribute-def name="k" type="0"/>
    </element-def>
    <element-def name="b" type="1"/>
    <element-def name="i" type="1"/>
    <element-def name="u" type="1"/>
    <element-def name="w" type="1"/>
    <element-def name="n" type="1"/>
  </catalog>
  <formats>
    <format kind="32" name="Body"/>
    <format kind="34" name="Draft"/>
    <format kind="34" name="Final"/>
  </formats>
]=])
# The document every row starts from, and the same tree as the checker writes it (below).
file(WRITE ${WORK_DIR}/start.fm [=[<?xml version="1.0" encoding="UTF-8"?>
<qvdocument version="1">
]=] "${catalog}" [=[
  <flows>
    <flow name="Main" main="1">
      <e tag="Doc">
        <e tag="sec"><a name="ident"><v>s1</v></a>
          <e tag="p"><a name="k"><v>1</v></a><t>one </t><e tag="b"><t>bold</t><r length="4"><c name="Draft"/></r></e><t> mid </t><e tag="i"><t>it</t></e><t> end</t></e>
          <e tag="p"><a name="k"><v>2</v></a><a name="x"><v>x</v></a><a name="y"><v>x</v></a><a name="z"><v>keep</v></a><t>two </t><e tag="b"><t>more</t></e><t> tail</t></e>
        </e>
        <e tag="sec">
          <e tag="p"><t>three</t><r length="5"><c name="Draft"/></r></e>
        </e>
      </e>
    </flow>
  </flows>
</qvdocument>
]=])
set(start [=[Doc(sec(@ident="s1" p(@k="1" "one " b("bold"{4:Draft}) " mid " i("it") " end") p(@k="2" @x="x" @y="x" @z="keep" "two " b("more") " tail")) sec(p("three"{5:Draft})))]=])
# What the clipboard holds for the pastes: the u that a Move up in this document cuts.
file(WRITE ${WORK_DIR}/clip.fm [=[<?xml version="1.0" encoding="UTF-8"?>
<qvdocument version="1">
]=] "${catalog}" [=[
  <flows>
    <flow name="Main" main="1">
      <e tag="Doc"><e tag="u"><t>clip</t><r length="4"><c name="Final"/></r></e><e tag="p"/></e>
    </flow>
  </flows>
</qvdocument>
]=])

# The tree of the main flow of the native file at `path`, on one line, into `name`: an element is
# its tag with its attributes and children in parentheses, an attribute @name="value" (values
# joined by "|"), a text "text" followed by the runs that carry properties, {length:condition...}.
# A unique id the plug-in made up (eight capitals) reads as "*".
function(tree_of path name)
  file(READ ${path} text)
  string(FIND "${text}" "<flow name=\"Main\" main=\"1\">" a)
  string(FIND "${text}" "</flow>" b)
  if(a LESS 0 OR b LESS a)
    message(FATAL_ERROR "no main flow in ${path}:\n${text}")
  endif()
  math(EXPR a "${a} + 29")
  math(EXPR len "${b} - ${a}")
  string(SUBSTRING "${text}" ${a} ${len} text)
  string(REGEX REPLACE " uid=\"[0-9]+\"" "" text "${text}")
  string(REGEX REPLACE "<e tag=\"([^\"]*)\"([^>/]*)/>" "\\1\\2()" text "${text}")
  string(REGEX REPLACE "<e tag=\"([^\"]*)\"([^>/]*)>" "\\1\\2(" text "${text}")
  string(REPLACE "</e>" ")" text "${text}")
  string(REGEX REPLACE "<t>([^<]*)</t>" "\"\\1\"" text "${text}")
  string(REPLACE "<t/>" "\"\"" text "${text}")
  string(REGEX REPLACE "<a name=\"([^\"]*)\"/>" "@\\1=\"\"" text "${text}")
  string(REGEX REPLACE "<a name=\"([^\"]*)\">" "@\\1=\"" text "${text}")
  string(REGEX REPLACE "<v>([^<]*)</v>" "\\1|" text "${text}")
  string(REPLACE "<v/>" "|" text "${text}")
  string(REPLACE "</a>" "\"" text "${text}")
  string(REGEX REPLACE "<r length=\"([0-9]+)\"([^>/]*)/>" "{\\1\\2}" text "${text}")
  string(REGEX REPLACE "<r length=\"([0-9]+)\"([^>/]*)>" "{\\1\\2" text "${text}")
  string(REGEX REPLACE "<c name=\"([^\"]*)\"/>" ":\\1" text "${text}")
  string(REPLACE "</r>" "}" text "${text}")
  string(REGEX REPLACE "[ \n]*\n[ ]*" " " text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE "( " "(" text "${text}")
  string(REPLACE " )" ")" text "${text}")
  string(REPLACE " }" "}" text "${text}")
  string(REPLACE " :" ":" text "${text}")
  string(REPLACE "=\" " "=\"" text "${text}")
  string(REPLACE "| \"" "\"" text "${text}")
  string(REPLACE "| " "|" text "${text}")
  string(REPLACE "|\"" "\"" text "${text}")
  string(REPLACE "\" {" "\"{" text "${text}")
  string(REPLACE "} {" "}{" text "${text}")
  string(REGEX REPLACE "@ident=\"[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z]\"" "@ident=\"*\"" text "${text}")
  set(${name} "${text}" PARENT_SCOPE)
endfunction()

# The session script and the rows, built by `row` (below) and played at the end.
set(script [=[
answer alert yes
open clip.fm
command Quorvane_Cmd_Node_Wizard
close clip.fm
]=])
set(rows 0)
set(attr_action None)
set(lists_names "")
set(lists_values "")
set(lists_conds "")

# Sets the Node Wizard's list at `item` (the ". . ." button beside it) from `old` to `new`
# through the list editor: the old entries deleted, the new ones added.
macro(set_list item old new)
  if(NOT "${old}" STREQUAL "${new}")
    set(editor "answer dialog om_DialogStringsListEditor")
    foreach(entry ${old})
      string(APPEND editor " \"choose 2 0\" \"press 5\"")
    endforeach()
    set(entries "")
    foreach(entry ${new})
      string(APPEND editor " \"press 3\"")
      string(APPEND entries "answer dialog om_Dialog_DDown \"type 2 ${entry}\" \"press 4\"\n")
    endforeach()
    string(APPEND script "${editor} \"press 8\"\n${entries}dialog qv_DialogNodeWizard \"press ${item}\"\n")
  endif()
endmacro()

# One row: row(EXPR expression [ELEM action] [ATTR action] [TAG name] [CONDS names...]
# [NAMES names...] [VALUES values...] [AT n | ALL summary] CHANGES from to ...).
# AT n acts on the n-th match (Match First and Perform for 1, else Match All and >> to it); ALL
# performs on all matches and the summary "es ef as af" gives the element and attribute actions
# that succeeded and failed. CHANGES gives pieces of the starting tree and what each becomes.
function(row)
  cmake_parse_arguments(r "" "EXPR;ELEM;ATTR;TAG;AT;ALL" "CONDS;NAMES;VALUES;CHANGES" ${ARGN})
  math(EXPR rows "${rows} + 1")
  set(n ${rows})
  if(NOT r_ELEM)
    set(r_ELEM None)
  endif()
  if(NOT r_ATTR)
    set(r_ATTR None)
  elseif(NOT DEFINED r_NAMES AND NOT r_ATTR STREQUAL "Set unique ID")
    set(r_NAMES "{xpath-match}")
  endif()
  file(COPY_FILE ${WORK_DIR}/start.fm ${WORK_DIR}/row${n}.fm)
  if(r_ELEM MATCHES "^Paste")
    # The clipboard: the u that Move up cuts in a copy of clip.fm.
    file(COPY_FILE ${WORK_DIR}/clip.fm ${WORK_DIR}/clip${n}.fm)
    string(APPEND script "open clip${n}.fm\n"
      "dialog qv_DialogNodeWizard \"choose 21 \\\"Move up\\\"\" \"type 2 /Doc/p\" \"press 48\" \"press 51\"\n"
      "save clip${n}.fm\nclose clip${n}.fm\n")
  endif()
  string(APPEND script "open row${n}.fm\n"
    "dialog qv_DialogNodeWizard \"choose 21 \\\"${r_ELEM}\\\"\" \"type 2 ${r_EXPR}\"\n")
  # The attribute action is greyed after an element action that ends them; it is None then.
  if(NOT r_ATTR STREQUAL attr_action)
    string(APPEND script "dialog qv_DialogNodeWizard \"choose 31 \\\"${r_ATTR}\\\"\"\n")
    set(attr_action "${r_ATTR}")
  endif()
  if(DEFINED r_TAG)
    string(APPEND script "dialog qv_DialogNodeWizard \"type 24 ${r_TAG}\"\n")
  endif()
  if(r_ELEM STREQUAL "Assign conditions")
    set_list(27 "${lists_conds}" "${r_CONDS}")
    set(lists_conds "${r_CONDS}")
  endif()
  # The lists are edited where the action reads them (elsewhere they are greyed).
  if(DEFINED r_NAMES)
    set_list(36 "${lists_names}" "${r_NAMES}")
    set(lists_names "${r_NAMES}")
  endif()
  if(DEFINED r_VALUES)
    set_list(39 "${lists_values}" "${r_VALUES}")
    set(lists_values "${r_VALUES}")
  endif()
  string(APPEND script "note =row${n}\n")
  if(DEFINED r_ALL)
    string(APPEND script "answer alert yes\ndialog qv_DialogNodeWizard \"press 53\"\n")
    set(row${n}_summary "${r_ALL}")
  elseif(r_AT GREATER 1)
    math(EXPR count "${r_AT} - 1")
    string(REPEAT " \"press 46\"" ${count} steps)
    string(APPEND script "dialog qv_DialogNodeWizard \"press 50\"${steps} \"press 51\"\n")
  else()
    string(APPEND script "dialog qv_DialogNodeWizard \"press 48\" \"press 51\"\n")
  endif()
  string(APPEND script "save row${n}.fm\nclose row${n}.fm\n")
  set(row${n}_what "${r_ELEM} / ${r_ATTR} on ${r_EXPR}" PARENT_SCOPE)
  set(row${n}_changes "${r_CHANGES}" PARENT_SCOPE)
  set(row${n}_summary "${row${n}_summary}" PARENT_SCOPE)
  foreach(v script rows attr_action lists_names lists_values lists_conds)
    set(${v} "${${v}}" PARENT_SCOPE)
  endforeach()
endfunction()

# Element actions.
set(bold [=[b("bold"{4:Draft})]=])
set(clip [=[u("clip"{4:Final})]=])
row(ELEM "Retag as" TAG u EXPR //p[1]/b CHANGES [=[b("bold"]=] [=[u("bold"]=])
row(ELEM "Retag as" TAG u EXPR //b ALL "2 0 0 0" CHANGES [=[b("bold"]=] [=[u("bold"]=] [=[b("more"]=] [=[u("more"]=])
row(ELEM "Wrap element in" TAG w EXPR "//p[1]/text()[2]" CHANGES [=[" mid "]=] [=[w(" mid ")]=])
row(ELEM "Wrap element in" TAG w EXPR "//p/text()[1]" ALL "3 0 0 0"
    CHANGES [=["one "]=] [=[w("one ")]=] [=["two "]=] [=[w("two ")]=] [=["three"{5:Draft}]=] [=[w("three"{5:Draft})]=])
row(ELEM "Wrap contents in" TAG w EXPR /Doc CHANGES [=[Doc(]=] [=[Doc(w(]=] [=[{5:Draft})))]=] [=[{5:Draft}))))]=])
row(ELEM "Wrap contents in" TAG w EXPR //b ALL "2 0 0 0"
    CHANGES "${bold}" [=[b(w("bold"{4:Draft}))]=] [=[b("more")]=] [=[b(w("more"))]=])
row(ELEM "Unwrap" EXPR //p[1]/b CHANGES [=["one " b("bold"{4:Draft}) " mid "]=] [=["one bold mid "{4}{4:Draft}{5}]=])
row(ELEM "Unwrap" EXPR //sec ALL "2 0 0 0"
    CHANGES [=[Doc(sec(@ident="s1" p(]=] [=[Doc(p(]=] [=[" tail")) sec(p("three"{5:Draft})))]=] [=[" tail") p("three"{5:Draft}))]=])
row(ELEM "Move up" EXPR "//p[1]/text()[2]" CHANGES [=["one " b("bold"{4:Draft}) " mid "]=] [=["one  mid " b("bold"{4:Draft})]=])
row(ELEM "Move up" EXPR "//p[last()]" ALL "1 1 0 0"
    CHANGES [=[p(@k="1" "one " b("bold"{4:Draft}) " mid " i("it") " end") p(@k="2" @x="x" @y="x" @z="keep" "two " b("more") " tail")]=]
            [=[p(@k="2" @x="x" @y="x" @z="keep" "two " b("more") " tail") p(@k="1" "one " b("bold"{4:Draft}) " mid " i("it") " end")]=])
row(ELEM "Move down" EXPR "//p[1]/text()[1]" CHANGES [=["one " b("bold"{4:Draft}) " mid "]=] [=[b("bold"{4:Draft}) "one  mid "]=])
row(ELEM "Move down" EXPR //p/b ALL "2 0 0 0"
    CHANGES [=["one " b("bold"{4:Draft}) " mid "]=] [=["one  mid " b("bold"{4:Draft})]=] [=["two " b("more") " tail"]=] [=["two  tail" b("more")]=])
row(ELEM "Promote" EXPR //p[1]/b
    CHANGES [=["one " b("bold"{4:Draft}) " mid " i("it") " end")]=] [=["one  mid " i("it") " end") b("bold"{4:Draft})]=])
row(ELEM "Promote" EXPR "//*[self::i or self::sec]" ALL "1 2 0 0" CHANGES [=[" mid " i("it") " end")]=] [=[" mid  end") i("it")]=])
row(ELEM "Demote" EXPR //sec[2] CHANGES [=[" tail")) sec(p("three"{5:Draft})))]=] [=[" tail") sec(p("three"{5:Draft}))))]=])
row(ELEM "Demote" EXPR //sec/p ALL "1 2 0 0" CHANGES [=[" end") p(@k="2"]=] [=[" end" p(@k="2"]=] [=[" tail")) sec]=] [=[" tail"))) sec]=])
row(ELEM "Delete element" EXPR "//p[1]/text()[last()]" CHANGES [=[i("it") " end")]=] [=[i("it"))]=])
row(ELEM "Delete element" EXPR //b ALL "2 0 0 0"
    CHANGES [=["one " b("bold"{4:Draft}) " mid "]=] [=["one  mid "]=] [=["two " b("more") " tail"]=] [=["two  tail"]=])
row(ELEM "Delete contents" EXPR /Doc CHANGES "${start}" "Doc()")
row(ELEM "Delete contents" EXPR //sec[1]/p ALL "2 0 0 0"
    CHANGES [=[@k="1" "one " b("bold"{4:Draft}) " mid " i("it") " end"]=] [=[@k="1"]=]
            [=[@z="keep" "two " b("more") " tail"]=] [=[@z="keep"]=])
row(ELEM "Insert elem before" TAG n EXPR //p[1]/b CHANGES [=["one " b(]=] [=["one " n() b(]=])
row(ELEM "Insert elem before" TAG n EXPR //sec ALL "2 0 0 0"
    CHANGES [=[Doc(sec(]=] [=[Doc(n() sec(]=] [=[)) sec(p("three"]=] [=[)) n() sec(p("three"]=])
row(ELEM "Insert elem after" TAG n EXPR //sec[2] CHANGES [=[{5:Draft})))]=] [=[{5:Draft})) n())]=])
row(ELEM "Insert elem after" TAG n EXPR "//p/text()[last()]" ALL "3 0 0 0"
    CHANGES [=[" end")]=] [=[" end" n())]=] [=[" tail")]=] [=[" tail" n())]=] [=["three"{5:Draft})]=] [=["three"{5:Draft} n())]=])
row(ELEM "Insert first child" TAG n EXPR /Doc CHANGES [=[Doc(]=] [=[Doc(n() ]=])
row(ELEM "Insert first child" TAG n EXPR //p ALL "3 0 0 0"
    CHANGES [=[@k="1" "one "]=] [=[@k="1" n() "one "]=] [=[@z="keep" "two "]=] [=[@z="keep" n() "two "]=]
            [=[p("three"]=] [=[p(n() "three"]=])
row(ELEM "Insert last child" TAG n EXPR //p[1] CHANGES [=[" end")]=] [=[" end" n())]=])
row(ELEM "Insert last child" TAG n EXPR //b ALL "2 0 0 0"
    CHANGES [=["bold"{4:Draft})]=] [=["bold"{4:Draft} n())]=] [=[b("more")]=] [=[b("more" n())]=])
row(ELEM "Assign conditions" CONDS Final EXPR "//p[1]/text()[2]" CHANGES [=[" mid "]=] [=[" mid "{5:Final}]=])
row(ELEM "Assign conditions" CONDS Draft Final EXPR //sec[2]/p CHANGES [=[{5:Draft}]=] [=[{5:Draft:Final}]=])
row(ELEM "Assign conditions" CONDS Final EXPR //p/b ALL "2 0 0 0"
    CHANGES [=["bold"{4:Draft}]=] [=["bold"{4:Final}]=] [=["more"]=] [=["more"{4:Final}]=])
row(ELEM "Paste CB over elem" EXPR "//p[1]/text()[2]" CHANGES [=[" mid "]=] "${clip}")
row(ELEM "Paste CB over elem" EXPR //i ALL "1 0 0 0" CHANGES [=[i("it")]=] "${clip}")
row(ELEM "Paste CB over contents" EXPR //p[1]/b CHANGES "${bold}" "b(${clip})")
row(ELEM "Paste CB over contents" EXPR //b ALL "2 0 0 0" CHANGES "${bold}" "b(${clip})" [=[b("more")]=] "b(${clip})")
row(ELEM "Paste CB at beginning" EXPR //p[2] CHANGES [=[@z="keep" "two "]=] "@z=\"keep\" ${clip} \"two \"")
row(ELEM "Paste CB at beginning" EXPR //b ALL "2 0 0 0"
    CHANGES [=[b("bold"]=] "b(${clip} \"bold\"" [=[b("more"]=] "b(${clip} \"more\"")
row(ELEM "Paste CB at end" EXPR /Doc CHANGES [=[{5:Draft})))]=] "{5:Draft})) ${clip})")
row(ELEM "Paste CB at end" EXPR //sec ALL "2 0 0 0"
    CHANGES [=[" tail"))]=] "\" tail\") ${clip})" [=["three"{5:Draft}))]=] "\"three\"{5:Draft}) ${clip})")
row(ELEM "Paste CB before" EXPR "//p[1]/text()[last()]" CHANGES [=[i("it") " end"]=] "i(\"it\") ${clip} \" end\"")
row(ELEM "Paste CB before" EXPR //i ALL "1 0 0 0" CHANGES [=[" mid " i(]=] "\" mid \" ${clip} i(")
row(ELEM "Paste CB after" EXPR "//p[1]/text()[1]" CHANGES [=["one " b(]=] "\"one \" ${clip} b(")
row(ELEM "Paste CB after" EXPR //sec[1]/p ALL "2 0 0 0"
    CHANGES [=[" end") p(]=] "\" end\") ${clip} p(" [=[" tail")) sec]=] "\" tail\") ${clip}) sec")

# Attribute actions; the names are "{xpath-match}" unless given.
set(p2 [=[@k="2" @x="x" @y="x" @z="keep"]=])
set(p2text [=["two " b("more") " tail"]=])
row(ATTR "Add specified values" VALUES v EXPR //p[2]/@x CHANGES [=[@x="x"]=] [=[@x="x|v"]=])
row(ATTR "Add specified values" VALUES v EXPR //sec[1]/p/@k ALL "0 0 2 0" CHANGES [=[@k="1"]=] [=[@k="1|v"]=] [=[@k="2"]=] [=[@k="2|v"]=])
row(ATTR "Remove specified values" VALUES x EXPR //p[2]/@y CHANGES [=[@y="x"]=] [=[@y=""]=])
row(ATTR "Remove specified values" VALUES x EXPR //p[2]/@* ALL "0 0 2 2" CHANGES [=[@x="x" @y="x"]=] [=[@x="" @y=""]=])
row(ATTR "Replace values with spec" VALUES r EXPR //sec[1]/@ident CHANGES [=[@ident="s1"]=] [=[@ident="r"]=])
row(ATTR "Replace values with spec" VALUES r EXPR "//p[2]/@*[.='x']" ALL "0 0 2 0" CHANGES [=[@x="x" @y="x"]=] [=[@x="r" @y="r"]=])
row(ATTR "Delete all values" EXPR //p[2]/@x CHANGES [=[@x="x"]=] [=[@x=""]=])
row(ATTR "Delete all values" EXPR //p[2]/@* AT 2 CHANGES [=[@x="x"]=] [=[@x=""]=])
row(ATTR "Delete all values" EXPR //sec[1]/p/@k ALL "0 0 2 0" CHANGES [=[p(@k="1" "one "]=] [=[p("one "]=] [=[p(@k="2" @x]=] [=[p(@x]=])
row(ATTR "Move value to elem text" EXPR //p[2]/@z CHANGES "${p2} ${p2text}" [=[@k="2" @x="x" @y="x" @z="" "keep"]=])
row(ATTR "Move value to elem text" EXPR "//p[2]/@*[.='x']" ALL "0 0 2 0" CHANGES "${p2} ${p2text}" [=[@k="2" @x="" @y="" @z="keep" "x"]=])
row(ATTR "Copy value to elem text" EXPR //sec[1]/@ident
    CHANGES [=[@ident="s1" p(@k="1" "one " b("bold"{4:Draft}) " mid " i("it") " end") p(@k="2" @x="x" @y="x" @z="keep" "two " b("more") " tail")]=]
            [=[@ident="s1" "s1"]=])
row(ATTR "Copy value to elem text" EXPR //sec[1]/p/@k ALL "0 0 2 0"
    CHANGES [=[@k="1" "one " b("bold"{4:Draft}) " mid " i("it") " end"]=] [=[@k="1" "1"]=] "${p2} ${p2text}" "${p2} \"2\"")
row(ATTR "Move elem text to value" EXPR //p[2]/@z CHANGES "${p2} ${p2text}" [=[@k="2" @x="x" @y="x" @z="two more tail"]=])
row(ATTR "Move elem text to value" EXPR //sec[1]/p/@k ALL "0 0 2 0"
    CHANGES [=[@k="1" "one " b("bold"{4:Draft}) " mid " i("it") " end"]=] [=[@k="one bold mid it end"]=]
            "${p2} ${p2text}" [=[@k="two more tail" @x="x" @y="x" @z="keep"]=])
row(ATTR "Copy elem text to value" EXPR //p[1]/@k CHANGES [=[@k="1"]=] [=[@k="one bold mid it end"]=])
row(ATTR "Copy elem text to value" EXPR "//p[2]/@*[.='x']" ALL "0 0 2 0"
    CHANGES [=[@x="x" @y="x"]=] [=[@x="two more tail" @y="two more tail"]=])
row(ATTR "Remove invalid attribute" EXPR //p[2]/@x CHANGES "${p2}" [=[@k="2" @y="x" @z="keep"]=])
row(ATTR "Remove invalid attribute" EXPR "//sec[1]/p/@*[.='1' or .='keep']" ALL "0 0 1 1" CHANGES "${p2}" [=[@k="2" @x="x" @y="x"]=])
row(ATTR "Remove invalid attribute" EXPR "//p[2]/@*[.='x']" ALL "0 0 2 0" CHANGES "${p2}" [=[@k="2" @z="keep"]=])
row(ATTR "Remove invalid attribute" EXPR //p[2]/@* ALL "0 0 3 1" CHANGES "${p2}" [=[@k="2"]=])
row(ATTR "Move values to spec attr" NAMES k EXPR //p[2]/@z CHANGES "${p2}" [=[@k="keep" @x="x" @y="x" @z=""]=])
row(ATTR "Move values to spec attr" NAMES z EXPR "//p[2]/@*[.='x']" ALL "0 0 2 0" CHANGES "${p2}" [=[@k="2" @x="" @y="" @z="x"]=])
row(ATTR "Copy values to spec attr" NAMES k EXPR //p[2]/@x CHANGES [=[@k="2"]=] [=[@k="x"]=])
row(ATTR "Copy values to spec attr" NAMES x EXPR //sec[1]/p/@k ALL "0 0 1 1" CHANGES [=[@x="x"]=] [=[@x="2"]=])
row(ATTR "Move values from spec attr" NAMES z EXPR //p[2]/@x CHANGES "${p2}" [=[@k="2" @x="keep" @y="x" @z=""]=])
row(ATTR "Move values from spec attr" NAMES z EXPR "//p[2]/@*[.='x']" ALL "0 0 2 0" CHANGES "${p2}" [=[@k="2" @x="keep" @y="" @z=""]=])
row(ATTR "Copy values from spec attr" NAMES k EXPR //p[2]/@y CHANGES "${p2}" [=[@k="2" @x="x" @y="2" @z="keep"]=])
row(ATTR "Copy values from spec attr" NAMES k EXPR "//p[2]/@*[.='x']" ALL "0 0 2 0" CHANGES "${p2}" [=[@k="2" @x="2" @y="2" @z="keep"]=])
row(ATTR "Swap values with spec attr" NAMES z EXPR //p[2]/@k CHANGES "${p2}" [=[@k="keep" @x="x" @y="x" @z="2"]=])
row(ATTR "Swap values with spec attr" NAMES z EXPR "//p[2]/@*[.='x']" ALL "0 0 2 0" CHANGES "${p2}" [=[@k="2" @x="keep" @y="x" @z="x"]=])
row(ATTR "Search and replace string" NAMES x VALUES X EXPR //p[2]/@y CHANGES [=[@y="x"]=] [=[@y="X"]=])
row(ATTR "Search and replace string" NAMES x VALUES X EXPR //p[2]/@* ALL "0 0 4 0" CHANGES [=[@x="x" @y="x"]=] [=[@x="X" @y="X"]=])
row(ATTR "Set unique ID" EXPR //sec[2] CHANGES [=[sec(p("three"]=] [=[sec(@ident="*" p("three"]=])
row(ATTR "Set unique ID" EXPR //sec ALL "0 0 1 1" CHANGES [=[sec(p("three"]=] [=[sec(@ident="*" p("three"]=])

qv_run_session(action_table ${WORK_DIR}/appdata "${script}")
string(APPEND out "note: =end")

# Each row: the saved tree is the starting one with the row's changes, each made where its piece
# stands once in the tree; the rows performed on all matches end with their summary.
set(failures "")
foreach(n RANGE 1 ${rows})
  set(want "${start}")
  set(changes ${row${n}_changes})
  list(LENGTH changes count)
  while(count GREATER 1)
    list(POP_FRONT changes from to)
    math(EXPR count "${count} - 2")
    string(FIND "${want}" "${from}" at)
    string(FIND "${want}" "${from}" last REVERSE)
    if(at LESS 0 OR NOT at EQUAL last)
      message(FATAL_ERROR "row ${n}: \"${from}\" does not stand once in ${want}")
    endif()
    string(REPLACE "${from}" "${to}" want "${want}")
  endwhile()
  tree_of(${WORK_DIR}/row${n}.fm got)
  set(problem "")
  if(NOT got STREQUAL want)
    set(problem "the tree is\n  ${got}\nexpected\n  ${want}\n")
  endif()
  if(row${n}_summary)
    string(REPLACE " " ";" s "${row${n}_summary}")
    list(GET s 0 es)
    list(GET s 1 ef)
    list(GET s 2 as)
    list(GET s 3 af)
    string(FIND "${out}" "note: =row${n}\n" a)
    math(EXPR next "${n} + 1")
    string(FIND "${out}" "note: =row${next}\n" b)
    if(b LESS 0)
      string(FIND "${out}" "note: =end" b)
    endif()
    math(EXPR len "${b} - ${a}")
    string(SUBSTRING "${out}" ${a} ${len} section)
    foreach(line "Element actions: ${es} succeeded, ${ef} failed." "Attribute actions: ${as} succeeded, ${af} failed.")
      string(FIND "${section}" "${line}" at)
      if(at LESS 0)
        string(APPEND problem "the summary is not \"${line}\"\n")
      endif()
    endforeach()
  endif()
  if(problem)
    string(APPEND failures "row ${n} (${row${n}_what}): ${problem}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
