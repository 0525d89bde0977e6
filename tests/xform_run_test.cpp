// The transformation around its processors: preparation checks, parameters, error entries in the
// shared report, a book run stopped by Esc, duplication, source paths after Save As and the
// progress palette.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "xform_fixture.h"

#include "transform/xform_internal.h"

#include "lib/dialogs/dlgitems.h"
#include "lib/globals.h"
#include "lib/state/general_preferences.h"
#include "lib/host/attributes.h"
#include "lib/host/books.h"
#include "lib/host/documents.h"
#include "lib/host/element_text.h"
#include "lib/shell_records.h"
#include "lib/state/nodewizard.h"
#include "book_model.h"
#include "docfile_api.h"
#include "paths.h"
#include "transcript.h"
#include "user.h"
#include "xpath/xpath.h"

using namespace xformtest;

namespace {

// Queues one "yes" answer for the next alert the code under test raises; the Esc tests call it
// first, so the cancel confirmation finds an answer waiting and the run is stopped.
void AnswerYes() {
    host::UserAnswer yes;
    yes.kind = "alert";
    yes.value = "yes";
    host::QueueAnswer(yes);
}

// ResetXform runs before each test and host::ResetSession after it, so report entries, parameters
// and open documents from one test cannot reach the next.
class Xform : public ::testing::Test {
  protected:
    void SetUp() override { ResetXform(); }
    void TearDown() override { host::ResetSession(); }

