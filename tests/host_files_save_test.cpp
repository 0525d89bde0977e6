// Saving never loses or damages a file: a failure at any step of the write keeps the old file and
// names its cause; a save in place keeps the mode, symbolic and hard links and refuses a
// read-only file; a save writes only the files the document owns; what an XML save writes opens
// again; books are saved the same way and keep their component paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include <iconv.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "book_model.h"
#include "docfile_api.h"
#include "docfile_xml.h"
#include "fdk.h"
#include "model.h"
#include "safe_save.h"
#include "user_actions.h"
#include "support/host_files_dump.h"
#include "support/host_files_fixture.h"

namespace fs = std::filesystem;
using namespace host;
using safesave::Step;

namespace {

class HostFilesSave : public HostFilesFixture {
  protected:
    HostFilesSave() : HostFilesFixture("qv_files_save_") {}
    void TearDown() override {
        safesave::FailNextForTest(Step::None, 0);
        HostFilesFixture::TearDown();
    }
    fs::path Write(const std::string &name, const std::string &content, fs::perms mode = fs::perms(0644)) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        if (fs::exists(p)) fs::permissions(p, fs::perms(0644));
        std::ofstream(p, std::ios::binary) << content;
        fs::permissions(p, mode);
        return p;
    }
    static std::string Read(const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static unsigned Mode(const fs::path &p) {
        struct stat st {};
        return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // The files of a folder, temporary ones included.
    std::vector<std::string> Listing(const fs::path &folder) {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Whether a save's temporary file lies in the folder.
    bool AnyTemporary(const fs::path &folder) {
        for (const std::string &name : Listing(folder))
            if (name.find(".qvsave~") != std::string::npos) return true;
        return false;
    }
    // The first text node of the n-th element of that tag (document order).
    static Element *TextIn(F_ObjHandleT doc, const std::string &tag, int n) {
        Flow *flow = FlowOf(MainFlow(doc));
        std::vector<F_ObjHandleT> found;
        std::function<void(F_ObjHandleT)> walk = [&](F_ObjHandleT id) {
            Element *e = Elem(id);
            if (e && e->def && Def(e->def)->name == tag) found.push_back(id);
            for (F_ObjHandleT c = e ? e->first : 0; c; c = Elem(c)->next) walk(c);
        };
        if (flow) walk(flow->root);
        if (n >= static_cast<int>(found.size())) return nullptr;
        Element *e = Elem(found[static_cast<size_t>(n)]);
        return e->first && !Elem(e->first)->def ? Elem(e->first) : nullptr;
    }
};

const char kSmallXml[] = "<doc><p>one</p><p>two</p></doc>\n";

// A failure at any step of writing leaves the old file byte for byte, no temporary file, and the
// cause in words (never an error number), in both formats the host writes.
TEST_F(HostFilesSave, AFailedStepKeepsTheOldFileAndNamesTheCause) {
    struct Case {
        Step step;
        IntT format;
        const char *name;
    } cases[] = {
        {Step::Write, FV_SaveFmtXml, "x.xml"},  {Step::Flush, FV_SaveFmtXml, "x.xml"},
        {Step::Sync, FV_SaveFmtXml, "x.xml"},   {Step::Close, FV_SaveFmtXml, "x.xml"},
        {Step::Rename, FV_SaveFmtXml, "x.xml"}, {Step::Close, FV_SaveFmtBinary, "x.fm"},
        {Step::Flush, FV_SaveFmtBinary, "x.fm"}, {Step::Close, FV_SaveFmtText, "x.txt"},
    };
    fs::path source = Write("source.xml", kSmallXml);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(static_cast<int>(c.step)));
        fs::remove_all(dir / "out");
        fs::path target = Write("out/" + std::string(c.name), "old content\n");
        F_ObjHandleT doc = Open(source);
        ASSERT_NE(doc, 0u);
        safesave::FailNextForTest(c.step, ENOSPC);
        FA_errno = 0;
        EXPECT_EQ(Save(doc, target, c.format), 0u);
        EXPECT_EQ(FA_errno, FE_FileWrite);
        EXPECT_EQ(LastSaveFailure(), "No space left on device");
        EXPECT_EQ(Read(target), "old content\n");
        EXPECT_EQ(Listing(dir / "out"), std::vector<std::string>{c.name});
        // The document keeps its own path: the failed save did not rename it.
        EXPECT_EQ(Doc(doc)->path, Win(source));
        ASSERT_EQ(F_ApiClose(doc, 1), 0);
    }
}

// XML that would not read back (here a comment holding "--", which XML forbids) never takes the
// old file's place, whether or not the writing of its temporary copy fails as well: the save
// says why and leaves no temporary file.
TEST_F(HostFilesSave, XmlThatIsNotWellFormedKeepsTheOldFile) {
    for (Step step : {Step::None, Step::Sync}) {
        SCOPED_TRACE(static_cast<int>(step));
        fs::remove_all(dir / "out");
        fs::path target = Write("out/x.xml", kSmallXml);
        F_ObjHandleT doc = Open(target);
        ASSERT_NE(doc, 0u);
        ASSERT_NE(AppendMisc(doc, FlowOf(MainFlow(doc))->root, true, "a -- b"), 0u);
        safesave::FailNextForTest(step, ENOSPC);
        FA_errno = 0;
        EXPECT_EQ(Save(doc, "", FV_SaveFmtXml), 0u);
        EXPECT_EQ(FA_errno, FE_BadOperation);
        EXPECT_NE(LastSaveFailure().find("not well-formed"), std::string::npos) << LastSaveFailure();
        EXPECT_EQ(Read(target), kSmallXml);
        EXPECT_EQ(Listing(dir / "out"), std::vector<std::string>{"x.xml"});
        safesave::FailNextForTest(Step::None, 0);
        ASSERT_EQ(F_ApiClose(doc, 1), 0);
    }
}

// The user's save says what went wrong, by name.
TEST_F(HostFilesSave, TheUsersMessageNamesTheCause) {
    fs::path target = Write("x.xml", kSmallXml);
    F_ObjHandleT doc = Open(target);
    ASSERT_NE(doc, 0u);
    safesave::FailNextForTest(Step::Close, ENOSPC);
    std::string error;
    EXPECT_FALSE(UserSave(doc, &error));
    EXPECT_EQ(error, "cannot save \"" + Win(target) + "\": No space left on device");
}

// Temporary files left by saves that were killed (by a process that no longer runs, or of the
// earlier fixed name) go at the next save; one of a save still running elsewhere stays.
TEST_F(HostFilesSave, AStaleTemporaryFileIsRemoved) {
    fs::path target = Write("x.xml", kSmallXml);
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string running = "x.xml.qvsave~" + std::to_string(getppid()) + ".1";
    Write("x.xml.qvsave~", "half a file from a killed save", fs::perms(0444));
    Write("x.xml.qvsave~" + std::to_string(gone) + ".1", "half a file from a killed save", fs::perms(0444));
    Write(running, "a save in progress");
    F_ObjHandleT doc = Open(target);
    ASSERT_NE(doc, 0u);
    ASSERT_EQ(Save(doc, "", FV_SaveFmtXml), doc);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"x.xml", running}));
    EXPECT_NE(Read(target).find("<p>two</p>"), std::string::npos);
}

