// Attribute access: reads with their failure answers, value lists, writes by name and index,
// moving values between attributes, unique IDs and the attribute catalogue.
#include <set>

#include "elements_fixture.h"
#include "lib/host/attributes.h"
#include "lib/host/element_walk.h"
#include "lib/host/host_values.h"
#include "lib/strings/heapstr.h"
#include "lib/globals.h"

namespace {

using Attrs = ElementsDoc;

TEST_F(Attrs, ReadsAndTheirFailureAnswers) {
    std::string v;
    // The answer is the attribute's index, 1 for "kind".
    EXPECT_EQ(om_AttrGetValue(doc, p1, "kind", &v), 1);
    EXPECT_EQ(v, "a");
    EXPECT_EQ(om_AttrGetValue(doc, p2, "kind", &v), 1);  // declared, no value: "" and the index
    EXPECT_EQ(v, "");
    // An undeclared name answers -1 and leaves ErrorSentinel in the output, which om_StrIsEmpty
    // counts as empty.
    EXPECT_EQ(om_AttrGetValue(doc, p1, "nope", &v), -1);
    EXPECT_EQ(v, ErrorSentinel);
    EXPECT_EQ(om_StrIsEmpty(v.c_str()), 1);
    EXPECT_EQ(om_AttrGetValue(doc, tab, "kind", &v), -1);  // untagged: no attributes
    // Index 0 is "id"; index 2 lies past the two attributes and answers 0 with "".
    EXPECT_EQ(om_AttrGetValueAt(doc, p1, 0, &v), 1);
    EXPECT_EQ(v, "p1");
    EXPECT_EQ(om_AttrGetValueAt(doc, p1, 2, &v), 0);
    EXPECT_EQ(v, "");
    EXPECT_EQ(om_AttrGetValueAt(doc, p1, -1, &v), 0);
    EXPECT_EQ(om_AttrIndex(doc, p1, "kind"), 1);
    EXPECT_EQ(om_AttrIndexCI(doc, p1, "KIND"), 1);
    // The unique-ID attribute sits at index 0.
    EXPECT_EQ(om_AttrIndexByType(doc, p1, FV_AT_UNIQUE_ID), 0);
    EXPECT_EQ(om_AttrDefType(doc, p1, -1, "id"), FV_AT_UNIQUE_ID);
    // Index 5 has no definition, so the type is -1.
    EXPECT_EQ(om_AttrDefType(doc, p1, 5, ""), -1);
    EXPECT_EQ(om_AttrIsDeclared(doc, p2, "kind", -1), 1);
    EXPECT_EQ(om_AttrIsDeclared(doc, p2, "other", -1), 0);
    StatusCode = 0;
    // With no document the index is -1 and StatusCode says so.
    EXPECT_EQ(om_AttrIndex(0, p1, "id"), -1);
    EXPECT_EQ(StatusCode, StatusNoDocument);
    om_AttrSetValue(doc, p1, "kind", "42abc");
    // Only the leading digits of "42abc" count.
    EXPECT_EQ(om_AttrGetInt(doc, p1, "kind"), 42);
    // An unknown name reads as 0 and sets StatusNotPossible.
    EXPECT_EQ(om_AttrGetInt(doc, p1, "nope"), 0);
    EXPECT_EQ(StatusCode, StatusNotPossible);
}

// A write hands the list back as it was read: the value-flags and allow bytes of the attributes
// it does not change go back with them.
TEST_F(Attrs, WritesHandBackTheFlagBytesAsRead) {
    F_AttributesT raw = F_ApiGetAttributes(doc, p1);
    // Every attribute gets 2 in both flag bytes before the writes, so any byte reset by a write
    // would show.
    for (UIntT i = 0; i < raw.len; ++i) raw.val[i].valflags = raw.val[i].allow = 2;
    F_ApiSetAttributes(doc, p1, &raw);
    F_ApiDeallocateAttributes(&raw);
    om_AttrSetValue(doc, p1, "id", "p9");
    om_AttrSetValues(doc, p1, "id", -1, {"p8"}, 0);
    raw = F_ApiGetAttributes(doc, p1);
    // After writes to "id" by value and by list, "kind" still carries the 2s it was given.
    ASSERT_EQ(raw.len, 2u);
    EXPECT_STREQ(raw.val[1].name, "kind");
    EXPECT_EQ(raw.val[1].valflags, 2);
    EXPECT_EQ(raw.val[1].allow, 2);
    F_ApiDeallocateAttributes(&raw);
}

TEST_F(Attrs, ValueListsSplitAndDefaults) {
    om_AttrSetValues(doc, p1, "kind", -1, {"two words", "one"}, 0);
    // Splitting turns "two words" into two values.
    EXPECT_EQ(om_AttrGetValues(doc, p1, "kind", -1, 1, 0), (std::vector<std::string>{"two", "words", "one"}));
    // Every blank splits: blanks side by side and at the start give empty pieces, one at the end none.
    om_AttrSetValues(doc, p1, "kind", -1, {" a  b ", "c"}, 0);
    // " a  b " splits into "", "a", "", "b"; the trailing blank adds nothing, then "c" follows.
    EXPECT_EQ(om_AttrGetValues(doc, p1, "kind", -1, 1, 0), (std::vector<std::string>{"", "a", "", "b", "c"}));
    om_AttrSetValues(doc, p1, "kind", -1, {"two words", "one"}, 0);
    EXPECT_EQ(om_AttrGetValues(doc, p1, "kind", -1, 0, 1), (std::vector<std::string>{"two words", "one"}));
    // p2 holds no kind: asking for defaults gives "dflt", not asking gives nothing.
    EXPECT_EQ(om_AttrGetValues(doc, p2, "kind", -1, 0, 1), std::vector<std::string>{"dflt"});
    EXPECT_TRUE(om_AttrGetValues(doc, p2, "kind", -1, 0, 0).empty());
    // Index 9 names no attribute, so even the default is empty.
    EXPECT_TRUE(om_AttrGetValues(doc, p2, "", 9, 0, 1).empty());
    Attributes all;
    ASSERT_EQ(om_AttrGetAll(&all, doc, p2, 1, 0), 1);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].values, std::vector<std::string>{"dflt"});
    // No element gives 0.
    EXPECT_EQ(om_AttrGetAll(&all, doc, 0, 1, 0), 0);
    // The last argument 1 joins the values with a blank into one.
    om_AttrSetValues(doc, p1, "kind", -1, {"x", "y"}, 1);
    EXPECT_EQ(om_AttrGetValues(doc, p1, "kind", -1, 0, 0), std::vector<std::string>{"x y"});
}

