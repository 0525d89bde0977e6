// The engine's reads of the host's structure (see host_reads.h).
#include "xpath/host_reads.h"

#include <strings.h>

#include <array>
#include <unordered_map>
#include <utility>

#include "lib/host/element_text.h"
#include "xpath/xpath_text.h"
#include "lib/run_state.h"

namespace {

constexpr int kClimbLimit = 100000;  // no tree is deeper than this

std::unordered_map<F_ObjHandleT, std::string> defNames;  // definition -> tag, per run
const std::string kNoTag;

std::string takeString(StringT s) {
    std::string out = s ? s : "";
    F_ApiDeallocateString(&s);
    return out;
}

}  // namespace

void om_XPathTagCacheClear() {
    defNames.clear();
}

const std::string &om_XPathDefinitionTag(F_ObjHandleT doc, F_ObjHandleT def) {
    if (!def) return kNoTag;
    auto it = defNames.find(def);
    if (it == defNames.end()) it = defNames.emplace(def, takeString(F_ApiGetString(doc, def, FP_Name))).first;
    return it->second;
}

namespace {

// The attribute list of the element read last, kept only while an engine call runs
// (XPathCallReads): nothing edits a document within a call, so the steps and tests that read one
// candidate's attributes again (the attribute axis, its values, several comparisons) ask the host
// once. Outside a call every read asks the host.
struct AttributeMemo {
    F_ObjHandleT doc = 0, elem = 0;
    F_AttributesT list{0, nullptr};
};
AttributeMemo attributeMemo;
int callDepth = 0;

}  // namespace

void om_XPathAttributesForget() {
    AttributeMemo &m = attributeMemo;
    if (m.list.val) F_ApiDeallocateAttributes(&m.list);
    m.list = F_AttributesT{0, nullptr};
    m.doc = m.elem = 0;
}

void om_XPathCallReadsBegin() {
    if (callDepth++ == 0) om_XPathAttributesForget();
}

void om_XPathCallReadsEnd() {
    if (callDepth > 0 && --callDepth == 0) om_XPathAttributesForget();
}

int om_XPathCallReadsSuspend() {
    om_XPathAttributesForget();
    return std::exchange(callDepth, 0);
}

void om_XPathCallReadsResume(int depth) {
    om_XPathAttributesForget();
    callDepth = depth;
}

const F_AttributesT &om_XPathAttributes(F_ObjHandleT doc, F_ObjHandleT elem) {
    AttributeMemo &m = attributeMemo;
    if (callDepth > 0 && m.list.val && m.doc == doc && m.elem == elem) return m.list;
    om_XPathAttributesForget();
    m.list = F_ApiGetAttributes(doc, elem);
    m.doc = doc;
    m.elem = elem;
    return m.list;
}

IntT om_XPathNextAttr(F_ObjHandleT doc, F_ObjHandleT elem, IntT after, const std::string &test) {
    if (!elem) return -1;
    const bool any = test == "node()" || test == "*";
    const F_AttributesT &list = om_XPathAttributes(doc, elem);
    for (UIntT i = after < 0 ? 0 : UIntT(after) + 1; list.val && i < list.len; ++i)
        if (any || (list.val[i].name && test == list.val[i].name)) return IntT(i);
    return -1;
}

void om_XPathAttrDefaults(F_ObjHandleT doc, F_ObjHandleT elem, const std::string &name, std::vector<std::string> &out) {
    out.clear();
    F_ObjHandleT def = elem ? F_ApiGetId(doc, elem, FP_ElementDef) : 0;
    if (!def || name.empty()) return;
    F_AttributeDefsT defs = F_ApiGetAttributeDefs(doc, def);
    for (UIntT i = 0; i < defs.len; ++i) {
        if (!defs.val[i].name || name != defs.val[i].name) continue;
        for (UIntT j = 0; j < defs.val[i].defValues.len; ++j)
            out.emplace_back(defs.val[i].defValues.val[j] ? defs.val[i].defValues.val[j] : "");
        break;
    }
    F_ApiDeallocateAttributeDefs(&defs);
}

