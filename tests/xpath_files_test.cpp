// XPath steps into other files: fmfile (whose match is the file's highest-level element) opens a document that is not open (as written, then
// relative to the current document's folder) when file opening is allowed, and records it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "docfile_api.h"
#include "model.h"
#include "paths.h"
#include "support/xml_tree.h"
#include "support/xpath_files_fixture.h"
#include "transcript.h"
#include "xpath/xpath.h"

namespace fs = std::filesystem;

namespace {

class XPathFiles : public qvtest::XPathFilesFixture {
protected:
    XPathFiles() : XPathFilesFixture("xpath_files") {}
    void SetUp() override {
        XPathFilesFixture::SetUp();
        fs::create_directories(dir / "sub");
        Write("main.xml", "<main><ref/></main>");
        Write("sub/other.xml", "<other><p>x</p><p>y</p></other>");
        Write("third.xml", "<third/>");
        doc = host::OpenDocumentFile(Win("main.xml"), true);
        ASSERT_NE(doc, 0u);
    }
    // The matches of an expression as "file name:path".
    std::vector<std::string> Matches(const std::string &expr) {
        IntT s = om_XPathCompile(expr, 0);
        EXPECT_LT(s, 50100) << expr;
        om_XPathResetSequence(s, 1);
        std::vector<std::string> out;
        for (int i = 0; i < 100; ++i) {
            F_ObjHandleT mdoc = 0;
            F_ObjHandleT m = om_FindNextNodeWithXpath(doc, s, 0, 0, &mdoc, nullptr);
            if (!m) break;
            StringT label = F_ApiGetString(0, mdoc, FP_Label);
            out.push_back(std::string(label ? label : "") + ":" + qvtest::PathOf(mdoc, m));
            F_ApiDeallocateString(&label);
        }
        return out;
    }
    F_ObjHandleT doc = 0;
    using V = std::vector<std::string>;
};

TEST_F(XPathFiles, FileStepOpensRelativeToTheCurrentDocumentAndRecordsIt) {
    EXPECT_EQ(Matches("fmfile::'sub\\other.xml'/p"), (V{"other.xml:/other[1]/p[1]", "other.xml:/other[1]/p[2]"}));
    std::string other = host::WindowsPath((dir / "sub" / "other.xml").string());
    ASSERT_EQ(XPathOpenedFiles.size(), 1u);
    EXPECT_EQ(strcasecmp(XPathOpenedFiles[0].c_str(), other.c_str()), 0) << XPathOpenedFiles[0];
    // Open now: found by its file name, not opened again.
    EXPECT_EQ(Matches("fmfile::'other.xml'"), V{"other.xml:/other[1]"});
    EXPECT_EQ(XPathOpenedFiles.size(), 1u);
    // An absolute path opens as written.
    EXPECT_EQ(Matches("fmfile::'" + host::WindowsPath((dir / "third.xml").string()) + "'"), V{"third.xml:/third[1]"});
    EXPECT_EQ(XPathOpenedFiles.size(), 2u);
}

// The open documents are looked at once, in the host's order: the first whose path or file name
// equals the text, or whose path holds it, is the one; a document without a path by its window label.
TEST_F(XPathFiles, OpenDocumentsAreFoundInOnePass) {
    fs::create_directories(dir / "third.xml.d");
    Write("third.xml.d/first.xml", "<first/>");
    ASSERT_NE(host::OpenDocumentFile(Win("third.xml.d/first.xml"), true), 0u);
    ASSERT_NE(host::OpenDocumentFile(Win("third.xml"), true), 0u);
    EXPECT_EQ(Matches("fmfile::'third.xml'"), V{"first.xml:/first[1]"});
    EXPECT_EQ(Matches("fmfile::'THIRD.XML.D/First.xml'"), V{"first.xml:/first[1]"});
    // As the XPath error report is: untitled, labelled with a path.
    const std::string label = "Z:\\plug\\XPath_Error_Report.fm";
    F_ObjHandleT report = host::NewDocument("", label);
    host::AppendElement(report, 0, host::AddElementDef(report, "report"), host::MainFlow(report));
    EXPECT_EQ(Matches("fmfile::'XPath_Error_Report.fm'"), V{label + ":/report[1]"});
    EXPECT_TRUE(XPathOpenedFiles.empty());
}

// A path that does not open as written is made absolute against the current document's file:
// "../" steps up from its folder, a leading "/" lies below it. A file is never open twice through
// the step, whatever name it is given.
TEST_F(XPathFiles, RelativePathsResolveAgainstTheDocumentAndOpenOnce) {
    fs::create_directories(dir / "book");
    fs::create_directories(dir / "x");
    Write("book/ch.xml", "<ch/>");
    Write("x/a.xml", "<a><p/></a>");
    doc = host::OpenDocumentFile(Win("book/ch.xml"), true);
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(Matches("fmfile::'../x/a.xml'/p"), V{"a.xml:/a[1]/p[1]"});
    ASSERT_EQ(XPathOpenedFiles.size(), 1u);
    EXPECT_EQ(strcasecmp(XPathOpenedFiles[0].c_str(), Win("x/a.xml").c_str()), 0) << XPathOpenedFiles[0];
    for (const std::string &name : {Win("x/a.xml"), std::string("../book/../x/a.xml")})
        EXPECT_EQ(Matches("fmfile::'" + name + "'"), V{"a.xml:/a[1]"}) << name;
    EXPECT_EQ(XPathOpenedFiles.size(), 1u);
    // A leading "/" (a "\" once compiled) lies below the document's folder.
    fs::create_directories(dir / "book" / "sub");
    Write("book/sub/s.xml", "<s/>");
    EXPECT_EQ(Matches("fmfile::'/sub/s.xml'"), V{"s.xml:/s[1]"});
    ASSERT_EQ(XPathOpenedFiles.size(), 2u);
    EXPECT_EQ(strcasecmp(XPathOpenedFiles[1].c_str(), Win("book/sub/s.xml").c_str()), 0) << XPathOpenedFiles[1];
}

TEST_F(XPathFiles, NothingOpensWithoutTheOptionOrTheFile) {
    om_XPathSetAllowFileOpening(0);
    EXPECT_EQ(Matches("fmfile::'third.xml'"), V{});
    om_XPathSetAllowFileOpening(1);
    EXPECT_EQ(Matches("fmfile::'missing.xml'"), V{});
    EXPECT_TRUE(XPathOpenedFiles.empty());
}

}  // namespace
