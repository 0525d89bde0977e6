// Host document utilities: settings kept as attributes, row positions, the cancel poll, colour
// names, graphic selection, window placement, paragraph format re-application and flag 722,
// graphic and cross-reference path clean-ups, condition display, XMP metadata, book update and
// the settings merge of a previous installation; also the fixed program starter.
#include "periphery_fixture.h"

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "doc_services.h"
#include "docfile_api.h"
#include "safe_save.h"
#include "lib/host/docio.h"
#include "lib/host/documents.h"
#include "lib/host/pgftext.h"
#include "lib/host/settings_doc.h"
#include "lib/host/tables.h"
#include "lib/host/cancel.h"
#include "lib/host/graphics.h"
#include "lib/host/format_catalogs.h"
#include "lib/host/pgf_format.h"
#include "lib/host/file_references.h"
#include "lib/host/xmp.h"
#include "lib/host/book_update.h"
#include "lib/host/hostui.h"
#include "lib/host/system_services.h"
#include "lib/host/tablesel.h"
#include "lib/strings/heapstr.h"

namespace {

// Returns a reference to the host's record of the last book update. Each entry pairs an update
// parameter with the value it was set to, and the book test copies it after each call.
std::vector<std::pair<IntT, IntT>> &UpdateParams() { return host::LastUpdateBookParams(); }

// Fixture helpers on top of PeripheryDoc. Settings builds the settings element that the read and
// write test works on, and Path reads back an inset's file path.
class DocUtils : public PeripheryDoc {
  protected:
    // A settings element <Setting Mode="..." Count="..." Name="..."> in the main flow.
    F_ObjHandleT Settings() {
        F_ObjHandleT def = host::AddElementDef(doc, "Setting");
        // Only "List" is defined as a strings attribute, so it can hold more than one value. The
        // other four hold a single string.
        for (const char *a : {"Mode", "Count", "Name", "Prompt", "List"}) {
            host::AttrDef ad;
            ad.name = a;
            ad.type = std::string(a) == "List" ? FV_AT_STRINGS : FV_AT_STRING;
            host::AddAttributeDef(def, ad);
        }
        // "Name" is deliberately left without a value so that reading it exercises the empty-value
        // case. "List" gets two values.
        F_ObjHandleT e = host::AppendElement(doc, root, def);
        host::SetAttribute(doc, e, "Mode", {"True"});
        host::SetAttribute(doc, e, "Count", {"12"});
        host::SetAttribute(doc, e, "Prompt", {"Once"});
        host::SetAttribute(doc, e, "List", {"a", "b"});
        return e;
    }
    // A null string from the API becomes "". The API string is freed on every call after it has
    // been copied into the std::string.
    std::string Path(F_ObjHandleT g) {
        StringT s = F_ApiGetString(doc, g, FP_InsetFile);
        std::string out = s ? s : "";
        F_ApiDeallocateString(&s);
        return out;
    }
};

// Each kind interprets the same stored text differently. "True" reads as flag 1, while "12" read
// as a flag gives 0. "Once" read as a prompt gives 2, and "True" read as a prompt gives 1.
TEST_F(DocUtils, SettingsReadAndWriteByKind) {
    Settings();
    std::string text;
    struct Read {
        const char *attr;
        IntT kind, result;
    } reads[] = {{"Mode", kSettingFlag, 1},     {"Count", kSettingNumber, 12}, {"Prompt", kSettingPrompt, 2},
                 {"Count", kSettingFlag, 0},    {"Mode", kSettingPrompt, 1}};
    // Each row gives the attribute, the kind it is read as and the return value expected for that
    // kind.
    for (const Read &r : reads) EXPECT_EQ(r.result, om_SettingsDocRead(doc, "Setting", r.attr, &text, r.kind)) << r.attr;
    // The text kind returns 1 for a found attribute and copies its stored string into text
    // unchanged.
    EXPECT_EQ(1, om_SettingsDocRead(doc, "Setting", "Count", &text, kSettingText));
    EXPECT_EQ("12", text);
    EXPECT_EQ(1, om_SettingsDocRead(doc, "Setting", "Name", &text, kSettingText));
    // An attribute with no value still returns 1 but leaves ErrorSentinel in text. A missing
    // element returns 0 and leaves the same sentinel, so callers must check the return value, not
    // only the text.
    EXPECT_EQ(ErrorSentinel, text);  // empty value
    EXPECT_EQ(0, om_SettingsDocRead(doc, "Missing", "Name", &text, kSettingText));
    EXPECT_EQ(ErrorSentinel, text);
    // The list kind returns the number of values and leaves them in SettingsDocValues, not in
    // text.
    EXPECT_EQ(2, om_SettingsDocRead(doc, "Setting", "List", &text, kSettingList));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), SettingsDocValues);

    struct Write {
        const char *attr;
        IntT value;
        const char *text;
        IntT kind;
        const char *stored;
    } writes[] = {{"Mode", 0, "", kSettingFlag, "False"},     {"Mode", 1, "", kSettingFlag, "True"},
                  {"Count", -3, "", kSettingNumber, "-3"},    {"Name", 0, "abc", kSettingText, "abc"},
                  {"Prompt", 2, "", kSettingPrompt, "Once"},  {"Prompt", 0, "", kSettingPrompt, "Never"},
                  {"Prompt", 7, "", kSettingPrompt, "Always"}};
    // Each write is read back as plain text to see the string actually stored. Flags store
    // "False"/"True", numbers store their decimal form (-3 gives "-3") and the text kind stores
    // the text argument. Prompt values 2, 0 and 7 store "Once", "Never" and "Always".
    for (const Write &w : writes) {
        om_SettingsDocWrite(doc, "Setting", w.attr, w.value, w.text, w.kind);
        EXPECT_EQ(1, om_SettingsDocRead(doc, "Setting", w.attr, &text, kSettingText));
        EXPECT_EQ(w.stored, text) << w.attr;
    }
    // The last write left "Always", which reads back as prompt 1, unlike the 2 that "Once" gave
    // earlier.
    EXPECT_EQ(1, om_SettingsDocRead(doc, "Setting", "Prompt", &text, kSettingPrompt));  // "Always"
}

