// Every processor of the transformation through a small stylesheet and source pair: the
// stylesheet is transformed in place and its Main flow compared with the expected outline, with
// the codes of the entries written to the error report and the run's result.
#include "xform_fixture.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>

#include "lib/globals.h"
#include "lib/host/attributes.h"
#include "lib/host/host_values.h"
#include "book_model.h"
#include "transform/sorted_places.h"
#include "xpath/xpath.h"

using namespace xformtest;

namespace {

// The source every case may query (as "src.fm" beside the stylesheet).
const char *const kSource =
    "Doc(Sec{id=s1}(Title('Intro') Para{id=p1|kind=a|n=2}('ab') Para{id=p2|kind=b|n=10}('cd'))"
    " Sec{id=s2}(Para{id=p3|kind=a|n=2}('ef') Para{id=|kind=c|n=1}('gh')))";

// One run of the transform: the stylesheet text, the Main flow outline expected after it, the
// error codes expected in the report, the expected return value and an optional templates text
// given to NewDoc as a third argument. Aggregate initialization leaves result at 0 and templates
// empty, so a case that lists only four fields expects success.
struct Case {
    // The name is both what PrintTo shows and the text TestName turns into the test's name, so the
    // first words of every name must differ across kCases for the generated names to stay
    // distinct.
    const char *name;
    const char *stylesheet;
    const char *expected;
    // Compared whole with ReportedCodes(), so both the order and the count of entries matter; an
    // empty list means the run must report nothing.
    std::vector<IntT> codes;
    // Compared with the return of om_XformTransformDocument; the failure cases at the end of the
    // table expect 13 or 14 here alongside their single code.
    IntT result = 0;
    const char *templates = "";
};

// Each case runs against kSource. Worked sort from the numeric descending case: the @n keys are
// p1=2, p2=10, p3=2, fourth=1, giving cd, ab, ef, gh, where ab and ef tie and keep match order. As
// text, "1" < "10" < "2" = "2" gives gh, cd, ab, ef. In several failure cases the expected
// attribute order differs from the stylesheet's; the comparison is on the outline text as
// MainOutline writes it.
const Case kCases[] = {
    {"copy-of", "Out(QVRN_copy-of{source_file=src.fm|select=//Para[@kind='a']})",
     "Out(Para{id=p1|kind=a|n=2}('ab') Para{id=p3|kind=a|n=2}('ef'))", {}},
    {"copy-of with max_matches and kept element",
     "Out(QVRN_copy-of{source_file=src.fm|select=//Para|max_matches=2|qvrn_element=Preserve})",
     "Out(QVRN_copy-of{select=//Para|source_file=src.fm|max_matches=2|qvrn_element=Preserve}"
     "(Para{id=p1|kind=a|n=2}('ab') Para{id=p2|kind=b|n=10}('cd')))",
     {}},
    {"copy-of of Current skips itself",
     "Out(Item('x') QVRN_copy-of{source_file=Current|select=//*[self::Item or self::QVRN_copy-of]})",
     "Out(Item('x') Item('x'))", {}},
    {"copy-of whose last step is an attribute", "Out(QVRN_copy-of{source_file=src.fm|select=//Para/@kind})",
     "Out(QVRN_copy-of{select=//Para/@kind|source_file=src.fm})", {445}, 13},
    {"a tag that differs in case is ordinary content", "Out(QVRN_Copy-of{select=//Para})",
     "Out(QVRN_Copy-of{select=//Para})", {}},
    {"only Preserve keeps the element", "Out(QVRN_value-of{source_file=src.fm|select=//Title|qvrn_element=preserve})",
     "Out('Intro')", {}},
    {"value-of flattens", "Out(QVRN_value-of{source_file=src.fm|select=//Sec[1]})", "Out('Introabcd')", {}},
    {"value-of of attributes", "Out(QVRN_value-of{source_file=src.fm|select=//Para/@kind})", "Out('abac')", {}},
    {"value-of of a parameter",
     "Out(QVRN_param{name=$$who|select='world'} P(QVRN_value-of{select=$who}) Q(QVRN_value-of{select=$nobody}))",
     "Out(P('world') Q('<UNDEFINED PARAMETER>'))", {}},
    {"for-each with inherited context",
     "Out(QVRN_for-each{source_file=src.fm|select=//Para[@kind!='c']}(Item(QVRN_value-of{select=.})))",
     "Out(Item('ab') Item('cd') Item('ef'))", {}},
    {"a named source inside another context is queried from its own top",
     "Out(QVRN_for-each{source_file=src.fm|select=//Title}(Item(QVRN_value-of{source_file=Current|select=/Out/Name})) Name('me'))",
     "Out(Item('me') Name('me'))", {}},
    {"for-each sorted numerically descending",
     "Out(QVRN_for-each{source_file=src.fm|select=//Para}(QVRN_sort{select=@n|order=Descending|data-type=Numeric}"
     " Item(QVRN_value-of{select=.})))",
     "Out(Item('cd') Item('ab') Item('ef') Item('gh'))", {}},
    {"for-each sorted as text",
     "Out(QVRN_for-each{source_file=src.fm|select=//Para}(QVRN_sort{select=@n}"
     " Item(QVRN_value-of{select=.})))",
     "Out(Item('gh') Item('cd') Item('ab') Item('ef'))", {}},
    {"for-each over Current skips its own matches",
     "Out(Item('a') Item('b') QVRN_for-each{source_file=Current|select=//Item}(Item('c')))",
     "Out(Item('a') Item('b') Item('c') Item('c'))", {}},
    {"for-each without matches", "Out(Keep QVRN_for-each{source_file=src.fm|select=//Nothing}(Item('c')))", "Out(Keep)",
     {}},
    {"if", "Out(QVRN_if{source_file=src.fm|test=//Title}(Yes) QVRN_if{source_file=src.fm|test=//Nothing}(No) QVRN_if{test=//Title})",
     "Out(Yes)", {}},
    {"choose: first matching when",
     "Out(QVRN_choose(QVRN_when{source_file=src.fm|test=//Nothing}(A) QVRN_when{source_file=src.fm|test=//Title}(B)"
     " QVRN_otherwise(C)) After)",
     "Out(B After)", {}},
    {"choose: otherwise", "Out(QVRN_choose(QVRN_when{source_file=src.fm|test=//Nothing}(A) QVRN_otherwise(C)))",
     "Out(C)", {}},
    {"choose: a chosen empty when removes the whole choose",
     "Out(QVRN_choose(QVRN_when{source_file=src.fm|test=//Title} QVRN_otherwise(C)) After)", "Out(After)", {}},
    {"choose: nothing chosen", "Out(QVRN_choose(QVRN_when{source_file=src.fm|test=//Nothing}(A)) After)", "Out(After)",
     {}},
    {"table with title, sorted body and cells from the row's match",
     "Out(QVRN_table{element_tag=Tbl|num_columns=2|column_widths=1.5;2;}(QVRN_tabletitle{element_tag=TTitle}(Cap('T'))"
     " QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=//Para}"
     "(QVRN_sort{select=@n|data-type=Numeric} QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})"
     " QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=@id})))))",
     "Out(Tbl(TTitle(Cap('T')) TBody(TRow(TCell('gh') TCell) TRow(TCell('ab') TCell('p1')) TRow(TCell('ef')"
     " TCell('p3')) TRow(TCell('cd') TCell('p2')))))",
     {}},
    {"table heading matching once gives one heading row",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tableheading{element_tag=THead}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Title}(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))"
     " QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=//Para[@kind='a']}"
     "(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))))",
     "Out(Tbl(THead(TRow(TCell('Intro'))) TBody(TRow(TCell('ab')) TRow(TCell('ef')))))", {}},
    {"table heading matching nothing leaves the body alone",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tableheading{element_tag=THead}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Nothing}(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))"
     " QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=//Para[@kind='a']}"
     "(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))) After)",
     "Out(Tbl(TBody(TRow(TCell('ab')) TRow(TCell('ef')))) After)", {}},
    {"for-each: a match without a sort key goes at the end at its turn",
     "Out(QVRN_for-each{source_file=src.fm|select=//Para}(QVRN_sort{select=@n[. != 10]|data-type=Numeric}"
     " Item(QVRN_value-of{select=.})))",
     "Out(Item('gh') Item('ab') Item('cd') Item('ef'))", {}},
    {"table: a row without a sort key goes at the end at its turn",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Para}(QVRN_sort{select=@n[. != 10]|data-type=Numeric} QVRN_tablecell{element_tag=TCell}"
     "(QVRN_value-of{select=.})))))",
     "Out(Tbl(TBody(TRow(TCell('gh')) TRow(TCell('ab')) TRow(TCell('cd')) TRow(TCell('ef')))))", {}},
    // A match without a sort key stands with the empty key (0 as a number): keys 10, none, 1 in
    // descending order put the 1 before the keyless one; ascending, the 1 goes first.
    {"for-each: descending numeric keys stop at a keyless match",
     "Out(QVRN_for-each{source_file=src.fm|select=//Para[@id!='p1']}(QVRN_sort{select=@n[. != 2]|order=Descending|"
     "data-type=Numeric} Item(QVRN_value-of{select=.})))",
     "Out(Item('cd') Item('gh') Item('ef'))", {}},
    {"for-each: descending text keys stop at a keyless match",
     "Out(QVRN_for-each{source_file=src.fm|select=//Para[@id!='p1']}(QVRN_sort{select=@n[. != 2]|order=Descending}"
     " Item(QVRN_value-of{select=.})))",
     "Out(Item('cd') Item('gh') Item('ef'))", {}},
    {"for-each: ascending keys pass a keyless match",
     "Out(QVRN_for-each{source_file=src.fm|select=//Para[@id!='p1']}(QVRN_sort{select=@n[. != 2]|data-type=Numeric}"
     " Item(QVRN_value-of{select=.})))",
     "Out(Item('gh') Item('cd') Item('ef'))", {}},
    {"table: descending keys stop at a keyless row",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Para[@id!='p1']}(QVRN_sort{select=@n[. != 2]|order=Descending|data-type=Numeric}"
     " QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))))",
     "Out(Tbl(TBody(TRow(TCell('cd')) TRow(TCell('gh')) TRow(TCell('ef')))))", {}},
    // Cells run in document order: the create-xref of the first cell gives the row's match the ID
    // that the value-of of the second cell reads.
    {"table: a cell's value-of reads what an earlier cell's create-xref wrote",
     "Out(QVRN_table{element_tag=Tbl|num_columns=2}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Para[@kind='c']}(QVRN_tablecell{element_tag=TCell}(QVRN_create-xref{select=.|"
     "element_tag=XRef|format=Page}) QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=@id})))))",
     "Out(Tbl(TBody(TRow(TCell(XRef{ref=*}('gh')) TCell('*')))))", {}},
    // The same order holds for anything reading the new table as the walk fills it: a value-of of
    // the stylesheet itself in the title, or in a first cell, finds the cells after it not yet run.
    {"table: the title runs before the cells",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tabletitle{element_tag=TTitle}(QVRN_value-of{source_file=Current|"
     "select=//TCell}) QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|source_file=src.fm|"
     "select=//Para[@kind='c']}(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))))",
     "Out(Tbl(TTitle TBody(TRow(TCell('gh')))))", {}},
    {"table: a first cell runs before the second",
     "Out(QVRN_table{element_tag=Tbl|num_columns=2}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Para[@kind='c']}(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{source_file=Current|"
     "select=//TCell[2]}) QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))))",
     "Out(Tbl(TBody(TRow(TCell TCell('gh')))))", {}},
    {"table rows in match order: each cell's value-of takes its row's match, a preserved one stays for the walk",
     "Out(QVRN_table{element_tag=Tbl|num_columns=3}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Para[@id]}(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})"
     " QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=@id}) QVRN_tablecell{element_tag=TCell}"
     "(QVRN_value-of{select=.|qvrn_element=Preserve})))))",
     "Out(Tbl(TBody(TRow(TCell('ab') TCell('p1') TCell(QVRN_value-of{select=.|qvrn_element=Preserve}('ab')))"
     " TRow(TCell('cd') TCell('p2') TCell(QVRN_value-of{select=.|qvrn_element=Preserve}('cd')))"
     " TRow(TCell('ef') TCell('p3') TCell(QVRN_value-of{select=.|qvrn_element=Preserve}('ef')))"
     " TRow(TCell('gh') TCell TCell(QVRN_value-of{select=.|qvrn_element=Preserve}('gh'))))))",
     {}},
    {"a table filled wholly by its rows' value-ofs, then the element after it",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Para[@id]}(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=@id}))))"
     " After(QVRN_value-of{source_file=src.fm|select=//Title}))",
     "Out(Tbl(TBody(TRow(TCell('p1')) TRow(TCell('p2')) TRow(TCell('p3')) TRow(TCell))) After('Intro'))",
     {}},
    {"table whose body matches nothing", "Out(A QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}"
     "(QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=//Nothing}(QVRN_tablecell{element_tag=TCell}))) B)",
     "Out(A B)", {}},
    {"create-xref",
     "Out(Target{id=t1}('one') Target{id=}('two') QVRN_create-xref{source_file=Current|select=//Target|element_tag=XRef"
     "|format=Page})",
     "Out(Target{id=t1}('one') Target{id=*}('two') XRef{ref=t1}('one') XRef{ref=*}('two'))", {}},
    {"set-attribute and set-marker",
     "Out(Box{kind=x}(QVRN_set-attribute{attribute=kind|source_file=src.fm|select=//Title})"
     " Mark QVRN_set-marker{target_element=Preceding-sibling|value=fixed|source_file=src.fm|select=//Title})",
     "Out(Box{kind=x,Intro} Mark<fixed>)", {}},
    {"set-attribute whose select matches nothing",
     "Out(Box{kind=x}(QVRN_set-attribute{attribute=kind|source_file=src.fm|select=//Nothing}))", "Out(Box{kind=x})", {}},
    {"set-attribute without target and set-marker on a non-marker",
     "Out(QVRN_set-attribute{target_element=Preceding-sibling|attribute=kind|value=v|source_file=src.fm|select=//Title}"
     " Box QVRN_set-marker{target_element=Preceding-sibling|value=v|source_file=src.fm|select=//Title})",
     "Out(Box)", {451, 454}},
    {"template call", "Out(QVRN_template{source_file=Current|template_ID=t1} QVRN_template{source_file=Current|template_ID=none}"
     " QVRN_template{source_file=Current})",
     "Out(Item('T'))", {456, 455}, 0, "Tpl(QVRN_template{template_ID=t1}(Item('T')))"},
    {"a table brought in by a template is checked when it runs",
     "Out(QVRN_template{source_file=Current|template_ID=t})", "Out(QVRN_table{element_tag=Tbl|num_columns=0}"
     "(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{select=//Para|source_file=src.fm|element_tag=TRow}(QVRN_tablecell{element_tag=TCell}))))",
     {422}, 14,
     "Tpl(QVRN_template{template_ID=t}(QVRN_table{element_tag=Tbl|num_columns=0}(QVRN_tablebody{element_tag=TBody}"
     "(QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=//Para}(QVRN_tablecell{element_tag=TCell})))))"},
    {"a template that calls itself through another stops",
     "Out(QVRN_template{source_file=Current|template_ID=a})", "Out(A(B(QVRN_template{source_file=Current|template_ID=a})))",
     {457}, 14,
     "Tpl(QVRN_template{template_ID=a}(A(QVRN_template{source_file=Current|template_ID=b}))"
     " QVRN_template{template_ID=b}(B(QVRN_template{source_file=Current|template_ID=a})))"},
    {"template content runs with the call's context",
     "Out(QVRN_for-each{source_file=src.fm|select=//Title}(QVRN_template{source_file=Current|template_ID=v}))", "Out(Got('Intro'))", {}, 0,
     "Tpl(QVRN_template{template_ID=v}(Got(QVRN_value-of{select=.})))"},
    {"a failed row run is reported after the table is built",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}("
     "QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=//Title}(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.}))"
     " QVRN_tablerow{element_tag=TRow|source_file=missing.fm|select=//Para}(QVRN_tablecell{element_tag=TCell}))))",
     "Out(Tbl(TBody(TRow(TCell(QVRN_value-of{select=.})))))", {403}, 14},
    // Failures stop the run at the element, with one entry.
    {"empty select", "Out(QVRN_copy-of{source_file=src.fm|select=})", "Out(QVRN_copy-of{source_file=src.fm})", {401}, 13},
    {"select that does not compile", "Out(QVRN_copy-of{select=//Para[|source_file=src.fm})",
     "Out(QVRN_copy-of{select=//Para[|source_file=src.fm})", {402}, 13},
    {"source file that cannot be opened", "Out(QVRN_copy-of{source_file=missing.fm|select=//Para})",
     "Out(QVRN_copy-of{select=//Para|source_file=missing.fm})", {403}, 14},
    {"no document to query", "Out(QVRN_copy-of{select=//Para})", "Out(QVRN_copy-of{select=//Para})", {405}, 14},
    {"bad choose", "Out(QVRN_choose(QVRN_otherwise QVRN_when{test=//x}))",
     "Out(QVRN_choose(QVRN_otherwise QVRN_when{test=//x}))", {417}, 13},
    {"table with too many columns",
     "Out(QVRN_table{element_tag=Tbl|num_columns=13}(QVRN_tablebody{element_tag=TBody}))",
     "Out(QVRN_table{element_tag=Tbl|num_columns=13}(QVRN_tablebody{element_tag=TBody}))", {422}, 13},
    {"table column too narrow",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1|column_widths=0.2;}(QVRN_tablebody{element_tag=TBody}))",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1|column_widths=0.2;}(QVRN_tablebody{element_tag=TBody}))", {443}, 13},
    {"table heading and footing without body",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tableheading{element_tag=THead} QVRN_tablefooting{element_tag=TFoot}))",
     "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tableheading{element_tag=THead} QVRN_tablefooting{element_tag=TFoot}))",
     {420}, 13},
    {"table with an empty width between two",
     "Out(QVRN_table{element_tag=Tbl|num_columns=3|column_widths=1;;2;}(QVRN_tablebody{element_tag=TBody}))",
     "Out(QVRN_table{element_tag=Tbl|num_columns=3|column_widths=1;;2;}(QVRN_tablebody{element_tag=TBody}))", {443}, 13},
    // The cell count is checked before the kinds of the row's children.
    {"row with a stray child and too few cells",
     "Out(QVRN_table{element_tag=Tbl|num_columns=2}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|"
     "source_file=src.fm|select=//Para}(Item QVRN_tablecell{element_tag=TCell}))))",
     "Out(QVRN_table{element_tag=Tbl|num_columns=2}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{select=//Para|"
     "source_file=src.fm|element_tag=TRow}(Item QVRN_tablecell{element_tag=TCell}))))",
     {427}, 13},
    // An if has a test, so an empty one fails though the element carries a select.
    {"empty test with a select", "Out(QVRN_if{source_file=src.fm|select=//Title}(Yes))",
     "Out(QVRN_if{source_file=src.fm|select=//Title}(Yes))", {401}, 13},
    {"sort that is not the first child",
     "Out(QVRN_for-each{source_file=src.fm|select=//Para}(Item QVRN_sort{select=@n}))",
     "Out(QVRN_for-each{select=//Para|source_file=src.fm}(Item QVRN_sort{select=@n}))", {446}, 13},
};

