// Text properties of character runs (see text_props.h).
#include "text_props.h"

#include <unordered_map>

#include "edit_support.h"
#include "model_internal.h"
#include "records.h"

namespace host {

namespace {

// Every function in this file reads or writes this one map from a text node to its runs. A node
// with no entry has default properties throughout, because SetTextRuns erases any entry that
// merges down to a single default run.
std::unordered_map<F_ObjHandleT, std::vector<PropRun>> gRuns;
// TextRuns returns a reference, so the answer for a node without an entry must live beyond the
// call.
const std::vector<PropRun> kNoRuns;

// The runs of a node expanded to exactly its length.
std::vector<PropRun> RunsCovering(F_ObjHandleT node, IntT len) {
    // With no entry, or an empty one, the whole length is one default run. Otherwise the stored
    // runs are trimmed or extended to exactly `len`. For example, {3,A},{2,B} becomes {3,A},{1,B}
    // for len 4.
    std::vector<PropRun> runs;
    auto it = gRuns.find(node);
    if (it == gRuns.end() || it->second.empty()) {
        runs.push_back(PropRun{len, {}});
        return runs;
    }
    IntT left = len;
    for (const PropRun &r : it->second) {
        if (left <= 0) break;
        IntT take = std::min(r.len, left);
        runs.push_back(PropRun{take, r.props});
        left -= take;
    }
    // If the stored runs are shorter than the node, the last run's properties cover the rest. For
    // example, {3,A},{2,B} with len 7 gets an extra {2,B}.
    if (left > 0) runs.push_back(PropRun{left, it->second.back().props});
    return runs;
}

// Applies `change` to characters lo..hi of a text node.
template <class Change>
void ApplyToNode(F_ObjHandleT node, IntT lo, IntT hi, Change change) {
    Element *t = Elem(node);
    // Skips a handle with no element, an element whose def is set, and an empty or reversed span.
    if (!t || t->def || hi <= lo) return;
    std::vector<PropRun> out;
    IntT at = 0;
    // `at` is the start offset of the current run. Each run is cut into up to three pieces: the
    // part before lo, the part inside lo..hi (which gets `change`), and the part after hi. For
    // example, run {10,A} with lo 3 and hi 5 gives {3,A},{2,A'},{5,A}.
    for (PropRun &r : RunsCovering(node, TextLength(*t))) {
        IntT a = at, b = at + r.len;
        at = b;
        IntT s = std::max(a, lo), e = std::min(b, hi);
        if (s >= e) {
            out.push_back(r);
            continue;
        }
        if (s > a) out.push_back(PropRun{s - a, r.props});
        PropRun mid{e - s, r.props};
        change(mid.props);
        out.push_back(mid);
        if (b > e) out.push_back(PropRun{b - e, r.props});
    }
    // SetTextRuns merges equal neighbours, so pieces that `change` left the same join back into
    // one run.
    SetTextRuns(node, std::move(out));
}

// Applies a change over a text range of a document.
template <class Change>
bool ApplyToRange(F_ObjHandleT doc, const F_TextRangeT &range, Change change) {
    Layout *l = LayoutOf(doc);
    if (!l) return Fail(FE_BadDocId);
    TextPos b, e;
    // The two ends of the range are resolved with different flags. If either fails, nothing
    // changes and FE_BadParameter is reported through Fail.
    if (!ResolveTextLoc(*l, range.beg, false, b) || !ResolveTextLoc(*l, range.end, true, e)) return Fail(FE_BadParameter);
    // Goes through the paragraphs from the start one to the end one inclusive, never past the
    // layout's paragraph list. Only the first paragraph starts at the range's offset, and only the
    // last one stops at it; paragraphs in between are covered whole.
    for (uint32_t i = b.pgf; i <= e.pgf && i < l->pgfs.size(); ++i) {
        const PgfInfo &p = l->pgfs[i];
        IntT lo = i == b.pgf ? b.off : 0;
        IntT hi = i == e.pgf ? e.off : p.length;
        for (const TextSeg &s : p.segs) {
            // Intersects lo..hi with each segment and turns the result into offsets within the
            // segment's node. For example, a segment starting at 10 with length 5, with lo 12 and
            // hi 20, gives node characters 2..5.
            IntT a = std::max(lo, s.start), z = std::min(hi, s.start + s.len);
            if (a < z) ApplyToNode(s.node, a - s.start, z - s.start, change);
        }
    }
    return true;
}

// The text node and offset of the character at a text location (the one before it at the end).
bool NodeAt(F_ObjHandleT doc, const F_TextLocT &loc, F_ObjHandleT &node, IntT &off, Layout **lp, TextPos &pos) {
    Layout *l = LayoutOf(doc);
    if (!l || !ResolveTextLoc(*l, loc, true, pos)) return false;
    *lp = l;
    node = 0;
    const PgfInfo &p = l->pgfs[pos.pgf];
    // A segment that holds the offset returns at once. An offset equal to a segment's end only
    // records that segment's last character and keeps searching, so a later segment that starts at
    // that offset wins.
    for (const TextSeg &s : p.segs) {
        if (pos.off >= s.start && pos.off < s.start + s.len) {
            node = s.node;
            off = pos.off - s.start;
            return true;
        }
        if (s.len > 0 && pos.off == s.start + s.len) {  // at the end: the character before
            node = s.node;
            off = s.len - 1;
        }
    }
    // If no segment matched, the result is still true with node 0, and `off` is left unset. The
    // caller then reads the default properties.
    return true;
}

// Reports the value type of each property this file handles and returns false for any other. Both
// the getter and F_ApiSetTextProps filter on this. FP_InTextFrame has a type here, but SetOne does
// not accept it.
bool TextPropType(IntT prop, IntT &type) {
    switch (prop) {
    case FP_Color: type = FT_Id; return true;
    case FP_InCond: type = FT_Ints; return true;
    case FP_TextFlag:
    case FP_ChangeBar: type = FT_Integer; return true;
    case FP_CharTag: type = FT_String; return true;
    case FP_InTextFrame: type = FT_Id; return true;
    default: return false;
    }
}

// Adds a character format's tag to the tags in force: formats applied one after another combine
// (each sets only its own properties), and the tag reads them in the order applied.
std::string CombinedTags(const std::string &tags, const std::string &add) {
    // Leading and trailing spaces mean only whole tags match, so "Bold" is not found inside
    // "BoldItalic". Examples: "Bold" plus "Italic" gives "Bold Italic", and "Bold" plus "Bold"
    // stays "Bold". An empty `add` returns "", which clears the tag.
    if (add.empty() || tags.empty()) return add;
    std::string padded = " " + tags + " ";
    return padded.find(" " + add + " ") == std::string::npos ? tags + " " + add : tags;
}

// Applies one property value to a run's properties; `combine`: a character format applied
// (F_ApiSetTextProps) rather than a tag written.
bool SetOne(F_ObjHandleT doc, const F_TextRangeT &range, const F_PropValT &pv, bool combine = false) {
    // Each case applies its lambda over the whole range, one run at a time. The lambdas capture by
    // reference; this is sound because ApplyToRange calls them before SetOne returns.
    const F_TypedValT &v = pv.propVal;
    switch (pv.propIdent) {
    case FP_Color: return ApplyToRange(doc, range, [&](TextProps &p) { p.color = static_cast<F_ObjHandleT>(v.ival); });
    case FP_TextFlag: return ApplyToRange(doc, range, [&](TextProps &p) { p.flag = v.ival; });
    case FP_ChangeBar: return ApplyToRange(doc, range, [&](TextProps &p) { p.changeBar = v.ival; });
    case FP_CharTag:
        return ApplyToRange(doc, range, [&](TextProps &p) {
            // A null string is taken as an empty tag. In combine mode an empty tag clears the
            // format as well, through CombinedTags.
            std::string tag = v.sval ? v.sval : "";
            p.charFormat = combine ? CombinedTags(p.charFormat, tag) : tag;
        });
    case FP_InCond: {
        std::vector<IntT> tags = ReadInts(&v.isval);
        // Every handle is checked before anything changes: it must be a named object of this
        // document of kind FO_CondFmt. A single bad handle leaves the whole range untouched.
        for (IntT t : tags) {
            NamedObject *n = Named(static_cast<F_ObjHandleT>(t));
            if (!n || n->doc != doc || KindOf(static_cast<F_ObjHandleT>(t)) != FO_CondFmt) return Fail(FE_BadParameter);
        }
        return ApplyToRange(doc, range, [&](TextProps &p) { p.conditions = tags; });
    }
    default: return Fail(FE_BadPropNum);
    }
}

}  // namespace

const std::vector<PropRun> &TextRuns(F_ObjHandleT textNode) {
    // The reference points into the live map entry. It reflects later SetTextRuns calls on the
    // node, and it is valid only while that entry exists.
    auto it = gRuns.find(textNode);
    return it == gRuns.end() ? kNoRuns : it->second;
}

void SetTextRuns(F_ObjHandleT textNode, std::vector<PropRun> runs) {
    // Drops runs of zero or negative length and joins neighbours with equal properties. For
    // example, {2,A},{0,B},{3,A} becomes {5,A}.
    std::vector<PropRun> merged;
    for (PropRun &r : runs) {
        if (r.len <= 0) continue;
        if (!merged.empty() && merged.back().props == r.props)
            merged.back().len += r.len;
        else
            merged.push_back(std::move(r));
    }
    // A single default run means the node is default throughout, so the entry goes. If every run
    // had zero length, an empty list is stored, which the readers here also treat as default.
    if (merged.size() == 1 && merged[0].props == TextProps{})
        gRuns.erase(textNode);
    else
        gRuns[textNode] = std::move(merged);
}

TextProps PropsAt(F_ObjHandleT textNode, IntT off) {
    auto it = gRuns.find(textNode);
    if (it == gRuns.end() || it->second.empty()) return {};
    IntT at = 0;
    for (const PropRun &r : it->second) {
        // An offset past the runs' total falls through to the last run's properties, following the
        // rule that the last run reaches to the node's end.
        if (off < at + r.len) return r.props;
        at += r.len;
    }
    return it->second.back().props;
}

namespace {

// The runs of a node as a per-character list of properties indexes, for the edits below.
std::vector<PropRun> CutRuns(const std::vector<PropRun> &runs, IntT from, IntT to) {
    // Keeps each run's overlap with from..to, counting offsets from 0. For example, {3,A},{4,B}
    // cut from 2 to 5 gives {1,A},{2,B}. When the runs end before `to`, the result is shorter than
    // to-from, and callers pad it.
    std::vector<PropRun> out;
    IntT at = 0;
    for (const PropRun &r : runs) {
        IntT a = std::max(at, from), b = std::min(at + r.len, to);
        if (a < b) out.push_back(PropRun{b - a, r.props});
        at += r.len;
    }
    return out;
}

IntT RunsLength(const std::vector<PropRun> &runs) {
    IntT n = 0;
    for (const PropRun &r : runs) n += r.len;
    return n;
}

}  // namespace

std::vector<PropRun> RunsOfSpan(F_ObjHandleT textNode, IntT lo, IntT hi) {
    if (hi <= lo) return {};
    // Covering up to `hi` first extends short runs with the last run's properties, so a span past
    // the stored runs still gets a full-length answer.
    return CutRuns(RunsCovering(textNode, hi), lo, hi);
}

void SetRunsOfSpan(F_ObjHandleT textNode, IntT off, IntT len, std::vector<PropRun> runs) {
    Element *t = Elem(textNode);
    if (!t || t->def || len <= 0) return;
    // With no runs given and no entry, the span already has the default properties.
    if (runs.empty() && !gRuns.count(textNode)) return;  // default properties already
    IntT total = TextLength(*t);
    std::vector<PropRun> span = CutRuns(runs, 0, len);
    // The given runs are trimmed to `len` and padded with the last given run's properties, or the
    // defaults if none were given. For example, len 5 with {2,A} gives {2,A},{3,A}.
    if (IntT have = RunsLength(span); have < len) span.push_back(PropRun{len - have, runs.empty() ? TextProps{} : runs.back().props});
    // The node's runs are rebuilt over its full text length as three parts: before `off`, the new
    // span, and after off+len.
    std::vector<PropRun> all = RunsCovering(textNode, total);
    std::vector<PropRun> out = CutRuns(all, 0, off);
    out.insert(out.end(), span.begin(), span.end());
    std::vector<PropRun> rest = CutRuns(all, off + len, total);
    out.insert(out.end(), rest.begin(), rest.end());
    SetTextRuns(textNode, std::move(out));
}

void TextRunsSplit(F_ObjHandleT first, F_ObjHandleT second, IntT off) {
    auto it = gRuns.find(first);
    // A node without runs stays default, and so does the new second node.
    if (it == gRuns.end()) return;
    std::vector<PropRun> runs = it->second;
    // The length is at least `off`, so the cut for the tail is valid even when the stored runs end
    // early. The second node's length comes from its own text if it resolves, otherwise from what
    // is left. For example, {4,A},{6,B} split at 7 gives the first node {4,A},{3,B} and the second
    // {3,B}.
    IntT len = std::max(RunsLength(runs), off);
    Element *s = Elem(second);
    IntT secondLen = s ? TextLength(*s) : len - off;
    std::vector<PropRun> tail = CutRuns(runs, off, len);
    if (RunsLength(tail) < secondLen) tail.push_back(PropRun{secondLen - RunsLength(tail), runs.back().props});
    SetTextRuns(first, CutRuns(runs, 0, off));
    SetTextRuns(second, std::move(tail));
}

void TextRunsJoin(F_ObjHandleT first, F_ObjHandleT second, IntT firstLen) {
    auto a = gRuns.find(first), b = gRuns.find(second);
    if (a == gRuns.end() && b == gRuns.end()) return;
    std::vector<PropRun> runs = a == gRuns.end() ? std::vector<PropRun>{} : a->second;
    IntT have = RunsLength(runs);
    // The first node's runs are padded and trimmed to exactly `firstLen`, so the second node's
    // runs start at the right offset.
    if (have < firstLen) runs.push_back(PropRun{firstLen - have, runs.empty() ? TextProps{} : runs.back().props});
    runs = CutRuns(runs, 0, firstLen);
    Element *s = Elem(second);
    IntT secondLen = s ? TextLength(*s) : 0;
    // A second node without runs adds one default run of its text length. Its runs are copied here
    // because its entry is erased on the next lines. For example, a default first node of length 3
    // joined with {2,B} gives {3,default},{2,B}.
    std::vector<PropRun> tail = b == gRuns.end() ? std::vector<PropRun>{PropRun{secondLen, {}}} : b->second;
    runs.insert(runs.end(), tail.begin(), tail.end());
    gRuns.erase(second);
    SetTextRuns(first, std::move(runs));
}

void TextRunsInserted(F_ObjHandleT node, IntT off, IntT len) {
    auto it = gRuns.find(node);
    // A node without runs stays default throughout, inserted characters included.
    if (it == gRuns.end() || len <= 0) return;
    std::vector<PropRun> runs = it->second;
    IntT total = RunsLength(runs);
    // The new characters take the properties of the character before `off`, or of the first
    // character when inserting at 0. For example, inserting 4 at offset 3 into {3,A},{2,B} gives
    // {7,A},{2,B} once merged.
    TextProps props = PropsAt(node, off > 0 ? off - 1 : 0);
    std::vector<PropRun> out = CutRuns(runs, 0, off);
    out.push_back(PropRun{len, props});
    std::vector<PropRun> rest = CutRuns(runs, off, total);
    out.insert(out.end(), rest.begin(), rest.end());
    SetTextRuns(node, std::move(out));
}

void TextRunsErased(F_ObjHandleT node, IntT off, IntT len) {
    auto it = gRuns.find(node);
    if (it == gRuns.end() || len <= 0) return;
    std::vector<PropRun> runs = it->second;
    IntT total = RunsLength(runs);
    std::vector<PropRun> out = CutRuns(runs, 0, off);
    std::vector<PropRun> rest = CutRuns(runs, off + len, total);
    out.insert(out.end(), rest.begin(), rest.end());
    // If the erase leaves nothing, a zero-length run is passed on. SetTextRuns drops it, so the
    // node keeps an empty entry, which is read as default.
    if (out.empty()) out.push_back(PropRun{0, runs.back().props});
    SetTextRuns(node, std::move(out));
}

void ResetTextProps() { gRuns.clear(); }

void ForgetTextRuns(F_ObjHandleT node) {
    if (!gRuns.empty()) gRuns.erase(node);
}

}  // namespace host

