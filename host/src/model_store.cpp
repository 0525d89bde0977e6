// The object store: id counters, the pools of documents, definitions, elements, flows and named
// objects (each indexed by its id's counter), the session, and the construction API.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <utility>

#include "model.h"
#include "model_internal.h"

namespace host {

namespace {

// The released ids of one kind waiting to be made again, as runs of counters in the order they
// were released (its fresh ones are in gFreshIds).
struct KindIds {
    // Each pair is a half-open run [first, end) of counters. ReleaseObjectId grows the newest run
    // when the released counter equals its end, so releasing 10, 11 and 12 in that order leaves
    // the single run (10, 13).
    std::deque<std::pair<uint32_t, uint32_t>> released;  // [first, end) runs, oldest first
    // The number of counters across all runs, kept so HasIdsLeft need not sum them.
    // ReleaseObjectId raises it, ReusedObjectId lowers it and SetLastObjectCounter zeroes it.
    size_t releasedCount = 0;
};

// A function-local static is made on the first call, so a use from any file's static
// initialisation finds the table ready.
std::array<KindIds, 256> &Kinds() {
    static std::array<KindIds, 256> kinds;
    return kinds;
}

// Only the low eight bits of the kind pick a slot, so kind 257 shares the slot of kind 1.
KindIds &KindOfIds(int kind) { return Kinds()[static_cast<size_t>(kind) & 0xFF]; }

// Names are looked up as they come (a string_view), without making a string of them first.
struct NameHash {
    using is_transparent = void;
    // With is_transparent and std::equal_to<>, the map's find takes a string_view directly, so a
    // lookup builds no std::string.
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// names[a] is the text of atom a, and index maps the text back to a. Atom 0 is the empty string,
// present from the start. Atoms are never removed.
struct AtomTable {
    std::vector<std::string> names{""};
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> index{{"", 0}};
};
AtomTable &Atoms() {
    static AtomTable t;
    return t;
}

}  // namespace

// constinit makes these counters constant-initialised before any dynamic initialisation, so any
// file may read them at any time.
constinit FreshIds gFreshIds[256];

namespace {
FreshIds &FreshOf(int kind) { return gFreshIds[static_cast<size_t>(kind) & 0xFF]; }
}  // namespace

// Kept apart from NewObjectId, whose common path stays small.
[[gnu::noinline]] F_ObjHandleT ReusedObjectId(int kind) {
    // Hands out the oldest released counter. With runs (5,7) and (20,21), successive calls give 5,
    // then 6 (the run empties and is popped), then 20. With nothing released it fails with
    // FE_NoMoreIds and returns 0.
    KindIds &k = KindOfIds(kind);
    if (k.released.empty()) {
        Fail(FE_NoMoreIds);
        return 0;
    }
    auto &run = k.released.front();
    uint32_t c = run.first++;
    if (run.first == run.second) k.released.pop_front();
    --k.releasedCount;
    return MakeId(kind, c);
}

// Fresh counters are next through last inclusive, and none once next has passed last. For example,
// next 10 and last 12 give 3, to which the released ones are added. Fail always returns false, so
// a shortfall sets FE_NoMoreIds and answers false.
bool HasIdsLeft(int kind, size_t count) {
    const FreshIds &f = FreshOf(kind);
    // The count is done in 64 bits because next 0 and last 0xFFFFFFFF give 2^32, which a uint32_t
    // cannot hold.
    uint64_t fresh = f.next <= f.last ? uint64_t(f.last) - f.next + 1 : 0;
    return fresh + KindOfIds(kind).releasedCount >= count || Fail(FE_NoMoreIds);
}

// Id 0 and counters below kFirstCounter are ignored. Releases in ascending consecutive order merge
// into one run, while 12 then 11 make two runs.
void ReleaseObjectId(F_ObjHandleT id) {
    uint32_t c = CounterOf(id);
    if (!id || c < kFirstCounter) return;
    KindIds &k = KindOfIds(KindOf(id));
    if (!k.released.empty() && k.released.back().second == c)
        ++k.released.back().second;
    else
        k.released.emplace_back(c, c + 1);
    ++k.releasedCount;
}

// Returns the previous next counter; the released runs are left as they are.
uint32_t SetNextObjectCounter(int kind, uint32_t counter) { return std::exchange(FreshOf(kind).next, counter); }

// Drops every released run and caps last at kLastCounter, returning the previous last. Afterwards
// the kind has only its fresh counters left.
uint32_t SetLastObjectCounter(int kind, uint32_t last) {
    KindIds &k = KindOfIds(kind);
    k.released.clear();
    k.releasedCount = 0;
    return std::exchange(FreshOf(kind).last, std::min(last, kLastCounter));
}

uint32_t NextCounter(int kind) { return FreshOf(kind).next; }


// Moves the session's next unique value past `unique`, so a value set from outside is not handed
// out again. At the IntT maximum, next is left alone rather than overflowing.
void KeepUniqueIdsPast(IntT unique) {
    IntT &next = TheSession().nextUnique;
    if (unique >= next && unique < std::numeric_limits<IntT>::max()) next = unique + 1;
}

// Always returns false, so callers can write `return Fail(code);` or use it at the end of a `||`.
bool Fail(IntT code) {
    FA_errno = code;
    return false;
}

// A new name gets the atom equal to the count of names before it; for example, the first name
// after "" gets 1. The text is kept twice, in names and as the map key.
uint32_t Atom(std::string_view name) {
    AtomTable &t = Atoms();
    auto it = t.index.find(name);
    if (it != t.index.end()) return it->second;
    auto a = static_cast<uint32_t>(t.names.size());
    t.names.emplace_back(name);
    t.index.emplace(std::string(name), a);
    return a;
}

// An atom out of range answers the empty string, the name of atom 0.
const std::string &AtomName(uint32_t atom) {
    AtomTable &t = Atoms();
    return atom < t.names.size() ? t.names[atom] : t.names[0];
}

// Eight or fewer attributes are scanned in order. Longer lists use attrByAtom, which
// AddAttributeDef keeps in step with attrs, as the assert demands.
int ElementDef::AttrIndex(uint32_t atom) const {
    assert(attrByAtom.size() == attrs.size());
    if (attrs.size() <= 8) {  // a short list is read faster than hashed
        for (size_t i = 0; i < attrs.size(); ++i)
            if (attrs[i].atom == atom) return static_cast<int>(i);
        return -1;
    }
    auto it = attrByAtom.find(atom);
    return it == attrByAtom.end() ? -1 : it->second;
}

// ---- pools ----------------------------------------------------------------------------------

Store *theStore = nullptr;  // constant-initialised: set by the first use, whenever that comes

// The one Store is built on the first call and published through theStore from then on.
Store &MakeStore() {
    static Store s;
    theStore = &s;
    return s;
}

// Answers nullptr for an id of another kind and for a flow whose doc is 0, which CloseDocument
// sets.
Flow *FlowOf(F_ObjHandleT flow) {
    if (KindOf(flow) != FO_Flow) return nullptr;
    Flow *f = TheStore().flows.Get(flow);
    return f && f->doc ? f : nullptr;
}

// Named objects live in one pool per kind. One whose doc is 0, after RemoveNamed or CloseDocument,
// reads as none.
NamedObject *Named(F_ObjHandleT obj) {
    auto it = TheStore().named.find(KindOf(obj));
    if (it == TheStore().named.end()) return nullptr;
    NamedObject *n = it->second.Get(obj);
    return n && n->doc ? n : nullptr;
}

Session &TheSession() { return TheStore().session; }

// Gives a dead element's room and id back, once what other files keep for it is forgotten.
static void ReleaseElement(F_ObjHandleT id) {
    // The other files' records for the id are dropped before its slot is freed, so an element that
    // later reuses the id starts with none of them.
    ForgetElementObject(id);
    ForgetTableObject(id);
    ForgetTextRuns(id);
    TheStore().elements.Release(id);
}

Document::Document() = default;
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;
Document::~Document() = default;

// Closes every open document, empties each pool (the named pools with their own kinds), drops all
// stored property values and starts a fresh session and derived state.
void ResetSession() {
    Store &s = TheStore();
    // Close in reverse so nothing refers to a closed document meanwhile.
    std::vector<F_ObjHandleT> open = s.session.openDocs;
    // Iterates over the copy because CloseDocument erases each document from session.openDocs.
    for (auto it = open.rbegin(); it != open.rend(); ++it) CloseDocument(*it);
    s.docs.Reset(FO_Doc);
    s.defs.Reset(FO_ElementDef);
    s.elements.Reset(FO_Element);
    s.flows.Reset(FO_Flow);
    for (auto &[kind, pool] : s.named) pool.Reset(kind);
    s.stored.clear();
    s.session = Session{};
    ResetDerived();
}

// ---- documents ------------------------------------------------------------------------------

static std::string FileNameOf(const std::string &path) {
    // Cuts after the last backslash, slash or colon: "C:\a\b.fm" gives "b.fm". A path without one
    // is returned whole, and a trailing separator gives "".
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The document joins openDocs before its main flow and Body format are made, so the failure path
// can undo it with CloseDocument. FA_errno is saved around that call so the caller sees the
// original cause.
F_ObjHandleT NewDocument(const std::string &path, const std::string &label, bool visible) {
    auto [id, d] = TheStore().docs.New(FO_Doc);
    if (!d) return 0;
    d->id = id;
    d->open = true;
    d->path = path;
    d->label = label.empty() ? FileNameOf(path) : label;
    d->visible = visible ? 1 : 0;
    TheSession().openDocs.push_back(id);
    d->mainFlow = AddFlow(id, "Main");
    if (!d->mainFlow || !AddNamed(id, FO_PgfFmt, "Body")) {  // no ids left for its parts
        IntT error = FA_errno;
        CloseDocument(id);
        FA_errno = error;
        return 0;
    }
    // AddFlow marked the document changed, so the flag is cleared last and a new document starts
    // unmodified.
    d->modified = 0;
    return id;
}

// Each flow's tree is destroyed with its slots released. Elements destroyed earlier are released
// now, and definitions, flows and named objects stay in their pools with doc 0, so the validity
// checks reject them. The Document itself stays in its pool with open false.
bool CloseDocument(F_ObjHandleT doc) {
    Document *d = Doc(doc);
    if (!d) return Fail(FE_BadDocId);
    for (F_ObjHandleT f : d->flows) {
        Flow *fl = FlowOf(f);
        if (!fl) continue;
        if (fl->root) {
            Element *r = Elem(fl->root);
            if (r) r->flow = 0;
            DestroySubtree(fl->root, true);
        }
        fl->doc = 0;
    }
    // These were destroyed while the document was open and kept unreleased; with the document
    // closing, nothing refers to them any more.
    for (F_ObjHandleT e : d->deadElements) ReleaseElement(e);
    d->deadElements = {};
    for (F_ObjHandleT def : d->defs)
        if (ElementDef *x = Def(def)) x->doc = 0;
    for (auto &[kind, list] : d->named)
        for (F_ObjHandleT n : list)
            if (NamedObject *o = Named(n)) o->doc = 0;
    ForgetDerived(*d);
    d->open = false;
    d->flows.clear();
    d->defs.clear();
    d->defByName.clear();
    d->named.clear();
    d->namedByName.clear();
    d->layout.reset();
    d->texts.Clear();  // no element of the document is left to read them
    Session &s = TheSession();
    std::erase(s.openDocs, doc);
    if (s.activeDoc == doc) s.activeDoc = 0;
    return true;
}

F_ObjHandleT MainFlow(F_ObjHandleT doc) {
    Document *d = Doc(doc);
    return d ? d->mainFlow : 0;
}

// Names are not checked for repeats; FindFlow answers the first flow of that name in creation
// order.
F_ObjHandleT AddFlow(F_ObjHandleT doc, const std::string &name) {
    Document *d = Doc(doc);
    if (!d) return 0;
    auto [id, f] = TheStore().flows.New(FO_Flow);
    if (!f) return 0;
    f->id = id;
    f->doc = doc;
    f->name = name;
    d->flows.push_back(id);
    MarkChanged(doc, false);
    return id;
}

F_ObjHandleT FindFlow(F_ObjHandleT doc, const std::string &name) {
    Document *d = Doc(doc);
    if (!d) return 0;
    for (F_ObjHandleT f : d->flows)
        if (Flow *fl = FlowOf(f); fl && fl->name == name) return f;
    return 0;
}

// An empty name answers 0. An existing name answers the existing definition unchanged, ignoring
// this call's type and format. Definitions are chained through next in creation order, and a
// nonempty pgfFormat also makes a paragraph format of that name.
F_ObjHandleT AddElementDef(F_ObjHandleT doc, const std::string &name, IntT type, const std::string &pgfFormat) {
    Document *d = Doc(doc);
    if (!d || name.empty()) return 0;
    if (auto it = d->defByName.find(name); it != d->defByName.end()) return it->second;
    auto [id, def] = TheStore().defs.New(FO_ElementDef);
    if (!def) return 0;
    def->id = id;
    def->doc = doc;
    def->name = name;
    def->type = type;
    def->pgfFormat = pgfFormat;
    if (!d->defs.empty())
        if (ElementDef *prev = Def(d->defs.back())) prev->next = id;
    d->defs.push_back(id);
    d->defByName.emplace(name, id);
    if (!pgfFormat.empty()) AddNamed(doc, FO_PgfFmt, pgfFormat);
    return id;
}

void AddAttributeDef(F_ObjHandleT def, AttrDef attr) {
    ElementDef *d = Def(def);
    if (!d || attr.name.empty()) return;
    attr.atom = Atom(attr.name);
    // A definition of the same name is replaced in place, keeping its index. A new one is mapped
    // to attrs.size() before the push, which is the index it then takes.
    int at = d->AttrIndex(attr.atom);
    if (at >= 0) {
        d->attrs[static_cast<size_t>(at)] = std::move(attr);
    } else {
        d->attrByAtom.emplace(attr.atom, static_cast<int>(d->attrs.size()));
        d->attrs.push_back(std::move(attr));
    }
}

F_ObjHandleT FindElementDef(F_ObjHandleT doc, std::string_view name) {
    Document *d = Doc(doc);
    if (!d) return 0;
    // Bulk edits ask for one definition element after element: the last one found answers first.
    ElementDef *last = Def(d->lastDefFound);
    if (last && last->doc == doc && last->name == name) return d->lastDefFound;
    auto it = d->defByName.find(std::string(name));
    if (it == d->defByName.end()) return 0;
    d->lastDefFound = it->second;
    return it->second;
}

F_ObjHandleT AddNamed(F_ObjHandleT doc, int kind, const std::string &name) {
    Document *d = Doc(doc);
    if (!d) return 0;
    // A name already present answers the existing object. at records the object's position in
    // d->named[kind], which RemoveNamed relies on.
    if (F_ObjHandleT found = FindNamed(doc, kind, name)) return found;
    auto [id, n] = TheStore().named[kind].New(kind);
    if (!n) return 0;
    n->id = id;
    n->doc = doc;
    n->name = name;
    n->at = d->named[kind].size();
    d->named[kind].push_back(id);
    d->namedByName[kind].emplace(name, id);
    return id;
}

F_ObjHandleT FindNamed(F_ObjHandleT doc, int kind, const std::string &name) {
    Document *d = Doc(doc);
    if (!d) return 0;
    auto names = d->namedByName.find(kind);
    if (names == d->namedByName.end()) return 0;
    auto it = names->second.find(name);
    return it != names->second.end() && Named(it->second) ? it->second : 0;
}

bool RemoveNamed(F_ObjHandleT doc, F_ObjHandleT obj) {
    Document *d = Doc(doc);
    NamedObject *n = Named(obj);
    if (!d || !n || n->doc != doc) return false;
    std::vector<F_ObjHandleT> &list = d->named[KindOf(obj)];
    assert(n->at < list.size() && list[n->at] == obj);
    // Erasing shifts the later entries, so each of them gets its at renumbered. The object stays
    // in its pool with doc 0, and its id is not released.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(n->at));
    for (size_t i = n->at; i < list.size(); ++i) Named(list[i])->at = i;
    d->namedByName[KindOf(obj)].erase(n->name);
    n->doc = 0;
    return true;
}

// ---- elements -------------------------------------------------------------------------------

F_ObjHandleT NewElement(F_ObjHandleT doc, F_ObjHandleT def) {
    Document *d = Doc(doc);
    if (!d) return 0;
    // def 0 makes a text node. Any other def must belong to this document. The new element is
    // linked nowhere.
    if (def && (!Def(def) || Def(def)->doc != doc)) return 0;
    auto [id, e] = TheStore().elements.New(FO_Element);
    if (!e) return 0;
    e->doc = doc;
    e->def = def;
    e->unique = NewUniqueId();
    return id;
}

// When `before` is 0 or not a child of `parent`, the element is appended. Otherwise it goes in
// front of `before`: with children A and B and before B, the order becomes A, id, B. The element's
// old neighbours are not updated, so it must be unlinked first.
void LinkChild(F_ObjHandleT parent, F_ObjHandleT id, F_ObjHandleT before) {
    Element *p = Elem(parent);
    Element *e = Elem(id);
    if (!p || !e) return;
    e->parent = parent;
    Element *b = before ? Elem(before) : nullptr;
    if (!b || b->parent != parent) {
        e->prev = p->last;
        e->next = 0;
        if (p->last) Elem(p->last)->next = id;
        else p->first = id;
        p->last = id;
        return;
    }
    e->next = before;
    e->prev = b->prev;
    if (b->prev) Elem(b->prev)->next = id;
    else p->first = id;
    b->prev = id;
}

// A child is cut from its siblings and from its parent's first and last. A highest-level element
// is cut from its flow's root. Its own children stay attached to it.
void Unlink(F_ObjHandleT id) {
    Element *e = Elem(id);
    if (!e) return;
    if (e->parent) {
        Element *p = Elem(e->parent);
        if (e->prev) Elem(e->prev)->next = e->next;
        else if (p) p->first = e->next;
        if (e->next) Elem(e->next)->prev = e->prev;
        else if (p) p->last = e->prev;
    } else if (e->flow) {
        if (Flow *f = FlowOf(e->flow); f && f->root == id) f->root = 0;
        e->flow = 0;
    }
    e->parent = e->prev = e->next = 0;
}

F_ObjHandleT AppendElement(F_ObjHandleT doc, F_ObjHandleT parent, F_ObjHandleT def, F_ObjHandleT flow) {
    // With a parent, it must be a tagged element of this document. Without one, the element
    // becomes the root of an empty flow of the document.
    if (parent) {
        Element *p = ElemIn(doc, parent);
        if (!p || !p->def || p->misc) return 0;  // text nodes, comments and instructions hold no children
    } else {
        Flow *f = FlowOf(flow);
        if (!f || f->doc != doc || f->root || !def) return 0;  // a highest-level element is tagged
    }
    F_ObjHandleT id = NewElement(doc, def);
    if (!id) return 0;
    if (parent) {
        LinkChild(parent, id, 0);
    } else {
        FlowOf(flow)->root = id;
        Elem(id)->flow = flow;
    }
    MarkChanged(doc, false);
    return id;
}

F_ObjHandleT NewMisc(F_ObjHandleT doc, bool comment, std::string_view text) {
    if (!Doc(doc)) return 0;
    auto [id, e] = TheStore().elements.New(FO_Element);
    if (!e) return 0;
    e->doc = doc;
    // From here on the element reads in model_props.cpp step past comments and instructions
    // through PastMisc.
    TheStore().elements.miscMade = true;
    e->def = kMiscDef;
    e->misc = comment ? kMiscComment : kMiscPi;
    e->text = text;
    return id;
}

F_ObjHandleT AppendMisc(F_ObjHandleT doc, F_ObjHandleT parent, bool comment, std::string_view text) {
    Element *p = ElemIn(doc, parent);
    if (!p || !p->def || p->misc) return 0;
    F_ObjHandleT id = NewMisc(doc, comment, text);
    if (!id) return 0;
    LinkChild(parent, id, 0);
    MarkChanged(doc, false);
    return id;
}

F_ObjHandleT AppendText(F_ObjHandleT doc, F_ObjHandleT parent, std::string_view text) {
    Element *p = ElemIn(doc, parent);
    if (!p || !p->def || p->misc) return 0;
    F_ObjHandleT last = p->last;
    Element *l = last ? Elem(last) : nullptr;
    // Text appended after a text node joins it, so appending "ab" and then "cd" leaves one node
    // "abcd". Otherwise a new text node is added at the end. The text node's id is returned.
    if (!l || l->def) {
        last = NewElement(doc, 0);
        if (!last) return 0;
        LinkChild(parent, last, 0);
        l = Elem(last);
    }
    l->text.append(text);
    MarkChanged(doc, false);
    return last;
}

bool SetAttribute(F_ObjHandleT doc, F_ObjHandleT elem, std::string_view name, std::vector<std::string> values) {
    Element *e = ElemIn(doc, elem);
    if (!e || !e->def || name.empty()) return false;
    // An attribute of the same name has its values replaced; otherwise it is appended. The name is
    // not checked against the definition's attributes.
    uint32_t a = Atom(name);
    for (Attr &x : e->attrs)
        if (x.name == a) {
            x.values = std::move(values);
            return true;
        }
    e->attrs.push_back(Attr{a, std::move(values)});
    return true;
}

const AttrValues *GetAttribute(F_ObjHandleT elem, std::string_view name) {
    Element *e = Elem(elem);
    if (!e) return nullptr;
    // Atom adds a name it has not seen, so asking for an unknown attribute grows the atom table.
    // The pointer returned is into e->attrs and lasts only until that list changes.
    uint32_t a = Atom(name);
    for (Attr &x : e->attrs)
        if (x.name == a) return &x.values;
    return nullptr;
}

void SetUniqueId(F_ObjHandleT elem, IntT unique) {
    Element *e = Elem(elem);
    if (!e) return;
    e->unique = unique;
    KeepUniqueIdsPast(unique);
}

void SetFormsParagraph(F_ObjHandleT elem, bool yes) {
    if (Element *e = Elem(elem)) {
        e->pgfMode = yes ? kPgfYes : kPgfNo;
        MarkChanged(e->doc, false);
    }
}

size_t ElementStoreSize() { return TheStore().elements.Size(); }

F_ObjHandleT TopOf(F_ObjHandleT id) {
    Element *e = Elem(id);
    // Bounded by the number of elements in the store.
    size_t limit = ElementStoreSize() + 1;
    while (e && e->parent && limit--) {
        id = e->parent;
        e = Elem(id);
    }
    return e ? id : 0;
}

F_ObjHandleT FlowOfElement(F_ObjHandleT id) {
    Element *top = Elem(TopOf(id));
    return top ? top->flow : 0;
}

const std::string &ParagraphFormatOf(const Element &e) { return ParagraphFormatOf(e, e.def ? Def(e.def) : nullptr); }

const std::string &ParagraphFormatOf(const Element &e, const ElementDef *d) {
    static const std::string none, body = "Body";
    // Text nodes, elements marked kPgfNo and missing definitions form no paragraph. The
    // definition's own format comes first; "Body" is used only when the element is marked kPgfYes.
    if (!e.def || e.pgfMode == kPgfNo || !d) return none;
    if (!d->pgfFormat.empty()) return d->pgfFormat;
    return e.pgfMode == kPgfYes ? body : none;
}

// release: the elements' room is given back for later elements (a closed document's, which
// nothing refers to any more).
void DestroySubtree(F_ObjHandleT top, bool release) {
    // Walks in post-order without a stack: it descends to a first child and clears a leaf, then
    // makes the next sibling its parent's first child, so the parent becomes a leaf once its
    // children are gone. For T with children A and B: clear A, T.first becomes B; clear B, T.first
    // and T.last become 0; then T is cleared and the walk stops. The walk stops at top without
    // touching top's parent or siblings.
    F_ObjHandleT cur = top;
    while (Element *c = Elem(cur)) {
        if (c->first) {
            cur = c->first;
            continue;
        }
        F_ObjHandleT next = c->next, parent = c->parent, owner = c->doc;
        bool isTop = cur == top;
        *c = Element{};  // doc 0: stale from now on
        if (release)
            ReleaseElement(cur);
        else if (Document *d = Doc(owner))
            d->deadElements.push_back(cur);
        if (isTop) break;
        Element *p = Elem(parent);
        if (!p) break;
        p->first = next;
        if (!next) p->last = 0;
        cur = next ? next : parent;
    }
}

// ---- UTF-8 ----------------------------------------------------------------------------------

namespace {

// The high bit of each of the eight bytes.
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The continuation bytes (10xxxxxx) among the eight bytes of v.
inline size_t Continuations(uint64_t v) {
    // A continuation byte has bit 7 set and bit 6 clear. v << 1 moves each byte's bit 6 under its
    // bit 7, and a byte's own bit 7 moves into the next byte's bit 0, outside the mask. The
    // multiply sums the eight 0-or-1 bytes into the top byte.
    const uint64_t c = (v & ~(v << 1) & kHighBits) >> 7;  // 1 in each such byte
    return static_cast<size_t>((c * 0x0101010101010101ull) >> 56);
}

}  // namespace

// Counts every byte that is not a continuation byte. Text of eight bytes or more with no high bit
// anywhere returns its byte size at once.
size_t Utf8Length(std::string_view s) {
    const char *p = s.data();
    const size_t size = s.size();
    uint64_t v = 0;
    if (size >= 8) {
        // Plain ASCII (most text): no byte above 0x7F, one character a byte. Sixteen bytes a step,
        // the last eight bytes read once more for the rest.
        uint64_t a = 0, b = 0, w = 0;
        size_t i = 0;
        for (; i + 16 <= size; i += 16) {
            std::memcpy(&v, p + i, 8);
            std::memcpy(&w, p + i + 8, 8);
            a |= v;
            b |= w;
        }
        if (i + 8 <= size) {
            std::memcpy(&v, p + i, 8);
            a |= v;
        }
        // This overlapping read covers the tail the wide loops missed: with 21 bytes, the loop
        // reads bytes 0 to 15, the eight-byte step is skipped, and bytes 13 to 20 are read here.
        std::memcpy(&v, p + size - 8, 8);
        if (((a | b | v) & kHighBits) == 0) return size;
    }
    // Every byte but a continuation byte begins a character; eight bytes at a time.
    size_t cont = 0, i = 0;
    for (; i + 8 <= size; i += 8) {
        std::memcpy(&v, p + i, 8);
        cont += Continuations(v);
    }
    for (; i < size; ++i) cont += (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80;
    return size - cont;
}

// Answers the byte offset where character n (counting from 0) begins: for "aéb", where é is two
// bytes, n 2 gives 3. An n at or past the character count answers s.size().
size_t Utf8Offset(std::string_view s, size_t n) {
    size_t i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == 0) return i;
            --n;
        }
    }
    return s.size();
}

}  // namespace host