    // Every child of the error report's root as "Tag:text", markers as "<marker text>".
    std::vector<std::string> ReportLines() {
        // Walks the children of the report's highest-level element in its main flow; with no
        // report document the list is empty.
        std::vector<std::string> lines;
        if (!ErrorReportDoc) return lines;
        F_ObjHandleT flow = F_ApiGetId(0, ErrorReportDoc, FP_MainFlowInDoc);
        F_ObjHandleT root = F_ApiGetId(ErrorReportDoc, flow, FP_HighestLevelElement);
        for (F_ObjHandleT c = F_ApiGetId(ErrorReportDoc, root, FP_FirstChildElement); c;
             c = F_ApiGetId(ErrorReportDoc, c, FP_NextSiblingElement)) {
            std::string line = om_ElementTag(ErrorReportDoc, c, 0) + ":";
            for (F_ObjHandleT k = F_ApiGetId(ErrorReportDoc, c, FP_FirstChildElement); k;
                 k = F_ApiGetId(ErrorReportDoc, k, FP_NextSiblingElement)) {
                // Only marker children add to the line, each as "<text>", and they come before the
                // element's own text, so an entry reads "Tag:<marker>text".
                if (F_ApiGetInt(ErrorReportDoc, k, FP_ElementType) == FV_FO_MARKER) {
                    StringT t = F_ApiGetString(ErrorReportDoc, F_ApiGetId(ErrorReportDoc, k, FP_Object), FP_MarkerText);
                    // A null marker string is taken as empty. The string F_ApiGetString returns is
                    // allocated and is freed right after.
                    line += "<" + std::string(t ? t : "") + ">";
                    F_ApiDeallocateString(&t);
                }
            }
            line += om_ElementText(ErrorReportDoc, c, 0, 0, 1, 0);
            lines.push_back(line);
        }
        return lines;
    }
};

// ---- preparation ----------------------------------------------------------------------------------

struct CheckCase {
    // The stylesheet outline to prepare.
    const char *stylesheet;
    // The StatusCode expected after preparation; 0 means the outline passes.
    IntT code;
};

// Each case is prepared with stop set to 1, so preparation ends at the first fault. The test
// checks that a failing element is returned exactly when a nonzero code is expected.
TEST_F(Xform, PreparationChecksEachCompoundStructure) {
    const CheckCase cases[] = {
        {"S(QVRN_choose(QVRN_when{test=//a} QVRN_when{test=//b} QVRN_otherwise))", 0},
        {"S(QVRN_choose(QVRN_otherwise))", 0},
        {"S(QVRN_choose(QVRN_when{test=//a} QVRN_otherwise QVRN_when{test=//b}))", 417},
        {"S(QVRN_when{test=//a})", 418},
        {"S(QVRN_otherwise)", 419},
        {"S(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tabletitle{element_tag=TTitle}"
         " QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow|select=//a}(QVRN_tablecell{element_tag=TCell}))"
         " QVRN_tablefooting{element_tag=TFoot}(QVRN_tablerow{element_tag=TRow|select=//a}(QVRN_tablecell{element_tag=TCell}))))",
         0},
        {"S(QVRN_table{element_tag=Tbl|num_columns=2}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow"
         "|select=//a}(QVRN_tablecell{element_tag=TCell}))))",
         427},
        {"S(QVRN_table{element_tag=TBody|num_columns=1}(QVRN_tablebody{element_tag=TBody}))", 430},
        {"S(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}))", 425},
        {"S(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}(Para)))", 423},
        {"S(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TRow"
         "|select=//a}(QVRN_tablecell{element_tag=TCell} Para))))",
         429},
        {"S(QVRN_table{element_tag=Tbl|num_columns=1}(QVRN_tablebody{element_tag=TBody}(QVRN_tablerow{element_tag=TCell"
         "|select=//a}(QVRN_tablecell{element_tag=TCell}))))",
         435},
        {"S(QVRN_tablebody{element_tag=TBody})", 439},
        {"S(QVRN_create-xref{element_tag=Para|format=Page|select=//a})", 448},
        {"S(QVRN_create-xref{element_tag=XRef|format=Nope|select=//a})", 449},
        {"S(QVRN_create-xref{element_tag=XRef|format=Page|wrap_element=Mark|select=//a})", 450},
        {"S(QVRN_create-xref{element_tag=XRef|format=Page|wrap_element=Note|select=//a})", 0},
        {"S(QVRN_param{name=x|select='quoted'})", 0},
    };
    for (const CheckCase &c : cases) {
        // Resets between cases so that the StatusCode and the report of the last case cannot
        // satisfy this one.
        ResetXform();
        F_ObjHandleT doc = NewDoc("Z:\\t\\style.fm", c.stylesheet);
        // Defines the cross-reference format "Page". The create-xref cases naming Page get past
        // the format check, and the one naming "Nope" fails with 449.
        host::AddNamed(doc, FO_XRefFmt, "Page");
        F_ObjHandleT failing = om_XformPrepareStylesheet(doc, 1);
        EXPECT_EQ(StatusCode, c.code) << c.stylesheet;
        EXPECT_EQ(failing != 0, c.code != 0) << c.stylesheet;
    }
}

TEST_F(Xform, CheckWithoutStopReportsEveryFailureAtItsElement) {
    // Three faults: a copy-of with an empty select (401), a when outside any choose (418) and an
    // unparsable expression (402).
    F_ObjHandleT doc = NewDoc("Z:\\t\\style.fm",
                              "S(QVRN_copy-of{select=} QVRN_when{test=//a} QVRN_value-of{select=//a[})");
    // With stop 0, preparation returns no element even though it found faults; they appear in the
    // report in document order instead.
    EXPECT_EQ(om_XformPrepareStylesheet(doc, 0), 0u);
    EXPECT_EQ(ReportedCodes(), (std::vector<IntT>{401, 418, 402}));
    // Each element keeps the number its compile gave: 0 with nothing to compile, the compiler's
    // code after a failed compile.
    EXPECT_EQ(XformAttr(doc, XformReportLog[0].elem, "SequenceNumber"), "0");
    // Compiling the same bad expression again gives the code the compiler answers. That code must
    // lie above the last sequence number, and it is stored on the failing element.
    IntT code = om_XPathCompile("//a[", 0);
    EXPECT_GT(code, XPathLastSequenceNumber);
    EXPECT_EQ(XformAttr(doc, XformReportLog[2].elem, "SequenceNumber"), std::to_string(code));
    std::vector<std::string> lines = ReportLines();
    // Holds the six report lines; the heading comes first.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "TransformationErrorHeading:");
    IntT unique = F_ApiGetInt(doc, XformReportLog[0].elem, FP_Unique);
    // The first error line starts with an openObjectId marker built from the stylesheet path, 5
    // and the element's FP_Unique, followed by the text om_XformErrorText gives for 401.
    EXPECT_EQ(lines[1], "TransformationError:<openObjectId Z:\\t\\style.fm:5 " + std::to_string(unique) + ">" +
                            om_XformErrorText(401, "Z:\\t\\style.fm"));
    EXPECT_NE(lines[1].find("is missing the XPath expression.  Transformation is aborted.  Stylesheet file: "
                            "Z:\\t\\style.fm"),
              std::string::npos);
}

TEST_F(Xform, StructurelessStylesheetAndUnknownCodes) {
    // A document made without an outline has no structure. Preparation then returns no element and
    // sets 208, and a transform answers NoStructure.
    F_ObjHandleT doc = host::NewDocument("Z:\\t\\empty.fm");
    EXPECT_EQ(om_XformPrepareStylesheet(doc, 1), 0u);
    EXPECT_EQ(StatusCode, 208);
    EXPECT_EQ(om_XformTransformDocument(doc, doc), XformResult::NoStructure);
    // A code with no text of its own gets the generic message, which includes the number (211
    // here).
    EXPECT_EQ(om_XformErrorText(211, "p"),
              "An unknown error occurred. The reported error constant is:\n\n211\n\nPlease report this information to "
              "Orle Meadow.");
}

TEST_F(Xform, CheckPastesMarkerTemplatesOnlyWhileItChecks) {
    // The main flow has a paragraph holding a marker and a value-of with an empty select. The
    // second outline supplies the template t1, whose content is Item('T').
    F_ObjHandleT doc = NewDoc("Z:\\t\\style.fm", "S(P(Mark) QVRN_value-of{select=})", "T(QVRN_template{template_ID=t1}(Item('T')))");
    // Makes the first marker a QVRN_template marker. Its text "Current---t1" names template t1 in
    // the same document.
    F_ObjHandleT type = F_ApiNewNamedObject(doc, FO_MarkerType, "QVRN_template");
    F_ObjHandleT first = F_ApiGetId(0, doc, FP_FirstMarkerInDoc);
    ASSERT_NE(first, 0u);
    F_ApiSetId(doc, first, FP_MarkerTypeId, type);
    F_ApiSetString(doc, first, FP_MarkerText, "Current---t1");
    // The preparation of a run pastes the template at the marker.
    om_XformExpandTemplateMarkers(doc);
    EXPECT_EQ(MainOutline(doc), "S(P(Mark<Current---t1> Item('T')) QVRN_value-of)");
    // Deletes the content the expansion pasted, which returns the document to its unexpanded
    // outline before the check rounds start.
    F_ApiDelete(doc, XformPastedByMarkers.at(0));
    // The check leaves the document as it was, markers included, and reports each fault, also
    // after a call from another client turned reporting off.
    XformRunState.reportErrors = 0;
    for (int round = 0; round < 2; ++round) {
        AnswerYes();
        // The check works on the active document, so the stylesheet is made active in every round.
        F_ApiSetId(0, 0, FP_ActiveDoc, doc);
        om_XformCheckStylesheet();
        EXPECT_EQ(MainOutline(doc), "S(P(Mark<Current---t1>) QVRN_value-of)") << round;
    }
    EXPECT_EQ(ReportedCodes(), (std::vector<IntT>{401, 401}));
    // Markers that name nothing usable are warnings at their element.
    XformReportLog.clear();
    // Each text is tried in turn. An empty text gives 458, three parts or an unknown file keyword
    // give 459, a missing file gives 460, and an unknown template ID gives 461.
    for (const char *text : {"", "Current---t1---x", "C---t1", "nofile.fm---t1", "Current---none"}) {
        F_ApiSetString(doc, first, FP_MarkerText, text);
        om_XformExpandTemplateMarkers(doc);
    }
    EXPECT_EQ(ReportedCodes(), (std::vector<IntT>{458, 459, 459, 460, 461}));
}

TEST_F(Xform, ValueOfKeepsConvertsOrDropsMarkers) {
    // With no marker_action or with Preserve, the marker is kept. ConvertToText puts the marker
    // text "mk" in its place, and Unwrap drops it, leaving both spaces.
    const std::pair<const char *, const char *> cases[] = {
        {"", "Out('a ' Mark<mk> ' b')"},
        {"|marker_action=Preserve", "Out('a ' Mark<mk> ' b')"},
        {"|marker_action=ConvertToText", "Out('a mk b')"},
        {"|marker_action=Unwrap", "Out('a  b')"},
    };
    for (const auto &[action, expected] : cases) {
        ResetXform();
        // The source paragraph holds 'a ', a marker and ' b'; its marker gets the text "mk".
        F_ObjHandleT src = NewDoc("Z:\\t\\src.fm", "D(P('a ' Mark ' b'))");
        F_ObjHandleT mark = F_ApiGetId(0, src, FP_FirstMarkerInDoc);
        ASSERT_NE(mark, 0u);
        F_ApiSetString(src, mark, FP_MarkerText, "mk");
        F_ObjHandleT doc =
            NewDoc("Z:\\t\\style.fm", std::string("Out(QVRN_value-of{source_file=src.fm|select=//P") + action + "})");
        // Transforming the stylesheet onto itself answers 0 and replaces the value-of with the
        // selected content.
        EXPECT_EQ(om_XformTransformDocument(doc, doc), 0);
        EXPECT_EQ(MainOutline(doc), expected) << action;
    }
}

// ---- parameters ------------------------------------------------------------------------------------

TEST_F(Xform, ParameterNamesAreReplacedWhole) {
    // Two names that share a prefix, so the cases can show whether $id2 is ever read as $id
    // followed by 2.
    XformParams.names = {"$id", "$id2"};
    XformParams.values = {"A", "B"};
    struct {
        const char *text;
        int literals;
        const char *expected;
    } cases[] = {
        {"//p[@id='x' and @n=$id2]", 0, "//p[@id='x' and @n=B]"},
        {"//p[@n=$id]/q[$id2]", 0, "//p[@n=A]/q[B]"},
        {"//p['$id']", 0, "//p['$id']"},
        {"//p['$id']", 1, "//p['A']"},
        {"$id.x $id_y $id-z", 0, "$id.x $id_y $id-z"},
    };
    // The third argument controls literals. With 0, a quoted '$id' stays as it is; with 1, it
    // becomes 'A'. A name followed by ".", "_" or "-" is not replaced at all.
    for (const auto &c : cases) EXPECT_EQ(XformSubstituteParams(c.text, 0, c.literals), c.expected) << c.text;
}

TEST_F(Xform, ParametersInExpressionsAndTheirFailures) {
    // Both preferences are on, so $k inside the quoted literal and $k2 in the test expression are
    // both replaced.
    GeneralPreferences.xformRecognizeParamsInExpressions = 1;
    GeneralPreferences.xformRecognizeParamsInLiterals = 1;
    F_ObjHandleT src = NewDoc("Z:\\t\\src.fm", "D(P{k=a}('one') P{k=b}('two'))");
    (void)src;
    F_ObjHandleT doc = NewDoc(
        "Z:\\t\\style.fm",
        "S(QVRN_param{name=k|select='b'} QVRN_param{name=k2|select='a'} Out(QVRN_value-of{source_file=src.fm|"
        "select=//P[@k='$k']}) QVRN_if{source_file=Current|starting_context=QVRN_element|test=$k2 = 'a'}(Yes) "
        "QVRN_if{source_file=Current|starting_context=QVRN_element|test=$k = 'a'}(No))");
    // Trace: k is 'b', so //P[@k='b'] selects 'two'. $k2 = 'a' holds, so Yes stays, and $k = 'a'
    // fails, so No is dropped. If the run fails, the first report text is printed.
    EXPECT_EQ(om_XformTransformDocument(doc, doc), 0) << (XformReportLog.empty() ? "" : XformReportLog[0].text);
    EXPECT_EQ(MainOutline(doc), "S(Out('two') Yes)");
    // Unresolved: the entry lists the parameters defined.
    ResetXform();
    GeneralPreferences.xformRecognizeParamsInExpressions = 1;
    NewDoc("Z:\\t\\src.fm", "D(P)");
    // $nope is defined nowhere, so the run fails with 462.
    doc = NewDoc("Z:\\t\\style.fm", "S(QVRN_copy-of{source_file=src.fm|select=//P[@k=$nope]})");
    EXPECT_EQ(om_XformTransformDocument(doc, doc), XformResult::RunFailed);
    ASSERT_EQ(ReportedCodes(), std::vector<IntT>{462});
    // The entry quotes the expression and the element type, then lists the defined parameters.
    // There are none here, so it shows "(none)".
    EXPECT_NE(XformReportLog[0].text.find("'//P[@k=$nope]'\n\non a(n) QVRN_copy-of element"), std::string::npos);
    EXPECT_NE(XformReportLog[0].text.find("were defined:\n\n(none)\n\n\nSee"), std::string::npos);
}

TEST_F(Xform, ExternalParametersTakePrecedence) {
    // A leading "$$" is stored as one "$", and a bare name gets a "$" added. Setting "other" a
    // second time replaces its value instead of adding a new entry.
    om_XformSetExternalParam("$$who", "outside");
    om_XformSetExternalParam("other", "x");
    om_XformSetExternalParam("other", "y");
    EXPECT_EQ(XformParams.externalNames, (std::vector<std::string>{"$who", "$other"}));
    EXPECT_EQ(XformParams.externalValues, (std::vector<std::string>{"outside", "y"}));
    F_ObjHandleT doc = NewDoc("Z:\\t\\style.fm",
                              "S(QVRN_param{name=who|select='inside'} A(QVRN_value-of{select=$who}) "
                              "QVRN_param{name=n|select='1'} QVRN_param{name=n|select='2'} B(QVRN_value-of{select=$n}))");
    // With "NULL" as the folder and 1, the stylesheet itself is transformed and its own handle is
    // returned.
    IntT result = om_XformTransformFile(doc, "NULL", 1);
    EXPECT_EQ(result, static_cast<IntT>(doc));
    // The external value beats the stylesheet's 'inside'. Of the two params named n, the later one
    // ('2') is used.
    EXPECT_EQ(MainOutline(doc), "S(A('outside') B('2'))");
    // "DELETE_ALL" empties the external list, so later tests start without these values.
    om_XformSetExternalParam("DELETE_ALL", "");
    EXPECT_TRUE(XformParams.externalNames.empty());
}

// ---- book run ----------------------------------------------------------------------------------

TEST_F(Xform, BookRunStopsAtEscInTheSecondComponentAndAnswersItsLastRun) {
    NewDoc("Z:\\t\\src.fm", "D(P('one') P('two'))");
    F_ObjHandleT ch1 = NewDoc("Z:\\t\\ch1.fm", "C(QVRN_param{name=x|select='first'} A(QVRN_value-of{select=$x}))");
    F_ObjHandleT ch2 = NewDoc("Z:\\t\\ch2.fm", "C(QVRN_for-each{source_file=src.fm|select=//P}(Item))");
    F_ObjHandleT book = host::NewBook("Z:\\t\\book.book", "Book");
    host::AddBookComponent(book, 0, "Z:\\t\\ch1.fm", 512, "ch1");
    host::AddBookComponent(book, 0, "Z:\\t\\ch2.fm", 512, "ch2");
    // Polls: one per component while the book is prepared, then the for-each's first one.
    host::EscOnPoll(3);
    AnswerYes();
    // AnswerYes confirms the cancel; the book run fails and reports 210 once, naming ch2 as the
    // stylesheet.
    EXPECT_EQ(om_XformTransformFile(book, "NULL", 1), XformResult::RunFailed);
    EXPECT_EQ(MainOutline(ch1), "C(A('first'))");
    EXPECT_EQ(MainOutline(ch2), "C(QVRN_for-each{select=//P|source_file=src.fm}(Item))");
    EXPECT_EQ(ReportedCodes(), std::vector<IntT>{210});
    EXPECT_NE(XformReportLog[0].text.find("Operation canceled by user.  Stylesheet: Z:\\t\\ch2.fm"), std::string::npos);
    // Without Esc both components run; a component without structure is passed over.
    ResetXform();
    NewDoc("Z:\\t\\src.fm", "D(P('one') P('two'))");
    ch1 = NewDoc("Z:\\t\\ch1.fm", "C(QVRN_value-of{source_file=src.fm|select=//P[1]})");
    // plain.fm has no structure. As the middle component, it is passed over and the book still
    // succeeds.
    host::NewDocument("Z:\\t\\plain.fm");
    ch2 = NewDoc("Z:\\t\\ch2.fm", "C(QVRN_for-each{source_file=src.fm|select=//P}(Item))");
    book = host::NewBook("Z:\\t\\book.book", "Book");
    for (const char *p : {"Z:\\t\\ch1.fm", "Z:\\t\\plain.fm", "Z:\\t\\ch2.fm"}) host::AddBookComponent(book, 0, p, 512, "c");
    // When the book succeeds, its own handle is returned.
    EXPECT_EQ(om_XformTransformFile(book, "NULL", 1), static_cast<IntT>(book));
    EXPECT_EQ(MainOutline(ch1), "C('one')");
    EXPECT_EQ(MainOutline(ch2), "C(Item Item)");
    // A book answers the result of its last document run: 12 when that one has no structure.
    F_ObjHandleT last = host::NewBook("Z:\\t\\last.book", "Book");
    for (const char *p : {"Z:\\t\\ch1.fm", "Z:\\t\\plain.fm"}) host::AddBookComponent(last, 0, p, 512, "c");
    EXPECT_EQ(om_XformTransformFile(last, "NULL", 1), XformResult::NoStructure);
}

// ---- duplication and Save As -----------------------------------------------------------------------

class XformFiles : public Xform {
  protected:
    void SetUp() override {
        Xform::SetUp();
        // The folder name includes the process ID so that concurrent runs do not share it.
        // Anything left by an earlier run is removed before the a, b and out folders are made.
        dir = std::filesystem::temp_directory_path() / ("qv_xform_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
        std::filesystem::create_directories(dir / "out");
        // Host-style form of the folder with a closing backslash, so paths are built as win +
        // "a\\x.fm".
        win = host::WindowsPath(dir.string()) + "\\";
    }
    void TearDown() override {
        Xform::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Makes the document from the outline, saves it at the same path and returns the handle the
    // save gives back.
    F_ObjHandleT Saved(const std::string &path, const std::string &outline) {
        F_ObjHandleT d = NewDoc(path, outline);
        return F_ApiSimpleSave(d, path.c_str(), 0);
    }
    std::filesystem::path dir;
    std::string win;
};

TEST_F(XformFiles, DocumentDuplicateIsTransformedAndTheOriginalKept) {
    F_ObjHandleT doc = Saved(win + "style.fm", "S(QVRN_param{name=x|select='v'} A(QVRN_value-of{select=$x}))");
    // With 0 as the last argument, a duplicate is transformed. The check against 20 tells a
    // returned handle apart from small result codes such as 12 or 14.
    IntT result = om_XformTransformFile(doc, win + "out\\", 0);
    ASSERT_GT(result, 20);
    F_ObjHandleT dup = static_cast<F_ObjHandleT>(result);
    StringT path = F_ApiGetString(0, dup, FP_Path);
    // The duplicate sits beside the stylesheet as "style (TRANSFORMED).fm", not in the out folder
    // passed to the call.
    EXPECT_EQ(std::string(path), win + "style (TRANSFORMED).fm");
    F_ApiDeallocateString(&path);
    EXPECT_EQ(MainOutline(dup), "S(A('v'))");
    F_ObjHandleT original = om_DocFindByPath(win + "style.fm");
    EXPECT_EQ(original, doc);  // the caller's document stays the original
    EXPECT_NE(original, dup);
    // The original keeps its unexpanded param and value-of; the outline prints attributes in
    // sorted order.
    EXPECT_EQ(MainOutline(original), "S(QVRN_param{select='v'|name=x} A(QVRN_value-of{select=$x}))");
}

TEST_F(XformFiles, BookComponentsOfTheSameNameAreNotSavedOverEachOther) {
    // Two components with the same file name in different folders; both copies would land on
    // out\x.fm.
    Saved(win + "a\\x.fm", "C(P)");
    Saved(win + "b\\x.fm", "C(Q)");
    F_ObjHandleT book = host::NewBook(win + "book.book", "Book");
    host::AddBookComponent(book, 0, win + "a\\x.fm", 512, "c");
    host::AddBookComponent(book, 0, win + "b\\x.fm", 512, "c");
    std::string failing;
    // The duplication is refused before anything is written. The second x.fm is named as the
    // failing file, and out stays empty.
    EXPECT_EQ(om_XformDuplicateBook(book, win + "out\\", &failing), 0u);
    EXPECT_EQ(StatusCode, StatusDocNotSaved);
    EXPECT_EQ(failing, win + "b\\x.fm");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

// A book duplicated into a folder (named without its closing separator): the new book lists the
// copies there, a cross-reference between components points at the new file, one to a file
// outside the book is kept, and the original files stay as they were.
TEST_F(XformFiles, BookDuplicateRelinksCrossReferencesBetweenItsComponents) {
    // Reads a whole file as bytes, so the originals can be compared before and after.
    auto read = [](const std::filesystem::path &p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Saved(win + "a\\ch1.fm", "C(P{id=t}('target'))");
    F_ObjHandleT ch2 = NewDoc(win + "a\\ch2.fm", "C(P(XRef) P(XRef))");
    F_ObjHandleT x1 = F_ApiGetId(0, ch2, FP_FirstXRefInDoc);
    ASSERT_NE(x1, 0u);
    F_ObjHandleT x2 = F_ApiGetId(ch2, x1, FP_NextXRefInDoc);
    ASSERT_NE(x2, 0u);
    // One cross-reference points at the other component and one at a file outside the book. Only
    // the first one should be retargeted.
    F_ApiSetString(ch2, x1, FP_XRefFile, (win + "a\\ch1.fm").c_str());
    F_ApiSetString(ch2, x2, FP_XRefFile, "Z:\\elsewhere\\far.fm");
    ASSERT_NE(F_ApiSimpleSave(ch2, (win + "a\\ch2.fm").c_str(), 0), 0u);
    const std::string before1 = read(dir / "a" / "ch1.fm"), before2 = read(dir / "a" / "ch2.fm");
    F_ObjHandleT book = host::NewBook(win + "a\\book.book", "Book");
    for (const char *f : {"ch1.fm", "ch2.fm"}) host::AddBookComponent(book, 0, win + "a\\" + f, 512, "c");

    std::string failing;
    // The folder is given without a closing separator; the new book is still placed at
    // out\book.book.
    F_ObjHandleT dup = om_XformDuplicateBook(book, win + "out", &failing);
    ASSERT_NE(dup, 0u);
    EXPECT_EQ(StatusCode, 0);
    EXPECT_EQ(CancelFlag, 0);
    EXPECT_EQ(failing, "");
    EXPECT_EQ(XformHostString(0, dup, FP_Path), win + "out\\book.book");
    std::vector<std::string> components;
    for (F_ObjHandleT c = F_ApiGetId(0, dup, FP_FirstComponentInBook); c; c = F_ApiGetId(dup, c, FP_NextComponentInBook))
        components.push_back(XformHostString(dup, c, FP_Name));
    EXPECT_EQ(components, (std::vector<std::string>{win + "out\\ch1.fm", win + "out\\ch2.fm"}));
    for (const char *f : {"book.book", "ch1.fm", "ch2.fm"}) EXPECT_TRUE(std::filesystem::exists(dir / "out" / f)) << f;

    // Reopening from disk shows the cross-references as they were stored, not as they are held in
    // memory.
    F_ObjHandleT copy = host::OpenDocumentFile(win + "out\\ch2.fm", false, true);  // as saved
    ASSERT_NE(copy, 0u);
    std::vector<std::string> targets;
    for (F_ObjHandleT x = F_ApiGetId(0, copy, FP_FirstXRefInDoc); x; x = F_ApiGetId(copy, x, FP_NextXRefInDoc))
        targets.push_back(XformHostString(copy, x, FP_XRefFile));
    EXPECT_EQ(targets, (std::vector<std::string>{win + "out\\ch1.fm", "Z:\\elsewhere\\far.fm"}));
    EXPECT_EQ(read(dir / "a" / "ch1.fm"), before1);
    EXPECT_EQ(read(dir / "a" / "ch2.fm"), before2);
    // The book's file, opened again, lists the copies too.
    const std::string saved = read(dir / "out" / "book.book");
    EXPECT_NE(saved.find("ch1.fm"), std::string::npos) << saved;
    // No "\a\" in the saved book means no entry points back into the source folder.
    EXPECT_EQ(saved.find("\\a\\"), std::string::npos) << saved;
}

// A duplicate replaces same-named files of its folder, but never the book or a document it is
// made from, however the folder is written: then nothing is written at all.
TEST_F(XformFiles, BookDuplicateNeverReplacesItsOriginals) {
    std::filesystem::create_directories(dir / "a" / "sub");
    Saved(win + "a\\ch1.fm", "C(P)");
    Saved(win + "a\\sub\\ch2.fm", "C(Q)");
    // Each case writes the folder differently. "a" and "A\" both reach the book's own folder, so
    // the book file would be replaced. "a\sub" and "b\..\a\sub\" both reach ch2's folder. In every
    // case the failing path keeps the folder as written.
    const struct {
        const char *folder;
        IntT state;
        std::string failing;
    } cases[] = {
        {"a", StatusBookNotSaved, win + "a\\book.book"},
        {"A\\", StatusBookNotSaved, win + "A\\book.book"},
        {"a\\sub", StatusDocNotSaved, win + "a\\sub\\ch2.fm"},
        {"b\\..\\a\\sub\\", StatusDocNotSaved, win + "b\\..\\a\\sub\\ch2.fm"},
    };
    for (const auto &c : cases) {
        F_ObjHandleT book = host::NewBook(win + "a\\book.book", "Book");
        host::AddBookComponent(book, 0, win + "a\\ch1.fm", 512, "c");
        host::AddBookComponent(book, 0, win + "a\\sub\\ch2.fm", 512, "c");
        ASSERT_NE(F_ApiSimpleSave(book, (win + "a\\book.book").c_str(), 0), 0u);
        // Lists every file under the test folder with its size, sorted, so any write or deletion
        // changes the list.
        auto listing = [&] {
            std::vector<std::string> files;
            for (const auto &f : std::filesystem::recursive_directory_iterator(dir))
                files.push_back(f.path().string() + " " + std::to_string(f.is_regular_file() ? f.file_size() : 0));
            std::sort(files.begin(), files.end());
            return files;
        };
        const std::vector<std::string> before = listing();
        std::string failing;
        EXPECT_EQ(om_XformDuplicateBook(book, win + c.folder, &failing), 0u) << c.folder;
        EXPECT_EQ(StatusCode, c.state) << c.folder;
        // A refused duplicate sets CancelFlag along with the status.
        EXPECT_EQ(CancelFlag, 1) << c.folder;
        EXPECT_EQ(failing, c.failing) << c.folder;
        EXPECT_EQ(listing(), before) << c.folder;
        // The book is closed because the next case creates and saves it again at the same path.
        F_ApiClose(book, 1);
    }
}

// A book duplicate stopped by Esc once its new book is written: the new book, on disk and as it
// stays open in the folder, lists only the documents duplicated there, so saving it later cannot
// bring back a book of the originals; with none duplicated its file is gone.
TEST_F(XformFiles, BookDuplicateStoppedListsOnlyTheDuplicatesOpenOrSaved) {
    Saved(win + "a\\ch1.fm", "C(P)");
    Saved(win + "a\\ch2.fm", "C(Q)");
    const struct {
        int escPoll;  // two polls while the documents are listed, then one before each is saved
        std::vector<std::string> listed;
    } cases[] = {{3, {}}, {4, {win + "out\\ch1.fm"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.escPoll);
        // Emptied for each case, so the file check reflects only this run.
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directories(dir / "out");
        F_ObjHandleT book = host::NewBook(win + "a\\book.book", "Book");
        for (const char *f : {"ch1.fm", "ch2.fm"}) host::AddBookComponent(book, 0, win + "a\\" + f, 512, "c");
        ASSERT_NE(F_ApiSimpleSave(book, (win + "a\\book.book").c_str(), 0), 0u);
        host::EscOnPoll(c.escPoll);
        AnswerYes();
        std::string failing;
        EXPECT_EQ(om_XformDuplicateBook(book, win + "out", &failing), 0u);
        EXPECT_EQ(StatusCode, StatusCancelled);
        EXPECT_EQ(std::filesystem::exists(dir / "out" / "book.book"), !c.listed.empty());
        // The new book stays open even when its file was removed.
        F_ObjHandleT left = om_BookFindByPath(win + "out\\book.book");
        ASSERT_NE(left, 0u);
        std::vector<std::string> listed;
        for (F_ObjHandleT comp : BookDocComponents(left)) listed.push_back(XformHostString(left, comp, FP_Name));
        EXPECT_EQ(listed, c.listed);
        ASSERT_NE(F_ApiSimpleSave(left, "", 0), 0u);  // the user saves the book left open
        std::ifstream in(dir / "out" / "book.book", std::ios::binary);
        const std::string saved(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(saved.find("\\a\\"), std::string::npos) << saved;
        // Closes the book left open and the source book, if still open, so the next case can make
        // both again.
        for (F_ObjHandleT open : {left, om_BookFindByPath(win + "a\\book.book")})
            if (open) F_ApiClose(open, 1);
    }
}

TEST_F(XformFiles, SaveAsRebasesRelativeSourcePaths) {
    std::filesystem::create_directories(dir / "a" / "data");
    // The stylesheet holds four sources: one relative to the folder a, the keyword in two
    // spellings, and one absolute path on another drive.
    F_ObjHandleT doc = Saved(win + "a\\style.fm",
                             "S(QVRN_copy-of{source_file=data/src.fm|select=/x} QVRN_copy-of{source_file=Current|select=/x}"
                             " QVRN_copy-of{source_file=current|select=/x} QVRN_copy-of{source_file=Q:/far/src.fm|select=/x})");
    std::string before = win + "a\\style.fm";
    doc = F_ApiSimpleSave(doc, (win + "b\\style.fm").c_str(), 0);
    // The path before Save As is passed in, so relative sources can be recomputed from b.
    // data/src.fm becomes ../a/data/src.fm, while the keywords and the absolute path are kept.
    om_XformRebaseSourcePaths(doc, before.c_str(), 1);
    EXPECT_EQ(MainOutline(doc),
              "S(QVRN_copy-of{select=/x|source_file=../a/data/src.fm} QVRN_copy-of{select=/x|source_file=Current} "
              "QVRN_copy-of{select=/x|source_file=current} QVRN_copy-of{select=/x|source_file=Q:/far/src.fm})");
    // The rebased document is not marked as modified.
    EXPECT_EQ(F_ApiGetInt(0, doc, FP_DocIsModified), 0);
}

// The walk first polls Esc at its 202nd element: an Esc pressed at once stops a longer stylesheet
// there and is never read by a shorter one.
TEST_F(Xform, EscIsFirstPolledAtTheWalksTwoHundredAndSecondElement) {
    for (int count : {201, 250}) {
        ResetXform();
        std::string outline = "Out(";
        // Each element gets its 1-based position in n, so the element where the run stopped can be
        // identified.
        for (int i = 1; i <= count; ++i) outline += "E{n=" + std::to_string(i) + "} ";
        F_ObjHandleT style = NewDoc("Z:\\t\\style.fm", outline + ")");
        // Esc is pressed before the run starts. It stays pending until the walk first polls.
        host::PressEsc();
        AnswerYes();  // the cancel confirmed
        IntT result = om_XformTransformDocument(style, style);
        if (count == 201) {
            EXPECT_EQ(result, 0);
            // 201 elements never reach a poll, so the run succeeds and the Esc press is still
            // pending afterward.
            EXPECT_EQ(host::PendingEscPresses(), 1);
            EXPECT_TRUE(ReportedCodes().empty());
        } else {
            // With 250 elements, the poll at element 202 reads the Esc and the confirmed cancel
            // answers 14, with one 210 entry at n=202.
            EXPECT_EQ(result, 14);
            ASSERT_EQ(ReportedCodes(), std::vector<IntT>{210});
            EXPECT_EQ(XformAttr(style, XformReportLog[0].elem, "n"), "202");
        }
        // Drops any answer not used, such as the yes in the 201-element round, so it cannot be
        // given to the next round.
        host::ClearAnswers();
    }
}

// ---- progress palette ------------------------------------------------------------------------------

TEST_F(Xform, ProgressDotsGrowEveryTenElements) {
    om_XformOpenProgress();
    // Opening the palette records its dialog handle, and closing it clears the handle again.
    F_ObjHandleT dlg = DialogHandles[kDlgTransformationProgress];
    ASSERT_NE(dlg, 0u);
    auto dots = [&] {
        // Label item 5 shows the dots row; a null label is read as empty.
        StringT s = om_DlgGetLabel(dlg, 5, "");
        std::string r = s ? s : "";
        F_ApiDeallocateString(&s);
        return r;
    };
    // Starts the tick count from zero so the checks line up with the ticks counted below.
    XformTickCounter = 0;
    const std::pair<int, std::string> steps[] = {{10, "dots"}, {20, "  o  o"}, {100, std::string(30, ' ')},
                                                 {110, ""},    {120, "  o  o"}};
    int done = 0;
    for (const auto &[at, expected] : steps) {
        // done carries over from step to step, so the ticks add up: 10, then 20, then 100, 110 and
        // 120.
        for (; done < at; ++done) om_XformTickProgress();
        // At 100 ticks the row holds ten "  o" groups (30 characters). At 110 it stays 30
        // characters long, and at 120 it is back to two groups, so the row starts over after ten
        // groups.
        if (at == 100) {
            std::string ten;
            for (int i = 0; i < 10; ++i) ten += "  o";
            EXPECT_EQ(dots(), ten) << at;
        } else if (at == 110) {
            EXPECT_EQ(dots().size(), 30u) << at;
        } else {
            EXPECT_EQ(dots(), expected) << at;
        }
    }
    om_XformCloseProgress();
    EXPECT_EQ(DialogHandles[kDlgTransformationProgress], 0u);
}

}  // namespace