// A case shows as its name in test output, and names its test by the first words of it.
void PrintTo(const Case &c, std::ostream *os) { *os << '"' << c.name << '"'; }

// Joins the name's alphanumeric runs with underscores and stops before the first word that would
// take the name past 40 characters. For "copy-of with max_matches and kept element" the words give
// "copy_of_with_max_matches_and_kept" (33 characters), and "element" is dropped because 33 + 1 + 7
// = 41.
std::string TestName(const Case &c) {
    std::string name, word;
    // Adds the pending word and reports whether it fit. An empty word, left by two separators in a
    // row such as ": ", adds nothing and returns true, so no double underscore appears. The + 1 is
    // counted even for the first word, which gets no underscore.
    auto take = [&name, &word] {
        if (word.empty()) return true;
        if (name.size() + 1 + word.size() > 40) return false;
        name += (name.empty() ? "" : "_") + word;
        word.clear();
        return true;
    };
    // Any character that is not a letter or digit ends a word, so hyphens, colons, spaces and
    // apostrophes all become word breaks. The cast to unsigned char keeps isalnum defined for
    // bytes above 127.
    for (const char *p = c.name; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) word += *p;
        else if (!take()) return name;
    }
    // The last word has no separator after it, so it is only added here. The result of take is not
    // needed because the name is returned either way.
    take();
    return name;
}