// A save in place keeps the file the user has: its mode, a symbolic link (the target gets the new
// text), hard links; a file read-only for the user is refused and left as it was.
TEST_F(HostFilesSave, ASaveInPlaceKeepsModeLinksAndReadOnlyFiles) {
    const std::string edited = "<doc><p>new</p></doc>\n";
    fs::path source = Write("new.xml", edited);

    fs::path privateFile = Write("private.xml", kSmallXml, fs::perms(0600));
    F_ObjHandleT doc = Open(source);
    ASSERT_EQ(Save(doc, privateFile, FV_SaveFmtXml), doc);
    EXPECT_EQ(Mode(privateFile), 0600u);
    EXPECT_NE(Read(privateFile).find("new"), std::string::npos);
    ASSERT_EQ(F_ApiClose(doc, 1), 0);

    fs::path readOnly = Write("readonly.xml", kSmallXml, fs::perms(0444));
    doc = Open(source);
    EXPECT_EQ(Save(doc, readOnly, FV_SaveFmtXml), 0u);
    EXPECT_EQ(LastSaveFailure(), "the file is read-only");
    EXPECT_EQ(Read(readOnly), kSmallXml);
    EXPECT_EQ(Mode(readOnly), 0444u);
    ASSERT_EQ(F_ApiClose(doc, 1), 0);

    fs::path real = Write("real.xml", kSmallXml, fs::perms(0640));
    fs::create_symlink("real.xml", dir / "link.xml");
    doc = Open(source);
    ASSERT_EQ(Save(doc, dir / "link.xml", FV_SaveFmtXml), doc);
    EXPECT_TRUE(fs::is_symlink(dir / "link.xml"));
    EXPECT_NE(Read(real).find("new"), std::string::npos);
    EXPECT_EQ(Mode(real), 0640u);
    ASSERT_EQ(F_ApiClose(doc, 1), 0);

    fs::path first = Write("first.xml", kSmallXml);
    fs::create_hard_link(first, dir / "second.xml");
    doc = Open(source);
    // A failure while the new text goes into the linked file leaves both names with the old text.
    safesave::FailNextForTest(Step::Rename, EIO);
    EXPECT_EQ(Save(doc, first, FV_SaveFmtXml), 0u);
    EXPECT_EQ(Read(dir / "second.xml"), kSmallXml);
    EXPECT_EQ(Read(first), kSmallXml);
    ASSERT_EQ(Save(doc, first, FV_SaveFmtXml), doc);
    EXPECT_EQ(fs::hard_link_count(first), 2u);
    EXPECT_NE(Read(dir / "second.xml").find("new"), std::string::npos);
    EXPECT_EQ(Read(dir / "second.xml"), Read(first));
    EXPECT_FALSE(AnyTemporary(dir));
}

