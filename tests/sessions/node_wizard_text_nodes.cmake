# Node Wizard actions on text nodes between inline elements change that text and nothing beside
# it: a paste over a text node (or over its content) replaces that text alone, and the inline
# element before it stays; Move up and Move down of a text node swap it with its neighbour as the
# user sees it and count as a success. The element a move carries across and the clipboard's
# copies of it keep the condition of their text, which a save writes.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${SOURCE_DIR}/tests/support/sessions.cmake)
# Mixed content: texts at both ends of each paragraph and between its inline elements.
file(WRITE ${WORK_DIR}/t.fm [=[<?xml version="1.0" encoding="UTF-8"?>
<qvdocument version="1">
  <catalog>
    <element-def name="Doc" type="1"/>
    <element-def name="p" type="1" paragraph-format="Body"/>
    <element-def name="b" type="1"/>
    <element-def name="i" type="1"/>
    <element-def name="u" type="1"/>
  </catalog>
  <formats>
    <format kind="32" name="Body"/>
    <format kind="34" name="Draft"/>
  </formats>
  <flows>
    <flow name="Main" main="1">
      <e tag="Doc">
        <e tag="p"><t>one </t><e tag="b"><t>bold</t><r length="4"><c name="Draft"/></r></e><t> mid </t><e tag="i"><t>it</t></e><t> end</t></e>
        <e tag="p"><t>two </t><e tag="u"><t>under</t></e><t> mid </t><e tag="i"><t>it</t></e><t> end</t></e>
        <e tag="p"><t>three </t><e tag="u"><t>under</t></e><t> mid </t><e tag="i"><t>it</t></e><t> end</t></e>
      </e>
    </flow>
  </flows>
</qvdocument>
]=])
set(script [=[
answer alert yes
open t.fm
command Quorvane_Cmd_Node_Wizard
# Move up of the text after b: b goes right after it, before i; the clipboard then holds b.
dialog qv_DialogNodeWizard "choose 21 \"Move up\"" "type 2 //p[1]/text()[2]"
answer alert yes
dialog qv_DialogNodeWizard "press 53"
note =up
print tree t.fm
# b pasted over the text after u, then over the content of that text in the next paragraph.
dialog qv_DialogNodeWizard "choose 21 \"Paste CB over elem\"" "type 2 //p[2]/text()[2]"
answer alert yes
dialog qv_DialogNodeWizard "press 53"
dialog qv_DialogNodeWizard "choose 21 \"Paste CB over contents\"" "type 2 //p[3]/text()[2]"
answer alert yes
dialog qv_DialogNodeWizard "press 53"
note =paste
print tree t.fm
# Move down of the first text past b, Move up of the last past i.
dialog qv_DialogNodeWizard "choose 21 \"Move down\"" "type 2 //p[1]/text()[1]"
answer alert yes
dialog qv_DialogNodeWizard "press 53"
dialog qv_DialogNodeWizard "choose 21 \"Move up\"" "type 2 //p[1]/text()[last()]"
answer alert yes
dialog qv_DialogNodeWizard "press 53"
note =ends
print tree t.fm
expect-no-document "Quorvane Error Report"
save-as saved.fm native t.fm
]=])
qv_run_session(text_nodes ${WORK_DIR}/appdata "${script}")
string(APPEND out "note: =done")

qv_section(up "note: =up" "note: =paste")
qv_expect("${up}" "Element actions: 1 succeeded, 0 failed.")
qv_expect("${up}" "  p\n    \"one  mid \"\n    b\n      \"bold\"\n    i\n      \"it\"\n    \" end\"\n  p\n")
qv_section(paste "note: =paste" "note: =ends")
qv_expect("${paste}" "  p\n    \"two \"\n    u\n      \"under\"\n    b\n      \"bold\"\n    i\n      \"it\"\n    \" end\"\n")
qv_expect("${paste}" "  p\n    \"three \"\n    u\n      \"under\"\n    b\n      \"bold\"\n    i\n      \"it\"\n    \" end\"\n")
qv_section(ends "note: =ends" "note: =done")
qv_expect("${ends}" "Doc\n  p\n    b\n      \"bold\"\n    \"one  mid  end\"\n    i\n      \"it\"\n  p\n")
qv_expect_count("${out}" "Element actions: 1 succeeded, 0 failed." 5 "runs succeeded")
# The three b elements (the one moved across and the two pasted) keep their text's condition.
file(READ ${WORK_DIR}/saved.fm saved)
qv_expect_count("${saved}" "<t[^>]*>bold</t>[ \n]*<r length=\"4\">[ \n]*<c name=\"Draft\"" 3
                "b elements whose text kept its condition")