// Holds no state of its own. Each test gets its Case through GetParam, and the host state is reset
// explicitly at the start of each test.
class XformProcessors : public ::testing::TestWithParam<Case> {};

// Unique IDs made by a run are random: "*" in the expectation stands for any 8 capitals, as an
// attribute's value or as a whole text.
std::string MaskIds(std::string s) {
    // Visits every '=' and apostrophe in turn and counts the run of capitals that starts just
    // after it, in the letter range the loop checks. After a replacement the string is shorter,
    // and the search resumes after p. The "*" written in is not one of the searched characters, so
    // it is never revisited.
    for (size_t p = s.find_first_of("='", 0); p != std::string::npos; p = s.find_first_of("='", p + 1)) {
        // i is the first character after the marker, and n is the length of the capital run
        // starting there.
        size_t i = p + 1, n = 0;
        while (i + n < s.size() && s[i + n] >= 'A' && s[i + n] <= 'Y') ++n;
        // A run counts only when it fills the whole value: for '=', it must end at '}' or '|'; for
        // an apostrophe, it must end at the closing apostrophe. The end of the string also counts.
        // Example: "XRef{ref=ABCDEFGH}" becomes "XRef{ref=*}", while a nine-letter run or
        // "ABCDEFGHx" stays as it is.
        bool ends = i + n == s.size() || (s[p] == '=' ? s[i + n] == '}' || s[i + n] == '|' : s[i + n] == '\'');
        // Only runs of exactly eight are replaced, so shorter capital words in an outline, such as
        // 'T', are compared unchanged.
        if (n == 8 && ends) s.replace(i, 8, "*");
    }
    return s;
}