// A real full disk: a small memory file system (only where the test may mount one).
TEST_F(HostFilesSave, AFullDiskKeepsTheOldFile) {
    fs::path mountPoint = dir / "disk";
    fs::create_directories(mountPoint);
    if (mount("qvtest", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    struct Unmount {
        fs::path at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    std::string big = "<doc>";
    while (big.size() < 60000) big += "<p>some text of the document</p>";
    big += "</doc>\n";
    fs::path target = mountPoint / "x.xml";
    std::ofstream(target, std::ios::binary) << big;
    F_ObjHandleT doc = Open(target);
    ASSERT_NE(doc, 0u);
    // Fill the disk to a few pages short of the new file.
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(mountPoint.c_str(), &vfs), 0);
    size_t room = vfs.f_bavail * vfs.f_bsize;
    ASSERT_GT(room, 3 * 4096u);
    std::ofstream(mountPoint / "filler", std::ios::binary) << std::string(room - 3 * 4096, 'f');
    EXPECT_EQ(Save(doc, "", FV_SaveFmtXml), 0u);
    EXPECT_EQ(LastSaveFailure(), "No space left on device");
    EXPECT_EQ(Read(target), big);
    EXPECT_FALSE(AnyTemporary(mountPoint));
    fs::remove(mountPoint / "filler");
    EXPECT_EQ(Save(doc, "", FV_SaveFmtXml), doc);
}

// An entity declared by a shared DTD in another folder is the DTD's, not the document's: a save
// (in place or elsewhere) leaves its file alone, and an edit of its content fails the save naming
// the entity and its file, with nothing written. A read-only entity file of the document's own
// folder is refused the same way.
TEST_F(HostFilesSave, ASaveWritesOnlyWhatTheDocumentOwns) {
    const std::string dtd = "<!ELEMENT doc (p|ch)*><!ELEMENT p (#PCDATA)><!ELEMENT ch (#PCDATA)>\n"
                            "<!ENTITY shared SYSTEM \"shared.xml\">\n";
    Write("shared/common.dtd", dtd, fs::perms(0444));
    fs::path sharedEntity = Write("shared/shared.xml", "<ch>shared text</ch>\n", fs::perms(0444));
    const std::string mainText = "<!DOCTYPE doc SYSTEM \"../shared/common.dtd\" [\n"
                                 "<!ENTITY own SYSTEM \"own.xml\">]>\n<doc><p>a</p>&shared;&own;</doc>\n";
    fs::path main = Write("a/main.xml", mainText);
    fs::path own = Write("a/own.xml", "<ch>own text</ch>\n");

    F_ObjHandleT doc = Open(main);
    ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
    ASSERT_EQ(Save(doc, "", FV_SaveFmtXml), doc);
    ASSERT_EQ(Save(doc, dir / "b/main.xml", FV_SaveFmtXml), doc);
    EXPECT_EQ(Read(sharedEntity), "<ch>shared text</ch>\n");
    EXPECT_TRUE(fs::exists(dir / "b/own.xml"));
    EXPECT_FALSE(fs::exists(dir / "b/shared.xml"));

    Element *text = TextIn(doc, "ch", 0);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->text, "shared text");
    text->text = "edited in one copy";
    const std::string before = Read(dir / "b/main.xml");
    EXPECT_EQ(Save(doc, "", FV_SaveFmtXml), 0u);
    EXPECT_NE(LastSaveFailure().find("the entity \"shared\""), std::string::npos) << LastSaveFailure();
    EXPECT_NE(LastSaveFailure().find("shared.xml"), std::string::npos) << LastSaveFailure();
    EXPECT_EQ(Read(sharedEntity), "<ch>shared text</ch>\n");
    EXPECT_EQ(Read(dir / "b/main.xml"), before);
    text->text = "shared text";
    ASSERT_EQ(F_ApiClose(doc, 1), 0);

    fs::permissions(own, fs::perms(0444));
    doc = Open(main);
    ASSERT_NE(doc, 0u);
    ASSERT_EQ(Save(doc, "", FV_SaveFmtXml), doc);  // unchanged: nothing to write there
    const std::string mainSaved = Read(main);
    Element *ownText = TextIn(doc, "ch", 1);
    ASSERT_NE(ownText, nullptr);
    ASSERT_EQ(ownText->text, "own text");
    ownText->text = "changed";
    EXPECT_EQ(Save(doc, "", FV_SaveFmtXml), 0u);
    EXPECT_NE(LastSaveFailure().find("the entity \"own\""), std::string::npos) << LastSaveFailure();
    EXPECT_NE(LastSaveFailure().find("read-only"), std::string::npos) << LastSaveFailure();
    EXPECT_EQ(Read(own), "<ch>own text</ch>\n");
    EXPECT_EQ(Read(main), mainSaved);
}

// What an XML save writes opens again: a DOCTYPE read from a UTF-16 file (with or without a byte
// order mark) or from one in another encoding is kept, and the file keeps its encoding.
TEST_F(HostFilesSave, TheDoctypeOfAnyEncodingIsKept) {
    const std::u16string text16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                  u"<!DOCTYPE doc [<!ENTITY ch SYSTEM \"ch.xml\"><!ENTITY e \"\u00e9t\u00e9\">]>\n"
                                  u"<doc><p>&e;</p>&ch;</doc>\n";
    auto utf16 = [&](bool bigEndian, bool bom) {
        std::string out;
        if (bom) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text16) {
            char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"utf16le-bom", utf16(false, true)},
        {"utf16be-bom", utf16(true, true)},
        {"utf16le", utf16(false, false)},
        {"latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                   "<!DOCTYPE doc [<!ENTITY ch SYSTEM \"ch.xml\"><!ENTITY e \"\xE9t\xE9\">]>\n"
                   "<doc><p>&e;</p>&ch;</doc>\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path source = Write(std::string(c.name) + "/doc.xml", c.bytes);
        Write(std::string(c.name) + "/ch.xml", "<p>chapter</p>\n");
        F_ObjHandleT doc = Open(source);
        ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
        const std::string tree = TreeDump(doc, false);
        fs::path saved = source.parent_path() / "saved.xml";
        ASSERT_EQ(Save(doc, saved, FV_SaveFmtXml), doc);
        std::string out = Read(saved);
        // Both declare their encoding: UTF-16 (written with a byte order mark) and Latin-1.
        std::string utf8;
        iconv_t cd = iconv_open("UTF-8", std::string(c.name) == "latin1" ? "ISO-8859-1" : "UTF-16");
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        std::string in = out, buffer(out.size() * 4 + 16, '\0');
        char *src = in.data(), *dst = buffer.data();
        size_t left = in.size(), room = buffer.size();
        EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<size_t>(-1)) << c.name;
        iconv_close(cd);
        utf8.assign(buffer.data(), buffer.size() - room);
        EXPECT_NE(utf8.find("<!DOCTYPE doc [<!ENTITY ch SYSTEM \"ch.xml\"><!ENTITY e \"\xC3\xA9t\xC3\xA9\">]>"),
                  std::string::npos)
            << utf8;
        ASSERT_EQ(F_ApiClose(doc, 1), 0);
        F_ObjHandleT again = Open(saved);
        ASSERT_NE(again, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
        EXPECT_EQ(TreeDump(again, false), tree);
        ASSERT_EQ(F_ApiClose(again, 1), 0);
    }
}

// The check an XML save makes before it replaces the old file.
TEST(HostFilesSaveCheck, WellFormedCheckFindsAnUndeclaredEntity) {
    std::string error;
    EXPECT_TRUE(docfile::CheckWellFormed("<!DOCTYPE a [<!ENTITY c SYSTEM \"c.xml\">]>\n<a>&c;</a>", error)) << error;
    EXPECT_FALSE(docfile::CheckWellFormed("<!DOCTYPE a [\n<!ELEMENT a ANY>]>\n<a>&ch;</a>", error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_NE(error.find("ch"), std::string::npos) << error;

    // The check reads long files in pieces: a fault far into the file is found, with its line.
    std::string longText = "<a>";
    for (int i = 0; i < 40000; ++i) longText += "<p n=\"" + std::to_string(i) + "\">text &amp; more</p>\n";
    EXPECT_TRUE(docfile::CheckWellFormed(longText + "</a>", error)) << error;
    EXPECT_FALSE(docfile::CheckWellFormed(longText + "<p></a>", error));
    EXPECT_NE(error.find("line 40001"), std::string::npos) << error;
    EXPECT_FALSE(docfile::CheckWellFormed(longText, error)) << "a file cut short";
}

// A file larger than the pieces it is written in arrives whole: saved elsewhere, into a file with
// a second hard link (both names see it); a failure of its very last write, or a document that
// turns out not to be writable after many pieces went out, keeps the old file.
TEST_F(HostFilesSave, ALargeFileIsWrittenWhole) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc>\n";
    for (int i = 0; i < 40000; ++i)
        xml += "  <p n=\"" + std::to_string(i) + "\">Text " + std::to_string(i) + " &amp; more \xC3\xA9 &lt;x&gt;</p>\n";
    xml += "</doc>\n";
    ASSERT_GT(xml.size(), size_t(2) << 20);
    fs::path source = Write("large.xml", xml);
    F_ObjHandleT doc = Open(source);
    ASSERT_NE(doc, 0u);

    fs::path copy = dir / "copy.xml";
    ASSERT_EQ(Save(doc, copy, FV_SaveFmtXml), doc);
    EXPECT_TRUE(Read(copy) == xml) << "the saved file differs from the file read";

    fs::path first = Write("first.xml", kSmallXml);
    fs::create_hard_link(first, dir / "second.xml");
    safesave::FailNextForTest(Step::Flush, ENOSPC);
    EXPECT_EQ(Save(doc, first, FV_SaveFmtXml), 0u);
    EXPECT_EQ(LastSaveFailure(), "No space left on device");
    EXPECT_EQ(Read(first), kSmallXml);
    ASSERT_EQ(Save(doc, first, FV_SaveFmtXml), doc);
    EXPECT_TRUE(Read(first) == xml && Read(dir / "second.xml") == xml) << "a link lost part of the file";

    // An instruction named "xml" cannot be written: found at the end, it fails the save.
    ASSERT_NE(AppendMisc(doc, FlowOf(MainFlow(doc))->root, false, "xml data"), 0u);
    FA_errno = 0;
    EXPECT_EQ(Save(doc, copy, FV_SaveFmtXml), 0u);
    EXPECT_EQ(FA_errno, FE_BadOperation);
    EXPECT_TRUE(Read(copy) == xml) << "the old file was changed";
    EXPECT_FALSE(AnyTemporary(dir));
    ASSERT_EQ(F_ApiClose(doc, 1), 0);
}

// A book is saved as safely as a document; saving an unchanged book changes nothing in its file
// (however it is laid out), and a book saved elsewhere keeps the relative paths that still name
// its files from there.
TEST_F(HostFilesSave, BooksAreSavedSafelyWithTheirPathsAsWritten) {
    const std::string bookText = "<?xml version=\"1.0\"?>\n<qvbook version=\"1\" root=\"Book\">"
                                 "<component type=\"512\" tag=\"Chapter\" path=\"ch1.fm\"/>"
                                 "<component tag=\"Chapter\" path=\"parts\\ch2.fm\"/></qvbook>\n";
    fs::path book = Write("book/Manual.book", bookText, fs::perms(0640));
    F_ObjHandleT b = Open(book);
    ASSERT_NE(b, 0u);
    ASSERT_EQ(F_ApiSimpleSave(b, "", 0), b);
    EXPECT_EQ(Read(book), bookText);

    fs::path copy = Write("book/Copy.book", "old book\n", fs::perms(0600));
    safesave::FailNextForTest(Step::Flush, ENOSPC);
    EXPECT_EQ(F_ApiSimpleSave(b, Win(copy).c_str(), 0), 0u);
    EXPECT_EQ(LastSaveFailure(), "No space left on device");
    EXPECT_EQ(Read(copy), "old book\n");
    EXPECT_EQ(Listing(dir / "book"), (std::vector<std::string>{"Copy.book", "Manual.book"}));

    ASSERT_EQ(F_ApiSimpleSave(b, Win(copy).c_str(), 0), b);
    std::string saved = Read(copy);
    EXPECT_NE(saved.find("path=\"ch1.fm\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("path=\"parts\\ch2.fm\""), std::string::npos) << saved;
    EXPECT_EQ(Mode(copy), 0600u);
    // From another folder the relative paths would name other files: they are written in full.
    ASSERT_EQ(F_ApiSimpleSave(b, Win(dir / "elsewhere.book").c_str(), 0), b);
    saved = Read(dir / "elsewhere.book");
    EXPECT_NE(saved.find("path=\"" + Win(dir / "book/ch1.fm") + "\""), std::string::npos) << saved;
}

// What the host writes it opens again: content past its reader's limits (a text node, an
// attribute value, in either format) is refused with the reason and the old file kept; content
// within them saves and opens again, holding what was saved.
TEST_F(HostFilesSave, WhatTheHostWritesItOpensAgain) {
    struct Case {
        const char *name;
        IntT format;
        size_t text, value;  // the sizes of the first paragraph's text and of an attribute value
        const char *refusal;  // nullptr: it saves
    } cases[] = {
        {"text.fm", FV_SaveFmtBinary, 10000000, 0, nullptr},
        {"text.fm", FV_SaveFmtBinary, 12000000, 0, "a text is longer than 10000000 bytes"},
        {"text.xml", FV_SaveFmtXml, 12000000, 0, nullptr},
        {"value.xml", FV_SaveFmtXml, 0, 9000000, nullptr},
        {"value.xml", FV_SaveFmtXml, 0, 11000000, "the attributes of a <p> element take more than"},
        {"value.fm", FV_SaveFmtBinary, 0, 11000000, "a text is longer than 10000000 bytes"},
    };
    fs::path source = Write("source.xml", kSmallXml);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.text) + " " + std::to_string(c.value));
        fs::path target = Write(c.name, "old content\n");
        F_ObjHandleT doc = Open(source);
        ASSERT_NE(doc, 0u);
        Element *text = TextIn(doc, "p", 0);
        ASSERT_NE(text, nullptr);
        if (c.text) text->text = std::string(c.text, 't');
        if (c.value) {
            ASSERT_TRUE(SetAttribute(doc, text->parent, "v", {std::string(c.value, 'v')}));
        }
        EXPECT_EQ(Save(doc, target, c.format) != 0, c.refusal == nullptr) << LastSaveFailure();
        ASSERT_EQ(F_ApiClose(doc, 1), 0);
        if (c.refusal) {
            EXPECT_NE(LastSaveFailure().find(c.refusal), std::string::npos) << LastSaveFailure();
            EXPECT_NE(LastSaveFailure().find("the host could not open the file again"), std::string::npos);
            EXPECT_EQ(Read(target), "old content\n");
            continue;
        }
        F_ObjHandleT again = Open(target);
        ASSERT_NE(again, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
        text = TextIn(again, "p", 0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text.view().size(), c.text ? c.text : 3);
        ASSERT_EQ(F_ApiClose(again, 1), 0);
    }
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"source.xml", "text.fm", "text.xml", "value.fm", "value.xml"}));
}