void om_XPathAttrValues(F_ObjHandleT doc, F_ObjHandleT elem, IntT index, int defaults, std::vector<std::string> &out) {
    out.clear();
    if (index < 0 || !elem) return;
    const F_AttributesT &list = om_XPathAttributes(doc, elem);
    if (!list.val || UIntT(index) >= list.len) return;
    const F_AttributeT &a = list.val[index];
    const UIntT n = a.values.val ? a.values.len : 0;
    out.resize(n);
    for (UIntT k = 0; k < n; ++k) out[k].assign(a.values.val[k] ? a.values.val[k] : "");
    if (!out.empty() || !defaults || !a.name || !*a.name) return;
    const std::string name = a.name;
    om_XPathAttrDefaults(doc, elem, name, out);
}

std::string om_XPathElementText(F_ObjHandleT doc, F_ObjHandleT elem, int firstParagraph, IntT maxChars) {
    if (!doc || !elem) return "";
    return om_ElementText(doc, elem, firstParagraph ? 1 : 0, maxChars, 0, 0);
}

F_ObjHandleT om_XPathTopAncestor(F_ObjHandleT doc, F_ObjHandleT e) {
    for (int i = 0; e && i < kClimbLimit; ++i) {
        F_ObjHandleT p = om_XPathParent(doc, e);
        if (!p) return e;
        e = p;
    }
    return e;
}

bool om_XPathIsBook(F_ObjHandleT id) { return F_OBJ_KIND(id) == FO_Book; }

std::string om_XPathObjectPath(F_ObjHandleT id) { return takeString(F_ApiGetString(0, id, FP_Path)); }

// The first open book with a component whose path is the document's path.
F_ObjHandleT om_XPathBookOfDoc(F_ObjHandleT doc) {
    std::string path = om_XPathObjectPath(doc);
    if (path.empty()) return 0;
    int steps = 0;
    for (F_ObjHandleT b = F_ApiGetId(0, 0, FP_FirstOpenBook); b && steps < 10000;
         b = F_ApiGetId(0, b, FP_NextOpenBookInSession)) {
        for (F_ObjHandleT c = F_ApiGetId(0, b, FP_FirstComponentInBook); c && ++steps < 10000;
             c = F_ApiGetId(b, c, FP_NextComponentInBookOrder)) {
            if (strcasecmp(takeString(F_ApiGetString(b, c, FP_Path)).c_str(), path.c_str()) == 0) return b;
        }
    }
    return 0;
}

// The book element of the component of book that refers to doc; 0 when none.
F_ObjHandleT om_XPathComponentElementOfDoc(F_ObjHandleT book, F_ObjHandleT doc) {
    std::string path = om_XPathObjectPath(doc);
    int steps = 0;
    for (F_ObjHandleT c = F_ApiGetId(0, book, FP_FirstComponentInBook); c && ++steps < 10000; c = F_ApiGetId(book, c, FP_NextComponentInBookOrder))
        if (strcasecmp(takeString(F_ApiGetString(book, c, FP_Path)).c_str(), path.c_str()) == 0)
            return F_ApiGetId(book, c, FP_ComponentElement);
    return 0;
}

F_ObjHandleT om_XPathMainFlowRoot(F_ObjHandleT doc) {
    F_ObjHandleT first = F_ApiGetId(0, doc, FP_FirstFlowInDoc);
    for (F_ObjHandleT f = first; f; f = F_ApiGetId(doc, f, FP_NextFlowInDoc))
        if (takeString(F_ApiGetString(doc, f, FP_Name)) == "Main") return F_ApiGetId(doc, f, FP_HighestLevelElement);
    return first ? F_ApiGetId(doc, first, FP_HighestLevelElement) : 0;
}

namespace {
// The definition tags, kept between calls of one query run, which clears them at its start; the
// attribute list read last, kept within one engine call.
[[maybe_unused]] const bool resetXPathHostCaches = om_RunStateRegister("XPath host caches", RunStateKind::Run, [] {
    om_XPathTagCacheClear();
    om_XPathAttributesForget();
});
}  // namespace