// Builds both documents fresh for every case, runs the transform, and checks the three observable
// results: the return value, the masked Main flow outline and the reported codes.
TEST_P(XformProcessors, TransformsTheStylesheet) {
    const Case &c = GetParam();
    // Clears what earlier cases left behind, so every case starts with only the two documents made
    // below.
    ResetXform();
    // The source is created under the same folder as style.fm, so that source_file=src.fm in a
    // stylesheet names it. Only its existence matters here; the handle is not used.
    F_ObjHandleT src = NewDoc("Z:\\t\\src.fm", kSource);
    (void)src;
    // The templates text is empty for most cases. The template cases put their QVRN_template
    // definitions in it, and source_file=Current calls resolve to those definitions.
    F_ObjHandleT style = NewDoc("Z:\\t\\style.fm", c.stylesheet, c.templates);
    // Every create-xref in kCases names format=Page, so the stylesheet gets a cross-reference
    // format of that name before the run.
    host::AddNamed(style, FO_XRefFmt, "Page");
    // The stylesheet is passed as both arguments, so the outline read afterwards is the
    // transformed stylesheet itself.
    IntT result = om_XformTransformDocument(style, style);
    EXPECT_EQ(result, c.result);
    // Only the actual outline is masked; the expectation already writes "*" wherever a run makes a
    // unique ID.
    EXPECT_EQ(MaskIds(MainOutline(style)), c.expected);
    EXPECT_EQ(ReportedCodes(), c.codes);
}

// gtest requires parameter names to be unique and made of letters, digits and underscores.
// TestName yields only those characters, and the distinct case names keep the results unique.
INSTANTIATE_TEST_SUITE_P(Cases, XformProcessors, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return TestName(info.param); });

