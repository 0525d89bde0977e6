// Attribute access (see attributes.h).
#include "lib/host/attributes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "lib/host/books.h"
#include "lib/host/element_query.h"
#include "lib/host/element_walk.h"
#include "lib/host/host_values.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/listconv.h"
#include "lib/strings/search.h"
#include "lib/strings/unique_strings.h"
#include "lib/globals.h"

namespace {

// How many more candidates om_AttrAssignUniqueId draws when the first is taken; once these are
// used up it gives up and answers 0.
constexpr int kUniqueIdDraws = 50000;

// Case-insensitive comparisons through F_StrICmp; LessCI is the order om_AttributesSort uses for
// names and values.
bool EqualCI(const std::string &a, const std::string &b) { return F_StrICmp(a.c_str(), b.c_str()) == 0; }
bool LessCI(const std::string &a, const std::string &b) { return F_StrICmp(a.c_str(), b.c_str()) < 0; }

// Pieces of a text between any of the separator characters; runs of separators give no empty piece.
void SplitInto(const std::string &text, const std::string &separators, std::vector<std::string> &out) {
    // Example: "a,,b" with separators "," gives "a" and "b"; a text made only of separators adds
    // nothing. Pieces are appended, so what out held before stays.
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find_first_of(separators, i);
        if (j == std::string::npos) j = text.size();
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j + 1;
    }
}

// Splits every value and flattens the pieces in order: {"a b", "c"} at " " becomes {"a", "b",
// "c"}.
std::vector<std::string> SplitAll(const std::vector<std::string> &values, const std::string &separators) {
    std::vector<std::string> out;
    for (const std::string &v : values) SplitInto(v, separators, out);
    return out;
}

// The last attribute of the exact name wins here. The read functions use it, while the write
// helpers and list functions use FirstIndexOf, which answers the earliest match. Both answer -1
// when no name matches.
IntT LastIndexOf(const Attributes &attrs, const std::string &name) {
    for (size_t i = attrs.size(); i-- > 0;)
        if (attrs[i].name == name) return static_cast<IntT>(i);
    return -1;
}

IntT FirstIndexOf(const Attributes &attrs, const std::string &name) {
    for (size_t i = 0; i < attrs.size(); ++i)
        if (attrs[i].name == name) return static_cast<IntT>(i);
    return -1;
}

// Checks document, element and attributes for a write; sets the status and answers false.
bool WritableAttributes(F_ObjHandleT docId, F_ObjHandleT elemId, Attributes &attrs) {
    // A failed document check sets its own status. An element with no attributes at all cannot
    // take a write and gets StatusNoAttributes. attrs is filled only once the first check passes.
    if (!HostHaveDocAndObject(docId, elemId)) return false;
    attrs = HostGetAttributes(docId, elemId);
    if (attrs.empty()) {
        StatusCode = StatusNoAttributes;
        return false;
    }
    return true;
}

// The first attribute of the name for a write (statuses as om_AttrSetValue); -1 when missing.
IntT WritableFirst(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, Attributes &attrs) {
    // A failed check keeps the status WritableAttributes set; only a missing name sets
    // StatusNoSuchAttribute here.
    if (!WritableAttributes(docId, elemId, attrs)) return -1;
    IntT i = FirstIndexOf(attrs, name);
    if (i < 0) StatusCode = StatusNoSuchAttribute;
    return i;
}

// The index of the unique-ID attribute, or of the attribute of the name.
IntT IndexOfNameOrUniqueId(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name) {
    // The pseudo-name matches ignoring case and resolves through the definitions' types, so it
    // answers a definition position; any other name answers the last attribute of that exact name.
    if (EqualCI(name, kUniqueIdPseudoName)) return om_AttrIndexByType(docId, elemId, FV_AT_UNIQUE_ID);
    return om_AttrIndex(docId, elemId, name);
}

}  // namespace

namespace {

const char *OrEmpty(const char *s) { return s ? s : ""; }

// Reads the element's attribute list into out, reusing out's storage. The value-flags and allow
// bytes are kept as read, so that a write hands them back.
void ReadAttributesInto(F_ObjHandleT docId, F_ObjHandleT elemId, Attributes &out) {
    F_AttributesT raw = F_ApiGetAttributes(docId, elemId);
    const size_t n = raw.val ? raw.len : 0;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const F_AttributeT &r = raw.val[i];
        Attribute &a = out[i];
        a.name.assign(OrEmpty(r.name));
        const UIntT k = r.values.val ? r.values.len : 0;
        a.values.resize(k);
        for (UIntT j = 0; j < k; ++j) a.values[j].assign(OrEmpty(r.values.val[j]));
        a.valflags = r.valflags;
        a.allow = r.allow;
    }
    F_ApiDeallocateAttributes(&raw);
}

// What an attribute edit keeps for the next one: its readable copy, and the arrays of the record
// that hands the copy back to the host (the record's texts point into the copy).
struct EditStorage {
    Attributes attrs;
    std::vector<F_AttributeT> record;
    std::vector<StringT> values;
};
// The one spare set of buffers. Each edit or write takes its buffers out with std::exchange,
// leaving empty ones, so an edit opened while another is live starts with empty storage. Only
// buffers with more room than the spares come back.
EditStorage spareStorage;

}  // namespace