TEST_F(Attrs, WritesReportThroughStatus) {
    EXPECT_EQ(om_AttrSetValue(doc, p2, "kind", "k"), 1);
    EXPECT_EQ(StatusCode, 0);
    EXPECT_EQ(om_AttrSetValue(doc, p2, "nope", "k"), -1);
    EXPECT_EQ(StatusCode, StatusNoSuchAttribute);
    EXPECT_EQ(om_AttrSetValue(doc, tab, "kind", "k"), -1);
    EXPECT_EQ(StatusCode, StatusNoAttributes);
    EXPECT_EQ(om_AttrSetValueAt(doc, p2, -1, "k"), -1);
    EXPECT_EQ(StatusCode, StatusNegativeIndex);
    EXPECT_EQ(om_AttrSetValueAt(doc, p2, 2, "k"), -1);
    EXPECT_EQ(StatusCode, StatusIndexOutOfRange);
    EXPECT_EQ(om_AttrSetValues(doc, p2, "", 7, {"a"}, 0), -1);
    EXPECT_EQ(StatusCode, StatusIndexOutOfRange);
    // The integer is stored as the text "17".
    EXPECT_EQ(om_AttrSetInt(doc, p2, "kind", 17), 0);
    EXPECT_EQ(om_AttrGetValues(doc, p2, "kind", -1, 0, 0), std::vector<std::string>{"17"});
    EXPECT_EQ(om_AttrAppendValue(doc, p2, "kind", "b", 2), 0);
    EXPECT_EQ(om_AttrAppendValue(doc, p2, "kind", "c", 2), 0);  // already 2 values: not added
    EXPECT_EQ(om_AttrGetValues(doc, p2, "kind", -1, 0, 0), (std::vector<std::string>{"17", "b"}));
    EXPECT_EQ(om_AttrRemoveValue(doc, p2, "kind", "17"), 0);
    EXPECT_EQ(om_AttrGetValues(doc, p2, "kind", -1, 0, 0), std::vector<std::string>{"b"});
    // The status code itself is the answer here.
    EXPECT_EQ(om_AttrRemoveValue(doc, p2, "nope", "b"), StatusNoSuchAttribute);
}

