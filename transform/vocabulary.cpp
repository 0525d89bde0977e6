// The stylesheet vocabulary: the twenty QVRN_ element types, the classifier, the readers of the
// single-keyword attributes, and parameter names inside texts.
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <unordered_map>
#include <optional>

#include "lib/globals.h"
#include "lib/host/attributes.h"
#include "lib/strings/heapstr.h"
#include "lib/strings/search.h"
#include "transform/xform.h"
#include "transform/xform_internal.h"
#include "lib/run_state.h"

namespace {

// Indexed by the XformElementType code: slot 0 is empty so that each code from 1 to 20 names its
// own entry, and the order must match the enum's.
const char *const kTypeNames[] = {"",
                                  "QVRN_copy-of",
                                  "QVRN_for-each",
                                  "QVRN_value-of",
                                  "QVRN_if",
                                  "QVRN_choose",
                                  "QVRN_when",
                                  "QVRN_otherwise",
                                  "QVRN_table",
                                  "QVRN_tabletitle",
                                  "QVRN_tableheading",
                                  "QVRN_tablebody",
                                  "QVRN_tablefooting",
                                  "QVRN_tablerow",
                                  "QVRN_tablecell",
                                  "QVRN_sort",
                                  "QVRN_create-xref",
                                  "QVRN_set-attribute",
                                  "QVRN_set-marker",
                                  "QVRN_template",
                                  "QVRN_param"};

// A value counts as absent when it is empty or equals either sentinel. Both XformAttr and
// ObjectAction treat these values as "not set".
bool IsEmptyValue(const std::string &v) { return v.empty() || v == ErrorSentinel || v == EmptySentinel; }

// This is true only when the attribute reads and equals the keyword exactly, case included. A
// failed read (a negative result) counts as no match, so each reader below then returns its other
// setting.
bool Keyword(F_ObjHandleT doc, F_ObjHandleT elem, const char *name, const char *keyword) {
    std::string v;
    if (om_AttrGetValue(doc, elem, name, &v) < 0) return false;
    return v == keyword;
}

// The result is 1 when the value is absent, a sentinel or "Preserve". It is 2 for "ConvertToText"
// only when text is set. Anything else gives 3, so an equation or graphic set to "ConvertToText"
// also reads 3.
IntT ObjectAction(const XformAttrs &a, const char *name, bool text) {
    const std::string &v = a.Raw(name);
    if (IsEmptyValue(v) || v == "Preserve") return 1;
    if (text && v == "ConvertToText") return 2;
    return 3;
}

// These characters may continue a parameter name. Bytes at or above 0x80 count too, so a multibyte
// UTF-8 letter right after a name keeps that name from matching.
bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           (static_cast<unsigned char>(c) & 0x80);
}

}  // namespace

// Any code outside 1..20, XT_None included, gives "".
const char *om_XformTypeName(IntT type) { return type >= 1 && type <= 20 ? kTypeNames[type] : ""; }

IntT om_XformTypeOfName(std::string_view name) {
    // Every vocabulary name starts with 'Q', so other names skip the scan. An empty name never
    // reaches the comparison with the empty slot 0.
    if (name.empty() || name[0] != 'Q') return XT_None;
    for (IntT t = 1; t <= 20; ++t)
        if (name == kTypeNames[t]) return t;
    return XT_None;
}

namespace {
bool gKeepTypes = false;
// Maps an element definition to its type code; it is filled and read only while gKeepTypes is set.
std::unordered_map<F_ObjHandleT, IntT> gTypes;
}  // namespace

void XformKeepTypes(int on) {
    // The cache is cleared when caching is turned on and when it is turned off, so each run starts
    // empty.
    gKeepTypes = on != 0;
    gTypes.clear();
}

IntT om_XformElementType(F_ObjHandleT doc, F_ObjHandleT elem) {
    // StatusCode is reset first, so a caller can tell a missing document or element from an
    // element that merely has no definition. Such an element returns 0 with status 0.
    StatusCode = 0;
    if (!doc) return StatusCode = StatusNoDocument, 0;
    if (!elem) return StatusCode = StatusNoObject, 0;
    F_ObjHandleT def = F_ApiGetId(doc, elem, FP_ElementDef);
    if (!def) return 0;
    // The cache is keyed by definition, so every element of one definition costs one name read. A
    // type of 0 is cached as well.
    if (gKeepTypes) {
        auto it = gTypes.find(def);
        if (it != gTypes.end()) return it->second;
    }
    StringT name = F_ApiGetString(doc, def, FP_Name);
    IntT type = name ? om_XformTypeOfName(name) : 0;
    F_ApiDeallocateString(&name);
    if (gKeepTypes) gTypes.emplace(def, type);
    return type;
}