// Two saves of one file at once (two processes, or two transactions here) never share a
// temporary file: each save that is told it saved put its own content in place.
TEST_F(HostFilesSave, TwoSavesOfOneFileEachPutTheirOwnContent) {
    fs::path target = Write("x.xml", "old\n");
    safesave::Transaction first, second;
    std::string reason;
    ASSERT_TRUE(first.Add(target, "first\n", reason)) << reason;
    ASSERT_TRUE(second.Add(target, "second\n", reason)) << reason;
    ASSERT_TRUE(first.Commit(reason)) << reason;
    EXPECT_EQ(Read(target), "first\n");
    ASSERT_TRUE(second.Commit(reason)) << reason;
    EXPECT_EQ(Read(target), "second\n");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"x.xml"});
}

// A save of a document and its entities' files puts all of them in place or none: a failure to
// put the main file in place, after the entity's file was, gives the entity's file its old
// content back (whether the main file is replaced or, having a second hard link, copied into).
TEST_F(HostFilesSave, TheMainFileAndItsEntitiesAreSavedTogetherOrNotAtAll) {
    const std::string mainText = "<!DOCTYPE doc [<!ENTITY ch SYSTEM \"ch.xml\">]>\n<doc><p>a</p>&ch;</doc>\n";
    const std::string chText = "<p>chapter</p>\n";
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a main file with two links" : "a main file with one link");
        fs::remove_all(dir / "book");
        fs::path main = Write("book/main.xml", mainText);
        fs::path ch = Write("book/ch.xml", chText);
        if (linked) fs::create_hard_link(main, dir / "book/other-name.xml");
        F_ObjHandleT doc = Open(main);
        ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
        TextIn(doc, "p", 0)->text = "a, edited";
        TextIn(doc, "p", 1)->text = "chapter, edited";
        safesave::FailNextForTest(Step::Rename, EIO, 1);  // the entity's file goes first, then the main file
        EXPECT_EQ(Save(doc, "", FV_SaveFmtXml), 0u);
        EXPECT_EQ(LastSaveFailure(), "Input/output error");
        EXPECT_EQ(Read(main), mainText);
        EXPECT_EQ(Read(ch), chText);
        EXPECT_EQ(Listing(dir / "book"), linked ? (std::vector<std::string>{"ch.xml", "main.xml", "other-name.xml"})
                                                : (std::vector<std::string>{"ch.xml", "main.xml"}));
        ASSERT_EQ(Save(doc, "", FV_SaveFmtXml), doc);
        EXPECT_NE(Read(main).find("a, edited"), std::string::npos);
        EXPECT_NE(Read(ch).find("chapter, edited"), std::string::npos);
        ASSERT_EQ(F_ApiClose(doc, 1), 0);
    }
}