// Each call gives a fresh list, so callers can change it without touching the host until they
// write it.
Attributes HostGetAttributes(F_ObjHandleT docId, F_ObjHandleT elemId) {
    Attributes out;
    ReadAttributesInto(docId, elemId, out);
    return out;
}

// copy_ starts from the spare list, leaving an empty one behind, and is then filled with the
// element's current attributes.
AttributeEdit::AttributeEdit(F_ObjHandleT docId, F_ObjHandleT elemId)
    : doc(docId), elem(elemId), copy_(std::exchange(spareStorage.attrs, Attributes{})) {
    ReadAttributesInto(docId, elemId, copy_);
}

AttributeEdit::~AttributeEdit() {
    // The copy becomes the spare only when it has more room than the present one, so the largest
    // buffer is kept across edits.
    if (copy_.capacity() > spareStorage.attrs.capacity()) spareStorage.attrs = std::move(copy_);
}

IntT AttributeEdit::lastIndexOf(const std::string &name) const { return LastIndexOf(copy_, name); }

// i must be a valid position, such as an answer of lastIndexOf other than -1; it is not checked
// here.
void AttributeEdit::setValues(size_t i, const std::vector<std::string> &values) { copy_[i].values = values; }

void AttributeEdit::write() {
    // The record is made in kept arrays and points into the copy: the host copies what it keeps.
    std::vector<F_AttributeT> record = std::exchange(spareStorage.record, {});
    std::vector<StringT> values = std::exchange(spareStorage.values, {});
    // Counting every value first sizes values once, so the pointers taken into it below do not
    // move. Example: attributes with 2 and 1 values size it to 3; the first record's array starts
    // at values[0], the second's at values[2].
    size_t total = 0;
    for (const Attribute &a : copy_) total += a.values.size();
    values.resize(total);
    record.resize(copy_.size());
    size_t next = 0;
    for (size_t i = 0; i < copy_.size(); ++i) {
        Attribute &a = copy_[i];
        F_AttributeT &r = record[i];
        // Names and values point into copy_'s strings, so copy_ must stay unchanged until
        // F_ApiSetAttributes returns.
        r.name = a.name.data();
        r.values.len = static_cast<UIntT>(a.values.size());
        r.values.val = values.data() + next;
        for (std::string &v : a.values) values[next++] = v.data();
        r.valflags = a.valflags;
        r.allow = a.allow;
    }
    F_AttributesT list{static_cast<UIntT>(record.size()), record.data()};
    F_ApiSetAttributes(doc, elem, &list);
    if (record.capacity() > spareStorage.record.capacity()) spareStorage.record = std::move(record);
    if (values.capacity() > spareStorage.values.capacity()) spareStorage.values = std::move(values);
}

AttributeDefs HostGetAttributeDefs(F_ObjHandleT docId, F_ObjHandleT elemId) {
    // An element without an element definition has no attribute definitions and gets an empty
    // list. Null names and range texts read as empty strings.
    F_ObjHandleT def = F_ApiGetId(docId, elemId, FP_ElementDef);
    AttributeDefs out;
    if (!def) return out;
    F_AttributeDefsT raw = F_ApiGetAttributeDefs(docId, def);
    for (UIntT i = 0; raw.val && i < raw.len; ++i) {
        const F_AttributeDefT &r = raw.val[i];
        AttributeDef d;
        d.name = r.name ? r.name : "";
        d.required = r.required;
        d.readOnly = r.readOnly;
        d.type = r.attrType;
        d.choices = qv::ReadStrings(&r.choiceNames);
        d.defaults = qv::ReadStrings(&r.defValues);
        d.rangeMin = r.rangeMin ? r.rangeMin : "";
        d.rangeMax = r.rangeMax ? r.rangeMax : "";
        out.push_back(std::move(d));
    }
    F_ApiDeallocateAttributeDefs(&raw);
    return out;
}

void HostSetAttributes(F_ObjHandleT docId, F_ObjHandleT elemId, const Attributes &attrs) {
    F_AttributesT raw{0, nullptr};
    // The list is built in host-allocated memory with host-copied names and value strings, and is
    // released after the set as the host's own lists are. len counts entries as they are filled.
    raw.val = static_cast<F_AttributeT *>(F_Alloc(static_cast<UIntT>(sizeof(F_AttributeT) * (attrs.size() + 1)), NO_DSE));
    for (const Attribute &a : attrs) {
        F_AttributeT &r = raw.val[raw.len++];
        r.name = F_StrCopyString(a.name.c_str());
        r.values = qv::NewStrings(a.values);
        r.valflags = a.valflags;
        r.allow = a.allow;
    }
    F_ApiSetAttributes(docId, elemId, &raw);
    F_ApiDeallocateAttributes(&raw);
}

// ---- reading --------------------------------------------------------------------------------

IntT om_AttrIndex(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name) {
    // A missing document or object answers -1; otherwise the answer is the position of the last
    // attribute with the exact name.
    if (!HostHaveDocAndObject(docId, elemId)) return -1;
    return LastIndexOf(HostGetAttributes(docId, elemId), name);
}