TEST_F(Attrs, CopyMoveAndSwapValues) {
    struct Case {
        IntT op;
        std::vector<std::string> id, kind;
    } cases[] = {
        {2, {"p1"}, {"p1"}},
        {1, {}, {"p1"}},
        {3, {"a"}, {"p1"}},
    };
    for (const Case &c : cases) {
        host::SetAttribute(doc, p1, "id", {"p1"});
        host::SetAttribute(doc, p1, "kind", {"a"});
        // From id "p1" and kind "a": 2 copies id into kind, 1 moves it and leaves id empty, 3
        // swaps the two.
        EXPECT_EQ(om_AttrCopyValues(doc, p1, "id", -1, "kind", -1, c.op), 1) << c.op;
        EXPECT_EQ(om_AttrGetValues(doc, p1, "id", -1, 0, 0), c.id) << c.op;
        EXPECT_EQ(om_AttrGetValues(doc, p1, "kind", -1, 0, 0), c.kind) << c.op;
    }
    // One attribute onto itself changes nothing, whatever the operation.
    for (IntT op : {1, 2, 3}) {
        // The empty name with index 1 names "kind" itself.
        EXPECT_EQ(om_AttrCopyValues(doc, p1, "kind", -1, "", 1, op), 1);
        EXPECT_EQ(om_AttrGetValues(doc, p1, "kind", -1, 0, 0), std::vector<std::string>{"p1"});
    }
    // Index 5 names no attribute: 0 and StatusNoSuchAttribute.
    EXPECT_EQ(om_AttrCopyValues(doc, p1, "id", -1, "", 5, 2), 0);
    EXPECT_EQ(StatusCode, StatusNoSuchAttribute);
}

TEST_F(Attrs, UniqueIdsAreNewEightLetterValues) {
    // p1's id is already set and the last argument 0 does not force a new one.
    EXPECT_EQ(om_AttrAssignUniqueId(doc, p1, nullptr, 0, 0, 0), 0);  // already set, not forced
    EXPECT_EQ(om_AttrAssignUniqueId(doc, nested, nullptr, 0, 0, 0), 1);
    std::string v;
    om_AttrGetValue(doc, nested, "id", &v);
    ASSERT_EQ(v.size(), 8u);
    // Each of the eight letters lies between 'A' and 'Y'.
    for (char c : v) EXPECT_TRUE(c >= 'A' && c <= 'Y');
    EXPECT_EQ(om_AttrAssignUniqueId(doc, title, nullptr, 0, 0, 1), 0);  // no unique-ID attribute
    // Forced, p1's old "p1" is replaced.
    EXPECT_EQ(om_AttrAssignUniqueId(doc, p1, nullptr, 0, 0, 1), 1);
    om_AttrGetValue(doc, p1, "id", &v);
    EXPECT_NE(v, "p1");
    std::vector<std::string> ids = om_AttrValuesOfFlow(doc, "", 0, kUniqueIdPseudoName, nullptr, 0);
    std::set<std::string> taken(ids.begin(), ids.end());
    // Five unique-ID values, all distinct.
    EXPECT_EQ(taken.size(), 5u);  // s1, p1, p2, nested, s2: all different
}

TEST_F(Attrs, ValuesOfAFlowInDocumentOrderWithTheirElements) {
    std::vector<UIntT> elems;
    // The walk state is set before the call and read afterwards.
    ElementWalkState = ElementWalkStateT{WalkNext, 1};
    std::vector<std::string> ids = om_AttrValuesOfFlow(doc, "", 0, "id", &elems, 0);
    EXPECT_EQ(ids, (std::vector<std::string>{"s1", "p1", "p2", "s2"}));
    EXPECT_EQ(elems, (std::vector<UIntT>{s1, p1, p2, s2}));
    EXPECT_EQ(ElementWalkState.lastMove, WalkNext);
    // With defaults, elements holding no kind add one value each, six in all.
    EXPECT_EQ(om_AttrValuesOfFlow(doc, "", 0, "kind", nullptr, 1).size(), 6u);  // defaults included
}

TEST_F(Attrs, CatalogueMergesValuesInFirstSeenOrderAndSkipsIds) {
    host::SetAttribute(doc, p2, "kind", {"b", "a"});
    Attributes cat = om_AttrCatalog(doc, 0, 0, 0, 0);
    ASSERT_EQ(cat.size(), 2u);
    EXPECT_EQ(cat[0].name, "id");
    EXPECT_EQ(cat[0].values, (std::vector<std::string>{"s1", "p1", "p2", "s2"}));
    // p1's "a" comes first; p2's "b" follows and its "a" is not repeated.
    EXPECT_EQ(cat[1].values, (std::vector<std::string>{"a", "b"}));
    // The last argument 1 leaves unique-ID attributes out, so only "kind" remains.
    Attributes noIds = om_AttrCatalog(doc, 1, 0, 0, 1);
    ASSERT_EQ(noIds.size(), 1u);
    EXPECT_EQ(noIds[0].name, "kind");
}