// A Save As that is refused, at whatever step, leaves none of the folders it made for the files
// it would write (the new folder and the folder of an entity's file below it); a folder that was
// there before stays.
TEST_F(HostFilesSave, ARefusedSaveAsLeavesNoFolderItMade) {
    fs::path main = Write("book/main.xml", "<!DOCTYPE doc [<!ENTITY ch SYSTEM \"parts/ch.xml\">]>\n<doc>&ch;</doc>\n");
    Write("book/parts/ch.xml", "<p>chapter</p>\n");
    F_ObjHandleT doc = Open(main);
    ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
    for (Step step : {Step::Write, Step::Flush, Step::Sync, Step::Rename}) {
        for (int after : {0, 1}) {  // the entity's file, or the main file
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " after " + std::to_string(after));
            safesave::FailNextForTest(step, ENOSPC, after);
            EXPECT_EQ(Save(doc, dir / "new/deeper/main.xml", FV_SaveFmtXml), 0u);
            EXPECT_FALSE(fs::exists(dir / "new")) << LastSaveFailure();
        }
    }
    // A folder that was there before stays.
    fs::create_directories(dir / "there");
    safesave::FailNextForTest(Step::Rename, EIO);
    EXPECT_EQ(Save(doc, dir / "there/main.xml", FV_SaveFmtXml), 0u);
    EXPECT_EQ(Listing(dir / "there"), std::vector<std::string>{});
    ASSERT_EQ(Save(doc, dir / "new/deeper/main.xml", FV_SaveFmtXml), doc);
    EXPECT_EQ(Read(dir / "new/deeper/parts/ch.xml"), "<p>chapter</p>\n");
    ASSERT_EQ(F_ApiClose(doc, 1), 0);
}