using namespace host;

extern "C" {

F_PropValT F_ApiGetTextPropVal(F_ObjHandleT docId, const F_TextLocT *loc, IntT prop) {
    // The identifier is set even on failure. With a valid document, a null location is reported as
    // FE_BadPropNum, the same as an unknown property.
    F_PropValT out{};
    out.propIdent = prop;
    IntT type = 0;
    if (!Doc(docId) || !loc || !TextPropType(prop, type)) {
        Fail(Doc(docId) ? FE_BadPropNum : FE_BadDocId);
        return out;
    }
    F_ObjHandleT node = 0;
    IntT off = 0;
    Layout *l = nullptr;
    TextPos pos;
    if (!NodeAt(docId, *loc, node, off, &l, pos)) {
        Fail(FE_BadParameter);
        return out;
    }
    out.propVal.valType = type;
    // The text frame comes from the layout: the frame of the location's paragraph and its id, or 0
    // when the frame index is outside the list.
    if (prop == FP_InTextFrame) {
        const uint32_t frame = l->FrameOf(pos.pgf);
        out.propVal.ival = frame < l->frames.size() ? static_cast<IntT>(l->frames[frame].id) : 0;
        return out;
    }
    TextProps tp = node ? PropsAt(node, off) : TextProps{};
    switch (prop) {
    case FP_Color: out.propVal.ival = static_cast<IntT>(tp.color); break;
    case FP_TextFlag: out.propVal.ival = tp.flag; break;
    case FP_ChangeBar: out.propVal.ival = tp.changeBar; break;
    case FP_CharTag: out.propVal.sval = NewString(tp.charFormat); break;
    case FP_InCond: out.propVal.isval = NewInts(tp.conditions); break;
    }
    return out;
}

void F_ApiSetTextPropVal(F_ObjHandleT docId, const F_TextRangeT *range, const F_PropValT *value) {
    if (!Doc(docId) || !range || !value) {
        Fail(Doc(docId) ? FE_BadParameter : FE_BadDocId);
        return;
    }
    // The document is marked modified only when SetOne succeeds.
    if (SetOne(docId, *range, *value)) MarkModified(docId);
}

void F_ApiSetTextProps(F_ObjHandleT docId, const F_TextRangeT *range, const F_PropValsT *props) {
    if (!Doc(docId) || !range || !props) {
        Fail(Doc(docId) ? FE_BadParameter : FE_BadDocId);
        return;
    }
    // Passes combine as true, so character format tags add to the ones in force. Unknown
    // properties and FP_InTextFrame are skipped without an error. The document is marked modified
    // whatever SetOne returns, and also when `val` is null.
    for (UIntT i = 0; props->val && i < props->len; ++i) {
        IntT type = 0;
        if (TextPropType(props->val[i].propIdent, type) && props->val[i].propIdent != FP_InTextFrame)
            SetOne(docId, *range, props->val[i], true);
    }
    MarkModified(docId);
}

void F_ApiScrollToText(F_ObjHandleT docId, const F_TextRangeT *range) {
    if (!Doc(docId) || !range) Fail(FE_BadDocId);
}

}  // extern "C"