// Five insets plus one rectangle. The rectangle is not an inset, so neither clean-up may count or
// touch it.
TEST_F(DocUtils, GraphicPathCleanUps) {
    F_ObjHandleT frame = Frame(10, 10);
    struct Case {
        const char *path, *lower, *png;
    } cases[] = {
        {"D:\\Pics\\Photo.TIFF", "d:\\pics\\photo.tiff", "D:\\Pics\\Photo.png"},
        {"D:\\Pics\\scan.tif", "d:\\pics\\scan.tif", "D:\\Pics\\scan.png"},
        {"D:/Mixed\\Case/A.Tif", "d:/mixed\\case/a.tif", "D:/Mixed\\Case/A.png"},
        {"Z:\\\xC3\x84rger.png", "z:\\\xC3\xA4rger.png", "Z:\\\xC3\x84rger.png"},
        {"already.png", "already.png", "already.png"},
    };
    std::vector<F_ObjHandleT> g;
    for (const Case &c : cases) {
        g.push_back(Graphic(FO_Inset, frame, 0, 0, 1, 1));
        F_ApiSetString(doc, g.back(), FP_InsetFile, c.path);
    }
    Graphic(FO_Rectangle, frame, 0, 0, 1, 1);
    // The three paths ending in .TIFF, .tif and .Tif are counted. Only the extension is replaced;
    // the directory and base name keep their case. The two paths already ending in .png are not
    // counted.
    EXPECT_EQ(3, om_GraphicPathsTiffToPng(doc));
    for (size_t i = 0; i < g.size(); ++i) EXPECT_EQ(cases[i].png, Path(g[i])) << i;
    // Original paths are restored so that lower-casing starts from mixed case rather than from the
    // png results.
    for (size_t i = 0; i < g.size(); ++i) F_ApiSetString(doc, g[i], FP_InsetFile, cases[i].path);
    // Four paths change. "already.png" is already lower case, so it is not counted. A null
    // document returns 0.
    EXPECT_EQ(4, om_GraphicPathsLowerCase(doc));
    for (size_t i = 0; i < g.size(); ++i) EXPECT_EQ(cases[i].lower, Path(g[i])) << i;
    EXPECT_EQ(0, om_GraphicPathsLowerCase(0));
}

