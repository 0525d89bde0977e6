// Open documents and books: finding and listing them, the book component walk, components and
// their documents, the ".book" file, and condition removal over a document's elements.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "book_model.h"
#include "client.h"
#include "lib/dialogs/generic.h"
#include "elements_fixture.h"
#include "lib/host/books.h"
#include "lib/dialogs/condition_removal.h"
#include "lib/host/documents.h"
#include "lib/host/element_query.h"
#include "lib/host/host_values.h"
#include "paths.h"
#include "records.h"
#include "transcript.h"
#include "user.h"

extern "C" void *qv_DialogResourceText(ConStringT name);

namespace {

// The plug-in as a client whose module holds the dialog resources (the status box).
void ClientInit() {
    static F_ApiClientCallbacksT cb{"Quorvane", [](IntT) {}, nullptr, nullptr, nullptr, qv_DialogResourceText};
    F_ApiRegisterClient(&cb);
}

// A book of three chapters, the second inside a folder, the third a group holding nothing:
//   Book
//     a.fm (512)
//     Part (2)
//       b.fm (512)
//       c.fm (512)
//     Empty (64)
class Books : public ElementsDoc {
  protected:
    // SetUp opens three chapter documents, an untitled one and a book, then builds the component
    // tree shown above; the walk tests below show that 512 marks the components counted as
    // documents, 2 the folder and 64 the group.
    void SetUp() override {
        ElementsDoc::SetUp();
        a = host::NewDocument("Z:\\books\\a.fm");
        host::AppendElement(a, 0, host::AddElementDef(a, "ChapA"), host::MainFlow(a));
        b = host::NewDocument("Z:\\books\\b.fm");
        // c is left out of the open-document list unless invisible documents are asked for, yet it
        // still counts as open for the book's component checks.
        c = host::NewDocument("Z:\\books\\c.fm", "", false);  // invisible
        // An empty path gives an untitled document, which the lookups below find under the label
        // "(Unsaved document)".
        untitled = host::NewDocument("");
        book = host::NewBook("Z:\\books\\all.book", "Book");
        ca = host::AddBookComponent(book, 0, "Z:\\books\\a.fm", 512, "Chapter");
        part = host::AddBookComponent(book, 0, "", 2, "Part");
        // This component path differs from b's own path in case and slash direction, so resolving
        // it to b needs the same folded comparison that the path lookups use.
        cb = host::AddBookComponent(book, part, "z:/BOOKS/b.fm", 512, "Chapter");
        cc = host::AddBookComponent(book, part, "Z:\\books\\c.fm", 512, "Chapter");
        group = host::AddBookComponent(book, 0, "", 64, "Empty");
        // The walk keeps a cursor per book that om_BookWalkCurrent can read, so it is reset here
        // to keep an earlier test's walk from leaking into this one.
        om_BookWalkReset(1);
    }
    // The handles start at 0 so that a SetUp that stops early leaves no stray ids behind.
    F_ObjHandleT a = 0, b = 0, c = 0, untitled = 0, book = 0, ca = 0, part = 0, cb = 0, cc = 0, group = 0;
};

// A filter of -1 walks every component, while 512 skips the folder and the group; once the walk
// runs past the end, both Current and Next return 0.
TEST_F(Books, WalkYieldsComponentsInPreOrderAndEndsByRemovingTheCursor) {
    std::vector<F_ObjHandleT> all;
    // Each call to Next moves the same per-book cursor that First set, so the loop depends on
    // nothing else walking this book in the meantime.
    for (F_ObjHandleT x = om_BookWalkFirst(book, -1); x; x = om_BookWalkNext(book, -1)) all.push_back(x);
    EXPECT_EQ(all, (std::vector<F_ObjHandleT>{ca, part, cb, cc, group}));
    EXPECT_EQ(om_BookWalkCurrent(book), 0u);
    EXPECT_EQ(om_BookWalkNext(book, -1), 0u);
    std::vector<F_ObjHandleT> docs;
    for (F_ObjHandleT x = om_BookWalkFirst(book, 512); x; x = om_BookWalkNext(book, 512)) docs.push_back(x);
    EXPECT_EQ(docs, (std::vector<F_ObjHandleT>{ca, cb, cc}));
    EXPECT_EQ(om_BookWalkCount(book, 512), 3);
    EXPECT_EQ(om_BookWalkCount(book, 64), 1);
    // A book handle of 0 yields no first component instead of failing.
    EXPECT_EQ(om_BookWalkFirst(0, -1), 0u);
    // A first component that is a container: the first document inside it.
    F_ObjHandleT nested = host::NewBook("Z:\\books\\n.book", "Book");
    F_ObjHandleT folder = host::AddBookComponent(nested, 0, "", 2, "Part");
    F_ObjHandleT inner = host::AddBookComponent(nested, folder, "Z:\\books\\a.fm", 512, "Chapter");
    // The first component here is a folder, so a document-only walk steps down into it and also
    // moves the cursor onto the inner chapter.
    EXPECT_EQ(om_BookWalkFirst(nested, 512), inner);
    EXPECT_EQ(om_BookWalkCurrent(nested), inner);
}

TEST_F(Books, EmptyContainersAreDeleted) {
    // Only the group is removed, because the folder still holds b and c, so the count of removed
    // containers is 1 and the full walk drops from 5 to 4.
    EXPECT_EQ(om_BookDeleteEmptyContainers(book, 1, 1), 1);
    EXPECT_EQ(om_BookWalkCount(book, -1), 4);
    FA_errno = 0;
    // The deleted group's handle is now stale, so reading its type returns 0 and sets FA_errno.
    EXPECT_EQ(F_ApiGetInt(book, group, FP_ComponentType), 0);  // stale
    EXPECT_NE(FA_errno, 0);
}

TEST_F(Books, OpenDocumentsInHostOrderWithTheirFlags) {
    // The fixture's document was opened first, so it leads the list; with all flags clear only the
    // visible, titled documents appear.
    EXPECT_EQ(om_DocGetOpenIds(0, 0, 0), (std::vector<UIntT>{doc, a, b}));
    // With all three flags set, the list also takes in the invisible c, the untitled document and
    // the book, still in the order they were opened.
    EXPECT_EQ(om_DocGetOpenIds(1, 1, 1), (std::vector<UIntT>{doc, a, b, c, untitled, book}));
    // With these arguments the result holds bare file names and leaves out a, which is passed
    // last, as well as c and the untitled document.
    EXPECT_EQ(om_DocGetOpenPaths(1, 1, 1, 0, 1, a),
              (std::vector<std::string>{"elements.fm", "b.fm", "all.book"}));
    EXPECT_EQ(om_DocKindIfOpen(0, doc), FO_Doc);
    // A handle that belongs to an element inside an open document reports the element kind.
    EXPECT_EQ(om_DocKindIfOpen(0, p1), FO_Element);
    EXPECT_EQ(om_DocKindIfOpen(0, book), FO_Book);
    F_ApiClose(b, 1);
    // After F_ApiClose, b's handle no longer names an open object, so its kind is 0.
    EXPECT_EQ(om_DocKindIfOpen(0, b), 0);
    EXPECT_EQ(om_DocIsOpen(b), 0);
    EXPECT_EQ(om_BookIsOpen(book), 1);
    EXPECT_EQ(om_BookIsId(book), 1);
}

TEST_F(Books, FindingOpenDocuments) {
    // A document's id counts only while it names an open document.
    const F_ObjHandleT anyDocId = (4u << 24) | 123456u;
    EXPECT_EQ(om_DocFindOpen(std::to_string(anyDocId), 0, 0), 0u);
    EXPECT_EQ(om_DocFindOpen(std::to_string(b), 0, 1), b);
    // Path matching folds both case and slash direction: "z:/BOOKS/A.FM" finds a, whose path is
    // "Z:\\books\\a.fm".
    EXPECT_EQ(om_DocFindOpen("z:/BOOKS/A.FM", 0, 0), a);
    EXPECT_EQ(om_DocFindOpen("b.fm", 0, 0), b);
    // With the second argument set, a fragment of the path is enough; "books\\c" finds c even
    // though c is invisible.
    EXPECT_EQ(om_DocFindOpen("books\\c", 1, 0), c);
    // Books are found only when the third argument is 1, whether the text is a file name or the
    // book's id.
    EXPECT_EQ(om_DocFindOpen("all.book", 0, 0), 0u);
    EXPECT_EQ(om_DocFindOpen("all.book", 0, 1), book);
    EXPECT_EQ(om_DocFindOpen(std::to_string(book), 0, 1), book);
    // Empty text never matches anything, even with books allowed.
    EXPECT_EQ(om_DocFindOpen("", 0, 1), 0u);
    EXPECT_EQ(om_DocFindByPath("(Unsaved document)"), untitled);
    EXPECT_EQ(om_DocFindByPath("Z:\\BOOKS\\A.FM"), a);
    EXPECT_EQ(om_BookFindByPath("z:\\books\\ALL.book"), book);
    // The last argument makes label matching case-sensitive, so "b.FM" finds b only when it is 0.
    EXPECT_EQ(om_DocFindByLabel("b.FM", 0, 0, 0), b);
    EXPECT_EQ(om_DocFindByLabel("b.FM", 0, 0, 1), 0u);
    EXPECT_EQ(om_DocFindByLabel("c.f", 0, 1, 1), c);
    // "Contains" folds case as the host's comparison does, accented capitals included.
    F_ObjHandleT accented = host::NewDocument("Z:\\B\u00dccher\\\u00dcber.fm");
    EXPECT_EQ(om_DocFindOpen("b\u00fccher\\\u00fcb", 1, 0), accented);
    EXPECT_EQ(om_DocFindByLabel("\u00fcBER", 0, 1, 0), accented);
    EXPECT_EQ(om_DocFindByLabel("\u00fcBER", 0, 1, 1), 0u);
    // Root-tag lookup folds case, so "chapa" finds the element def "ChapA" that SetUp appended to
    // a.
    EXPECT_EQ(om_DocFindByRootTag("chapa", 0), a);
    EXPECT_EQ(om_ObjectIdFromText(doc, std::to_string(p1)), p1);
    // "12" is not the id of any object in doc, so it yields 0.
    EXPECT_EQ(om_ObjectIdFromText(doc, "12"), 0u);
    // Passing over a document: the text names the next one it fits; its id names nothing.
    F_ObjHandleT sameName = host::NewDocument("Z:\\other\\b.fm");
    const auto skipB = [&](F_ObjHandleT id) { return id == b; };
    // Text skips over b and goes on to the next document it fits, here the second b.fm in another
    // folder.
    EXPECT_EQ(qv_DocFindOpenExcept("b.fm", 0, 0, skipB), sameName);
    // The id text names b alone, and since b is skipped the result is 0, with no fallback to
    // matching the text as a path.
    EXPECT_EQ(qv_DocFindOpenExcept(std::to_string(b), 0, 0, skipB), 0u);
    EXPECT_EQ(qv_DocFindOpenExcept("z:/books/a.fm", 0, 0, skipB), a);
    // Once closed, its id names nothing (nor does the text fall back on a path).
    F_ApiClose(b, 1);
    EXPECT_EQ(om_DocFindOpen(std::to_string(b), 0, 1), 0u);
}

TEST_F(Books, ComponentsResolveToOpenDocuments) {
    // The second argument is either a component handle or an index; a handle of 0 means the first
    // component and resolves to a.
    EXPECT_EQ(om_BookComponentDoc(book, 0, 0, 0, 0, 0, 0, nullptr), a);  // index 0: the first component
    F_ObjHandleT rootOut = 0;
    EXPECT_EQ(om_BookComponentDoc(book, cb, 0, 0, 0, 0, 0, &rootOut), b);  // path written otherwise
    EXPECT_EQ(rootOut, F_ApiGetId(0, b, FP_FirstFlowInDoc));               // b has no elements
    EXPECT_EQ(om_BookComponentDoc(book, 0, F_ApiGetId(book, cc, FP_ComponentElement), 0, 0, 0, 0, nullptr), c);
    // Index 2 counts in walk order from ca (0) through part (1) to cb (2), and cb's document is b.
    EXPECT_EQ(om_BookComponentDoc(book, 2, 0, 0, 0, 0, 0, nullptr), b);  // two steps in book order
    EXPECT_EQ(om_BookOfDoc(c), book);
    EXPECT_EQ(om_BookOfDoc(doc), 0u);
    EXPECT_EQ(om_BookComponentOfDoc(0, c, ""), cc);
    F_ObjHandleT bookOut = 0;
    // a's book component element is found through the book that holds a, and that book is written
    // to bookOut.
    EXPECT_EQ(om_DocBookComponentElement(a, "", &bookOut), F_ApiGetId(book, ca, FP_ComponentElement));
    EXPECT_EQ(bookOut, book);
    // All three documents are open, including the invisible c, so the book reports all of its
    // components open.
    EXPECT_EQ(om_BookAllComponentsOpen(book), 1);
    EXPECT_EQ(om_BookFirstComponentDoc(book, 0, 0), a);
    EXPECT_EQ(om_BookNextComponentDoc(book, a, 0, 0, 0), b);
    // c is the last document, so the wrap flag sends the next step back to a; without wrapping the
    // result is 0.
    EXPECT_EQ(om_BookNextComponentDoc(book, c, 0, 1, 0), a);  // wraps to the first
    EXPECT_EQ(om_BookNextComponentDoc(book, c, 0, 0, 0), 0u);
    // Only the three document components carry paths; the folder and the group add none.
    EXPECT_EQ(om_BookComponentPaths(book).size(), 3u);
    EXPECT_EQ(om_BookCountComponents(book), 3);
    F_ApiClose(b, 1);
    EXPECT_EQ(om_BookAllComponentsOpen(book), 0);
    // With b closed and skipping off, the step from a stops at b and gives 0 instead of jumping to
    // c.
    EXPECT_EQ(om_BookNextComponentDoc(book, a, 0, 0, 0), 0u);  // b is closed, no skipping
    EXPECT_EQ(om_BookNextComponentDoc(book, a, 0, 0, 1), c);   // skipping closed ones
}

TEST_F(Books, BookElementsCrossIntoComponentDocuments) {
    // The book has an element tree of its own, and its highest-level element takes the root name
    // that was passed to NewBook.
    F_ObjHandleT bookRoot = om_ElementHighestLevel(book, "", 0);
    ASSERT_NE(bookRoot, 0u);
    EXPECT_EQ(HostGetString(book, F_ApiGetId(book, bookRoot, FP_ElementDef), FP_Name), "Book");
    F_ObjHandleT chapterElem = F_ApiGetId(book, ca, FP_ComponentElement);
    EXPECT_EQ(F_ApiGetId(book, chapterElem, FP_BookComponent), ca);
    EXPECT_EQ(F_ApiGetId(book, bookRoot, FP_FirstChildElement), chapterElem);
    F_ObjHandleT docOut = 0;
    // Stepping into a chapter element crosses into the component's document, returning a's
    // highest-level element and writing a to docOut.
    EXPECT_EQ(om_ElementFirstChildAcross(book, chapterElem, &docOut), om_ElementHighestLevel(a, "", 0));
    EXPECT_EQ(docOut, a);
    F_ObjHandleT bookOut = 0;
    // Going the other way, the parent of a's highest-level element is the book's chapter element,
    // and the book is written to bookOut.
    EXPECT_EQ(om_ElementParentAcross(a, om_ElementHighestLevel(a, "", 0), &bookOut), chapterElem);
    EXPECT_EQ(bookOut, book);
}

TEST_F(Books, BookFilesRoundTripAndBadFilesAreRefused) {
    // The folder name carries the process id so that test runs in parallel do not share files.
    std::string dir = (std::filesystem::temp_directory_path() / ("qv_books_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    // The host takes Windows-style paths, so every path handed to it goes through WindowsPath,
    // while local file writes use dir.
    std::string wdir = host::WindowsPath(dir);
    std::string path = wdir + "\\saved.book";
    F_PropValsT params = F_ApiGetSaveDefaultParams();
    // F_ApiSave returns the handle it saved, which is the same book handle here.
    EXPECT_EQ(F_ApiSave(book, path.c_str(), &params, nullptr), book);
    F_ApiDeallocatePropVals(&params);
    F_ApiClose(book, 1);
    EXPECT_EQ(om_BookIsOpen(book), 0);
    F_PropValsT open = F_ApiGetOpenDefaultParams();
    F_ObjHandleT again = F_ApiOpen(path.c_str(), &open, nullptr);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(F_OBJ_KIND(again), FO_Book);
    std::vector<std::string> paths = om_BookComponentPaths(again);
    // Component paths survive the round trip exactly as they were written, case and slashes
    // included.
    EXPECT_EQ(paths, (std::vector<std::string>{"Z:\\books\\a.fm", "z:/BOOKS/b.fm", "Z:\\books\\c.fm"}));
    // The walk cursor is reset again because the reopened book is a new handle.
    om_BookWalkReset(1);
    // The folder and the group are saved and read back too, so the full walk still finds 5
    // components.
    EXPECT_EQ(om_BookWalkCount(again, -1), 5);
    // Relative component paths are taken from the book's folder; a broken book is refused.
    std::ofstream(dir + "/rel.book") << "<qvbook root=\"B\"><component type=\"512\" path=\"x.fm\"/></qvbook>";
    F_ObjHandleT rel = F_ApiOpen((wdir + "\\rel.book").c_str(), &open, nullptr);
    ASSERT_NE(rel, 0u);
    // The relative "x.fm" is joined to the Windows form of the book's own folder.
    EXPECT_EQ(om_BookComponentPaths(rel), std::vector<std::string>{wdir + "\\x.fm"});
    std::ofstream(dir + "/bad.book") << "<qvbook><component type=\"7\"/></qvbook>";
    FA_errno = 0;
    // Opening this file fails: F_ApiOpen returns 0 and sets FA_errno.
    EXPECT_EQ(F_ApiOpen((wdir + "\\bad.book").c_str(), &open, nullptr), 0u);
    EXPECT_NE(FA_errno, 0);
    F_ApiDeallocatePropVals(&open);
    // remove_all cleans up the saved, relative and broken books together.
    std::filesystem::remove_all(dir);
}

TEST_F(Books, ConditionRemovalEmptiesEveryRunAndRow) {
    F_ObjHandleT draft = F_ApiNewNamedObject(doc, FO_CondFmt, "Draft");
    // The Draft condition is put on the whole text of the highest-level element, so every text run
    // in doc starts out tagged.
    SetConditions(doc, F_ApiGetTextRange(doc, root, FP_TextRange), {static_cast<IntT>(draft)});
    // The table goes in s2, right before the empty element.
    F_ElementLocT place{s2, empty, 0};
    F_TextLocT at = F_ApiElementLocToTextLoc(doc, &place);
    F_ObjHandleT tbl = F_ApiNewTable(doc, "F", 1, 1, 0, 0, &at);
    F_ObjHandleT row = F_ApiGetId(doc, tbl, FP_FirstRowInTbl);
    F_IntsT tags = host::NewInts({static_cast<IntT>(draft)});
    // The row's conditions are set on the row object itself, apart from any text, so the flow pass
    // has to clear rows as well as text runs.
    F_ApiSetInts(doc, row, FP_InCond, &tags);
    F_ApiFreeIntList(&tags);
    // The last argument is 1 here, as in every condition-removal call in these tests.
    om_FlowRemoveConditions(doc, F_ApiGetId(0, doc, FP_MainFlowInDoc), 1);
    F_IntsT rowTags = F_ApiGetInts(doc, row, FP_InCond);
    EXPECT_EQ(rowTags.len, 0u);
    F_ApiFreeIntList(&rowTags);
    // Each listed element's text begins in a different run, so checking its first location covers
    // every run.
    for (F_ObjHandleT e : {p1, b, nested, title}) {
        F_TextRangeT r = F_ApiGetTextRange(doc, e, FP_TextRange);
        F_PropValT v = F_ApiGetTextPropVal(doc, &r.beg, FP_InCond);
        EXPECT_EQ(v.propVal.isval.len, 0u);
        // The condition list that F_ApiGetTextPropVal returns is freed after each check.
        F_ApiFreeIntList(&v.propVal.isval);
    }
}

TEST_F(Books, ConditionRemovalOfAnElementStaysInsideItsSubtree) {
    F_ObjHandleT draft = F_ApiNewNamedObject(doc, FO_CondFmt, "Draft");
    SetConditions(doc, F_ApiGetTextRange(doc, root, FP_TextRange), {static_cast<IntT>(draft)});
    // tagsOf returns the number of conditions at the start of an element's text and frees the list
    // it read.
    auto tagsOf = [&](F_ObjHandleT e) {
        F_TextRangeT r = F_ApiGetTextRange(doc, e, FP_TextRange);
        F_PropValT v = F_ApiGetTextPropVal(doc, &r.beg, FP_InCond);
        UIntT n = v.propVal.isval.len;
        F_ApiFreeIntList(&v.propVal.isval);
        return n;
    };
    // A text node without children but with siblings after it, then an element with a subtree.
    om_ElementTreeRemoveConditions(doc, tab, 1);
    EXPECT_EQ(tagsOf(tab), 0u);
    for (F_ObjHandleT e : {tcd, tef, p2, title}) EXPECT_EQ(tagsOf(e), 1u) << e;
    // Clearing p1 reaches its whole subtree, tcd inside b and tef, but leaves p2, its nested
    // paragraph and the title tagged.
    om_ElementTreeRemoveConditions(doc, p1, 1);
    for (F_ObjHandleT e : {tcd, tef}) EXPECT_EQ(tagsOf(e), 0u) << e;
    for (F_ObjHandleT e : {p2, nested, title}) EXPECT_EQ(tagsOf(e), 1u) << e;
}

TEST_F(Books, BookConditionPassSkipsClosedDocumentsAndStopsOnAConfirmedEsc) {
    F_ObjHandleT draft = F_ApiNewNamedObject(a, FO_CondFmt, "Draft");
    F_ObjHandleT chapter = om_ElementHighestLevel(a, "", 0);
    // The chapter needs some text for a condition to sit on.
    host::AppendText(a, chapter, "text");
    F_TextRangeT r = F_ApiGetTextRange(a, chapter, FP_TextRange);
    SetConditions(a, r, {static_cast<IntT>(draft)});
    auto tagsAtStart = [&] {
        F_PropValT v = F_ApiGetTextPropVal(a, &r.beg, FP_InCond);
        UIntT n = v.propVal.isval.len;
        F_ApiFreeIntList(&v.propVal.isval);
        return n;
    };
    // Esc during the first document's pass, confirmed: nothing is changed, the run says so.
    host::ResetClients();
    // The plug-in is loaded in process as a client, so the pass can show its status box.
    host::LoadClientInProcess(ClientInit, "");
    host::ResetUser();
    // Esc is reported on the first poll, and the queued "yes" answers the alert that asks to
    // confirm cancelling.
    host::EscOnPoll(1);
    host::UserAnswer yes;
    yes.kind = "alert";
    yes.value = "yes";
    host::QueueAnswer(yes);
    host::ClearTranscript();
    // The pass returns 0 even when cancelled; the condition still present at a's start shows that
    // nothing was changed.
    EXPECT_EQ(om_BookRemoveConditions(book, 0, 1), 0);
    EXPECT_EQ(tagsAtStart(), 1u);
    bool told = false;
    // The transcript is searched for the cancel message, since the return value alone does not
    // show the cancel.
    for (const std::string &l : host::TranscriptLines())
        if (l.find("Operation cancelled.") != std::string::npos) told = true;
    EXPECT_TRUE(told);
    // Without Esc: the open chapters are cleared, a closed one stays closed.
    host::ResetUser();
    // b is closed before the second pass so the test can check that the pass does not reopen it.
    F_ApiClose(b, 1);
    EXPECT_EQ(om_BookRemoveConditions(book, 0, 1), 0);
    EXPECT_EQ(tagsAtStart(), 0u);
    // No document with b's path is open afterwards, so the pass skipped b and did not open it.
    EXPECT_EQ(om_DocFindByPath("Z:\\books\\b.fm"), 0u);
    om_DlgCloseStatus();
    // Closing the status box and resetting the clients keeps the plug-in out of later tests.
    host::ResetClients();
}

TEST_F(Books, HostWideOperations) {
    // Activating the invisible c returns c and puts it on screen.
    EXPECT_EQ(om_DocActivate(c), c);
    EXPECT_EQ(F_ApiGetInt(0, c, FP_IsOnScreen), 1);
    F_ApiSetId(0, 0, FP_ActiveBook, book);
    EXPECT_EQ(om_BookActive(), book);
    om_DocBringToFront(book, 1);
    EXPECT_EQ(F_ApiGetInt(0, book, FP_IsInFront), 1);
    // Giving b the label "Structure View" is enough for it to be treated as a structure view.
    F_ApiSetString(0, b, FP_Label, "Structure View");
    EXPECT_EQ(om_DocIsStructureView(b), 1);
    EXPECT_EQ(om_DocFindStructureView(), b);
    F_ApiSetInt(0, a, FP_ScreenX, 17);
    // Refreshing a's window keeps the screen position set just before and leaves the document on
    // screen.
    om_DocRefreshWindow(a);
    EXPECT_EQ(F_ApiGetInt(0, a, FP_ScreenX), 17);
    EXPECT_EQ(F_ApiGetInt(0, a, FP_IsOnScreen), 1);
}

}  // namespace