// Whatever stops the copy of a save into a file with other hard links, the file ends up holding
// the new content whole, under every name: a kill of the saving process lets the copy finish; a
// kill of the copying process, at any point, has the saving process finish it (the save
// succeeds); a kill of both leaves the journal, which the next open, or the next save, of the
// file rolls forward. No temporary file or journal stays.
TEST_F(HostFilesSave, AStoppedCopyIntoAHardLinkedFileEndsWhole) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc>\n";
    for (int i = 0; i < 100000; ++i) xml += "  <p>Paragraph " + std::to_string(i) + "</p>\n";
    xml += "</doc>\n";
    const long long size = static_cast<long long>(xml.size()), half = size / 2, synced = LLONG_MAX;
    const std::string other = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc>\n  <p>saved next</p>\n</doc>\n";
    enum class Then { Nothing, Open, Save };
    struct Case {
        long long after;
        bool saver, copier;
        Then then;
    } cases[] = {
        {half, true, false, Then::Nothing}, {synced, true, false, Then::Nothing},
        {0, false, true, Then::Nothing},    {half, false, true, Then::Nothing},
        {size, false, true, Then::Nothing}, {synced, false, true, Then::Nothing},
        {0, true, true, Then::Open},        {half, true, true, Then::Open},
        {size, true, true, Then::Open},     {synced, true, true, Then::Open},
        {half, true, true, Then::Save},
    };
    fs::path source = Write("large.xml", xml);
    fs::path otherSource = Write("other.xml", other);
    for (const Case &c : cases) {
        SCOPED_TRACE("stopped after " + std::to_string(c.after) + (c.saver ? ", saver killed" : "") +
                     (c.copier ? ", copier killed" : ""));
        fs::remove_all(dir / "out");
        fs::path target = Write("out/linked.xml", kSmallXml);
        fs::create_hard_link(target, dir / "out/second.xml");
        pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            F_ObjHandleT doc = Open(source);
            safesave::StopCopyForTest(c.after, c.saver, c.copier);
            _exit(doc && Save(doc, target, FV_SaveFmtXml) == doc ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        if (c.saver) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver was not killed: " << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed: " << status;
        }
        std::string want = xml;
        if (c.saver && c.copier) {
            EXPECT_TRUE(fs::exists(dir / "out/linked.xml.qvjournal~")) << "no journal";
            if (c.then == Then::Open) {
                F_ObjHandleT doc = Open(dir / "out/linked.xml");
                ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
                ASSERT_EQ(F_ApiClose(doc, 1), 0);
            } else {
                F_ObjHandleT doc = Open(otherSource);
                ASSERT_EQ(Save(doc, target, FV_SaveFmtXml), doc) << LastSaveFailure();
                ASSERT_EQ(F_ApiClose(doc, 1), 0);
                want = other;
            }
        }
        // A copy that goes on without the saver ends by removing its journal.
        for (int waited = 0; waited < 200 && Listing(dir / "out").size() > 2; ++waited) usleep(50000);
        EXPECT_EQ(Listing(dir / "out"), (std::vector<std::string>{"linked.xml", "second.xml"}));
        EXPECT_TRUE(Read(target) == want) << "the linked file is not the whole new content";
        EXPECT_TRUE(Read(dir / "out/second.xml") == want);
    }
}

