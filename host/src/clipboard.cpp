// The session clipboard and the calls that fill, read and clear it (see clipboard.h).
#include "clipboard.h"

#include "docfile_model.h"
#include "edit_support.h"
#include "text_props.h"

namespace host {

namespace {

ClipboardContent gClipboard;
std::vector<ClipboardContent> gSaved;

// Text of a node from character lo up to hi.
std::string TextPart(const Element &t, IntT lo, IntT hi) {
    size_t a = Utf8Offset(t.text, static_cast<size_t>(lo));
    size_t b = Utf8Offset(t.text, static_cast<size_t>(hi));
    return t.text.substr(a, b - a);
}

// The character runs of characters lo..hi of a text node as the clipboard keeps them (empty
// while they have the default properties).
std::vector<docfile::RunImage> RunsCopied(F_ObjHandleT node, IntT lo, IntT hi) {
    const Element *t = Elem(node);
    if (!t || TextRuns(node).empty()) return {};
    return docfile::NamedRuns(t->doc, RunsOfSpan(node, lo, hi));
}

// The fragment a sibling run holds.
std::vector<FragmentNode> CopyRun(const SiblingRun &run) {
    std::vector<FragmentNode> out;
    if (!run.parent) {
        out.push_back(CopySubtree(run.first));
        return out;
    }
    F_ObjHandleT c = run.first;
    size_t limit = ElementStoreSize() + 1;
    while (c && limit--) {
        Element *e = Elem(c);
        if (!e) break;
        bool last = c == run.stop;
        if (last && (e->def || run.stopOff == 0)) break;
        if (!e->def) {
            IntT lo = c == run.first ? run.firstOff : 0;
            IntT hi = last ? run.stopOff : TextLength(*e);
            if (hi > lo) {
                FragmentNode t;
                t.isText = true;
                t.text = TextPart(*e, lo, hi);
                t.runs = RunsCopied(c, lo, hi);
                out.push_back(std::move(t));
            }
        } else {
            out.push_back(CopySubtree(c));
        }
        if (last) break;
        c = e->next;
    }
    return out;
}

ClipboardContent ContentOf(std::vector<FragmentNode> nodes) {
    ClipboardContent cb;
    cb.empty = nodes.empty();
    bool allText = true;
    for (const FragmentNode &n : nodes)
        if (!n.isText) allText = false;
    if (allText) {
        cb.fromDocument = true;
        bool marked = false;
        for (const FragmentNode &n : nodes) {
            cb.text += n.text;
            marked = marked || !n.runs.empty();
        }
        if (marked)  // each node's runs, the default properties for a node without any
            for (const FragmentNode &n : nodes) {
                if (n.runs.empty()) {
                    docfile::RunImage plain;
                    plain.length = static_cast<uint32_t>(Utf8Length(n.text));
                    cb.runs.push_back(std::move(plain));
                }
                cb.runs.insert(cb.runs.end(), n.runs.begin(), n.runs.end());
            }
        cb.empty = cb.text.empty();
    } else {
        cb.structured = true;
        cb.nodes = std::move(nodes);
    }
    return cb;
}

// The selection as a run to copy or clear. A run over the whole content of its parent (from
// before its first element or text to its end) also holds the comments and processing
// instructions at both ends: they are content and go with it. So does the whole content of an
// element that holds nothing else (from its start to the end-of-text offset).
bool ContentRun(Document &d, SiblingRun &run) {
    F_ElementRangeT selection{};
    if (!SelectionRun(d, run, &selection)) return false;
    auto onlyMisc = [](F_ObjHandleT from, F_ObjHandleT to) {
        for (size_t guard = ElementStoreSize() + 1; from != to && guard--;) {
            const Element *e = Elem(from);
            if (!e || !e->misc) return false;
            from = e->next;
        }
        return from == to;
    };
    if (run.empty && run.parent && !selection.beg.childId && !selection.end.childId && selection.beg.offset == 0 &&
        selection.end.offset == FV_OBJ_END_OFFSET && selection.beg.parentId == run.parent &&
        selection.end.parentId == run.parent) {
        Element *p = Elem(run.parent);
        if (p && p->first && onlyMisc(p->first, 0)) {
            run.first = p->first;
            run.stop = 0;
            run.empty = false;
        }
        return true;
    }
    Element *p = run.parent && !run.empty ? Elem(run.parent) : nullptr;
    if (!p || run.firstOff != 0 || run.stopOff != 0) return true;
    if (onlyMisc(p->first, run.first) && onlyMisc(run.stop, 0)) {
        run.first = p->first;
        run.stop = 0;
    }
    return true;
}

// The text of a run that holds text nodes only, as CopyRun would gather it, and its character
// runs (left empty while every character has the default properties); false when the run holds
// an element (`out` then holds part of the text).
bool RunText(const SiblingRun &run, std::string &out, std::vector<PropRun> &runs) {
    if (!run.parent) return false;
    size_t limit = ElementStoreSize() + 1;
    IntT plain = 0;  // the characters gathered before the first one with properties of its own
    auto keepRuns = [&](F_ObjHandleT node, IntT lo, IntT hi) {
        if (hi <= lo) return;
        if (runs.empty() && TextRuns(node).empty()) {
            plain += hi - lo;
            return;
        }
        if (runs.empty() && plain > 0) runs.push_back(PropRun{plain, {}});
        std::vector<PropRun> span = RunsOfSpan(node, lo, hi);
        runs.insert(runs.end(), span.begin(), span.end());
    };
    for (F_ObjHandleT c = run.first; c && limit--;) {
        Element *e = Elem(c);
        if (!e) break;
        bool last = c == run.stop;
        if (last && (e->def || run.stopOff == 0)) break;
        if (e->def) return false;
        IntT lo = c == run.first ? run.firstOff : 0;
        size_t a = Utf8Offset(e->text, static_cast<size_t>(lo));
        if (!last) {
            out.append(e->text, a);  // from `lo` to the end: nothing when lo is past it
            keepRuns(c, lo, TextLength(*e));
            c = e->next;
            continue;
        }
        if (run.stopOff > lo) {
            out.append(e->text, a, Utf8Offset(e->text, static_cast<size_t>(run.stopOff)) - a);
            keepRuns(c, lo, ClampOffset(*e, run.stopOff));
        }
        break;
    }
    return true;
}

bool CopySelection(F_ObjHandleT doc) {
    Document *d = Doc(doc);
    if (!d) return Fail(FE_BadDocId);
    SiblingRun run;
    if (!ContentRun(*d, run) || run.empty) return Fail(FE_BadSelection);
    // Plain text goes to the clipboard as text, without a fragment on the way. It is gathered in
    // the room the clipboard's text before it had, so that copy after copy allocates nothing.
    static std::string text;
    text.clear();
    std::vector<PropRun> runs;
    if (RunText(run, text, runs)) {
        gClipboard.structured = false;
        gClipboard.nodes.clear();
        gClipboard.empty = text.empty();
        gClipboard.text.swap(text);
        gClipboard.fromDocument = true;
        gClipboard.runs = docfile::NamedRuns(doc, runs);
        if (text.capacity() > (size_t(1) << 16)) std::string().swap(text);  // a long text is not kept
        return true;
    }
    gClipboard = ContentOf(CopyRun(run));
    return true;
}

F_ObjHandleT DefinitionFor(F_ObjHandleT doc, const FragmentNode &n) {
    if (F_ObjHandleT def = FindElementDef(doc, n.defName)) return def;
    F_ObjHandleT def = AddElementDef(doc, n.defName, n.defType, n.pgfFormat);
    for (const AttrDef &a : n.attrDefs) AddAttributeDef(def, a);
    return def;
}

// The number of nodes of a fragment, its own included.
size_t FragmentSize(const FragmentNode &n) {
    size_t count = 1;
    for (const FragmentNode &c : n.children) count += FragmentSize(c);
    return count;
}

// The element ids a paste of the clipboard takes at most: the split of a text node at the place,
// and every pasted node.
size_t PasteIdsNeeded() {
    size_t nodes = 1;
    if (gClipboard.structured)
        for (const FragmentNode &n : gClipboard.nodes) nodes += FragmentSize(n);
    return nodes;
}

// Pastes the clipboard at an insertion point; the place just after the pasted material.
bool PasteAt(F_ObjHandleT doc, F_ElementLocT at) {
    Document *d = Doc(doc);
    if (!gClipboard.structured) {
        F_ObjHandleT node = 0;
        IntT end = 0;
        if (!InsertTextAt(doc, at, gClipboard.text, node, end)) return false;
        if (gClipboard.fromDocument) {
            IntT len = static_cast<IntT>(Utf8Length(gClipboard.text));
            SetRunsOfSpan(node, end - len, len, docfile::RunsInDocument(doc, gClipboard.runs));
        }
        d->sel.textView = false;
        d->sel.er.beg = d->sel.er.end = F_ElementLocT{Elem(node)->parent, node, end};
        return true;
    }
    Element *p = ElemIn(doc, at.parentId);
    if (!p || !p->def) return Fail(FE_BadElementLoc);
    if (!HasIdsLeft(FO_Element, PasteIdsNeeded())) return false;
    F_ObjHandleT before = PlaceBefore(doc, at);
    F_ObjHandleT firstMade = 0, lastMade = 0;  // the first and last top nodes made
    for (const FragmentNode &n : gClipboard.nodes) {
        F_ObjHandleT id = BuildFragment(doc, n);
        if (!id) continue;
        LinkChild(at.parentId, id, before);
        if (!firstMade) firstMade = id;
        lastMade = id;
    }
    if (!firstMade) return true;
    // Text pasted beside text becomes one text node; the insertion point goes just after the
    // pasted material, inside the following text when that was joined onto it.
    F_ObjHandleT after = Elem(lastMade)->next;
    Element *ae = after ? Elem(after) : nullptr;
    IntT afterLen = (ae && !ae->def) ? TextLength(*ae) : 0;
    F_ObjHandleT afterNext = ae ? ae->next : 0;
    JoinTextAround(firstMade);
    if (lastMade != firstMade) JoinTextAround(lastMade);
    d->sel.textView = false;
    if (!after || Elem(after)) {
        d->sel.er.beg = d->sel.er.end = F_ElementLocT{at.parentId, after, 0};
    } else {
        F_ObjHandleT holder = afterNext ? Elem(afterNext)->prev : Elem(at.parentId)->last;
        IntT off = TextLength(*Elem(holder)) - afterLen;
        d->sel.er.beg = d->sel.er.end = F_ElementLocT{at.parentId, holder, off};
    }
    return true;
}

}  // namespace

const ClipboardContent &Clipboard() { return gClipboard; }

void SetClipboardText(const std::string &text) {
    gClipboard = ClipboardContent{};
    gClipboard.text = text;
    gClipboard.empty = text.empty();
}

void ResetClipboard() {
    gClipboard = ClipboardContent{};
    gSaved.clear();
}

FragmentNode CopySubtree(F_ObjHandleT elem) {
    FragmentNode n;
    Element *e = Elem(elem);
    if (!e) return n;
    if (!e->def || e->misc) {
        n.isText = !e->def;
        n.misc = e->misc;
        n.text = e->text;
        if (n.isText) n.runs = RunsCopied(elem, 0, TextLength(*e));
        return n;
    }
    ElementDef *def = Def(e->def);
    if (!def) return n;
    n.defName = def->name;
    n.defType = def->type;
    n.pgfFormat = def->pgfFormat;
    n.attrDefs = def->attrs;
    n.attrs = e->attrs.ToVector();
    docfile::ExtractObjectProps(e->doc, elem, def->type, n.objectProps);
    for (F_ObjHandleT c = e->first; c; c = Elem(c)->next) n.children.push_back(CopySubtree(c));
    return n;
}

F_ObjHandleT BuildFragment(F_ObjHandleT doc, const FragmentNode &n) {
    if (n.isText) {
        F_ObjHandleT t = NewElement(doc, 0);
        if (!t) return 0;
        Elem(t)->text = n.text;
        if (!n.runs.empty()) SetTextRuns(t, docfile::RunsInDocument(doc, n.runs));
        return t;
    }
    if (n.misc) return NewMisc(doc, n.misc == kMiscComment, n.text);
    F_ObjHandleT id = NewElement(doc, DefinitionFor(doc, n));
    if (!id) return 0;
    Elem(id)->attrs = n.attrs;
    if (!n.objectProps.empty())
        if (const ElementDef *def = Def(Elem(id)->def)) docfile::BuildObjectProps(doc, id, def->type, n.objectProps);
    for (const FragmentNode &c : n.children)
        if (F_ObjHandleT k = BuildFragment(doc, c)) LinkChild(id, k, 0);
    return id;
}

bool ClearSelection(F_ObjHandleT doc) {
    Document *d = Doc(doc);
    if (!d) return Fail(FE_BadDocId);
    SiblingRun run;
    if (!ContentRun(*d, run)) return Fail(FE_BadSelection);
    if (run.empty) return true;
    if (!run.parent) {  // the whole highest-level element of a flow
        DeleteElement(doc, run.first);
        d->sel = Selection{};
        MarkChanged(doc);
        return true;
    }
    F_ObjHandleT c = run.first;
    F_ElementLocT ip{run.parent, run.first, run.firstOff};
    if (Element *f = Elem(c); f && !f->def && run.firstOff > 0) {
        IntT hi = c == run.stop ? run.stopOff : TextLength(*f);
        size_t a = Utf8Offset(f->text, static_cast<size_t>(run.firstOff));
        size_t b = Utf8Offset(f->text, static_cast<size_t>(hi));
        f->text.erase(a, b - a);
        TextRunsErased(c, run.firstOff, hi - run.firstOff);
        if (c == run.stop) {
            MarkChanged(doc);
            d->sel.textView = false;
            d->sel.er.beg = d->sel.er.end = ip;
            return true;
        }
        c = f->next;
    } else {
        ip.offset = 0;
    }
    size_t limit = ElementStoreSize() + 1;
    while (c && c != run.stop && limit--) {
        F_ObjHandleT next = Elem(c)->next;
        Unlink(c);
        DestroySubtree(c);
        c = next;
    }
    if (Element *s = c ? Elem(c) : nullptr; s && !s->def && run.stopOff > 0) {
        size_t b = Utf8Offset(s->text, static_cast<size_t>(run.stopOff));
        s->text.erase(0, b);
        TextRunsErased(c, 0, run.stopOff);
    }
    // The insertion point where the content was; text on both sides becomes one node.
    Element *f = Elem(ip.childId);
    if (f && f->doc && !f->def && run.firstOff > 0) {
        JoinWithNextText(ip.childId);
    } else {
        ip = F_ElementLocT{run.parent, c && Elem(c) ? c : 0, 0};
        if (Element *s = ip.childId ? Elem(ip.childId) : nullptr; s && !s->def && s->prev && !Elem(s->prev)->def) {
            F_ObjHandleT t = s->prev;
            ip = F_ElementLocT{run.parent, t, TextLength(*Elem(t))};
            JoinWithNextText(t);
        }
    }
    // Empty text nodes do not stay.
    if (Element *t = ip.childId ? Elem(ip.childId) : nullptr; t && !t->def && t->text.empty()) {
        F_ObjHandleT next = t->next;
        Unlink(ip.childId);
        DestroySubtree(ip.childId);
        ip = F_ElementLocT{run.parent, next, 0};
    }
    d->sel.textView = false;
    d->sel.er.beg = d->sel.er.end = ip;
    MarkChanged(doc);
    return true;
}

}  // namespace host