// One cross-reference gets a source file and the other keeps none, so only one is counted. The
// drive letter "C:" keeps its case while the rest of the path is lowered.
TEST_F(DocUtils, CrossReferenceFilesLowerCaseKeepTheDriveLetter) {
    F_ObjHandleT def = host::AddElementDef(doc, "XRef", FV_FO_XREF);
    F_ObjHandleT local = F_ApiGetId(doc, host::AppendElement(doc, Para("a "), def), FP_Object);
    F_ObjHandleT other = F_ApiGetId(doc, host::AppendElement(doc, Para("b "), def), FP_Object);
    F_ApiSetString(doc, other, FP_XRefFile, "C:\\Books\\Chapter1.FM");
    // Queues the answer for the dialog that the clean-up shows. The Shown check below expects the
    // lowered path twice, separated by a newline.
    Answer("ok");
    EXPECT_EQ(1, om_XRefSourceFilesLowerCase(doc));
    StringT file = F_ApiGetString(doc, other, FP_XRefFile);
    EXPECT_STREQ("C:\\books\\chapter1.fm", file);
    F_ApiDeallocateString(&file);
    StringT none = F_ApiGetString(doc, local, FP_XRefFile);
    EXPECT_STREQ("", none);
    F_ApiDeallocateString(&none);
    EXPECT_TRUE(Shown("C:\\books\\chapter1.fm\nC:\\books\\chapter1.fm"));
}

// F_ApiNewTable here gives one heading row, three body rows and one footing row, as the row count
// check confirms.
TEST_F(DocUtils, RowPositionsByType) {
    F_ObjHandleT p = Para("t");
    F_ElementLocT loc{p, 0, FV_OBJ_END_OFFSET};
    F_TextLocT at = F_ApiElementLocToTextLoc(doc, &loc);
    F_ObjHandleT table = F_ApiNewTable(doc, "Plain", 1, 3, 1, 1, &at);
    std::vector<F_ObjHandleT> rows;
    for (F_ObjHandleT r = F_ApiGetId(doc, table, FP_FirstRowInTbl); r; r = F_ApiGetId(doc, r, FP_NextRowInTbl))
        rows.push_back(r);
    ASSERT_EQ(5u, rows.size());  // heading, three body rows, footing
    // The results fit type 0 as heading, 1 as body, 2 as footing and -1 as any type. rows[2] is
    // body row 2 and table row 3, and it is not a footing, so type 2 gives 0. A null row gives 0.
    EXPECT_EQ(1, om_TableRowPositionOfType(doc, rows[0], 0));
    EXPECT_EQ(2, om_TableRowPositionOfType(doc, rows[2], 1));
    EXPECT_EQ(3, om_TableRowPositionOfType(doc, rows[2], -1));
    EXPECT_EQ(0, om_TableRowPositionOfType(doc, rows[2], 2));
    EXPECT_EQ(0, om_TableRowPositionOfType(doc, 0, -1));

    // Puts "Needle" into row 2, column 1 of the table.
    om_CellSetText(doc, table, 0, 2, 1, "Needle", 0);
    F_ObjHandleT row = 0;
    // Lower-case "needle" matches when the last argument is 0 and fails when it is 1, so 1 makes
    // the match case-sensitive. The found row is reported through the out-parameter.
    EXPECT_EQ(table, om_TableFindByCellText(doc, "needle", 0, "", 0, &row));
    EXPECT_EQ(rows[1], row);  // the second row counted from the heading
    EXPECT_EQ(0u, om_TableFindByCellText(doc, "needle", 0, "", 1, &row));
    // A table format name of "Other" does not match this "Plain" table, and column 2 holds no
    // match, so both searches return 0.
    EXPECT_EQ(0u, om_TableFindByCellText(doc, "Needle", 0, "Other", 1, &row));
    EXPECT_EQ(0u, om_TableFindByCellText(doc, "Needle", 2, "", 1, &row));
}