// A match without a sort key goes after the copies or rows placed so far and stands there with
// the empty key (0 as a number): a later key stops before it where it sorts before the empty key,
// and passes it otherwise. Matches A, B and C in this order, B without a key.
TEST(XformSort, AKeylessMatchStandsWithTheEmptyKey) {
    // keyA and keyC are the @k values of A and C (B always has k=none). sort is appended to the
    // sort element's attributes, and order lists the labels expected. Worked case {"5", "-3",
    // Descending Numeric}: A is placed, and keyless B goes at the end and counts as 0. C compares
    // -3 > 5 (no) and then -3 > 0 (no), so it goes to the end, giving ABC. With "3", the check 3 >
    // 0 stops C before B, giving ACB.
    const struct {
        const char *keyA, *keyC, *sort, *order;
    } cases[] = {
        {"b", "a", "order=Descending", "ACB"},
        {"a", "b", "order=Ascending", "ABC"},  // no text sorts before the empty one
        {"5", "3", "order=Descending|data-type=Numeric", "ACB"},
        {"5", "-3", "order=Descending|data-type=Numeric", "ABC"},
        {"-5", "-3", "order=Ascending|data-type=Numeric", "ACB"},
        {"5", "7", "order=Ascending|data-type=Numeric", "ABC"},
    };
    // Each case is run twice, once as a for-each and once as a table, because both processors must
    // place keyless matches the same way.
    for (const auto &c : cases) {
        // The predicate drops B's k=none, so B has no sort key at all rather than the text "none".
        const std::string sort = std::string("QVRN_sort{select=@k[. != 'none']|") + c.sort + "}";
        const std::string forEach =
            "Out(QVRN_for-each{source_file=src.fm|select=//It}(" + sort + " Item(QVRN_value-of{select=.})))";
        // The table form has one column with one cell per row, and the cell's value-of of "."
        // yields the match's label, so the row order reads off as the labels.
        const std::string table = "Out(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}("
                                  "QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=//It}(" +
                                  sort + " QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))))";
        // Builds both expectations from the same order string, one Item or TRow per letter,
        // separated by single spaces as the outline writes them.
        std::string items, rows;
        for (const char *p = c.order; *p; ++p) {
            items += std::string(items.empty() ? "" : " ") + "Item('" + *p + "')";
            rows += std::string(rows.empty() ? "" : " ") + "TRow(TCell('" + *p + "'))";
        }
        const std::pair<std::string, std::string> runs[] = {{forEach, "Out(" + items + ")"},
                                                            {table, "Out(Tbl(TBody(" + rows + ")))"}};
        // Each run resets and remakes both documents, because the transform rewrites the
        // stylesheet in place and the next run needs an untouched one.
        for (const auto &[stylesheet, want] : runs) {
            ResetXform();
            // Replaces kSource with three It elements in match order A, B, C, so the placement
            // under test is decided only by their keys.
            NewDoc("Z:\\t\\src.fm", std::string("Doc(It{k=") + c.keyA + "}('A') It{k=none}('B') It{k=" + c.keyC + "}('C'))");
            F_ObjHandleT style = NewDoc("Z:\\t\\style.fm", stylesheet);
            // The stylesheet text is streamed on failure so that the failing variant can be told
            // apart.
            EXPECT_EQ(om_XformTransformDocument(style, style), 0) << stylesheet;
            EXPECT_EQ(MainOutline(style), want) << c.keyA << ", none, " << c.keyC << " " << c.sort;
        }
    }
}

// Where the Part's scan puts a new key among placed keys: before the first one the key does not
// pass in its order and data type, else at the end.
size_t ScanPlace(const std::vector<std::string> &placed, const std::string &key, IntT order, IntT dataType) {
    // Walks the placed keys from the front and returns the first index where the new key sorts
    // strictly before the placed one. A key equal to a placed key never stops, so ties land after
    // their equals and keep match order. Placed keys may come from mixed orders and types; each
    // comparison uses only the new key's order and type.
    for (size_t i = 0; i < placed.size(); ++i) {
        // The numeric comparison reduces both values to -1, 0 or 1 by two comparisons instead of
        // subtracting them. The text comparison takes F_StrCmp's sign as it is.
        int c = dataType == XSD_Numeric ? (F_StrAlphaToInt(key.c_str()) > F_StrAlphaToInt(placed[i].c_str())) -
                                              (F_StrAlphaToInt(key.c_str()) < F_StrAlphaToInt(placed[i].c_str()))
                                        : F_StrCmp(key.c_str(), placed[i].c_str());
        // Descending stops at the first placed key the new one exceeds, and ascending stops at the
        // first it is below. Example: with placed {"10", "1"} and new key "2", descending numeric
        // gives 2 > 10 (no) and then 2 > 1 (yes), so index 1.
        if (order == XSO_Descending ? c > 0 : c < 0) return i;
    }
    // Passing every placed key sends the new key to the end.
    return placed.size();
}

// The index of sorted places answers as the scan over every placed key does, whatever mix of
// orders and data types placed them and in whatever order they stand (deep enough to balance).
TEST(XformSort, PlacesAsTheScanOverEveryPlacedKey) {
    // The pool mixes values that order differently as numbers and as text ("2" against "10", "007"
    // against "7"-like forms, "B" against "b"), so both comparison modes are exercised against the
    // same placed keys.
    const char *const keys[] = {"", "0", "1", "2", "10", "-3", "b", "ab", "B", "007", "2x"};
    // A fixed seed makes the draw sequence the same on every run, so a failure at a given id
    // repeats.
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low 16 bits of the state before reducing modulo n, giving 0 to n-1.
        return (seed >> 16) % n;
    };
    // places is the index under test. placed and elems are the reference model: the keys and the
    // ids in placement order, kept at the same positions.
    XformSortedPlaces places;
    std::vector<std::string> placed;
    std::vector<F_ObjHandleT> elems;
    // The ids 1 to 3000 serve as element handles, so 0 is never a real element and can mean
    // "nothing after" in Place::before.
    for (F_ObjHandleT id = 1; id <= 3000; ++id) {
        std::string key = keys[next(std::size(keys))];
        IntT order = next(2) ? XSO_Descending : XSO_Ascending, dataType = next(2) ? XSD_Numeric : XSD_Text;
        // About one draw in five is sent straight to the end, as a keyless match is, and that
        // place is not looked up through Find.
        size_t want = next(5) == 0 ? placed.size() : ScanPlace(placed, key, order, dataType);  // some at the end
        // An end placement is built by hand as {size, 0}; every other placement must come from
        // Find.
        XformSortedPlaces::Place at = want == placed.size() ? XformSortedPlaces::Place{placed.size(), 0}
                                                            : places.Find(key, order, dataType);
        // Find must give the scan's index and, in before, the element now standing at that index,
        // or 0 when the index is the end.
        ASSERT_EQ(at.index, want) << id;
        ASSERT_EQ(at.before, want < elems.size() ? elems[want] : 0u) << id;
        // The same position is inserted into the index and both reference vectors, so later draws
        // compare against identical contents.
        places.Insert(at, id, key);
        placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(want), key);
        elems.insert(elems.begin() + static_cast<std::ptrdiff_t>(want), id);
    }
    // Size must count every insertion, including those placed at the end without Find.
    EXPECT_EQ(places.Size(), placed.size());
}