TEST_F(Attrs, CatalogueLeavesOutIdsByEachElementsOwnDefinition) {
    // In Note, "id" is an ordinary attribute: its values are catalogued although a Para just
    // before held an identifier of that name at the same place in its list; later identifiers of
    // Para join the entry then. Undeclared names that take turns at one place are each their own.
    F_ObjHandleT noteDef = host::AddElementDef(doc, "Note");
    // No type is set on this definition.
    host::AttrDef id;
    id.name = "id";
    host::AddAttributeDef(noteDef, id);
    struct Item {
        F_ObjHandleT def;
        const char *id, *attr, *value;
    };
    const Item items[] = {{noteDef, "n1", "u", "1"}, {noteDef, "n2", "w", "2"}, {paraDef, "p3", "", ""},
                          {noteDef, "n3", "u", "3"}};
    for (const Item &it : items) {
        F_ObjHandleT e = host::AppendElement(doc, s2, it.def);
        host::SetAttribute(doc, e, "id", {it.id});
        if (*it.attr) host::SetAttribute(doc, e, it.attr, {it.value});
    }
    Attributes cat = om_AttrCatalog(doc, 0, 0, 0, 1);
    std::vector<std::string> names;
    for (const Attribute &a : cat) names.push_back(a.name);
    // Para's unique id is left out, so the "id" entry is Note's; Para's "p3" joins it, and "u" and
    // "w" each get their own entry.
    EXPECT_EQ(names, (std::vector<std::string>{"kind", "id", "u", "w"}));
    ASSERT_EQ(cat.size(), 4u);
    EXPECT_EQ(cat[1].values, (std::vector<std::string>{"n1", "n2", "p3", "n3"}));
    EXPECT_EQ(cat[2].values, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(cat[3].values, std::vector<std::string>{"2"});
}

TEST_F(Attrs, CatalogueTakesDefaultsAndSplitValues) {
    // s1 and p2 hold no kind: the default stands in for it when asked; values split at blanks.
    host::SetAttribute(doc, p1, "kind", {"x y", "a"});
    host::SetAttribute(doc, s2, "kind", {"y", "b"});
    Attributes cat = om_AttrCatalog(doc, 0, 1, 1, 1);
    ASSERT_EQ(cat.size(), 1u);
    // In document order: s1's default, p1's "x y" split with "a", p2's default again dropped, s2's
    // "y" dropped, then "b".
    EXPECT_EQ(cat[0].values, (std::vector<std::string>{"dflt", "x", "y", "a", "b"}));
    Attributes plain = om_AttrCatalog(doc, 0, 0, 0, 1);
    ASSERT_EQ(plain.size(), 1u);
    // Without splitting or defaults, "x y" and "y" are separate values and no "dflt" appears.
    EXPECT_EQ(plain[0].values, (std::vector<std::string>{"x y", "a", "y", "b"}));
}

TEST_F(Attrs, AttributeListOperations) {
    Attributes a{{"b", {"2", " ", "1"}}, {"A", {"x y", ""}}, {"b", {"dup"}}};
    // With 0, "a" finds "A" at index 1; with 1 the case must match.
    EXPECT_EQ(om_AttributesFind(a, "a", 0), 1);
    EXPECT_EQ(om_AttributesFind(a, "a", 1), -1);
    // "2" is already in the first "b", so nothing is added; "3" is.
    EXPECT_EQ(om_AttributesAddValue(a, -1, "b", "2", 0), 0);
    EXPECT_EQ(om_AttributesAddValue(a, -1, "b", "3", 0), 1);
    // " " and "" are dropped, "x y" kept.
    om_AttributesRemoveBlankValues(a);
    EXPECT_EQ(a[0].values, (std::vector<std::string>{"2", "1", "3"}));
    EXPECT_EQ(a[1].values, std::vector<std::string>{"x y"});
    om_AttributesSplitAt(a, " ");
    EXPECT_EQ(a[1].values, (std::vector<std::string>{"x", "y"}));
    // "A" sorts before "b", and the values of "b" sort to "1", "2", "3".
    om_AttributesSort(a, 1, 1);
    EXPECT_EQ(a[0].name, "A");
    EXPECT_EQ(a[1].values, (std::vector<std::string>{"1", "2", "3"}));
    om_AttributesMergeOrdered(a, {"b", "zz"});
    ASSERT_EQ(a.size(), 2u);  // the second "b" is not repeated
    EXPECT_EQ(a[0].name, "b");
    EXPECT_EQ(a[1].name, "A");
}

TEST_F(Attrs, ChildrenValuesAndFirstElementWithTheAttribute) {
    std::vector<std::string> vals;
    om_ElementChildrenAttrValues(doc, s1, "id", &vals);
    // Title has no id, and ErrorSentinel keeps its place so the values line up with the children.
    EXPECT_EQ(vals, (std::vector<std::string>{ErrorSentinel, "p1", "p2"}));  // Title has no id
    // Only the first Para holding "id" is read: p1.
    EXPECT_EQ(om_AttrValuesByAttr(doc, "Para", "id", &vals), 1);
    EXPECT_EQ(vals, std::vector<std::string>{"p1"});
    // No Title holds "id", so 0.
    EXPECT_EQ(om_AttrValuesByAttr(doc, "Title", "id", &vals), 0);
}

}  // namespace
