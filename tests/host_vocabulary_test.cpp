// Documents of many names: the name indexes of the object store (named objects by kind and name,
// a definition's attributes by name) answer as a walk of the lists would, through adds,
// deletions and closes; and opens of large vocabularies take seconds, not minutes.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/vocabulary_documents.h"
#include "fdk.h"
#include "model.h"
#include "support/host_files_fixture.h"

namespace qvbench {
// The test list shows a shape by its name (found by the test framework next to the type).
void PrintTo(Vocabulary v, std::ostream *os) { *os << VocabularyName(v); }
}  // namespace qvbench

namespace {

using namespace host;
using qvbench::Vocabulary;

// ---- the indexes keep in step with the lists ------------------------------------------------

class NameIndex : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSession();
        FA_errno = 0;
        doc = NewDocument("Z:\\tmp\\names.fm");
    }
    void TearDown() override { ResetSession(); }
    // The variable format named `name` as a walk of the document's list finds it (the first one).
    F_ObjHandleT WalkFind(const std::string &name) {
        for (F_ObjHandleT v = F_ApiGetId(0, doc, FP_FirstVarFmtInDoc); v; v = F_ApiGetId(doc, v, FP_NextVarFmtInDoc)) {
            StringT s = F_ApiGetString(doc, v, FP_Name);
            bool same = s && name == s;
            F_ApiDeallocateString(&s);
            if (same) return v;
        }
        return 0;
    }
    // Every name asked finds what the walk finds.
    void ExpectLookupsAsWalk(const std::vector<std::string> &names) {
        for (const std::string &name : names) {
            F_ObjHandleT found = F_ApiGetNamedObject(doc, FO_VarFmt, name.c_str());
            EXPECT_EQ(found, WalkFind(name)) << name;
            EXPECT_EQ(FindNamed(doc, FO_VarFmt, name), found) << name;
        }
    }
    F_ObjHandleT doc = 0;
};

TEST_F(NameIndex, NamedObjectsFoundAsTheListWalkFindsThem) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("V" + std::to_string(i));
    names.push_back("v1");  // names are told apart by case
    for (const std::string &n : names) ASSERT_NE(F_ApiNewNamedObject(doc, FO_VarFmt, n.c_str()), 0u);
    std::vector<std::string> asked = names;
    asked.insert(asked.end(), {"", "V40", "V1 "});
    ExpectLookupsAsWalk(asked);
    // A name added again is the same object.
    F_ObjHandleT v7 = F_ApiGetNamedObject(doc, FO_VarFmt, "V7");
    EXPECT_EQ(F_ApiNewNamedObject(doc, FO_VarFmt, "V7"), v7);

    // Deleted: neither found nor listed; made again: a new object at the end of the list.
    F_ApiDelete(doc, v7);
    F_ApiDelete(doc, F_ApiGetNamedObject(doc, FO_VarFmt, "V0"));
    EXPECT_EQ(F_ApiGetNamedObject(doc, FO_VarFmt, "V7"), 0u);
    ExpectLookupsAsWalk(asked);
    F_ObjHandleT again = F_ApiNewNamedObject(doc, FO_VarFmt, "V7");
    EXPECT_NE(again, v7);
    ExpectLookupsAsWalk(asked);
    F_ObjHandleT last = 0;
    for (F_ObjHandleT v = F_ApiGetId(0, doc, FP_FirstVarFmtInDoc); v; v = F_ApiGetId(doc, v, FP_NextVarFmtInDoc)) last = v;
    EXPECT_EQ(last, again);

    // A name cannot be changed, so the index never goes stale through one.
    F_ApiSetString(doc, again, FP_Name, "Renamed");
    EXPECT_EQ(F_ApiGetNamedObject(doc, FO_VarFmt, "Renamed"), 0u);
    EXPECT_EQ(F_ApiGetNamedObject(doc, FO_VarFmt, "V7"), again);

    // Other kinds and other documents have names of their own.
    EXPECT_EQ(F_ApiGetNamedObject(doc, FO_CondFmt, "V7"), 0u);
    F_ObjHandleT other = NewDocument("Z:\\tmp\\other.fm");
    EXPECT_EQ(F_ApiGetNamedObject(other, FO_VarFmt, "V7"), 0u);
    F_ObjHandleT mine = F_ApiNewNamedObject(other, FO_VarFmt, "V7");
    EXPECT_NE(mine, again);
    EXPECT_EQ(F_ApiGetNamedObject(doc, FO_VarFmt, "V7"), again);

    // A closed document's names are gone with it; a document opened after has none of them.
    CloseDocument(doc);
    EXPECT_EQ(FindNamed(doc, FO_VarFmt, "V7"), 0u);
    EXPECT_EQ(F_ApiGetNamedObject(other, FO_VarFmt, "V7"), mine);
}