// A sorted row is compared with every row of its part, whichever template row made it: two
// template rows of one body, each unsorted or sorted in any order and data type, over random
// keys (some missing), give the rows in the order of the scan.
TEST(XformTable, SortedRowsAreComparedWithEveryRowOfThePart) {
    // "none" is filtered out by the sort's predicate and so makes a keyless row. The other keys
    // mix numbers and texts so that both data types see disagreeing orders.
    const char *const keys[] = {"none", "", "1", "2", "9", "10", "-1", "a", "B"};
    // Index 0 means no sort element. Indices 1 and 2 are numeric and 3 and 4 are text, with
    // ascending odd and descending even, as the order and dataType choices below decode them.
    const char *const sorts[] = {"", "order=Ascending|data-type=Numeric", "order=Descending|data-type=Numeric",
                                 "order=Ascending", "order=Descending"};
    unsigned seed = 4242;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Each of 60 tables gets two template rows in one body, each with its own random sort, and its
    // own random source.
    for (int table = 0; table < 60; ++table) {
        std::string source = "Doc(", rows, want;
        std::vector<std::string> placed, labels;
        // Both template rows share placed and labels, so B's rows are compared against A's rows
        // already in the body, as the test's name requires.
        for (char kind : {'A', 'B'}) {
            size_t sort = next(std::size(sorts));
            std::string sortElem;
            if (sort) sortElem = std::string("QVRN_sort{select=@k[. != 'none']|") + sorts[sort] + "} ";
            rows += std::string(" QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=//") + kind + "}(" + sortElem +
                    "QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.}))";
            // A gets 1 to 5 matches and B gets 0 to 5, so some tables have a B row that adds
            // nothing.
            for (unsigned n = kind == 'A' ? 1 + next(5) : next(6), i = 0; i < n; ++i) {
                // The label, such as "A0" or "B3", is the element's text, which the cell's
                // value-of copies, so the expected rows can be written from labels.
                std::string key = keys[next(std::size(keys))], label = std::string(1, kind) + std::to_string(i);
                source += std::string(" ") + kind + "{k=" + key + "}('" + label + "')";
                IntT order = sort == 2 || sort == 4 ? XSO_Descending : XSO_Ascending;
                IntT dataType = sort == 1 || sort == 2 ? XSD_Numeric : XSD_Text;
                // A row is keyed only when its template row sorts and its key survives the
                // predicate. Otherwise it is appended at the end, as the reference does for
                // unsorted rows too.
                bool keyed = sort && key != "none";
                size_t at = keyed ? ScanPlace(placed, key, order, dataType) : placed.size();
                // A keyless row is stored as the empty key, so later keyed rows compare against it
                // as the earlier tests describe.
                placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(at), keyed ? key : "");
                labels.insert(labels.begin() + static_cast<std::ptrdiff_t>(at), label);
            }
        }
        // The expected body is the labels in the reference order, one single-cell row each.
        for (const std::string &label : labels) want += std::string(want.empty() ? "" : " ") + "TRow(TCell('" + label + "'))";
        ResetXform();
        NewDoc("Z:\\t\\src.fm", source + ")");
        F_ObjHandleT style = NewDoc("Z:\\t\\style.fm", "Out(QVRN_table{element_tag=Tbl|num_columns=1}("
                                                       "QVRN_tablebody{element_tag=TBody}(" + rows + ")))");
        // The template rows are streamed on failure, since they hold the random sort choices.
        EXPECT_EQ(om_XformTransformDocument(style, style), 0) << rows;
        EXPECT_EQ(MainOutline(style), "Out(Tbl(TBody(" + want + ")))") << source << "\n" << rows;
    }
}