std::string XformAttr(F_ObjHandleT doc, F_ObjHandleT elem, const std::string &name) {
    std::string v;
    if (om_AttrGetValue(doc, elem, name, &v) < 0 || IsEmptyValue(v)) return "";
    return v;
}

IntT XformAttrInt(F_ObjHandleT doc, F_ObjHandleT elem, const std::string &name) {
    std::string v = XformAttr(doc, elem, name);
    // strtol skips leading blanks and stops at the first non-digit. For example, "12abc" reads 12
    // and "abc" reads 0.
    return v.empty() ? 0 : static_cast<IntT>(std::strtol(v.c_str(), nullptr, 10));
}

IntT om_XformElementDisposition(F_ObjHandleT doc, F_ObjHandleT elem) {
    // Only an exact "Preserve" keeps the element. An absent or unreadable attribute removes it.
    return Keyword(doc, elem, "qvrn_element", "Preserve") ? XD_Keep : XD_Remove;
}
IntT om_XformStartingContext(F_ObjHandleT doc, F_ObjHandleT elem) {
    return Keyword(doc, elem, "starting_context", "QVRN_element") ? XS_Element : XS_Inherit;
}
IntT om_XformContextDocIsLocal(F_ObjHandleT doc, F_ObjHandleT elem) {
    return Keyword(doc, elem, "ContextDocIsLocal", "True") ? 1 : 0;
}
IntT om_XformTargetElement(F_ObjHandleT doc, F_ObjHandleT elem) {
    return Keyword(doc, elem, "target_element", "Preceding-sibling") ? XTE_PrecedingSibling : XTE_Parent;
}
IntT om_XformSortOrder(F_ObjHandleT doc, F_ObjHandleT elem) {
    return Keyword(doc, elem, "order", "Descending") ? XSO_Descending : XSO_Ascending;
}
IntT om_XformSortDataType(F_ObjHandleT doc, F_ObjHandleT elem) {
    return Keyword(doc, elem, "data-type", "Numeric") ? XSD_Numeric : XSD_Text;
}

void om_XformReadValueOfActions(F_ObjHandleT doc, F_ObjHandleT elem) {
    // The five actions go into the shared run state for the value-of processor. The driver's
    // cached list is used when this element is the one being dispatched. Otherwise the list is
    // read once into own, which keeps it alive for the reference. Only xref, marker and variable
    // may convert to text.
    XformValueOfActionsT &a = XformRunState.valueOf;
    std::optional<XformAttrs> own;
    const XformAttrs *cached = XformCachedAttrs(doc, elem);
    const XformAttrs &attrs = cached ? *cached : own.emplace(doc, elem);
    a.xref = ObjectAction(attrs, "xref_action", true);
    a.marker = ObjectAction(attrs, "marker_action", true);
    a.variable = ObjectAction(attrs, "variable_action", true);
    a.equation = ObjectAction(attrs, "equation_action", false);
    a.graphic = ObjectAction(attrs, "graphic_action", false);
}

IntT om_XformGetContextDocId(F_ObjHandleT doc, F_ObjHandleT elem) {
    std::string v;
    if (om_AttrGetValue(doc, elem, "ContextDocId", &v) < 0) return 0;
    // No sentinel check is made here. A text that is not a number reads 0.
    return static_cast<IntT>(std::strtoul(v.c_str(), nullptr, 10));
}

std::vector<std::string> om_XformColumnWidths(F_ObjHandleT doc, F_ObjHandleT table) {
    // Exactly twelve values are taken as they stand. Any other count uses only the first value,
    // split on ";". For example, "2;;3" gives "2", "", "3", and nine "1" pieces are then added.
    std::vector<std::string> all = om_AttrGetValues(doc, table, "column_widths", -1, 0, 0);
    std::vector<std::string> widths;
    if (all.size() == 12) {
        widths = all;
    } else if (!all.empty()) {
        // Pieces as written: an empty one between two ";" is a width of its own (0 inches), and
        // blanks stay where they are ("1 5" reads as 1).
        widths = qv::Split(all.front(), ";");
    }
    // Only the widths missing at the end are one inch.
    if (widths.size() < 12) widths.resize(12, "1");
    // The result is never shorter than twelve. A split with more pieces keeps all of them.
    return widths;
}