// As om_AttrIndex, except that names compare ignoring case; the last match still wins.
IntT om_AttrIndexCI(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name) {
    if (!HostHaveDocAndObject(docId, elemId)) return -1;
    Attributes attrs = HostGetAttributes(docId, elemId);
    for (size_t i = attrs.size(); i-- > 0;)
        if (EqualCI(attrs[i].name, name)) return static_cast<IntT>(i);
    return -1;
}

// The answer is a position in the definition list. Callers such as om_AttrAssignUniqueId use it as
// an attribute position, so the two lists are taken to line up by position. Only the first
// definition of the type counts.
IntT om_AttrIndexByType(F_ObjHandleT docId, F_ObjHandleT elemId, IntT type) {
    if (!docId || !elemId) return -1;
    AttributeDefs defs = HostGetAttributeDefs(docId, elemId);
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].type == type) return static_cast<IntT>(i);
    return -1;
}

IntT om_AttrDefType(F_ObjHandleT docId, F_ObjHandleT elemId, IntT index, const std::string &name) {
    if (!docId || !elemId) return -1;
    AttributeDefs defs = HostGetAttributeDefs(docId, elemId);
    // A non-negative index is used as it is and the name is not consulted; an index past the end
    // answers -1.
    if (index >= 0) return static_cast<size_t>(index) < defs.size() ? defs[index].type : -1;
    for (size_t i = defs.size(); i-- > 0;)
        if (defs[i].name == name) return defs[i].type;
    return -1;
}

IntT om_AttrIsDeclared(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, IntT index) {
    // Status is cleared first, so an answer of 0 with status 0 means not declared, apart from
    // StatusNoDocument. With an index of 0 or more, the name of the attribute at that position is
    // sought instead of name.
    StatusCode = 0;
    if (!docId || !elemId) {
        StatusCode = StatusNoDocument;
        return 0;
    }
    std::string wanted = name;
    if (index >= 0) {
        Attributes attrs = HostGetAttributes(docId, elemId);
        wanted = static_cast<size_t>(index) < attrs.size() ? attrs[index].name : "";
    }
    for (const AttributeDef &d : HostGetAttributeDefs(docId, elemId))
        if (d.name == wanted) return 1;
    return 0;
}

IntT om_AttrGetValue(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, std::string *value) {
    *value = ErrorSentinel;
    if (!docId || !elemId) return -1;
    Attributes attrs = HostGetAttributes(docId, elemId);
    IntT i = LastIndexOf(attrs, name);
    if (i < 0) return -1;
    *value = attrs[i].values.empty() ? "" : attrs[i].values.front();
    return i;
}

IntT om_AttrGetValueAt(F_ObjHandleT docId, F_ObjHandleT elemId, IntT index, std::string *value) {
    // Answers 1 for any existing position, even one with no values, where value stays empty;
    // answers 0 for missing handles or positions out of range.
    value->clear();
    if (!docId || !elemId || index < 0) return 0;
    Attributes attrs = HostGetAttributes(docId, elemId);
    if (static_cast<size_t>(index) >= attrs.size()) return 0;
    if (!attrs[index].values.empty()) *value = attrs[index].values.front();
    return 1;
}

IntT om_AttrGetInt(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name) {
    // A missing attribute answers 0 with StatusNotPossible, which tells it apart from a stored
    // "0".
    StatusCode = 0;
    std::string v;
    if (om_AttrGetValue(docId, elemId, name, &v) < 0) {
        StatusCode = StatusNotPossible;
        return 0;
    }
    return F_StrAlphaToInt(v.c_str());
}

std::vector<std::string> om_AttrGetValues(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name,
                                          IntT index, IntT split, IntT defaults) {
    // A non-negative index picks the attribute directly and the name is ignored. Defaults replace
    // an empty value list only when defaults is exactly 1, taken from the definition at the same
    // position.
    if (!docId || !elemId) return {};
    Attributes attrs = HostGetAttributes(docId, elemId);
    IntT i = index >= 0 ? index : LastIndexOf(attrs, name);
    if (i < 0 || static_cast<size_t>(i) >= attrs.size()) return {};
    std::vector<std::string> values = attrs[i].values;
    if (values.empty() && defaults == 1) {
        AttributeDefs defs = HostGetAttributeDefs(docId, elemId);
        if (static_cast<size_t>(i) < defs.size()) values = defs[i].defaults;
    }
    if (!split) return values;
    // Each value split at every blank: blanks next to each other give empty pieces.
    std::vector<std::string> pieces;
    // Example: "a  b" gives "a", "" and "b" here, while the split in om_AttrGetAll gives only "a"
    // and "b".
    for (const std::string &v : values)
        for (std::string &piece : qv::Split(v, " ")) pieces.push_back(std::move(piece));
    return pieces;
}