using namespace host;

extern "C" {

IntT F_ApiCopy(F_ObjHandleT docId, IntT) { return CopySelection(docId) ? 0 : FA_errno; }

IntT F_ApiCut(F_ObjHandleT docId, IntT) {
    if (!CopySelection(docId)) return FA_errno;
    return ClearSelection(docId) ? 0 : FA_errno;
}

IntT F_ApiClear(F_ObjHandleT docId, IntT) { return ClearSelection(docId) ? 0 : FA_errno; }

IntT F_ApiPaste(F_ObjHandleT docId, IntT) {
    Document *d = Doc(docId);
    if (!d) return Fail(FE_BadDocId), FA_errno;
    if (gClipboard.empty) return Fail(FE_BadOperation), FA_errno;
    SiblingRun run;
    F_ElementRangeT at{};
    if (!SelectionRun(*d, run, &at)) return Fail(FE_BadSelection), FA_errno;
    if (!run.empty) {  // the selection is replaced: the paste goes where it was
        // A paste that cannot be made there is refused before anything is cleared: the highest-
        // level element of a flow has no place around it, and the content goes into a tagged
        // element only.
        const Element *place = run.parent ? ElemIn(docId, run.parent) : nullptr;
        if (!place || !place->def) return Fail(FE_BadElementLoc), FA_errno;
        if (!HasIdsLeft(FO_Element, PasteIdsNeeded())) return FA_errno;
        if (!ClearSelection(docId)) return FA_errno;
        at = SelectionElements(*d);
    }
    if (!at.beg.parentId) return Fail(FE_BadElementLoc), FA_errno;
    if (!PasteAt(docId, at.beg)) return FA_errno;
    MarkChanged(docId);
    return 0;
}

IntT F_ApiSaveClipboard(void) {
    gSaved.push_back(gClipboard);
    return 0;
}

IntT F_ApiRestoreClipboard(void) {
    if (gSaved.empty()) return Fail(FE_BadOperation), FA_errno;
    gClipboard = std::move(gSaved.back());
    gSaved.pop_back();
    return 0;
}

}  // extern "C"