// An entity's file with a second hard link is copied into through a journal as a main file is;
// the next open of the document rolls forward a journal that a stopped copy left beside it.
TEST_F(HostFilesSave, AnOpenRollsForwardTheJournalOfAnEntitysFile) {
    fs::path main = Write("book/main.xml", "<!DOCTYPE doc [<!ENTITY ch SYSTEM \"ch.xml\">]>\n<doc>&ch;</doc>\n");
    fs::path ch = Write("book/ch.xml", "<p>chapter</p>\n");
    fs::create_hard_link(ch, dir / "book/ch-link.xml");
    F_ObjHandleT doc = Open(main);
    ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
    TextIn(doc, "p", 0)->text = "chapter, edited";
    pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        safesave::StopCopyForTest(5, true, true);
        Save(doc, "", FV_SaveFmtXml);
        _exit(3);  // not reached: the copy into the entity's file kills the saver
    }
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_EQ(F_ApiClose(doc, 1), 0);
    EXPECT_TRUE(fs::exists(dir / "book/ch.xml.qvjournal~"));
    doc = Open(main);
    ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
    EXPECT_EQ(TextIn(doc, "p", 0)->text.view(), "chapter, edited");
    EXPECT_NE(Read(ch).find("chapter, edited"), std::string::npos) << Read(ch);
    EXPECT_EQ(Read(dir / "book/ch-link.xml"), Read(ch));
    EXPECT_FALSE(fs::exists(dir / "book/ch.xml.qvjournal~"));
    ASSERT_EQ(F_ApiClose(doc, 1), 0);
}

// Two processes saving one file with two hard links over and over, while this one opens it again
// and again: every open reads one save's content whole (or the first), and the file ends with one
// save's content whole under both names.
TEST_F(HostFilesSave, TwoProcessesSavingAHardLinkedFileNeverTearIt) {
    auto document = [](char letter, int paragraphs) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc>\n";
        for (int i = 0; i < paragraphs; ++i) xml += std::string("  <p>") + letter + " " + std::to_string(i) + "</p>\n";
        return xml + "</doc>\n";
    };
    const std::string a = document('A', 60000), b = document('B', 45000);
    fs::path target = Write("linked.xml", kSmallXml);
    fs::create_hard_link(target, dir / "second.xml");
    std::vector<pid_t> savers;
    for (const std::string *content : {&a, &b}) {
        fs::path source = Write(content == &a ? "a.xml" : "b.xml", *content);
        pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            F_ObjHandleT doc = Open(source);
            for (int round = 0; round < 12; ++round)
                if (!doc || Save(doc, target, FV_SaveFmtXml) != doc) _exit(1);
            _exit(0);
        }
        savers.push_back(saver);
    }
    // Each open holds one whole content: its paragraph count and its first and last texts agree.
    auto texts = [](F_ObjHandleT doc) {
        std::vector<std::string> out;
        for (F_ObjHandleT p = Elem(FlowOf(MainFlow(doc))->root)->first; p; p = Elem(p)->next)
            if (Element *e = Elem(p); e->first && !Elem(e->first)->def) out.emplace_back(Elem(e->first)->text.view());
        return out;
    };
    std::vector<int> statuses(savers.size(), -1);
    for (size_t running = savers.size(); running > 0;) {
        F_ObjHandleT doc = Open(target);
        ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
        std::vector<std::string> read = texts(doc);
        ASSERT_FALSE(read.empty());
        const std::string &first = read.front(), &last = read.back();
        if (read.size() == 60000) EXPECT_TRUE(first == "A 0" && last == "A 59999") << first << " .. " << last;
        else if (read.size() == 45000) EXPECT_TRUE(first == "B 0" && last == "B 44999") << first << " .. " << last;
        else EXPECT_EQ(read.size(), 2u) << first << " .. " << last;
        ASSERT_EQ(F_ApiClose(doc, 1), 0);
        running = 0;
        for (size_t i = 0; i < savers.size(); ++i)
            if (statuses[i] == -1 && waitpid(savers[i], &statuses[i], WNOHANG) != savers[i]) {
                statuses[i] = -1;
                ++running;
            }
    }
    for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed: " << status;
    std::string end = Read(target);
    EXPECT_TRUE(end == a || end == b) << "the file is torn";
    EXPECT_TRUE(Read(dir / "second.xml") == end);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"a.xml", "b.xml", "linked.xml", "second.xml"}));
}

// An untitled document cannot be saved without a path; Save As names it.
TEST_F(HostFilesSave, AnUntitledDocumentNeedsSaveAs) {
    fs::path source = Write("t.xml", kSmallXml);
    F_ObjHandleT doc = Open(source);
    ASSERT_NE(doc, 0u);
    Doc(doc)->path.clear();
    std::string error;
    EXPECT_FALSE(UserSave(doc, &error));
    EXPECT_NE(error.find("use Save As"), std::string::npos) << error;
    ASSERT_TRUE(UserSaveAs(doc, Win(dir / "named.xml"), -1, &error)) << error;
    EXPECT_EQ(Doc(doc)->path, Win(dir / "named.xml"));
}