IntT om_AttrGetAll(Attributes *attrs, F_ObjHandleT docId, F_ObjHandleT elemId, IntT defaults, IntT split) {
    // *attrs is replaced by the element's list. Any nonzero defaults fills each attribute without
    // values from the definition at its position; positions without a definition stay empty. Split
    // goes through om_AttributesSplitAt, which drops empty pieces.
    if (!docId || !elemId) return 0;
    *attrs = HostGetAttributes(docId, elemId);
    if (defaults) {
        AttributeDefs defs = HostGetAttributeDefs(docId, elemId);
        for (size_t i = 0; i < attrs->size() && i < defs.size(); ++i)
            if ((*attrs)[i].values.empty()) (*attrs)[i].values = defs[i].defaults;
    }
    if (split) om_AttributesSplitAt(*attrs, " ");
    return 1;
}

IntT om_AttrGetDefinition(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, AttributeDef *def) {
    if (!docId || !elemId) {
        StatusCode = StatusNoDocument;
        return 0;
    }
    // The attribute must be on the element before its definition is sought. A name present but
    // without a definition answers 0 with the status left as it was. The last definition of the
    // name is copied.
    if (om_AttrIndex(docId, elemId, name) < 0) {
        StatusCode = StatusNoSuchAttribute;
        return 0;
    }
    AttributeDefs defs = HostGetAttributeDefs(docId, elemId);
    for (size_t i = defs.size(); i-- > 0;)
        if (defs[i].name == name) {
            *def = defs[i];
            return 1;
        }
    return 0;
}

IntT om_AttrGetDefaults(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, IntT index,
                        std::vector<std::string> *defaults) {
    // defaults is emptied first, so it is empty on every failure. The position, given or found, is
    // checked against the definition list, where the defaults are read from.
    defaults->clear();
    if (!docId || !elemId) {
        StatusCode = StatusNoDocument;
        return 0;
    }
    IntT i = index >= 0 ? index : om_AttrIndex(docId, elemId, name);
    AttributeDefs defs = HostGetAttributeDefs(docId, elemId);
    if (i < 0 || static_cast<size_t>(i) >= defs.size()) {
        StatusCode = StatusNoSuchAttribute;
        return 0;
    }
    *defaults = defs[i].defaults;
    return 1;
}

std::vector<std::string> om_AttrValuesOfFlow(F_ObjHandleT docId, const std::string &flowName, F_ObjHandleT flowId,
                                             const std::string &name, std::vector<UIntT> *elements, IntT defaults) {
    std::vector<std::string> out;
    // Walks one flow in document order from its highest-level element. elements, when given, gets
    // one handle per value pushed, so it stays parallel to the answer: an element with two values
    // appears twice.
    F_ObjHandleT root = om_ElementHighestLevel(docId, flowName, flowId);
    if (!root) return out;
    // pushed lives until the return, spanning om_ElementWalkStart and every step below, which
    // share ElementWalkState.
    ElementWalkPushed pushed;
    om_ElementWalkStart();
    for (F_ObjHandleT e = root; e; e = om_ElementNextInDocOrder(docId, e)) {
        // An element reached by a move up is skipped, so only steps down or across take an element
        // in.
        if (ElementWalkState.lastMove == WalkUp) continue;
        IntT i = IndexOfNameOrUniqueId(docId, e, name);
        if (i < 0) continue;
        // i is non-negative here, so om_AttrGetValues reads by position and ignores the name; this
        // is how the unique-ID pseudo-name reaches the identifier attribute.
        for (std::string &v : om_AttrGetValues(docId, e, name, i, 0, defaults)) {
            out.push_back(std::move(v));
            if (elements) elements->push_back(e);
        }
    }
    return out;
}

namespace {

// Names looked up as they come from the host's list, without a string made of them first.
struct NameHash {
    using is_transparent = void;
    // With is_transparent here and std::equal_to<> in byName_, find takes a string_view straight
    // from the host's text and builds no std::string.
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The catalogue being gathered: each attribute name met, with its values kept distinct by an
// index, and the attribute definitions of each element definition, read once for the whole walk
// (a walk does not change them).
class CatalogBuilder {
  public:
    // Nonzero defaults puts in definition defaults for attributes without values, nonzero split
    // splits values at blanks, and skipIds equal to 1 leaves out attributes whose definition is an
    // identifier type.
    CatalogBuilder(IntT defaults, IntT split, IntT skipIds) : defaults_(defaults), split_(split), skipIds_(skipIds) {}

    // Takes in the attributes of element e of doc, read from the host's list without a copy of it.
    void Visit(F_ObjHandleT doc, F_ObjHandleT e) {
        // elemDefs_ is cleared for each element, so definitions are fetched lazily, at most once
        // per element, and only when defaults or skipping identifiers need them.
        doc_ = doc;
        elem_ = e;
        elemDefs_ = nullptr;
        F_AttributesT raw = F_ApiGetAttributes(doc, e);
        for (UIntT p = 0; raw.val && p < raw.len; ++p) TakeAttribute(p, raw.val[p]);
        F_ApiDeallocateAttributes(&raw);
    }

    Attributes Take() {
        // Each entry receives its gathered distinct values, and result_ is moved out, so this is
        // meant as the builder's final call.
        for (size_t i = 0; i < result_.size(); ++i) result_[i].values = values_[i].Take();
        return std::move(result_);
    }