TEST_F(DocUtils, ColoursSelectionWindowConditionsAndMetadata) {
    host::AddNamed(doc, FO_Color, "Red");
    host::AddNamed(doc, FO_Color, "Blue");
    F_StringsT names{0, nullptr};
    // Names come back in creation order, so "Blue" is second. Asking for a non-colour kind such as
    // FO_CondFmt returns -1.
    EXPECT_EQ(2, om_DocColorNames(doc, FO_Color, &names));
    EXPECT_STREQ("Blue", names.val[1]);
    F_ApiDeallocateStrings(&names);
    EXPECT_EQ(-1, om_DocColorNames(doc, FO_CondFmt, &names));

    F_ObjHandleT frame = Frame(10, 10);
    F_ObjHandleT a = Graphic(FO_Rectangle, frame, 0, 0, 1, 1), b = Graphic(FO_Oval, frame, 0, 0, 1, 1);
    UIntT ids[] = {a, b};
    F_UIntsT list{2, ids};
    // Selects both graphics from an id list; a is reported as the first selected.
    om_GraphicsSelect(doc, &list);
    EXPECT_EQ(a, F_ApiGetId(0, doc, FP_FirstSelectedGraphicInDocAlt));
    // Deselecting returns the ids that were selected, in order. The caller owns the list and frees
    // it with F_ApiFreeIdList.
    F_UIntsT was = om_GraphicsDeselectAll(doc);
    ASSERT_EQ(2u, was.len);
    EXPECT_EQ(b, was.val[1]);
    F_ApiFreeIdList(&was);
    EXPECT_EQ(0u, F_ApiGetId(0, doc, FP_FirstSelectedGraphicInDoc));

    F_ApiSetInt(0, doc, FP_ScreenX, 10);
    F_ApiSetInt(0, doc, FP_ScreenH, 500);
    // X moves right by 20 (10 becomes 30) and the height shrinks by 20 (500 becomes 480). The
    // width ends at 620.
    om_WindowShift(doc, 20, 1);
    EXPECT_EQ(30, F_ApiGetInt(0, doc, FP_ScreenX));
    EXPECT_EQ(620, F_ApiGetInt(0, doc, FP_ScreenW));
    EXPECT_EQ(480, F_ApiGetInt(0, doc, FP_ScreenH));

    F_ObjHandleT draft = F_ApiNewNamedObject(doc, FO_CondFmt, "Draft");
    F_ApiSetInt(0, doc, FP_ShowAll, 1);
    // "Draft" is found and "Missing" is not, and the call returns 1. It turns ShowAll off and
    // hides Draft. A null document returns 0 and sets StatusCode to 200.
    EXPECT_EQ(1, om_CondShowHide(doc, {"Draft", "Missing"}, 2));
    EXPECT_EQ(0, F_ApiGetInt(0, doc, FP_ShowAll));
    EXPECT_EQ(0, F_ApiGetInt(doc, draft, FP_CondFmtIsShown));
    EXPECT_EQ(0, om_CondShowHide(0, {"Draft"}, 1));
    EXPECT_EQ(200, StatusCode);

    // The value is XML-escaped ("&" becomes "&amp;") and placed in a dc:title language alternative
    // inside a full xpacket wrapper.
    om_DocSetXmpField(doc, "title", "A & B");
    StringT xmp = F_ApiGetString(0, doc, FP_XmpPacket);
    std::string packet = xmp ? xmp : "";
    F_ApiDeallocateString(&xmp);
    EXPECT_EQ(0u, packet.find("<?xpacket begin="));
    EXPECT_NE(std::string::npos, packet.find("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">A &amp; B</rdf:li>"));
    EXPECT_NE(std::string::npos, packet.find("<?xpacket end=\"w\"?>"));
    EXPECT_NE(std::string::npos, XmpPacket("Copyright URL", "u").find("<xapRights:Marked>False</xapRights:Marked>"));
    std::string unknown = XmpPacket("Unknown", "value");
    EXPECT_NE(std::string::npos, unknown.find("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\"></rdf:li>"));
    EXPECT_EQ(std::string::npos, unknown.find("value"));
}

TEST_F(DocUtils, ParagraphFormatReappliedAndFlag722) {
    F_ObjHandleT p = Para("styled text");
    host::AddNamed(doc, FO_CharFmt, "Emphasis");
    F_ObjHandleT pgf = F_ApiGetId(0, doc, FP_FirstPgfInDoc);
    F_TextRangeT all{{pgf, 0}, {pgf, FV_OBJ_END_OFFSET}};
    F_PropValT tag{};
    tag.propIdent = FP_CharTag;
    tag.propVal.valType = FT_String;
    tag.propVal.sval = const_cast<StringT>("Emphasis");
    // Applies the Emphasis character tag to the whole paragraph, so any offset that has no tag
    // afterwards was cleared by the re-application.
    F_ApiSetTextPropVal(doc, &all, &tag);
    // Re-applies the paragraph format from offset 7 to the end (-1). In "styled text", offset 2
    // lies inside "styled" and keeps Emphasis, while offset 8 lies inside "text" and loses it.
    om_PgfReapplyFormat(doc, pgf, 7, -1);
    for (auto [offset, want] : {std::pair<IntT, const char *>{2, "Emphasis"}, {8, ""}}) {
        F_TextLocT at{pgf, offset};
        F_PropValT v = F_ApiGetTextPropVal(doc, &at, FP_CharTag);
        EXPECT_STREQ(want, v.propVal.sval) << offset;
        F_ApiDeallocateString(&v.propVal.sval);
    }
    // The first call sets FP_PgfFlag and returns 1. The second call finds it already set and
    // returns 0.
    EXPECT_EQ(1, om_PgfSetProperty722(doc, p));
    EXPECT_EQ(1, F_ApiGetInt(doc, pgf, FP_PgfFlag));
    EXPECT_EQ(0, om_PgfSetProperty722(doc, p));
}

TEST_F(DocUtils, BookUpdatesSetTheirParameters) {
    F_ObjHandleT book = host::NewBook("Z:\\t\\b.book", "Book");
    const IntT values[7] = {1, 2, 3, 4, 5, 6, 7};
    // Seven values map onto numbered update parameters. The first value goes to parameter 7, the
    // second to 12 and the seventh to 4. A null book returns 0.
    EXPECT_EQ(1, om_BookUpdate(book, values));
    std::vector<std::pair<IntT, IntT>> got = UpdateParams();
    // Returns -1 for a parameter the update did not set, which keeps it distinct from a parameter
    // explicitly set to 0.
    auto value = [&](IntT n) {
        for (auto [k, v] : got)
            if (k == n) return v;
        return -1;
    };
    EXPECT_EQ(1, value(7));
    EXPECT_EQ(2, value(12));
    EXPECT_EQ(7, value(4));
    EXPECT_EQ(0, om_BookUpdate(0, values));
    EXPECT_EQ(1, om_BookUpdateAll(book));
    got = UpdateParams();
    // Updating all sets parameters 6, 1 and 3 to 1 and explicitly sets the other nine to 0, since
    // an unset parameter would read as -1.
    for (IntT n : {6, 1, 3}) EXPECT_EQ(1, value(n)) << n;
    for (IntT n : {2, 5, 4, 7, 12, 8, 9, 10, 11}) EXPECT_EQ(0, value(n)) << n;
}

TEST_F(DocUtils, SettingsMergeOfAPreviousInstallation) {
    // Each settings file is a saved document holding a single element definition, so the checks
    // can tell which file's content survived.
    auto make = [&](const std::string &name, const std::string &def) {
        F_ObjHandleT d = NewDoc(Win(dir / name));
        host::AddElementDef(d, def);
        om_DocSave(d, Win(dir / name).c_str(), 0, 0, 0, 0);
        F_ApiClose(d, 1);
    };
    std::string oldPath = Win(dir / "old.fm"), newPath = Win(dir / "new.fm");
    // With neither file present there is nothing to install or merge, so the call returns 0.
    EXPECT_EQ(0u, om_SettingsMergeInstall(oldPath, newPath, "Quorvane", "2.0"));

    make("new.fm", "NewSetting");
    // With only a new file present, it becomes old.fm, new.fm is removed and the welcome message
    // for the version is shown.
    F_ObjHandleT first = om_SettingsMergeInstall(oldPath, newPath, "Quorvane", "2.0");
    ASSERT_NE(0u, first);
    EXPECT_TRUE(std::filesystem::exists(dir / "old.fm"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.fm"));
    EXPECT_TRUE(Shown("Welcome to Quorvane 2.0"));
    F_ApiClose(first, 1);

    make("new.fm", "LaterSetting");
    host::ClearTranscript();
    // With both files present, the merge announces itself and reports success. It removes new.fm,
    // and the result holds both the old and the new element definitions.
    F_ObjHandleT merged = om_SettingsMergeInstall(oldPath, newPath, "Quorvane", "2.1");
    ASSERT_NE(0u, merged);
    EXPECT_TRUE(Shown("Quorvane has detected that you have or have had the software installed before. Quorvane will now "
                      "attempt to merge your previous settings with the new version."));
    EXPECT_TRUE(Shown("The merge appears to have completed successfully."));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.fm"));
    EXPECT_NE(0u, F_ApiGetNamedObject(merged, FO_ElementDef, "NewSetting"));
    EXPECT_NE(0u, F_ApiGetNamedObject(merged, FO_ElementDef, "LaterSetting"));
    F_ApiClose(merged, 1);

    // A save that fails on the full disk keeps the new settings file: without an old one, and
    // when merging into one.
    std::filesystem::remove(dir / "old.fm");
    for (bool withOld : {false, true}) {
        if (withOld) make("old.fm", "OldSetting");
        make("new.fm", "FullDiskSetting");
        // Makes the next save fail at the write step with ENOSPC. The merge then returns 0 and
        // new.fm must survive. The failure is reset right after, so later saves are unaffected.
        host::safesave::FailNextForTest(host::safesave::Step::Write, ENOSPC);
        EXPECT_EQ(0u, om_SettingsMergeInstall(oldPath, newPath, "Quorvane", "2.2")) << withOld;
        host::safesave::FailNextForTest(host::safesave::Step::None, 0);
        EXPECT_TRUE(std::filesystem::exists(dir / "new.fm")) << withOld;
        EXPECT_EQ(std::filesystem::exists(dir / "old.fm"), withOld);
        // Closes every document still open under either path, so the next loop pass starts without
        // any.
        for (F_ObjHandleT d; (d = om_DocFindByPath(oldPath)) != 0 || (d = om_DocFindByPath(newPath)) != 0;)
            F_ApiClose(d, 1);
    }
}

// Old and new settings paths that name one file, however: the merge is saved to it and the file
// is kept (it is the file just saved, not a new one to be removed).
TEST_F(DocUtils, SettingsMergeIntoItsOwnFileKeepsIt) {
    // Five spellings of one file: the exact name, upper case, a sub\.. detour, a symbolic link and
    // a hard link. Every one must be treated as the old file itself.
    std::filesystem::create_directories(dir / "sub");
    const std::string oldPath = Win(dir / "settings.fm");
    const std::string names[] = {"settings.fm", "SETTINGS.FM", "sub\\..\\settings.fm", "symbolic.fm", "hard.fm"};
    // Open documents are recorded up front so that each pass closes only the ones it opened.
    const std::vector<F_ObjHandleT> before = host::TheSession().openDocs;
    for (const std::string &name : names) {
        // Recreates the file and both links on each pass, because the previous merge may have
        // replaced settings.fm and create_symlink and create_hard_link fail on existing names.
        std::filesystem::remove(dir / "settings.fm");
        F_ObjHandleT d = NewDoc(oldPath);
        host::AddElementDef(d, "Setting");
        ASSERT_NE(0u, om_DocSave(d, oldPath.c_str(), 0, 0, 0, 0));
        F_ApiClose(d, 1);
        std::filesystem::remove(dir / "symbolic.fm");
        std::filesystem::remove(dir / "hard.fm");
        std::filesystem::create_symlink("settings.fm", dir / "symbolic.fm");
        std::filesystem::create_hard_link(dir / "settings.fm", dir / "hard.fm");

        F_ObjHandleT merged = om_SettingsMergeInstall(oldPath, Win(dir) + "\\" + name, "Quorvane", "2.0");
        EXPECT_NE(0u, merged) << name;
        EXPECT_TRUE(std::filesystem::exists(dir / "settings.fm")) << name;
        // Rereading from disk confirms the saved file still holds the "Setting" definition.
        F_ObjHandleT reread = host::OpenDocumentFile(oldPath, false, true);
        EXPECT_NE(0u, reread) << name;
        if (reread) {
            EXPECT_NE(0u, F_ApiGetNamedObject(reread, FO_ElementDef, "Setting")) << name;
        }
        // Iterates over a copy, since closing a document changes the session's open list.
        for (F_ObjHandleT open : std::vector<F_ObjHandleT>(host::TheSession().openDocs))
            if (std::find(before.begin(), before.end(), open) == before.end()) F_ApiClose(open, 1);
    }
}

TEST_F(DocUtils, PollCancelAskConfirmsOnlyWithTheFlag) {
    // Without a pending Esc nothing is cancelled. After Esc, flag 0 cancels without asking. Flag 1
    // asks first, and "no" returns 0 while "yes" returns 1. CancelFlag is back to 0 afterwards.
    EXPECT_EQ(0, om_PollCancelAsk(1));
    host::PressEsc();
    EXPECT_EQ(1, om_PollCancelAsk(0));
    host::PressEsc();
    Answer("no");
    EXPECT_EQ(0, om_PollCancelAsk(1));
    host::PressEsc();
    Answer("yes");
    EXPECT_EQ(1, om_PollCancelAsk(1));
    EXPECT_EQ(0, CancelFlag);
}

TEST_F(DocUtils, FixedProgramsStartThroughTheLauncherOrFail) {
    std::vector<std::string> started;
    // The launcher is replaced by a recorder that returns 0, so nothing is really started and the
    // program path can be checked.
    qv::sys::SetLauncher([&](const std::string &program, const std::vector<std::string> &) {
        started.push_back(program);
        return 0;
    });
    std::filesystem::create_directories(dir / "c" / "WINDOWS" / "system32");
    // Maps drive C to the test directory so the fixed program's Windows path resolves inside it.
    host::MapDrive('C', dir / "c");
    EXPECT_EQ(0, om_ShellOpenFixedProgram(1, "pic.png"));  // absent
    std::string paint = (dir / "c" / "WINDOWS" / "system32" / "mspaint.exe").string();
    { std::ofstream(paint) << "#!/bin/sh\n"; }
    std::filesystem::permissions(paint, std::filesystem::perms::owner_all);
    // Once an executable exists at system32\mspaint.exe, program 1 succeeds and the launcher gets
    // that full path. Programs 4 and 5 return 0.
    EXPECT_EQ(1, om_ShellOpenFixedProgram(1, "pic.png"));
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ(paint, started[0]);
    EXPECT_EQ(0, om_ShellOpenFixedProgram(4, ""));
    EXPECT_EQ(0, om_ShellOpenFixedProgram(5, ""));
    // Restores the drive mapping and the default launcher so later tests are not affected.
    host::MapDrive('C', "");
    qv::sys::SetLauncher(nullptr);
}

}  // namespace

namespace {

// A 3 x 3 body table after a paragraph; cell texts "r<row>c<column>".
class TableSelection : public PeripheryDoc {
  protected:
    void SetUp() override {
        PeripheryDoc::SetUp();
        F_ObjHandleT p = Para("before");
        F_ElementLocT loc{p, 0, FV_OBJ_END_OFFSET};
        F_TextLocT at = F_ApiElementLocToTextLoc(doc, &loc);
        // Three columns and three body rows with no heading or footing. The cells are addressed
        // from 1 when filling text, while Cell below counts from 0.
        table = F_ApiNewTable(doc, "Grid", 3, 3, 0, 0, &at);
        for (IntT r = 1; r <= 3; ++r)
            for (IntT c = 1; c <= 3; ++c)
                om_CellSetText(doc, table, 0, r, c, ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str(), 0);
        for (F_ObjHandleT r = F_ApiGetId(doc, table, FP_FirstRowInTbl); r; r = F_ApiGetId(doc, r, FP_NextRowInTbl)) rows.push_back(r);
    }
    // Zero-based position: Cell(1, 2) is the cell holding "r2c3".
    F_ObjHandleT Cell(int row, int column) {
        F_ObjHandleT c = F_ApiGetId(doc, rows[row], FP_FirstCellInRow);
        for (int i = 0; i < column; ++i) c = F_ApiGetId(doc, c, FP_NextCellInRow);
        return c;
    }
    F_ObjHandleT ElementOf(F_ObjHandleT obj) { return F_ApiGetId(doc, obj, FP_Element); }
    // Copies the ids and frees the API list so tests can compare plain vectors.
    std::vector<UIntT> Ids(F_UIntsT list) {
        std::vector<UIntT> out(list.val, list.val + list.len);
        F_ApiFreeIdList(&list);
        return out;
    }
    F_ObjHandleT table = 0;
    std::vector<F_ObjHandleT> rows;
};

TEST_F(TableSelection, TheCellOfTheTextSelection) {
    F_ObjHandleT pgf = F_ApiGetId(doc, Cell(1, 2), FP_FirstPgf);
    // An insertion point inside the cell's text, not a cell selection.
    F_TextRangeT in{{pgf, 1}, {pgf, 1}};
    F_ApiSetTextRange(0, doc, FP_TextSelection, &in);
    // With the second argument 1, the text selection counts. "'", "&" and "$" give the cell, its
    // row and its table. With 0, only selected cells count, so the same selection gives 0.
    EXPECT_EQ(Cell(1, 2), om_TableSelectionPart(doc, 1, "'"));
    EXPECT_EQ(rows[1], om_TableSelectionPart(doc, 1, "&"));
    EXPECT_EQ(table, om_TableSelectionPart(doc, 1, "$"));
    EXPECT_EQ(0u, om_TableSelectionPart(doc, 0, "$"));  // no cells selected
    IntT count = 0;
    // The third argument 1 lets the insertion point's cell count as selected, and the count
    // out-parameter reports 1.
    EXPECT_EQ((std::vector<UIntT>{Cell(1, 2)}), Ids(om_SelectedTableCells(doc, 0, 1, &count)));
    EXPECT_EQ(1, count);
    EXPECT_EQ(table, om_TablesInSelection(doc, nullptr, 1));
    EXPECT_EQ(0u, om_TablesInSelection(doc, nullptr, 0));
    F_TextRangeT outside{{F_ApiGetId(0, doc, FP_FirstPgfInDoc), 0}, {F_ApiGetId(0, doc, FP_FirstPgfInDoc), 0}};
    F_ApiSetTextRange(0, doc, FP_TextSelection, &outside);
    // An insertion point in the paragraph before the table yields no cell.
    EXPECT_EQ(0u, om_TableSelectionPart(doc, 1, "'"));
}

TEST_F(TableSelection, SelectedCellsRowByRowAndTheirColumns) {
    // Cells 1-2 of the second row.
    F_ElementRangeT cells{{ElementOf(rows[1]), ElementOf(Cell(1, 1)), 0}, {ElementOf(rows[1]), 0, 0}};
    // The range runs from Cell(1, 1) to the end of the row. FP_LeftColNum and FP_RightColNum
    // report zero-based 1 and 2, while om_TableSelectedColumns returns them one-based as 2 and 3.
    F_ApiSetElementRange(0, doc, FP_ElementSelection, &cells);
    EXPECT_EQ(table, F_ApiGetId(0, doc, FP_SelectedTbl));
    EXPECT_EQ(1, F_ApiGetInt(doc, table, FP_LeftColNum));
    EXPECT_EQ(2, F_ApiGetInt(doc, table, FP_RightColNum));
    EXPECT_EQ(Cell(1, 1), om_TableSelectionPart(doc, 0, "'"));
    EXPECT_EQ((std::vector<UIntT>{Cell(1, 1), Cell(1, 2)}), Ids(om_SelectedTableCells(doc, 0, 0, nullptr)));
    EXPECT_EQ((std::vector<UIntT>{2, 3}), Ids(om_TableSelectedColumns(doc, 0, 0, nullptr)));
    // Whole rows 1 and 2: every column, row by row; the column list stops at the first repeat.
    F_ObjHandleT body = F_ApiGetId(doc, ElementOf(rows[0]), FP_ParentElement);
    // Selecting rows[0] up to rows[2] covers rows 1 and 2, with rows[1] as the bottom row. Cells
    // come back row by row, and each column number appears only once.
    F_ElementRangeT whole{{body, ElementOf(rows[0]), 0}, {body, ElementOf(rows[2]), 0}};
    F_ApiSetElementRange(0, doc, FP_ElementSelection, &whole);
    EXPECT_EQ(rows[1], F_ApiGetId(doc, table, FP_BottomRowSelection));
    EXPECT_EQ((std::vector<UIntT>{Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(1, 0), Cell(1, 1), Cell(1, 2)}),
              Ids(om_SelectedTableCells(doc, 0, 0, nullptr)));
    EXPECT_EQ((std::vector<UIntT>{1, 2, 3}), Ids(om_TableSelectedColumns(doc, 0, 0, nullptr)));
    F_StringsT names{0, nullptr};
    host::AddNamed(doc, FO_TblFmt, "Grid");
    host::AddNamed(doc, FO_XRefFmt, "Page");
    // Only table formats are listed, so the cross-reference format is left out. No paragraph
    // formats exist, so that call returns 0, and the list is freed even then.
    EXPECT_EQ(1, om_DocFormatNames(doc, FO_TblFmt, &names));
    EXPECT_STREQ("Grid", names.val[0]);
    F_ApiDeallocateStrings(&names);
    EXPECT_EQ(0, om_DocFormatNames(doc, FO_PgfFmt, &names));
    F_ApiDeallocateStrings(&names);
}

}  // namespace
