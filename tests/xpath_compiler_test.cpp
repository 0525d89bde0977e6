// The XPath compiler: node table shape, tokens, compiled trees, error codes and the cache.
#include <gtest/gtest.h>

#include "lib/globals.h"
#include "xpath/xpath.h"

namespace {

// Each test starts from a freshly initialised engine and a reset node table, so sequence numbers
// and record numbers begin again at 1 and the tests can expect exact values such as sequence 1 and
// capacity 101.
class XPathCompiler : public ::testing::Test {
protected:
    void SetUp() override {
        // The maximum expression length of 255 holds for every test;
        // LongAndDeepExpressionsNeverHang raises it to 5000 itself before compiling longer texts.
        om_XPathInitEngine(1000, 255, 10000);
        om_XPathResetNodeTable();
        om_XPathSetMaxLength(255);
    }
    // Gives a reference into the shared node table, so a test reads the compiled record in place.
    static XPathNodeRecord &rec(IntT i) { return om_XPathRec(i); }
    // Lists a record's children in tree order by following firstChild and then each nextSibling;
    // index 0 ends the chain, so record zero serves as the null link.
    static std::vector<IntT> children(IntT i) {
        std::vector<IntT> out;
        for (IntT c = rec(i).firstChild; c; c = rec(c).nextSibling) out.push_back(c);
        return out;
    }
};

// After a reset only record zero exists; compiling "//a" yields sequence 1 and grows the table by
// one block, from 1 to 101. Its first step is record 3, a root step testing node(). The "//" also
// puts the name test on a descendant-or-self step.
TEST_F(XPathCompiler, TableStartsWithRecordZeroAndGrowsByHundred) {
    EXPECT_EQ(XPathNodeTable.capacity(), 1u);
    IntT s = om_XPathCompile("//a", 0);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(XPathNodeTable.capacity(), 101u);
    EXPECT_EQ(om_XPathStepNodeOf(s, 1), 3);
    EXPECT_EQ(om_XPathRec(3).axis, XA_ROOT);
    EXPECT_EQ(om_XPathRec(3).nodeTest, "node()");
    IntT last = om_XPathLastStep(s);
    EXPECT_EQ(rec(last).axis, XA_DESCENDANT_OR_SELF);
    EXPECT_EQ(rec(last).nodeTest, "a");
}

// A sequence's steps hang under record s + 1. An absolute path starts with a root step and a
// relative one does not. Explicit axes keep their order, and "@id" becomes an attribute step
// testing "id".
TEST_F(XPathCompiler, PathShapes) {
    IntT s = om_XPathCompile("/a", 0);
    auto steps = children(s + 1);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(rec(steps[0]).axis, XA_ROOT);
    EXPECT_EQ(rec(steps[1]).axis, XA_CHILD);
    EXPECT_EQ(rec(steps[1]).nodeTest, "a");
    s = om_XPathCompile("a", 0);
    steps = children(s + 1);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(rec(steps[0]).axis, XA_CHILD);
    s = om_XPathCompile("ancestor-or-self::x/following-sibling::*/@id", 0);
    steps = children(s + 1);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(rec(steps[0]).axis, XA_ANCESTOR_OR_SELF);
    EXPECT_EQ(rec(steps[1]).axis, XA_FOLLOWING_SIBLING);
    EXPECT_EQ(rec(steps[1]).nodeTest, "*");
    EXPECT_EQ(rec(steps[2]).axis, XA_ATTRIBUTE);
    EXPECT_EQ(rec(steps[2]).nodeTest, "id");
}

TEST_F(XPathCompiler, PositionAndFunctionPredicatesAreRewritten) {
    // A bare number in brackets becomes two operands, the integer literal and a position node, so
    // [3] is compared against the position.
    IntT s = om_XPathCompile("//a[3]", 0);
    IntT pred = rec(om_XPathLastStep(s)).firstChild;
    ASSERT_EQ(rec(pred).kind, XK_PREDICATE);
    auto ops = children(pred);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(rec(ops[0]).kind, XK_LITERAL_INTEGER);
    EXPECT_EQ(rec(ops[0]).valueText, "3");
    EXPECT_EQ(rec(ops[1]).kind, XK_POSITION);

    // A function predicate is compared against the literal string "true". The function's second
    // argument, 'x', is the first child of its second term.
    s = om_XPathCompile("//a[contains(@id, 'x')]", 0);
    pred = rec(om_XPathLastStep(s)).firstChild;
    ops = children(pred);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(rec(ops[0]).kind, XK_CONTAINS);
    EXPECT_EQ(rec(ops[1]).kind, XK_LITERAL_STRING);
    EXPECT_EQ(rec(ops[1]).valueText, "true");
    auto terms = children(ops[0]);
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(rec(rec(terms[1]).firstChild).valueText, "x");
}

// Both spellings must give the same step: logic XT_AND with two predicate children. The tests take
// any result below 50100 as a compile that succeeded.
TEST_F(XPathCompiler, AndAndSecondBracketJoinAlike) {
    for (const char *e : {"//a[@x and @y]", "//a[@x][@y]"}) {
        IntT s = om_XPathCompile(e, 0);
        ASSERT_LT(s, 50100) << e;
        IntT step = om_XPathLastStep(s);
        EXPECT_EQ(rec(step).logic, UIntT(XT_AND)) << e;
        EXPECT_EQ(om_XPathCountChildren(step), 2) << e;
    }
    IntT s = om_XPathCompile("//a[@x or @y]", 0);
    EXPECT_EQ(rec(om_XPathLastStep(s)).logic, UIntT(XT_OR));
}

// A comparison written after the whole path becomes a predicate on the last step. Its left operand
// is a self step, so the step's own value is compared. With an fmprop step, that step keeps its
// axis and property name in place of self.
TEST_F(XPathCompiler, ComparisonAfterMainStepComparesItsOwnValue) {
    IntT s = om_XPathCompile("//a = 'x'", 0);
    ASSERT_LT(s, 50100);
    IntT pred = rec(om_XPathLastStep(s)).firstChild;
    ASSERT_EQ(rec(pred).kind, XK_PREDICATE);
    EXPECT_EQ(rec(pred).op, UIntT(XT_EQ));
    IntT selfStep = rec(rec(pred).firstChild).firstChild;
    EXPECT_EQ(rec(selfStep).axis, XA_SELF);
    s = om_XPathCompile("fmprop::PgfTag = 'x'", 0);
    pred = rec(om_XPathLastStep(s)).firstChild;
    selfStep = rec(rec(pred).firstChild).firstChild;
    EXPECT_EQ(rec(selfStep).axis, XA_FMPROP);
    EXPECT_EQ(rec(selfStep).nodeTest, "PgfTag");
}

// The text to compile and the result it must give; a code of 0 means the text must compile.
struct BadCase {
    const char *text;
    IntT code;
};

// Examples of the rules: function and axis names are case-sensitive, so "Contains" and "Child" are
// refused. "//a[position]" compiles because a bare "position" is read as a name. Mixing and with
// or fails, whether in one bracket or split across two.
TEST_F(XPathCompiler, ErrorCodes) {
    const BadCase cases[] = {
        {"/", XPATH_ERR_SINGLE_SLASH_EXPRESSION},
        {"///a", XPATH_ERR_TOO_MANY_SLASHES},
        {"//a[]", XPATH_ERR_EMPTY_PREDICATE},
        {"//a[ ]", XPATH_ERR_EMPTY_PREDICATE},
        {"//a[b", XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP},
        {"//a]", XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP},
        {"//a[@x or @y][@z]", XPATH_ERR_MIXED_AND_AND_OR},
        {"//a[@x and @y or @z]", XPATH_ERR_MIXED_AND_AND_OR},
        {"//a/@id/b", XPATH_ERR_AXIS_FOLLOWING_ATTRIBUTE_AXIS},
        {"//a/fmprop::PgfTag/b", XPATH_ERR_AXIS_FOLLOWING_FM_PROP_AXIS},
        {"//.", XPATH_ERR_MISPLACED_PERIOD},
        {"self::..", XPATH_ERR_MISPLACED_PERIOD},
        {"//@id", XPATH_ERR_BAD_ARG_AFTER_AXIS},
        {"//child::a", XPATH_ERR_BAD_ARG_AFTER_AXIS},
        {"//a[b = = 'x']", XPATH_ERR_BAD_ARG_AFTER_OPERATOR},
        {"//a[b = 'x' = 'y']", XPATH_ERR_MULTIPLE_OPERATORS},
        {"foo(a)", XPATH_ERR_UNKNOWN_FUNCTION},
        {"//a[Contains(., 'x')]", XPATH_ERR_UNKNOWN_FUNCTION},
        {"//NODE()", XPATH_ERR_UNKNOWN_FUNCTION},
        {"//a[position]", 0},
        {"//a[position(1)]", XPATH_ERR_UNKNOWN_FUNCTION},
        {"//a[contains()]", XPATH_ERR_UNKNOWN_FUNCTION},
        {"//Child::a", XPATH_ERR_UNKNOWN_AXIS},
        {"//a/sibling::b", XPATH_ERR_UNKNOWN_AXIS},
        {"//a[b, c]", XPATH_ERR_MISPLACED_COMMA},
        {"//a[b)", XPATH_ERR_BAD_PARENTHETICAL_PHRASE},
        {"//a[@x = 'abc]", XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP},
        {"//a['x]", XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP},
        {"//a[contains(a, 'b', 'c')]", XPATH_ERR_FUNCTION_MORE_THAN_TWO_ARGS},
        {"//a[not(a, 'b')]", XPATH_ERR_NOT_FUNC_HAS_MULTIPLE_ARGS},
        {"//a[contains(a = 'b')]", XPATH_ERR_OPERATOR_IN_FUNC_TERM},
        {"//a/'x'", XPATH_ERR_BAD_ARG_AFTER_SLASH},
        {"'x'", XPATH_ERR_MISPLACED_LITERAL},
        {"position()", XPATH_ERR_MISPLACED_FUNCTION},
        {"//a b", XPATH_ERR_BAD_ARG_AFTER_NODE_NAME},
        {"//a[1]b", XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END},
        {"//a['x' b]", XPATH_ERR_BAD_ARG_AFTER_LITERAL},
        {"//a[last() b]", XPATH_ERR_BAD_ARG_AFTER_FUNCTION},
        {"//a[= b]", XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START},
        {"//a[and b]", XPATH_ERR_BAD_ARG_AFTER_NODE_NAME},
        {"//a\\b", XPATH_ERR_ILLEGAL_BACKSLASH},
        {"//fmprop::Nonsense", XPATH_ERR_BAD_ARG_AFTER_AXIS},
        {"fmprop::Nonsense", XPATH_ERR_UNKNOWN_FM_PROP},
        {"//a and //b", XPATH_ERR_MIXED_AND_AND_OR},
        {"//a[b] = 'x'", XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END},
        // A lone "!" is an empty name, which may not follow a name.
        {"//a[@x ! 'y']", XPATH_ERR_BAD_ARG_AFTER_NODE_NAME},
        {"//a!b", XPATH_ERR_BAD_ARG_AFTER_NODE_NAME},
        {"//a[!]", XPATH_ERR_BAD_ARG_AFTER_NODE_NAME},
    };
    // Only failures are checked for CancelFlag: each refused compile must also set it to 1.
    for (const BadCase &c : cases) {
        IntT rc = om_XPathCompile(c.text, 0);
        if (c.code == 0) {
            EXPECT_LT(rc, 50100) << c.text;
            continue;
        }
        EXPECT_EQ(rc, c.code) << c.text;
        EXPECT_EQ(CancelFlag, 1) << c.text;
    }
}

// Both finders return -1 when every call is known, otherwise the offending name's 0-based column
// plus 1. In "//a[not(b[bar(c)])]", "bar" starts at index 10, which gives 11. For "(b)" the bare
// parenthesis itself, at index 4, gives 5. "text" counts as unknown.
TEST_F(XPathCompiler, BothFunctionScreensAgree) {
    struct {
        const char *text;
        IntT expected;
    } cases[] = {
        {"//a[contains(., 'x') and not(b)][last()]", -1},
        {"//a[foo(b)]", 5},                      // an unknown name: its column plus 1
        {"//a[not(b[bar(c)])]", 11},             // nested brackets: the last "(" is checked first
        {"//a[zap(c)]/b[contains(d, 'e')]", 5},  // the known call after it does not hide it
        {"//a[(b)]", 5},                         // a "(" without a name
        {"//a[text(b)]", 5},
        {"", -1},
    };
    // The two finders must agree on every case, including the empty text.
    for (const auto &c : cases) {
        EXPECT_EQ(om_XPathFindUnknownFunction(c.text), c.expected) << c.text;
        EXPECT_EQ(om_XPathFindUnknownFunctionAlt(c.text), c.expected) << c.text;
    }
}

// Each text must give a positive result below 50100. The list covers $-parameters, "==" and "!=",
// "or" and "and" used as element names, a quoted fmfile path and the flow-any axis.
TEST_F(XPathCompiler, DialectAcceptsWhatItsOwnRulesAllow) {
    for (const char *e : {"//a[position() = 'x']", "//a/.", "//a[b = 'x']", "//a[. = 'x']", "a/b[c/d = 5]",
                          "//a[@x = 1 and b/c]", "//a[contains(., 'x') and not(b)]", "//$tag[@id = $want]",
                          "//a[starts-with-ci(@id, 'x')][last()]", "/*", "//a[../b]", "//a[.//b]",
                          "//or/and", "//a[b[c = '1']]", "fmfile::'D:/x/y.fm'/b", "flow-any::Main/*",
                          "//a[@x == 'y']", "//a[b != 'x' or c <= 3]"}) {
        IntT rc = om_XPathCompile(e, 0);
        EXPECT_LT(rc, 50100) << e;
        EXPECT_GT(rc, 0) << e;
    }
}

// A bracket or parenthesis inside a quoted literal is part of the literal, in a predicate and
// in a function argument, at any depth.
TEST_F(XPathCompiler, BracketsInsideLiteralsStayInTheLiteral) {
    struct Case {
        const char *expression, *literal;
    } cases[] = {
        {"//p[@k='a]b']", "a]b"},
        {"//p[@k=\"[x\"]", "[x"},
        {"//p[contains(., 'a)b')]", "a)b"},
        {"//p[q[starts-with(@k, '])([')]]", "])(["},
    };
    // The literal's record number depends on how the tree was built, so the test scans every
    // record from 1 up to the capacity for a string literal with exactly that text.
    for (const Case &c : cases) {
        IntT s = om_XPathCompile(c.expression, 0);
        ASSERT_GT(s, 0) << c.expression;
        ASSERT_LT(s, 50100) << c.expression;
        bool found = false;
        for (IntT r = 1; r < IntT(XPathNodeTable.capacity()); ++r)
            found = found || ((rec(r).kind == XK_LITERAL_STRING) && rec(r).valueText == c.literal);
        EXPECT_TRUE(found) << c.expression;
    }
}

// The cache matches exact text. Text that differs only in its quote bytes is a separate entry, the
// empty text finds nothing, and a reset forgets every key and voids the old sequence.
TEST_F(XPathCompiler, CacheIsKeyedByExactText) {
    IntT a = om_XPathCompile("//a[@x = 'y']", 0);
    // Saving nextFree proves that the repeated compile below allocates no new records.
    IntT used = IntT(XPathNodeTable.nextFree);
    EXPECT_EQ(om_XPathCompile("//a[@x = 'y']", 0), a);
    EXPECT_EQ(IntT(XPathNodeTable.nextFree), used);
    IntT curly = om_XPathCompile("//a[@x = \xE2\x80\x98y\xE2\x80\x99]", 0);
    EXPECT_NE(curly, a);
    EXPECT_LT(curly, 50100);
    EXPECT_EQ(om_XPathFindCompiled(""), 0);
    om_XPathResetNodeTable();
    EXPECT_EQ(om_XPathFindCompiled("//a[@x = 'y']"), 0);
    EXPECT_FALSE(om_XPathIsCompiledSequence(a));
}

// A refused text leaves no cache entry, so looking it up afterwards gives 0, not a partial
// sequence.
TEST_F(XPathCompiler, FailedCompileLeavesNoKey) {
    EXPECT_EQ(om_XPathCompile("//a[b = = 'x']", 0), XPATH_ERR_BAD_ARG_AFTER_OPERATOR);
    EXPECT_EQ(om_XPathFindCompiled("//a[b = = 'x']"), 0);
}

// The listing returns 1 and gives parameter nodes in text order: "$tag" from the step's name test
// first, then "$want" from the predicate.
TEST_F(XPathCompiler, ParametersAreMarked) {
    IntT s = om_XPathCompile("//$tag[@id = $want]", 0);
    std::vector<IntT> nodes;
    ASSERT_EQ(om_XPathListParameterNodes(s, &nodes), 1);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(rec(nodes[0]).paramName, "$tag");
    EXPECT_EQ(rec(nodes[1]).paramName, "$want");
}

// The previous token decides a token's kind. "or" after a slash is a name but after a name is the
// operator. "$x" after "=" is a value token but after "//" a name. A quoted path after fmfile
// becomes a name in double quotes, while after "=" the quotes are stripped into a literal. "2.5"
// is only a name.
TEST_F(XPathCompiler, TokenizerEdgeCases) {
    std::string out;
    EXPECT_EQ(om_XPathNextToken("or", XT_SLASH, out), XT_NAME);
    EXPECT_EQ(om_XPathNextToken("or b", XT_NAME, out), XT_OR);
    EXPECT_EQ(om_XPathNextToken("$x]", XT_EQ, out), XT_NUMBER);
    EXPECT_EQ(out, "$x");
    EXPECT_EQ(om_XPathNextToken("$x", XT_DSLASH, out), XT_NAME);
    EXPECT_EQ(om_XPathNextToken("'a/b.fm'", XA_FMFILE, out), XT_NAME);
    EXPECT_EQ(out, "\"a/b.fm\"");
    EXPECT_EQ(om_XPathNextToken("'a]b)'", XT_EQ, out), XT_LITERAL);
    EXPECT_EQ(out, "a]b)");
    EXPECT_EQ(om_XPathNextToken("'abc", XT_EQ, out), XPATH_ERR_UNTERMINATED_STRING_LITERAL);
    EXPECT_EQ(om_XPathNextToken("2.5", XT_EQ, out), XT_NAME);
    EXPECT_EQ(om_XPathNextToken("-007", XT_EQ, out), XT_NUMBER);
    EXPECT_EQ(om_XPathNextToken("!b", XT_NAME, out), XT_NAME);
    EXPECT_EQ(out, "");
}

// A literal's kind follows its text, not its quotes: only what om_StrIsInteger accepts is an
// integer. "-0", eleven zeros and numbers beyond the 32-bit range are written like integers (a
// value token) but hold a LITERAL STRING, bare or quoted, and no position() is added for them; a
// sign after leading zeros ("0-5") is no number at all, a name.
TEST_F(XPathCompiler, IntegersFollowTheLiteralRule) {
    std::string out;
    for (const char *name : {"0-5", "-", "5a", "--5"})
        EXPECT_EQ(om_XPathNextToken(name, XT_EQ, out), XT_NAME) << name;
    for (const char *number : {"2147483647", "-2147483647", "0000000000", "-007", "-0", "2147483648",
                               "00000000000", "99999999999999999998"})
        EXPECT_EQ(om_XPathNextToken(number, XT_EQ, out), XT_NUMBER) << number;

    // Each of these compiles to a single string-literal operand, with no position operand added.
    for (const char *text : {"//i[-0]", "//i['-0']", "//i[2147483648]", "//i['2147483648']", "//i[00000000000]"}) {
        IntT s = om_XPathCompile(text, 0);
        ASSERT_LT(s, 50100) << text;
        auto ops = children(rec(om_XPathLastStep(s)).firstChild);
        ASSERT_EQ(ops.size(), 1u) << text;
        EXPECT_EQ(rec(ops[0]).kind, XK_LITERAL_STRING) << text;
    }

    // "0-5" is a name, so the predicate holds a node-handlers operand testing "0-5".
    IntT s = om_XPathCompile("//i[0-5]", 0);
    auto ops = children(rec(om_XPathLastStep(s)).firstChild);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(rec(ops[0]).kind, XK_NODE_HANDLERS);
    EXPECT_EQ(rec(rec(ops[0]).firstChild).nodeTest, "0-5");

    // The quotes do not matter: in-range integer text gives the integer literal plus a position
    // node.
    s = om_XPathCompile("//i['2147483647']", 0);
    ops = children(rec(om_XPathLastStep(s)).firstChild);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(rec(ops[0]).kind, XK_LITERAL_INTEGER);
    EXPECT_EQ(rec(ops[1]).kind, XK_POSITION);
}

// The fmfile step keeps the whole path as one node test, without its quotes and with forward
// slashes turned into backslashes.
TEST_F(XPathCompiler, FmFilePathKeepsOneNodeTest) {
    IntT s = om_XPathCompile("fmfile::'D:/x/y.fm'/b", 0);
    IntT first = om_XPathStepNodeOf(s, 1);
    EXPECT_EQ(rec(first).axis, XA_FMFILE);
    EXPECT_EQ(rec(first).nodeTest, "D:\\x\\y.fm");
}

TEST_F(XPathCompiler, LongAndDeepExpressionsNeverHang) {
    // This raises the limit so the 4000-character path fits; 5001 characters exceed it by one.
    om_XPathSetMaxLength(5000);
    std::string path;
    while (path.size() < 4000) path += "/a";
    EXPECT_LT(om_XPathCompile(path, 0), 50100);  // legal long texts compile
    std::string tooLong(5001, 'a');
    EXPECT_EQ(om_XPathCompile(tooLong, 0), XPATH_ERR_TOO_DAMNED_LONG);
    // Nesting depth is limited: twenty-five nested brackets fail extraction, while nineteen
    // compile.
    std::string deep = "//a";
    for (int i = 0; i < 25; ++i) deep += "[b";
    for (int i = 0; i < 25; ++i) deep += "]";
    EXPECT_EQ(om_XPathCompile(deep, 0), XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE);
    std::string nineteen = "//a";
    for (int i = 0; i < 19; ++i) nineteen += "[b";
    for (int i = 0; i < 19; ++i) nineteen += "]";
    EXPECT_LT(om_XPathCompile(nineteen, 0), 50100);
    // Control characters are ordinary characters of names and literals; text after the last
    // predicate is refused.
    const std::pair<std::string, IntT> controls[] = {
        {"//a[\x01 = '\x02']", 0},
        {"//\x01", 0},
        {"//a[\x01 = '\x02']\x7f", XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END},
    };
    // A zero code requires a real compiled sequence; on a mismatch the engine's message for the
    // result is printed.
    for (const auto &[text, error] : controls) {
        IntT rc = om_XPathCompile(text, 0);
        if (error) EXPECT_EQ(rc, error) << om_XPathErrorMessage(rc);
        else EXPECT_TRUE(rc > 0 && om_XPathIsCompiledSequence(rc)) << om_XPathErrorMessage(rc);
    }
}

// The listing header names the text and its sequence number. Each step then shows its type, axis
// and node test, and the predicate shows its operator and operands.
TEST_F(XPathCompiler, ListingShowsTheTree) {
    IntT s = om_XPathCompile("//a[@x = 1]", 0);
    std::string l = om_XPathCompiledListing("//a[@x = 1]", -1);
    EXPECT_NE(l.find("Parsed components for: //a[@x = 1],  Sequence number '" + std::to_string(s) + "'"),
              std::string::npos);
    for (const char *part : {"Type: NODE HANDLERS", "Axis: To root", "Node test: node()",
                             "Axis: To descendant-or-self", "Node test: a", "Test operator:  =",
                             "Axis: To attribute", "Node test: x", "Type: LITERAL INTEGER", "Return value: 1"})
        EXPECT_NE(l.find(part), std::string::npos) << part;
    // The root step comes before the predicate's operator, so the tree is printed from the top
    // down.
    EXPECT_LT(l.find("Axis: To root"), l.find("Test operator"));
}

// The text is cut into 60-character lines, each followed by a dot line. For 130 characters with
// the error at 70: line one has 60 characters and 60 dots, line two has a caret after 10 dots (60
// + 10 = 70), line three has 10 characters and an empty marker line, and the error message comes
// last.
TEST_F(XPathCompiler, ReportEntryCutsLinesAndPlacesCaret) {
    std::string text(130, 'a');
    auto e = om_XPathReportEntry(text, 70, XPATH_ERR_BAD_ARG_AFTER_NODE_NAME);
    ASSERT_EQ(e.size(), 8u);
    EXPECT_STREQ(e[0].tag, "XPathErrorHeading");
    EXPECT_EQ(e[1].text.size(), 60u);
    EXPECT_EQ(e[2].text, std::string(60, '.'));
    EXPECT_EQ(e[3].text.size(), 60u);
    EXPECT_EQ(e[4].text, std::string(10, '.') + "^");
    EXPECT_EQ(e[5].text.size(), 10u);
    EXPECT_EQ(e[6].text, "");
    EXPECT_STREQ(e[7].tag, "ErrorMessage");
    // The caret's place depends on the error: for a bad slash at 4 it sits at index 3, and for an
    // overlong text at 1 it sits at index 5.
    auto slash = om_XPathReportEntry("//a/[b]", 4, XPATH_ERR_BAD_ARG_AFTER_SLASH);
    EXPECT_EQ(slash[2].text, "...^");
    auto longOne = om_XPathReportEntry("abcdef", 1, XPATH_ERR_TOO_DAMNED_LONG);
    EXPECT_EQ(longOne[2].text, ".....^");
}

}  // namespace