// A template row run on a part that already holds rows adds its own after the part's last row,
// unsorted or sorted past every key (the part's first row is the anchor, never compared). Each
// new row is named by the id of the match its cell's value-of takes as context.
TEST(XformTable, ARowRunAddsAfterThePartsLastRow) {
    // Runs once without a sort and once with a numeric sort on @n, and expects the same row order
    // both times.
    for (const char *sort : {"", "QVRN_sort{select=@n|data-type=Numeric} "}) {
        ResetXform();
        F_ObjHandleT src = NewDoc("Z:\\t\\src.fm", kSource);
        // Each template row is wrapped in a Keep element and is run only by the direct
        // om_XformRunTableRow calls below; no transform runs in this test.
        auto row = [&](const char *select, const char *sortElem) {
            return std::string("Keep(QVRN_tablerow{element_tag=TRow|source_file=src.fm|select=") + select + "}(" +
                   sortElem + "QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))";
        };
        // The first row matches the single Sec s2, and the second matches p1 and p2 inside s1.
        // Spot is the third child and marks where the table goes.
        F_ObjHandleT style = NewDoc("Z:\\t\\style.fm", "Out(" + row("//Sec[@id='s2']", "") + " " +
                                                          row("//Sec[@id='s1']/Para", sort) + " Spot)");
        // root is the highest-level element of the stylesheet's main flow, whose children are the
        // two Keeps and Spot.
        F_ObjHandleT root = F_ApiGetId(style, F_ApiGetId(0, style, FP_MainFlowInDoc), FP_HighestLevelElement);
        std::vector<F_ObjHandleT> kids;
        for (F_ObjHandleT k = F_ApiGetId(style, root, FP_FirstChildElement); k; k = F_ApiGetId(style, k, FP_NextSiblingElement))
            kids.push_back(k);
        // Exactly Keep, Keep and Spot must be there, or kids[2] would not be Spot.
        ASSERT_EQ(kids.size(), 3u);
        // Offset 0 in Spot is turned into a text location, and the new table is inserted there.
        F_ElementLocT place{root, kids[2], 0};
        F_TextLocT at = F_ApiElementLocToTextLoc(style, &place);
        F_ObjHandleT tbl = F_ApiNewTable(style, "", 1, 1, 0, 0, &at);
        ASSERT_NE(tbl, 0u);
        // The body is taken as the table element's first child. Its existing row is the anchor,
        // and the read-back loop skips it because its cell holds no value-of.
        F_ObjHandleT body = F_ApiGetId(style, F_ApiGetId(style, tbl, FP_Element), FP_FirstChildElement);
        for (F_ObjHandleT k : {kids[0], kids[1]}) {
            F_ObjHandleT templateRow = F_ApiGetId(style, k, FP_FirstChildElement);
            F_ObjHandleT first = F_ApiGetId(style, templateRow, FP_FirstChildElement);
            // Because the transform's preparation does not run here, a leading sort element gets
            // its SequenceNumber from om_XformParseSelectOrTest before the row is run.
            if (om_XformElementType(style, first) == XT_Sort)  // compiled as preparation would
                om_AttrSetValue(style, first, "SequenceNumber", std::to_string(om_XformParseSelectOrTest(style, first, 0)));
            // Runs s2's row first and then s1's Para rows against the same body, so the second run
            // finds rows already there and must add after them. With the sort, p1 (n=2) and p2
            // (n=10) still follow s2 because ascending 2 and 10 pass every key.
            om_XformRunTableRow(style, templateRow, body, 0);
            // StatusCode is the global the run sets; it is checked after each call so a failure is
            // pinned to its row.
            EXPECT_EQ(StatusCode, 0) << sort;
        }
        std::string ids;
        // Rows are read in body order. Each new row's cell still holds its value-of, whose
        // ContextNodeId names the match it took as context.
        for (F_ObjHandleT r = F_ApiGetId(style, body, FP_FirstChildElement); r; r = F_ApiGetId(style, r, FP_NextSiblingElement)) {
            F_ObjHandleT cell = F_ApiGetId(style, r, FP_FirstChildElement);
            F_ObjHandleT valueOf = cell ? F_ApiGetId(style, cell, FP_FirstChildElement) : 0;
            if (!valueOf) continue;  // the anchor
            std::string node, id;
            om_AttrGetValue(style, valueOf, "ContextNodeId", &node);
            // ContextNodeId is a decimal handle into the source document, so the id attribute is
            // read from src, not from the stylesheet.
            om_AttrGetValue(src, static_cast<F_ObjHandleT>(std::strtoul(node.c_str(), nullptr, 10)), "id", &id);
            ids += (ids.empty() ? "" : " ") + id;
        }
        // s2 first and then p1 and p2 in match order: the earlier run's row is not passed, and the
        // sorted rows keep their ascending order after it.
        EXPECT_EQ(ids, "s2 p1 p2") << sort << "\n" << MainOutline(style);
    }
}

// A table without a format, or naming one the document lacks, gets the document's first table
// format; a named format the document has is kept.
TEST(XformTable, FormatFallsBackToTheDocumentsFirst) {
    // One case without a format attribute, one naming a format the document lacks and one naming a
    // format it has.
    const struct {
        const char *format;
        const char *want;
    } cases[] = {{"", "Format A"}, {"|format=Missing", "Format A"}, {"|format=Format B", "Format B"}};
    for (const auto &c : cases) {
        ResetXform();
        NewDoc("Z:\\t\\src.fm", kSource);
        F_ObjHandleT style = NewDoc("Z:\\t\\style.fm",
                                    std::string("Out(QVRN_table{element_tag=Tbl|num_columns=1") + c.format +
                                        "}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|source_file=src.fm|"
                                        "select=//Title}(QVRN_tablecell{element_tag=TCell}(QVRN_value-of{select=.})))))");
        // The formats are added after NewDoc and before the transform, with "Format A" added
        // first, which makes it the document's first table format.
        host::AddNamed(style, FO_TblFmt, "Format A");
        host::AddNamed(style, FO_TblFmt, "Format B");
        EXPECT_EQ(om_XformTransformDocument(style, style), 0) << c.format;
        // The stylesheet holds only this one table, so the first table in the document is the one
        // the transform built.
        F_ObjHandleT tbl = F_ApiGetId(0, style, FP_FirstTblInDoc);
        ASSERT_NE(tbl, 0u) << c.format;
        EXPECT_EQ(HostGetString(style, tbl, FP_TblTag), c.want) << c.format;
    }
}

// Column widths in inches become points: the listed ones, then 1 inch for each column not listed.
TEST(XformTable, ColumnWidthsFromTheListThenOneInch) {
    // Each case gives the column_widths text for a three-column table and the widths expected
    // back, in points.
    const struct {
        const char *widths;
        // At 72 points an inch, "1.5;2;" gives 108 and 144, and the unlisted third column gets 72.
        // In the four-width case, 0.5, 0.75 and 3.25 give 36, 54 and 234, and the fourth width has
        // no column to apply to.
        std::vector<MetricT> points;
    } cases[] = {
        {"|column_widths=1.5;2;", {108, 144, 72}},
        {"", {72, 72, 72}},
        {"|column_widths=0.5;0.75;3.25;4;", {36, 54, 234}},
        {"|column_widths=1 5;2", {72, 144, 72}},  // a blank ends the width
    };
    // Every case builds a one-row table with three cells so that the column count matches
    // num_columns=3.
    for (const auto &c : cases) {
        ResetXform();
        NewDoc("Z:\\t\\src.fm", kSource);
        F_ObjHandleT style = NewDoc("Z:\\t\\style.fm",
                                    std::string("Out(QVRN_table{element_tag=Tbl|num_columns=3") + c.widths +
                                        "}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|source_file=src.fm|"
                                        "select=//Title}(QVRN_tablecell{element_tag=TCell} QVRN_tablecell{element_tag=TCell}"
                                        " QVRN_tablecell{element_tag=TCell}))))");
        EXPECT_EQ(om_XformTransformDocument(style, style), 0) << c.widths;
        F_ObjHandleT tbl = F_ApiGetId(0, style, FP_FirstTblInDoc);
        ASSERT_NE(tbl, 0u) << c.widths;
        // The widths list belongs to the host and is freed below once the values are copied out.
        F_MetricsT m = F_ApiGetMetrics(style, tbl, FP_TblColWidths);
        std::vector<MetricT> points;
        // Each metric value is divided by 65536 to compare in whole points.
        for (UIntT i = 0; i < m.len; ++i) points.push_back(m.val[i] / 65536);
        F_ApiFreeMetricList(&m);
        EXPECT_EQ(points, c.points) << c.widths;
    }
}

