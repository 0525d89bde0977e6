// Element tags, texts and search (see element_text.h).
#include "lib/host/element_text.h"

#include <string_view>

#include "lib/host/attributes.h"
#include "lib/host/element_location.h"
#include "lib/host/element_query.h"
#include "lib/host/element_walk.h"
#include "lib/host/host_values.h"
#include "lib/globals.h"

namespace {

// Longest text, in characters, that om_ElementFindByTagAndText takes from an element before
// comparing. Element text is cut to this many characters, so a search text longer than 255
// characters can never match.
constexpr size_t kCompareChars = 255;

// The text items of a range, of the given types, copied out of the host record.
struct Item {
    // The host item's dataType, such as FTI_String or FTI_PgfEnd.
    IntT type;
    // The item's string data, or empty when the host gave none.
    std::string text;
};

// Copies the host's items into owned strings, so the host record can be freed here and callers
// loop without managing it.
std::vector<Item> RangeItems(F_ObjHandleT docId, const F_TextRangeT &range, IntT flags) {
    F_TextItemsT items = F_ApiGetTextForRange(docId, &range, flags);
    std::vector<Item> out;
    out.reserve(items.len);
    for (UIntT i = 0; i < items.len; ++i)
        out.push_back(Item{items.val[i].dataType, items.val[i].sdata ? items.val[i].sdata : ""});
    // Frees the host record after copying; the returned vector holds no pointers into it.
    F_ApiDeallocateTextItems(&items);
    return out;
}

// Text gathered item by item: stops once it holds more than the maximum characters (when
// above 0) or more than the byte limit, and is cut to the maximum characters at the end.
class Gathered {
  public:
    // A maxChars of 0 or less sets max_ to 0, which turns off the character limit and leaves only
    // the byte limit.
    explicit Gathered(IntT maxChars) : max_(maxChars > 0 ? static_cast<size_t>(maxChars) : 0) {}
    // Counts characters as bytes that are not UTF-8 continuation bytes (10xxxxxx), the same rule
    // as Utf8CharCount. For example, "é" as C3 A9 adds one character.
    void Append(std::string_view t) {
        text_ += t;
        for (unsigned char c : t)
            if ((c & 0xC0) != 0x80) ++chars_;
    }
    // Puts text before what is already held. om_ElementTextWithPrefix uses it when the paragraph
    // number turns up only after some text has been gathered.
    void Prepend(const std::string &t) {
        text_ = t + text_;
        chars_ += Utf8CharCount(t);
    }
    // The test is strictly greater, so the last appended item can push the text past the limit.
    // For example, with max 3, appending "abcd" gives 4 characters and the text is full.
    bool Full() const { return (max_ && chars_ > max_) || text_.size() > kElementTextByteLimit; }
    // Cuts only on the character limit. With max 3 and text "abcd" it returns "abc"; text over the
    // byte limit is returned uncut.
    std::string Result() const { return max_ && chars_ > max_ ? Utf8KeepChars(text_, max_) : text_; }

  private:
    size_t max_;
    std::string text_;
    size_t chars_ = 0;
};

// Replaces each '\x08' byte with a space. The length stays the same.
std::string TabsToBlanks(std::string s) {
    for (char &c : s)
        if (c == '\x08') c = ' ';
    return s;
}

// The element's text range for text reads: its content (mode 6) or itself (mode 5), with the
// first paragraph of a table cell whose content has no paragraph.
F_TextRangeT ReadRange(F_ObjHandleT docId, F_ObjHandleT elemId, IntT elementItself) {
    bool tagged = F_ApiGetId(docId, elemId, FP_ElementDef) != 0;  // every definition has a name
    // Untagged elements and elementItself 1 read the whole element (LocElement); tagged elements
    // read only their content.
    F_TextRangeT r = ElementTextRange(docId, elemId, (elementItself == 1 || !tagged) ? LocElement : LocContent);
    // An empty range, with no begin object, from a table-cell element falls back to the cell's
    // first paragraph.
    if (!r.beg.objId && F_ApiGetInt(docId, elemId, FP_ElementType) == FV_FO_TBL_CELL) {
        // FP_Object of the element gives the cell object, and its FP_FirstPgf gives the paragraph.
        F_ObjHandleT pgf = F_ApiGetId(docId, F_ApiGetId(docId, elemId, FP_Object), FP_FirstPgf);
        r = F_TextRangeT{{pgf, 0}, {pgf, FV_OBJ_END_OFFSET}};
    }
    return r;
}

}  // namespace