// A save into the document's own file, by an empty name or by its path, writes plain XML as
// plain XML whatever the file's name ends in; a save under another name takes the format its
// ending asks for.
TEST_F(HostFilesSave, ASaveIntoItsOwnFileKeepsTheFormItWasReadFrom) {
    fs::path svg = Write("pic.svg", "<svg><rect width=\"10\"/></svg>\n");
    F_ObjHandleT doc = Open(svg);
    ASSERT_NE(doc, 0u);
    ASSERT_EQ(F_ApiSimpleSave(doc, "", 0), doc);
    EXPECT_EQ(Read(svg).rfind("<?xml version=\"1.0\"", 0), 0u) << Read(svg);
    EXPECT_NE(Read(svg).find("<rect width=\"10\"/>"), std::string::npos) << Read(svg);
    ASSERT_EQ(F_ApiSimpleSave(doc, Win(svg).c_str(), 0), doc);
    EXPECT_EQ(Read(svg).find("qvdocument"), std::string::npos) << Read(svg);
    // Another name: its ending chooses; the document is then of that form.
    ASSERT_EQ(F_ApiSimpleSave(doc, Win(dir / "pic.fm").c_str(), 0), doc);
    EXPECT_NE(Read(dir / "pic.fm").find("<qvdocument"), std::string::npos);
    std::string error;
    ASSERT_TRUE(UserSave(doc, &error)) << error;
    EXPECT_NE(Read(dir / "pic.fm").find("<qvdocument"), std::string::npos);
}

// A document's path is absolute however it was named: a relative name (from a client's open or
// Save As) is taken from the current folder, its "." and ".." steps taken out, so that the
// document is found by its full name and a later change of folder does not change which file it
// is.
TEST_F(HostFilesSave, ADocumentsPathIsAbsoluteWhateverNameItWasGiven) {
    Write("sub/ch2.xml", kSmallXml);
    Write("book/Manual.book", "<?xml version=\"1.0\"?>\n<qvbook version=\"1\" root=\"Book\">"
                              "<component type=\"512\" tag=\"Chapter\" path=\"ch1.fm\"/></qvbook>\n");
    struct InFolder {
        fs::path was = fs::current_path();
        explicit InFolder(const fs::path &p) { fs::current_path(p); }
        ~InFolder() { fs::current_path(was); }
    } inDir(dir);
    const std::string full = Win(dir / "sub" / "ch2.xml");
    for (const char *name : {"sub/ch2.xml", "sub\\ch2.xml", "./sub/../sub/ch2.xml", "SUB\\Ch2.xml"}) {
        F_ObjHandleT doc = F_ApiOpen(name, nullptr, nullptr);
        ASSERT_NE(doc, 0u) << name;
        StringT path = F_ApiGetString(0, doc, FP_Path);
        EXPECT_EQ(std::string(path ? path : ""), full) << name;
        F_ApiDeallocateString(&path);
        EXPECT_EQ(OpenDocumentOfFile(full), doc) << name;
        if (std::string(name) == "sub/ch2.xml") {
            ASSERT_EQ(F_ApiSimpleSave(doc, "copy.xml", 0), doc);
            EXPECT_EQ(Doc(doc)->path, Win(dir / "copy.xml"));
            EXPECT_EQ(Read(dir / "copy.xml").find("qvdocument"), std::string::npos);
        }
        F_ApiClose(doc, 1);
    }
    F_ObjHandleT book = F_ApiOpen("book/Manual.book", nullptr, nullptr);
    ASSERT_NE(book, 0u);
    StringT path = F_ApiGetString(0, book, FP_Path);
    EXPECT_EQ(std::string(path ? path : ""), Win(dir / "book" / "Manual.book"));
    F_ApiDeallocateString(&path);
    ASSERT_EQ(F_ApiSimpleSave(book, "Copy.book", 0), book);
    path = F_ApiGetString(0, book, FP_Path);
    EXPECT_EQ(std::string(path ? path : ""), Win(dir / "Copy.book"));
    F_ApiDeallocateString(&path);
}

}  // namespace

namespace {

// A channel that writes a file anew (the plug-in's preferences, favorites and lists) replaces it
// the same safe way when it is closed: a failure keeps the old file and the close says so.
TEST_F(HostFilesSave, AChannelWritingAFileAnewReplacesItSafely) {
    fs::path p = Write("prefs.txt", "A=1\r\n", fs::perms(0600));
    FilePathT *fp = F_PathNameToFilePath(Win(p).c_str(), nullptr, FDefaultPath);
    ASSERT_NE(fp, nullptr);
    ChannelT *ch = F_ChannelOpen(fp, "w");
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(F_ChannelWrite("B=2\r\n", 1, 5, ch), 5);
    safesave::FailNextForTest(Step::Sync, EIO);
    EXPECT_EQ(F_ChannelClose(ch), FE_FileWrite);
    EXPECT_EQ(Read(p), "A=1\r\n");
    ch = F_ChannelOpen(fp, "w");
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(F_ChannelWrite("B=2\r\n", 1, 5, ch), 5);
    EXPECT_EQ(F_ChannelClose(ch), 0);
    EXPECT_EQ(Read(p), "B=2\r\n");
    EXPECT_EQ(Mode(p), 0600u);
    F_FilePathFree(fp);
}

}  // namespace