  private:
    // Takes in one attribute of the element being visited.
    void TakeAttribute(UIntT p, const F_AttributeT &a) {
        // When definitions are needed, DefsOf runs before the check below, so defsId_ is always
        // the current element's definition there.
        if (!elemDefs_ && (defaults_ || skipIds_)) elemDefs_ = &DefsOf(doc_, elem_);
        const AttributeDefs *defs = elemDefs_;
        std::string_view name = qv::View(a.name);
        // The elements of a walk mostly share their definitions, so the name met last at this
        // position most likely comes again: it is compared before the names are looked up. Whether
        // an identifier is left out follows the definition, so a new definition starts afresh.
        if (skipIds_ == 1 && defsId_ != seenDef_) {
            seen_.clear();
            seenDef_ = defsId_;
        }
        // The cache is compared by name alone: if position 2 held "lang" for the last element and
        // holds "lang" again, its entry is reused without a hash lookup.
        if (p >= seen_.size()) seen_.resize(p + 1);
        Seen &at = seen_[p];
        bool first = false;
        if (at.entry == kUnseen || at.name != name) {
            auto found = byName_.find(name);
            if (found != byName_.end()) {
                at.entry = found->second;
            } else if (skipIds_ == 1 && IsIdentifier(defs, p)) {
                at.entry = kSkipped;
            } else {
                // A new name becomes the next entry; its valflags and allow come from the first
                // element where it appears.
                at.entry = result_.size();
                byName_.emplace(std::string(name), at.entry);
                result_.push_back(Attribute{std::string(name), {}, a.valflags, a.allow});
                values_.emplace_back();
                first = true;
            }
            at.name = name;
        }
        if (at.entry == kSkipped) return;
        const size_t entry = at.entry;
        // A new entry takes the element's values as they are; later ones add what is new.
        ForEachValue(a, p, defs, [&](std::string_view v) {
            if (first) values_[entry].Append(std::string(v));
            else values_[entry].AddSoon(v);
        });
    }

    static bool IsIdentifier(const AttributeDefs *defs, UIntT p) {
        // A position beyond the definitions counts as no identifier. defs is non-null here, since
        // skipping identifiers makes TakeAttribute call DefsOf first.
        IntT t = p < defs->size() ? (*defs)[p].type : -1;
        return t == FV_AT_UNIQUE_ID || t == FV_AT_UNIQUE_IDREF || t == FV_AT_UNIQUE_IDREFS;
    }

    // The attribute definitions of e's definition, which becomes defsId_.
    const AttributeDefs &DefsOf(F_ObjHandleT doc, F_ObjHandleT e) {
        // Definitions are cached per element definition for the whole walk, and elements in a row
        // with the same definition skip even the map lookup. Pointers into the unordered_map stay
        // valid as it grows.
        F_ObjHandleT def = F_ApiGetId(doc, e, FP_ElementDef);
        if (def != defsId_ || !lastDefs_) {
            auto it = defs_.find(def);
            if (it == defs_.end()) it = defs_.emplace(def, HostGetAttributeDefs(doc, e)).first;
            defsId_ = def;
            lastDefs_ = &it->second;
        }
        return *lastDefs_;
    }

    // Each value of attribute a at position p as the catalogue reads it: the definition's defaults
    // in place of no value when asked, each value split at blanks when asked.
    template <class F>
    void ForEachValue(const F_AttributeT &a, UIntT p, const AttributeDefs *defs, F &&take) const {
        auto each = [&](std::string_view v) {
            // Unlike om_AttrGetValues, this split drops empty pieces: "a  b" gives "a" and "b".
            if (!split_) return take(v);
            size_t i = 0;
            while (i < v.size()) {
                size_t j = v.find(' ', i);
                if (j == std::string_view::npos) j = v.size();
                if (j > i) take(v.substr(i, j - i));
                i = j + 1;
            }
        };
        // The element's own values win; definition defaults count only when it has none and
        // defaults_ is set.
        if (a.values.val && a.values.len) {
            for (UIntT k = 0; k < a.values.len; ++k) each(qv::View(a.values.val[k]));
        } else if (defaults_ && p < defs->size()) {
            for (const std::string &v : (*defs)[p].defaults) each(v);
        }
    }