// A width reads in thousandths of an inch; texts past the integer range keep to its ends.
TEST(XformTable, WidthTextsReadWithinTheIntegerRange) {
    // Each text maps to thousandths of an inch: "1.5" gives 1500, and texts that do not read as
    // numbers give 0. "2200000" gives 2,200,000,000 thousandths, which is past INT32_MAX
    // (2,147,483,647) and so is held at that end, as the infinities and ±1e300 are.
    const struct {
        const char *text;
        IntT milli;
    } cases[] = {
        {"1.5", 1500}, {"abc", 0}, {"", 0}, {"nan", 0}, {"1e300", INT32_MAX},
        {"inf", INT32_MAX}, {"-1e300", INT32_MIN}, {"-inf", INT32_MIN}, {"2200000", INT32_MAX},
    };
    for (const auto &c : cases) EXPECT_EQ(XformWidthMilli(c.text), c.milli) << c.text;
}

// create-xref flags the paragraph where each target's text begins.
TEST(XformXRef, CreateXRefFlagsTheTargetsParagraph) {
    // Builds only the stylesheet; create-xref here queries Current, so no source is needed.
    ResetXform();
    F_ObjHandleT style = NewDoc("Z:\\t\\style.fm",
                                "Out(Target{id=t1}('one') Other('two') QVRN_create-xref{source_file=Current|select=//Target|"
                                "element_tag=XRef|format=Page})");
    // create-xref names format=Page, so the document gets a cross-reference format of that name
    // first.
    host::AddNamed(style, FO_XRefFmt, "Page");
    for (const char *tag : {"Target", "Other"})  // each begins a paragraph of its own
        host::Def(F_ApiGetNamedObject(style, FO_ElementDef, tag))->pgfFormat = "Body";
    // Marks the document changed after its element definitions were altered directly, before the
    // transform reads it.
    host::MarkChanged(style);
    EXPECT_EQ(om_XformTransformDocument(style, style), 0);
    // Finds the first element matching expr and reads FP_PgfFlag from the paragraph where that
    // element's text range begins.
    auto flagOf = [&](const char *expr) {
        F_ObjHandleT e = om_XPathListMatches(style, 0, expr, 0, nullptr, 0).at(0);
        F_TextRangeT r = F_ApiGetTextRange(style, e, FP_TextRange);
        return F_ApiGetInt(style, r.beg.objId, FP_PgfFlag);
    };
    // Only the paragraph holding Target's text is flagged; Other's paragraph stays 0.
    EXPECT_EQ(flagOf("//Target"), 1);
    EXPECT_EQ(flagOf("//Other"), 0);
}

// The refusals of the copying processors: a table or any table part copied into the stylesheet,
// a fresh document queried without starting at the root, a book whose component cannot be opened.
TEST(XformRefusals, CopyingProcessorsRefuseTablePartsFreshContextsAndMissingComponents) {
    // Each case expects one reported code and a failed run; the select=Tbl case differs from the
    // others by having no leading slash.
    const struct {
        const char *stylesheet;
        IntT code;
    } cases[] = {
        {"Out(QVRN_value-of{source_file=tsrc.fm|select=//Tbl})", 409},
        {"Out(QVRN_copy-of{source_file=tsrc.fm|select=//TTitle})", 410},
        {"Out(QVRN_copy-of{source_file=tsrc.fm|select=//THead})", 411},
        {"Out(QVRN_copy-of{source_file=tsrc.fm|select=//TBody})", 412},
        {"Out(QVRN_copy-of{source_file=tsrc.fm|select=//TFoot})", 413},
        {"Out(QVRN_copy-of{source_file=tsrc.fm|select=//TRow})", 414},
        {"Out(QVRN_copy-of{source_file=tsrc.fm|select=//TCell})", 415},
        {"Out(QVRN_copy-of{source_file=tsrc.fm|select=Tbl})", 407},
        {"Out(QVRN_copy-of{source_file=parts.book|select=//Para})", 406},
    };
    for (const auto &c : cases) {
        ResetXform();
        // tsrc.fm holds a table with a title, heading, body and footing, one element for each kind
        // of table part a select can reach.
        NewDoc("Z:\\t\\tsrc.fm", "Doc(Tbl(TTitle(Cap('T')) THead(TRow(TCell('h'))) TBody(TRow(TCell('c')))"
                                   " TFoot(TRow(TCell('f')))))");
        // The book's single component points at a path where no document is made, so querying
        // parts.book cannot open it.
        F_ObjHandleT book = host::NewBook("Z:\\t\\parts.book", "Book");
        host::AddBookComponent(book, 0, "Z:\\t\\nowhere\\missing.fm", 512, "c");
        F_ObjHandleT style = NewDoc("Z:\\t\\style.fm", c.stylesheet);
        // Each refusal must fail the whole run, and the next line requires exactly one entry
        // carrying that case's code.
        EXPECT_EQ(om_XformTransformDocument(style, style), XformResult::RunFailed) << c.stylesheet;  // a run-time failure
        EXPECT_EQ(ReportedCodes(), std::vector<IntT>{c.code}) << c.stylesheet;
    }
}

}  // namespace