// Counts UTF-8 characters by skipping continuation bytes. For example, "aé" (61 C3 A9) gives 2.
size_t Utf8CharCount(const std::string &s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Keeps the bytes before the start of character n+1. For example, "aéb" with n 2 cuts at index 3,
// the byte 'b', and gives "aé". A string with n or fewer characters is returned whole.
std::string Utf8KeepChars(const std::string &s, size_t n) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

std::string om_ElementTag(F_ObjHandleT docId, F_ObjHandleT elemId, IntT withSecondName) {
    if (!docId || !elemId) {
        StatusCode = StatusNoDocument;
        return "";
    }
    std::string tag = HostElementDefName(docId, elemId);
    // A second name that is set is appended in parentheses, for example "Para(P)". The sibling and
    // child searches compare against this combined form.
    if (withSecondName) {
        std::string second = HostGetString(docId, elemId, FP_ElementAltName);
        if (!second.empty()) tag += "(" + second + ")";
    }
    return tag;
}

std::string om_ElementText(F_ObjHandleT docId, F_ObjHandleT elemId, IntT firstPgf, IntT maxChars, IntT elementItself,
                           IntT lineBreaks) {
    if (!HostHaveDocAndObject(docId, elemId)) return "";
    // The items of a text range gathered into the text: up to the first paragraph's end with
    // firstPgf, stopping once the text is full.
    auto gather = [&](const F_TextItemsT &items) {
        Gathered g(maxChars);
        for (UIntT i = 0; i < items.len; ++i) {
            // String items are appended. Every other item, here a paragraph end, adds "\n" only
            // when lineBreaks is 1.
            if (items.val[i].dataType == FTI_String)
                g.Append(items.val[i].sdata ? items.val[i].sdata : "");
            else if (lineBreaks == 1)
                g.Append("\n");
            // The break comes after appending, so the paragraph end that ends the first paragraph
            // still adds its line break.
            if (g.Full() || (firstPgf == 1 && items.val[i].dataType == FTI_PgfEnd)) break;
        }
        return g.Result();
    };
    // With elementItself 1 the probe below is skipped and ReadRange reads the whole element.
    if (elementItself != 1) {
        // The element's text from where the element begins (its text range): the same items as
        // its content's range unless the content begins in a later paragraph, which shows as a
        // paragraph end before anything else (then the content's range below is read). With
        // firstPgf only the first paragraph is asked for.
        IntT error = FA_errno;
        FA_errno = FE_Success;
        F_TextRangeT r = F_ApiGetTextRange(docId, elemId, FP_TextRange);
        bool read = false;
        std::string text;
        if (FA_errno == FE_Success && r.beg.objId) {
            // With firstPgf, a range over several paragraphs is cut to the end of its first
            // paragraph, keeping its begin offset.
            if (firstPgf == 1 && r.end.objId != r.beg.objId) r.end = F_TextLocT{r.beg.objId, FV_OBJ_END_OFFSET};
            F_TextItemsT items = F_ApiGetTextForRange(docId, &r, FTI_String | FTI_PgfEnd);
            // The probe's text is used only when the read succeeded and does not start with a
            // paragraph end.
            read = FA_errno == FE_Success && !(items.len > 0 && items.val[0].dataType == FTI_PgfEnd);
            if (read) text = gather(items);
            F_ApiDeallocateTextItems(&items);
        }
        FA_errno = error;
        if (read) return text;
    }
    // Fallback: the content, or the whole element when elementItself is 1, through ReadRange.
    F_TextRangeT r = ReadRange(docId, elemId, elementItself);
    if (!r.beg.objId) return "";
    if (firstPgf == 1 && r.end.objId != r.beg.objId) r.end = F_TextLocT{r.beg.objId, FV_OBJ_END_OFFSET};
    F_TextItemsT items = F_ApiGetTextForRange(docId, &r, FTI_String | FTI_PgfEnd);
    std::string text = gather(items);
    F_ApiDeallocateTextItems(&items);
    return text;
}

std::string om_ElementTextWithPrefix(F_ObjHandleT docId, F_ObjHandleT elemId, IntT maxChars, IntT elementItself,
                                     IntT prefixFlag, IntT tabFlag) {
    if (!HostHaveDocAndObject(docId, elemId)) return "";
    F_TextRangeT r = ReadRange(docId, elemId, elementItself);
    if (!r.beg.objId) return "";
    // A range over several paragraphs is replaced by the whole of its first paragraph, from offset
    // 0. A range inside one paragraph keeps its offsets.
    if (r.end.objId != r.beg.objId) r = F_TextRangeT{{r.beg.objId, 0}, {r.beg.objId, FV_OBJ_END_OFFSET}};
    std::string prefix = prefixFlag ? HostGetString(docId, r.beg.objId, FP_PgfNumString) : "";
    // The number goes in front at once only when the range starts at offset 0. Otherwise the first
    // paragraph begin or end item prepends it, once.
    bool prefixed = prefixFlag && r.beg.offset == 0;
    Gathered g(maxChars);
    if (prefixed) g.Append(prefix);
    // Paragraph begin and end items are asked for only so that they can place the prefix; they add
    // no text.
    for (const Item &it : RangeItems(docId, r, FTI_String | FTI_PgfBegin | FTI_PgfEnd)) {
        if (it.type == FTI_String) {
            g.Append(it.text);
        } else if (prefixFlag && !prefixed) {
            g.Prepend(prefix);
            prefixed = true;
        }
        if (g.Full()) break;
    }
    std::string out = g.Result();
    return tabFlag ? TabsToBlanks(out) : out;
}

// Gathers the strings between the first prefix-begin item and the next prefix-end item. An end
// item seen before any begin is ignored, and later prefixes are not read.
std::string om_ElementPrefixText(F_ObjHandleT docId, F_ObjHandleT elemId, IntT tabFlag) {
    if (!HostHaveDocAndObject(docId, elemId)) return "";
    F_TextRangeT r = ElementTextRange(docId, elemId, LocElement);
    std::string out;
    bool inPrefix = false;
    for (const Item &it : RangeItems(docId, r, FTI_String | FTI_ElemPrefixBegin | FTI_ElemPrefixEnd)) {
        if (it.type == FTI_ElemPrefixBegin) {
            inPrefix = true;
        } else if (it.type == FTI_ElemPrefixEnd) {
            if (inPrefix) break;
        } else if (inPrefix) {
            out += it.text;
        }
    }
    return tabFlag ? TabsToBlanks(out) : out;
}

// Starts at the next sibling, not at elemId, and compares the whole om_ElementTag result. With
// withSecondName, tag must include the "(second)" part to match.
F_ObjHandleT om_ElementNextSiblingTagged(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &tag,
                                         IntT withSecondName) {
    if (!docId || !elemId) return 0;
    for (F_ObjHandleT s = F_ApiGetId(docId, elemId, FP_NextSiblingElement); s;
         s = F_ApiGetId(docId, s, FP_NextSiblingElement))
        if (om_ElementTag(docId, s, withSecondName) == tag) return s;
    return 0;
}

// The first child is checked first; after that the search goes through its following siblings.
F_ObjHandleT om_ElementFirstChildTagged(F_ObjHandleT docId, F_ObjHandleT elemId, const std::string &tag,
                                        IntT withSecondName) {
    if (!docId || !elemId) return 0;
    F_ObjHandleT c = F_ApiGetId(docId, elemId, FP_FirstChildElement);
    if (!c) return 0;
    if (om_ElementTag(docId, c, withSecondName) == tag) return c;
    return om_ElementNextSiblingTagged(docId, c, tag, withSecondName);
}

F_ObjHandleT om_ElementFindByTagAndText(F_ObjHandleT docId, F_ObjHandleT startId, const std::string &tag,
                                        const std::string &text) {
    if (!docId) {
        StatusCode = StatusNoDocument;
        return 0;
    }
    // With no start element given, the search starts from om_ElementHighestLevel for the flow
    // "Main".
    if (!startId) startId = om_ElementHighestLevel(docId, "Main", 0);
    if (!startId) {
        StatusCode = StatusNoObject;
        return 0;
    }
    ElementWalkSaved saved;
    om_ElementWalkStart();
    F_ObjHandleT match = 0;
    F_ObjHandleT x = startId;
    while (x) {
        // Elements reached by a WalkUp move are not tested. An empty tag matches any tag. The text
        // compared is the element's first paragraph, without line breaks and cut to kCompareChars.
        if (ElementWalkState.lastMove != WalkUp && (tag.empty() || HostElementDefName(docId, x) == tag) &&
            om_ElementText(docId, x, 1, static_cast<IntT>(kCompareChars), 0, 0) == text) {
            match = x;
            break;
        }
        // The first step leaves the start element for its first child; later steps follow
        // om_ElementNextInDocOrder. The walk ends when it comes back to startId or reaches 0.
        x = (x == startId) ? F_ApiGetId(docId, x, FP_FirstChildElement) : om_ElementNextInDocOrder(docId, x);
        if (x == startId) break;
    }
    return match;
}

F_ObjHandleT om_ElementFindByUniqueId(F_ObjHandleT docId, const std::string &flowName, F_ObjHandleT startId,
                                      const std::string &value) {
    ElementWalkSaved saved;
    if (!docId) return 0;
    if (!startId) startId = om_ElementHighestLevel(docId, flowName, 0);
    if (!startId) return 0;
    om_ElementWalkStart();
    F_ObjHandleT x = startId;
    do {
        if (ElementWalkState.lastMove != WalkUp) {
            // A negative index means the element has no attribute of the unique-id type.
            IntT index = om_AttrIndexByType(docId, x, FV_AT_UNIQUE_ID);
            std::string first;
            // Only the value that om_AttrGetValueAt returns at that index is compared.
            if (index >= 0 && om_AttrGetValueAt(docId, x, index, &first) && first == value) return x;
        }
        // Same walk as in om_ElementFindByTagAndText, ending at 0 or on a return to startId.
        x = (x == startId) ? F_ApiGetId(docId, x, FP_FirstChildElement) : om_ElementNextInDocOrder(docId, x);
    } while (x && x != startId);
    return 0;
}

F_TextRangeT ElementTextRange(F_ObjHandleT docId, F_ObjHandleT elemId, IntT mode) {
    F_ElementRangeT er{};
    // A failed location gives an all-empty range, which callers detect by its zero beg.objId.
    if (!om_ElementLocation(docId, elemId, mode, &er)) return F_TextRangeT{};
    return F_TextRangeT{F_ApiElementLocToTextLoc(docId, &er.beg), F_ApiElementLocToTextLoc(docId, &er.end)};
}