    IntT defaults_, split_, skipIds_;
    Attributes result_;
    // values_[k] gathers the distinct values of result_[k], and both grow together.
    std::vector<qv::UniqueStrings> values_;  // per entry of result_
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> byName_;
    std::unordered_map<F_ObjHandleT, AttributeDefs> defs_;
    F_ObjHandleT defsId_ = 0;                  // the definition DefsOf answered last
    const AttributeDefs *lastDefs_ = nullptr;  // and its attribute definitions
    // By position in the element's list: the name met there last and its entry.
    static constexpr size_t kUnseen = ~size_t(0), kSkipped = kUnseen - 1;
    struct Seen {
        std::string name;
        size_t entry = kUnseen;  // or kSkipped: an identifier the catalogue leaves out
    };
    std::vector<Seen> seen_;
    // Compared with defsId_, so seen_ is cleared when a new definition starts, since kSkipped
    // marks depend on that definition's types.
    F_ObjHandleT seenDef_ = 0;  // the definition seen_ was made under, when identifiers are left out
    F_ObjHandleT doc_ = 0, elem_ = 0;             // the element being visited
    const AttributeDefs *elemDefs_ = nullptr;  // its definition's attribute definitions, once asked
};

}  // namespace

Attributes om_AttrCatalog(F_ObjHandleT docOrBookId, IntT allFlows, IntT defaults, IntT split, IntT skipIds) {
    ElementWalkPushed pushed;
    CatalogBuilder catalog(defaults, split, skipIds);
    std::vector<F_ObjHandleT> docs;
    // docOrBookId is either a document or a book; a book gives its component documents in order,
    // at most 10000 of them.
    if (F_OBJ_KIND(docOrBookId) == FO_Doc) {
        docs.push_back(docOrBookId);
    } else {
        for (F_ObjHandleT d = om_BookFirstComponentDoc(docOrBookId, 0, 0); d && docs.size() < 10000;
             d = om_BookNextComponentDoc(docOrBookId, d, 0, 0, 0))
            docs.push_back(d);
    }
    for (F_ObjHandleT doc : docs) {
        std::vector<F_ObjHandleT> flows;
        // allFlows equal to 1 walks every flow of each document; any other value walks only the
        // main flow.
        if (allFlows == 1) {
            for (F_ObjHandleT f = F_ApiGetId(0, doc, FP_FirstFlowInDoc); f; f = F_ApiGetId(doc, f, FP_NextFlowInDoc))
                flows.push_back(f);
        } else {
            flows.push_back(F_ApiGetId(0, doc, FP_MainFlowInDoc));
        }
        for (F_ObjHandleT flow : flows) {
            // Each flow's walk starts afresh. Every document and flow feeds the same builder, so a
            // name met anywhere has one entry.
            om_ElementWalkStart();
            for (F_ObjHandleT e = F_ApiGetId(doc, flow, FP_HighestLevelElement); e; e = om_ElementNextInDocOrder(doc, e))
                if (ElementWalkState.lastMove != WalkUp) catalog.Visit(doc, e);
        }
    }
    return catalog.Take();
}

void om_ElementChildrenAttrValues(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name,
                                  std::vector<std::string> *values) {
    // Gives one entry per tagged child, in order. A tagged child without the attribute gives
    // ErrorSentinel, left by om_AttrGetValue; untagged children give nothing.
    values->clear();
    if (!docId || !elemId) return;
    for (F_ObjHandleT c = F_ApiGetId(docId, elemId, FP_FirstChildElement); c;
         c = F_ApiGetId(docId, c, FP_NextSiblingElement)) {
        if (!HostIsTagged(docId, c)) continue;
        std::string v;
        om_AttrGetValue(docId, c, name, &v);
        values->push_back(v);
    }
}

IntT om_AttrValuesByAttr(F_ObjHandleT docId, const std::string &tag, const std::string &name,
                         std::vector<std::string> *values) {
    // The first element with the tag that carries the attribute, whatever its value, searched in
    // the Main flow from its highest-level element; the values come from the first attribute of
    // that name.
    F_ObjHandleT e = om_ElementFindByAttr(docId, 0, tag, name, "*", "Main");
    if (!e) return 0;
    Attributes attrs = HostGetAttributes(docId, e);
    IntT i = FirstIndexOf(attrs, name);
    if (i < 0) return 0;
    *values = attrs[i].values;
    return 1;
}

// ---- writing --------------------------------------------------------------------------------

IntT om_AttrSetValue(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, const std::string &value) {
    // Replaces every value of the first attribute of the name with the one value and writes the
    // whole list back. Answers its position, or -1 with the status set.
    StatusCode = 0;
    Attributes attrs;
    IntT i = WritableFirst(docId, elemId, name, attrs);
    if (i < 0) return -1;
    attrs[i].values = {value};
    HostSetAttributes(docId, elemId, attrs);
    return i;
}

IntT om_AttrSetValueAt(F_ObjHandleT docId, F_ObjHandleT elemId, IntT index, const std::string &value) {
    StatusCode = 0;
    // The document check runs before the index check, so a missing document reports its own status
    // even when the index is negative.
    if (!HostHaveDocAndObject(docId, elemId)) return -1;
    if (index < 0) return StatusCode = StatusNegativeIndex, -1;
    Attributes attrs;
    if (!WritableAttributes(docId, elemId, attrs)) return -1;
    if (static_cast<size_t>(index) >= attrs.size()) return StatusCode = StatusIndexOutOfRange, -1;
    attrs[index].values = {value};
    HostSetAttributes(docId, elemId, attrs);
    return index;
}

IntT om_AttrSetValues(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, IntT index,
                      const std::vector<std::string> &values, IntT collapse) {
    // A negative index selects the last attribute of the name. With collapse, values join with
    // single blanks: {"a", "b"} is written as {"a b"}. An empty list is written as no values
    // either way.
    StatusCode = 0;
    Attributes attrs;
    if (!WritableAttributes(docId, elemId, attrs)) return -1;
    IntT i = index >= 0 ? index : LastIndexOf(attrs, name);
    if (i < 0) return StatusCode = StatusNoSuchAttribute, -1;
    if (static_cast<size_t>(i) >= attrs.size()) return StatusCode = StatusIndexOutOfRange, -1;
    if (collapse && !values.empty()) {
        std::string joined;
        for (size_t k = 0; k < values.size(); ++k) joined += (k ? " " : "") + values[k];
        attrs[i].values = {joined};
    } else {
        attrs[i].values = values;
    }
    HostSetAttributes(docId, elemId, attrs);
    return i;
}

IntT om_AttrSetInt(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, IntT number) {
    // Answers 0 on success and the status code on failure, not a position.
    return om_AttrSetValue(docId, elemId, name, std::to_string(number)) < 0 ? StatusCode : 0;
}

IntT om_AttrAppendValue(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, const std::string &value,
                        IntT maximum) {
    StatusCode = 0;
    Attributes attrs;
    IntT i = WritableFirst(docId, elemId, name, attrs);
    if (i < 0) return StatusCode;
    // A negative maximum means no limit. At the limit nothing is written and the answer is still
    // 0: with maximum 2 and two values already present, the value is not added.
    if (maximum < 0 || attrs[i].values.size() < static_cast<size_t>(maximum)) {
        attrs[i].values.push_back(value);
        HostSetAttributes(docId, elemId, attrs);
    }
    return 0;
}

IntT om_AttrRemoveValue(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &name, const std::string &value) {
    StatusCode = 0;
    Attributes attrs;
    IntT i = WritableFirst(docId, elemId, name, attrs);
    if (i < 0) return StatusCode;
    auto &vals = attrs[i].values;
    // Every value equal to value is removed, and the list is written back even when none matched.
    vals.erase(std::remove(vals.begin(), vals.end(), value), vals.end());
    HostSetAttributes(docId, elemId, attrs);
    return 0;
}

IntT om_AttrCopyValues(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &nameA, IntT indexA,
                       const std::string &nameB, IntT indexB, IntT operation) {
    StatusCode = 0;
    if (!HostHaveDocAndObject(docId, elemId)) return 0;
    Attributes attrs = HostGetAttributes(docId, elemId);
    // A negative index selects the last attribute of the name, and a given index out of range
    // fails.
    auto resolve = [&](const std::string &name, IntT index) -> IntT {
        if (index < 0) return LastIndexOf(attrs, name);
        return static_cast<size_t>(index) < attrs.size() ? index : -1;
    };
    IntT a = resolve(nameA, indexA);
    IntT b = resolve(nameB, indexB);
    if (a < 0 || b < 0) return StatusCode = StatusNoSuchAttribute, 0;
    if (a == b) return 1;  // moving, copying or swapping an attribute onto itself changes nothing
    // b's old values are kept before b is overwritten. Operation 1 moves, leaving a empty; 3 swaps
    // using the kept values; any other value copies, leaving a unchanged.
    std::vector<std::string> oldB = attrs[b].values;
    attrs[b].values = attrs[a].values;
    if (operation == 1)
        attrs[a].values.clear();
    else if (operation == 3)
        attrs[a].values = std::move(oldB);
    HostSetAttributes(docId, elemId, attrs);
    return 1;
}

std::string om_StrRandomLetters(IntT, IntT) {
    std::string s;
    // Eight characters, each 64 + (rand() % 25) + 1, which is codes 65 through 89, the capitals A
    // through Y.
    for (int i = 0; i < 8; ++i) s += static_cast<char>(64 + std::rand() % 25 + 1);
    return s;
}

IntT om_AttrAssignUniqueId(F_ObjHandleT docId, F_ObjHandleT elemId, const std::vector<std::string> *taken, IntT,
                           IntT, IntT force) {
    // Acts only when the element has an attribute of unique-ID type, and keeps an existing value
    // unless force is nonzero. Without a taken list, the IDs already used in the element's flow
    // are gathered.
    if (!docId || !elemId) return 0;
    IntT u = om_AttrIndexByType(docId, elemId, FV_AT_UNIQUE_ID);
    if (u < 0) return 0;
    std::string current;
    om_AttrGetValueAt(docId, elemId, u, &current);
    if (!current.empty() && force == 0) return 0;
    std::unordered_set<std::string> takenSet;
    if (taken) {
        takenSet.insert(taken->begin(), taken->end());
    } else {
        for (std::string &v : om_AttrValuesOfFlow(docId, "", om_DocFlowOfObject(docId, elemId), kUniqueIdPseudoName,
                                                  nullptr, 0))
            takenSet.insert(std::move(v));
    }
    // At most 1 + kUniqueIdDraws candidates are tried, and if all are taken nothing is written. u
    // is a definition position, used here as the attribute position.
    std::string candidate = om_StrRandomLetters(0, 0);
    for (int i = 0; i < kUniqueIdDraws && takenSet.count(candidate); ++i) candidate = om_StrRandomLetters(0, 0);
    if (takenSet.count(candidate)) return 0;
    return om_AttrSetValueAt(docId, elemId, u, candidate) >= 0 ? 1 : 0;
}

// ---- attribute lists ------------------------------------------------------------------------

IntT om_AttributesFind(const Attributes &attrs, const std::string &name, IntT caseFlag) {
    // Nonzero caseFlag compares exactly and zero ignores case; the first match answers.
    for (size_t i = 0; i < attrs.size(); ++i)
        if (caseFlag ? attrs[i].name == name : EqualCI(attrs[i].name, name)) return static_cast<IntT>(i);
    return -1;
}

IntT om_AttributesSplitAt(Attributes &attrs, const std::string &separators) {
    // Pieces are cut at any separator character and empty ones are dropped. Always answers 1.
    for (Attribute &a : attrs) a.values = SplitAll(a.values, separators);
    return 1;
}

IntT om_AttributesAddValue(Attributes &attrs, IntT index, const std::string &name, const std::string &value,
                           IntT allowDuplicates) {
    // A given index takes precedence over the name; otherwise the first attribute of the name is
    // used. Duplicates are checked by exact text, and a refused duplicate answers 0, as a missing
    // attribute does.
    IntT i = index;
    if (i < 0) i = FirstIndexOf(attrs, name);
    if (i < 0 || static_cast<size_t>(i) >= attrs.size()) return 0;
    auto &vals = attrs[i].values;
    if (!allowDuplicates && std::find(vals.begin(), vals.end(), value) != vals.end()) return 0;
    vals.push_back(value);
    return 1;
}

void om_AttributesSort(Attributes &attrs, IntT sortNames, IntT sortValues) {
    // Stable sorts ignoring case, so names equal but for case, such as "ID" and "id", keep their
    // order.
    if (sortNames)
        std::stable_sort(attrs.begin(), attrs.end(),
                         [](const Attribute &a, const Attribute &b) { return LessCI(a.name, b.name); });
    if (sortValues)
        for (Attribute &a : attrs) std::stable_sort(a.values.begin(), a.values.end(), LessCI);
}

void om_AttributesRemoveBlankValues(Attributes &attrs) {
    // Lists over 100000 attributes, and value lists of 100000 or more, are left as they are. A
    // value is blank when empty or made only of spaces: " " is removed, " a" is kept.
    if (attrs.size() > 100000) return;
    for (Attribute &a : attrs) {
        if (a.values.empty() || a.values.size() >= 100000) continue;
        a.values.erase(std::remove_if(a.values.begin(), a.values.end(),
                                      [](const std::string &v) { return v.find_first_not_of(' ') == std::string::npos; }),
                       a.values.end());
    }
}

void om_AttributesMergeOrdered(Attributes &attrs, const std::vector<std::string> &names) {
    // Example: attributes b, a, c with names c, x, a give c, a, b. Names that are absent are
    // ignored, and only the first attribute of any name is kept, both here and in the rest.
    Attributes out;
    std::unordered_set<std::string> taken;
    for (const std::string &n : names) {
        IntT i = FirstIndexOf(attrs, n);
        if (i >= 0 && taken.insert(n).second) out.push_back(attrs[i]);
    }
    for (const Attribute &a : attrs)
        if (taken.insert(a.name).second) out.push_back(a);
    attrs = std::move(out);
}

void om_AttributesDump(const Attributes &attrs, IntT console) {
    std::string text;
    // The text shows in a warning alert and is also printed when console is nonzero. Arrows mark
    // each value's ends so blanks stay visible.
    for (const Attribute &a : attrs) {
        text += "---------------------\n";
        text += "ATTRIBUTE:  " + a.name;
        text += "\n  - allow: " + std::to_string(a.allow);
        text += "\n  - valflags: " + std::to_string(a.valflags);
        text += "\n\nVALUES:\n";
        for (const std::string &v : a.values) text += "  ->" + v + "<-\n";
        text += "---------------------\n\n";
    }
    F_ApiAlert(text.c_str(), FF_ALERT_CONTINUE_WARN);
    if (console) F_Printf(nullptr, "%s", text.c_str());
}

F_ObjHandleT om_ElementFindByAttr(F_ObjHandleT docId, F_ObjHandleT startId, const std::string &tag,
                                  const std::string &attrName, const std::string &value, const std::string &flowName) {
    // The walk starts before any early return. No start element means the highest-level element of
    // flowName, or of "Main" when it is empty.
    om_ElementWalkStart();
    if (!docId) return 0;
    if (!startId) startId = om_ElementHighestLevel(docId, flowName.empty() ? "Main" : flowName, 0);
    if (!startId) return 0;
    // The search ends at the start's next sibling or, without one, at its parent, covering the
    // start and what follows it in document order up to there.
    F_ObjHandleT stop = F_ApiGetId(docId, startId, FP_NextSiblingElement);
    if (!stop) stop = F_ApiGetId(docId, startId, FP_ParentElement);
    for (F_ObjHandleT x = startId; x && x != stop; x = om_ElementNextInDocOrder(docId, x)) {
        // "*" as attribute name or as value matches anything. Otherwise the element needs the
        // attribute, found as the last of the name, and value must equal its first value exactly.
        IntT index = attrName == "*" ? -1 : om_AttrIndex(docId, x, attrName);
        if (attrName != "*" && index < 0) continue;
        if (tag != "*" && HostElementDefName(docId, x) != tag) continue;
        if (attrName == "*" || value == "*") return x;
        std::string first;
        om_AttrGetValueAt(docId, x, index, &first);
        if (first == value) return x;
    }
    return 0;
}
