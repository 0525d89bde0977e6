// Opens of plain XML files that could take without bound: a failed open of a huge file is
// explained from no more of it than the parser read, and a start tag of very many attributes or
// namespace declarations is refused at the limit, before the parser works through it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "docfile_api.h"
#include "fdk.h"
#include "model.h"
#include "support/host_files_fixture.h"
#include "transcript.h"

namespace {

namespace fs = std::filesystem;
using namespace host;

class HostXmlBounds : public HostFilesFixture {
  protected:
    HostXmlBounds() : HostFilesFixture("qv_xml_bounds_") {}
    // A file of `head` followed by zero bytes up to `size` (a sparse file: it takes no room).
    fs::path WriteSparse(const std::string &name, const std::string &head, uintmax_t size) {
        fs::path p = Write(name, head);
        fs::resize_file(p, size);
        return p;
    }
    static long PeakKilobytes() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }
    // Opens p, which must be refused; the message, with the seconds it took and how far the
    // process's peak memory rose (kB).
    std::string Refused(const fs::path &p, double &seconds, long &grewKb) {
        ClearTranscript();
        FA_errno = 0;
        const long peak = PeakKilobytes();
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(Open(p), 0u);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        grewKb = PeakKilobytes() - peak;
        EXPECT_NE(FA_errno, 0);
        return TranscriptLines().empty() ? std::string() : TranscriptLines().back();
    }
    // `count` attributes a0="v" ... as a start tag's attributes (xmlns:p0="u" ... for `ns`).
    static std::string Attributes(int count, bool ns = false) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += ns ? " xmlns:p" + std::to_string(i) + "=\"u" + std::to_string(i) + "\"" : " a" + std::to_string(i) + "=\"v\"";
        return s;
    }
};

// A file of 3 GB (sparse) refused for a bad byte near its start ends at once and reads none of
// the rest: the explanation of the byte looked at the whole file (35 s and 3.9 GB for one). The
// byte is still named, with its line, in the document and in its DTD.
TEST_F(HostXmlBounds, AFailedOpenOfAHugeFileReadsNoFurtherThanTheParser) {
    const uintmax_t kHuge = uintmax_t(3) << 30;
    WriteSparse("huge.dtd", "<!-- \xE9 -->", kHuge);
    struct Case {
        const char *name;
        std::string head;
        const char *expected;
    } cases[] = {
        {"nul.xml", "<?xml version=\"1.0\"?>\n<r>abcd", "line 2: Char 0x0 out of allowed range"},
        {"latin.xml", "<?xml version=\"1.0\"?>\n<r>\n\xE9", "line 3: the byte 0xE9 is not a character of UTF-8"},
        {"dtd.xml", "<!DOCTYPE r SYSTEM \"huge.dtd\">\n<r/>\n", "huge.dtd\", line 1: the byte 0xE9 is not a character of UTF-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path p = c.head.find("DOCTYPE") != std::string::npos ? Write(c.name, c.head) : WriteSparse(c.name, c.head, kHuge);
        double seconds = 0;
        long grewKb = 0;
        std::string message = Refused(p, seconds, grewKb);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_LT(seconds, 10.0);
        EXPECT_LT(grewKb, 256 * 1024);
        fs::remove(p);
    }
}

// Start tags past 10,000 attributes (namespace declarations count) are refused naming the limit
// and the line, wherever the tag is: the parser's check of the attributes against each other took
// minutes for 300,000 of them. The count follows the file's encoding.
TEST_F(HostXmlBounds, AStartTagPastTheAttributeLimitIsRefusedNamingItAndTheLine) {
    std::string utf16;
    for (char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r>\n<e" + Attributes(20000) + "/></r>\n") {
        if (!c) break;
        utf16 += c;
        utf16 += '\0';
    }
    Write("chapter.ent", "<p>\n<e" + Attributes(20000) + "/></p>");
    const std::string limit = "a start tag holds more than 10,000 attributes (namespace declarations included)";
    struct Case {
        const char *name;
        std::string content;
        std::string expected;
    } cases[] = {
        {"attributes.xml", "<?xml version=\"1.0\"?>\n<r" + Attributes(300000) + "/>\n", "line 2: " + limit},
        {"namespaces.xml", "<r\n" + Attributes(200000, true) + "/>\n", "line 1: " + limit},
        {"utf16.xml", "\xFF\xFE" + utf16, "line 3: " + limit},
        {"entity.xml", "<!DOCTYPE r [<!ENTITY ch SYSTEM \"chapter.ent\">]>\n<r>&ch;</r>\n",
         "chapter.ent\", line 2: " + limit},
        {"internal.xml", "<!DOCTYPE r [<!ENTITY big '<e" + Attributes(20000) + "/>'>]>\n<r>\n&big;</r>\n",
         "line 3: the entity \"big\": " + limit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double seconds = 0;
        long grewKb = 0;
        std::string message = Refused(Write(c.name, c.content), seconds, grewKb);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_LT(seconds, 10.0);
    }
}

// Tags of exactly 10,000 attributes open with all of them; what only looks like attributes (in
// values, comments, CDATA sections, instructions, the DOCTYPE and an entity never referenced) is
// not counted.
TEST_F(HostXmlBounds, StartTagsAtTheLimitOpenWithEveryAttribute) {
    const std::string many(30000, '=');
    const std::string content = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!-- ' -->\n<?pi \" ?>\n<!ENTITY unused '<e" +
                                Attributes(20000) + "/>'>\n<!ATTLIST r x CDATA \"" + many + ">\">\n]>\n<r>\n<!--" + many +
                                "-->\n<![CDATA[<e " + many + ">]]>\n<?pi " + many + "?>\n<e" + Attributes(9989) +
                                Attributes(10, true) + " z=\"" + many + "\"/>\n<e" + Attributes(10000) + "/>\n</r>\n";
    F_ObjHandleT doc = Open(Write("limit.xml", content));
    ASSERT_NE(doc, 0u) << (TranscriptLines().empty() ? "" : TranscriptLines().back());
    std::vector<F_ObjHandleT> tags;
    WalkTree(FlowOf(Doc(doc)->mainFlow)->root, [&](F_ObjHandleT id, const Element &e, size_t depth) {
        if (depth == 1 && e.def && !e.misc) {
            tags.push_back(id);
            EXPECT_EQ(e.attrs.size(), 10000u);
        }
        return true;
    });
    ASSERT_EQ(tags.size(), 2u);
    // One attribute more and the host could not open the file again: the save is refused.
    ASSERT_TRUE(SetAttribute(doc, tags[1], "extra", {"x"}));
    EXPECT_EQ(Save(doc, dir / "more.xml", 10), 0u);
    EXPECT_FALSE(fs::exists(dir / "more.xml"));
    EXPECT_NE(LastSaveFailure().find("the <e> element: a start tag holds more than 10,000 attributes"), std::string::npos)
        << LastSaveFailure();
}

}  // namespace