IntT XformWidthMilli(const std::string &width) {
    // For example, "1.5" gives 1500.0, and "0.0015" gives 1.5, which truncates to 1. A leading
    // non-number gives 0.
    double milli = std::strtod(width.c_str(), nullptr) * 1000.0;
    if (std::isnan(milli)) return 0;
    // The range is checked in double before the cast, so "inf" or huge widths take an end of the
    // range instead of converting out of range.
    constexpr double lo = std::numeric_limits<IntT>::min(), hi = std::numeric_limits<IntT>::max();
    if (milli <= lo) return std::numeric_limits<IntT>::min();
    if (milli >= hi) return std::numeric_limits<IntT>::max();
    return static_cast<IntT>(milli);
}

// ---- parameters in texts -------------------------------------------------------------------------

std::string XformSubstituteParams(const std::string &text, int quote, int insideLiterals) {
    // Names and values are parallel lists; only the pairs present in both are used.
    const auto &names = XformParams.names;
    const auto &values = XformParams.values;
    std::string out;
    char literal = 0;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (!insideLiterals) {
            // A quote opens a literal that only the same quote closes. An unclosed literal copies
            // the rest of the text unchanged.
            if (literal) {
                if (c == literal) literal = 0;
                out += c;
                ++i;
                continue;
            }
            if (c == '\'' || c == '"') {
                literal = c;
                out += c;
                ++i;
                continue;
            }
        }
        if (c == '$') {
            // The longest name that stands whole here.
            size_t best = std::string::npos, bestLen = 0;
            for (size_t n = 0; n < names.size() && n < values.size(); ++n) {
                const std::string &name = names[n];
                // Names are compared starting at the "$", so a name matches only if it begins with
                // "$". Empty names never match. With equal lengths, the earlier name wins.
                if (name.size() <= bestLen || text.compare(i, name.size(), name) != 0) continue;
                size_t after = i + name.size();
                // Take "$ab" and "$a" in "$abc": each is followed by a name character, so neither
                // matches and the "$" is copied. In "$ab+1", "$ab" matches.
                if (after < text.size() && NameChar(text[after])) continue;
                best = n;
                bestLen = name.size();
            }
            if (best != std::string::npos) {
                if (quote) out += '"';
                // The value is inserted without escaping and is not scanned again, because i moves
                // past the name.
                out += values[best];
                if (quote) out += '"';
                i += bestLen;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// This uses the same literal rules as XformSubstituteParams. It returns 1 on any "$", even one
// that names no parameter.
int XformHasDollar(const std::string &text, int insideLiterals) {
    char literal = 0;
    for (char c : text) {
        if (!insideLiterals) {
            if (literal) {
                if (c == literal) literal = 0;
                continue;
            }
            if (c == '\'' || c == '"') {
                literal = c;
                continue;
            }
        }
        if (c == '$') return 1;
    }
    return 0;
}

std::string XformStraightenQuotes(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The whole three-byte sequence must be present before it is replaced. Any other byte,
        // including other sequences that start with the same two bytes, is copied alone.
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
            static_cast<unsigned char>(text[i + 1]) == 0x80) {
            unsigned char c = static_cast<unsigned char>(text[i + 2]);
            if (c == 0x98 || c == 0x99) {
                out += '\'';
                i += 2;
                continue;
            }
            if (c == 0x9C || c == 0x9D) {
                out += '"';
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<F_ObjHandleT> XformChildren(F_ObjHandleT doc, F_ObjHandleT elem) {
    std::vector<F_ObjHandleT> kids;
    // The list is built before it is returned, so a caller may change the tree while it walks the
    // list.
    for (F_ObjHandleT c = F_ApiGetId(doc, elem, FP_FirstChildElement); c; c = F_ApiGetId(doc, c, FP_NextSiblingElement))
        kids.push_back(c);
    return kids;
}

namespace {
// Element types by definition, kept while a transformation runs.
[[maybe_unused]] const bool resetStylesheetElementTypes =
    om_RunStateRegister("stylesheet element types", RunStateKind::Run, [] {
        // The run-state reset turns type caching off and empties the cache, as XformKeepTypes(0)
        // does. The bool exists only to run the registration during static initialization.
        gKeepTypes = false;
        gTypes.clear();
    });
}  // namespace