TEST_F(NameIndex, AttributeDefinitionsFoundInTheirOrder) {
    F_ObjHandleT def = AddElementDef(doc, "Item");
    const int count = 30;  // past the length read without the index
    for (int i = 0; i < count; ++i) AddAttributeDef(def, AttrDef{"a" + std::to_string(i), FV_AT_STRING, false, false, {}, {}, "", ""});
    // Declared again: takes the first one's place, which keeps its position.
    AddAttributeDef(def, AttrDef{"a3", FV_AT_INTEGER, true, false, {}, {}, "", ""});
    const ElementDef *d = Def(def);
    ASSERT_EQ(d->attrs.size(), size_t(count));
    EXPECT_EQ(d->attrs[3].type, FV_AT_INTEGER);
    for (int i = 0; i < count; ++i) EXPECT_EQ(d->AttrIndex(Atom("a" + std::to_string(i))), i);
    EXPECT_EQ(d->AttrIndex(Atom("A3")), -1);
    EXPECT_EQ(d->AttrIndex(Atom("a30")), -1);
    // An element lists the declared attributes in that order, an undeclared one after them.
    F_ObjHandleT e = AppendElement(doc, 0, def, MainFlow(doc));
    SetAttribute(doc, e, "zz", {"stray"});
    SetAttribute(doc, e, "a29", {"v"});
    F_AttributesT attrs = F_ApiGetAttributes(doc, e);
    ASSERT_EQ(attrs.len, UIntT(count + 1));
    EXPECT_STREQ(attrs.val[0].name, "a0");
    EXPECT_STREQ(attrs.val[29].name, "a29");
    ASSERT_EQ(attrs.val[29].values.len, 1u);
    EXPECT_STREQ(attrs.val[29].values.val[0], "v");
    EXPECT_STREQ(attrs.val[30].name, "zz");
    F_ApiDeallocateAttributes(&attrs);
}

// ---- opens of large vocabularies ------------------------------------------------------------

class VocabularyOpen : public HostFilesFixture, public ::testing::WithParamInterface<std::tuple<Vocabulary, int>> {
  protected:
    VocabularyOpen() : HostFilesFixture("qv_vocabulary_") {}
    static double CpuSeconds() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    // The processor time of an open of the shape's document of n names (checked whole), closed after.
    double TimedOpen(Vocabulary v, int n) {
        auto path = Write("v" + std::to_string(n) + qvbench::VocabularyExtension(v), qvbench::VocabularyDocument(v, n));
        double t0 = CpuSeconds();
        F_ObjHandleT doc = Open(path, 0);
        double t = CpuSeconds() - t0;
        EXPECT_NE(doc, 0u) << "n " << n;
        const std::string last = std::to_string(n - 1);
        switch (v) {
            case Vocabulary::ElementNames:
            case Vocabulary::ElementDeclarations: EXPECT_NE(FindElementDef(doc, "e" + last), 0u); break;
            case Vocabulary::AttributeList: {
                const ElementDef *r = Def(FindElementDef(doc, "r"));
                EXPECT_TRUE(r && r->attrs.size() == size_t(n) && r->AttrIndex(Atom("a" + last)) == n - 1);
                break;
            }
            case Vocabulary::NativeDefinitions:
                EXPECT_NE(FindElementDef(doc, "D" + last), 0u);
                EXPECT_NE(FindNamed(doc, FO_PgfFmt, "F" + last), 0u);
                break;
        }
        if (doc) F_ApiClose(doc, 1);
        ResetSession();
        return t;
    }
};

// 200,000 names open well within a minute of processor time, sanitizers included (a walk of the
// names for each name took minutes); how the time grows with the names is benchmarked
// (BM_OpenVocabulary).
TEST_P(VocabularyOpen, OpensWithinAMinute) {
    auto [shape, n] = GetParam();
    double seconds = TimedOpen(shape, n);
    std::printf("  %d names: %.3f s\n", n, seconds);
    EXPECT_LT(seconds, 60.0);
}

std::string ShapeName(const ::testing::TestParamInfo<std::tuple<Vocabulary, int>> &info) {
    return qvbench::VocabularyName(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Shapes, VocabularyOpen,
                         ::testing::Values(std::make_tuple(Vocabulary::ElementNames, 200000),
                                           std::make_tuple(Vocabulary::ElementDeclarations, 200000),
                                           std::make_tuple(Vocabulary::NativeDefinitions, 200000),
                                           std::make_tuple(Vocabulary::AttributeList, 200000)),
                         ShapeName);

}  // namespace
