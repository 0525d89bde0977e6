// Open documents (see documents.h).
#include "lib/host/documents.h"

#include <cctype>
#include <functional>

#include "lib/host/element_query.h"
#include "lib/host/host_values.h"
#include "lib/strings/heapstr.h"

namespace {

// Case-blind equality by the host's comparison, used for paths, labels and tags throughout this
// file.
bool EqualCI(const std::string &a, const std::string &b) { return F_StrICmp(a.c_str(), b.c_str()) == 0; }

// The case-blind "contains" test: the text holds the part once both are folded as the host's
// comparison folds them (F_StrICmp), accented capitals included.
bool ContainsFolded(const std::string &text, const std::string &foldedPart) {
    // Only the text is folded here; callers fold the part once, outside their loops.
    return qv::FoldCase(text).find(foldedPart) != std::string::npos;
}

bool IsVisible(F_ObjHandleT id) { return F_ApiGetInt(0, id, FP_IsOnScreen) != 0; }
bool HasPath(F_ObjHandleT id) { return !HostGetString(0, id, FP_Path).empty(); }

// Collects the session's open documents in the host's list order; lookups that keep the first or
// last match depend on this order.
std::vector<F_ObjHandleT> OpenDocs() {
    std::vector<F_ObjHandleT> out;
    for (F_ObjHandleT d = F_ApiGetId(0, 0, FP_FirstOpenDoc); d; d = F_ApiGetId(0, d, FP_NextOpenDocInSession))
        out.push_back(d);
    return out;
}

std::vector<F_ObjHandleT> OpenBooks() {
    std::vector<F_ObjHandleT> out;
    for (F_ObjHandleT b = F_ApiGetId(0, 0, FP_FirstOpenBook); b; b = F_ApiGetId(0, b, FP_NextOpenBookInSession))
        out.push_back(b);
    return out;
}

// The decimal number the whole text holds; 0 when it holds anything else.
UIntT DecimalId(const std::string &text) {
    // Accepts only 1 to 10 decimal digits: "123" gives 123, "12a" or "" give 0, and "4294967296"
    // gives 0 because it exceeds 32 bits. A result of 0 therefore means no id.
    if (text.empty() || text.size() > 10) return 0;
    unsigned long long v = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v > 0xFFFFFFFFull ? 0 : static_cast<UIntT>(v);
}

// Each id's path is compared case-blind through DocPathOrUnsaved, so the text "(Unsaved document)"
// matches an untitled one; last keeps the final match in list order, else the first. An empty path
// finds nothing.
F_ObjHandleT FindByPathIn(const std::vector<F_ObjHandleT> &ids, const std::string &path, bool last) {
    if (path.empty()) return 0;
    F_ObjHandleT found = 0;
    for (F_ObjHandleT id : ids)
        if (EqualCI(DocPathOrUnsaved(id), path)) {
            found = id;
            if (!last) break;
        }
    return found;
}

}  // namespace

std::string DocPathNormalized(const std::string &path) {
    // Blanks are trimmed from both ends first; a path of only blanks gives "".
    size_t b = path.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    std::string p = path.substr(b, path.find_last_not_of(' ') - b + 1);
    for (char &c : p)
        if (c == '/') c = '\\';
    std::string out;
    for (size_t i = 0; i < p.size(); ++i) {
        // A separator right after another is dropped, except at index 1, which keeps a leading
        // "\\". Example: " C:/a//b/ " trims and turns into "C:\a\\b\", then "C:\a\b\", and then
        // "C:\a\b" once the trailing separator goes.
        if (p[i] == '\\' && !out.empty() && out.back() == '\\' && i > 1) continue;
        out += p[i];
    }
    while (out.size() > 1 && out.back() == '\\') out.pop_back();
    return out;
}

std::string DocPathFileName(const std::string &path) {
    std::string p = DocPathNormalized(path);
    size_t slash = p.rfind('\\');
    // With no separator the whole normalised path is the file name.
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string DocPathOrUnsaved(F_ObjHandleT id) {
    std::string p = HostGetString(0, id, FP_Path);
    return p.empty() ? kUnsavedDocument : p;
}

F_ObjHandleT om_BookActive() { return F_ApiGetId(0, 0, FP_ActiveBook); }

// Shows, activates and raises only a document id; the result is whatever the host then reports as
// active, so a skipped activation returns the previous active document.
F_ObjHandleT om_DocActivate(F_ObjHandleT docId) {
    if (docId && F_OBJ_KIND(docId) == FO_Doc) {
        F_ApiSetInt(0, docId, FP_IsOnScreen, 1);
        F_ApiSetId(0, 0, FP_ActiveDoc, docId);
        F_ApiSetInt(0, docId, FP_IsInFront, 1);
    }
    return F_ApiGetId(0, 0, FP_ActiveDoc);
}

IntT om_BookIsId(F_ObjHandleT id) { return F_OBJ_KIND(id) == FO_Book ? 1 : 0; }

IntT om_DocIsOpen(F_ObjHandleT id) {
    if (!id || F_OBJ_KIND(id) != FO_Doc) return 0;
    // The host knows no object by a closed or unknown id: asking its type tells, without listing
    // the open documents. The caller's FA_errno is left as it was.
    IntT saved = FA_errno;
    IntT open = F_ApiGetObjectType(0, id) == FO_Doc ? 1 : 0;
    FA_errno = saved;
    return open;
}

// Walks the open book list, unlike om_DocIsOpen, which asks the host for the object's type.
IntT om_BookIsOpen(F_ObjHandleT id) {
    if (!id) return 0;
    for (F_ObjHandleT b : OpenBooks())
        if (b == id) return 1;
    return 0;
}

// A book or document that is not open gives 0; any other nonzero id gives its kind unchecked.
IntT om_DocKindIfOpen(IntT, F_ObjHandleT id) {
    if (!id) return 0;
    IntT kind = F_OBJ_KIND(id);
    if (kind == FO_Book) return om_BookIsOpen(id) ? FO_Book : 0;
    if (kind == FO_Doc) return om_DocIsOpen(id) ? FO_Doc : 0;
    return kind;
}

IntT om_DocIsStructureView(F_ObjHandleT docId) {
    // An exact, case-sensitive label match, while om_DocFindStructureView compares ignoring case.
    return docId && HostGetString(0, docId, FP_Label) == kStructureViewLabel ? 1 : 0;
}

F_ObjHandleT om_DocFindStructureView() {
    // found is overwritten on each match, so with several the last open document in list order
    // wins.
    F_ObjHandleT found = 0;
    for (F_ObjHandleT d : OpenDocs())
        if (EqualCI(HostGetString(0, d, FP_Label), kStructureViewLabel)) found = d;
    return found;
}

std::vector<UIntT> om_DocGetOpenIds(IntT books, IntT invisible, IntT untitled) {
    std::vector<UIntT> out;
    auto take = [&](F_ObjHandleT id) {
        // A flag counts only when it is exactly 1: invisible admits hidden windows and untitled
        // admits ones with no path. Documents come before books.
        if ((invisible == 1 || IsVisible(id)) && (untitled == 1 || HasPath(id))) out.push_back(id);
    };
    for (F_ObjHandleT d : OpenDocs()) take(d);
    if (books == 1)
        for (F_ObjHandleT b : OpenBooks()) take(b);
    return out;
}

std::vector<std::string> om_DocGetOpenPaths(IntT docs, IntT books, IntT skipStructureView, IntT invisible,
                                            IntT fileNames, F_ObjHandleT skipId) {
    std::vector<std::string> out;
    auto take = [&](F_ObjHandleT id) {
        // Skips skipId, hidden windows unless invisible is 1, and the structure view when asked;
        // untitled ones are always left out because an empty path is skipped.
        if (id == skipId || (invisible != 1 && !IsVisible(id))) return;
        if (skipStructureView == 1 && om_DocIsStructureView(id)) return;
        std::string p = HostGetString(0, id, FP_Path);
        if (p.empty()) return;
        if (fileNames == 1) p = DocPathFileName(p);
        // A file name can still come out empty, as for the path "\", and such entries are dropped.
        if (!p.empty()) out.push_back(p);
    };
    if (docs == 1)
        for (F_ObjHandleT d : OpenDocs()) take(d);
    if (books == 1)
        for (F_ObjHandleT b : OpenBooks()) take(b);
    return out;
}

F_ObjHandleT om_DocFindByPath(const std::string &path) { return FindByPathIn(OpenDocs(), path, false); }
F_ObjHandleT om_DocFindByPathLast(const std::string &path) { return FindByPathIn(OpenDocs(), path, true); }
F_ObjHandleT om_BookFindByPath(const std::string &path) { return FindByPathIn(OpenBooks(), path, false); }

F_ObjHandleT om_DocFindByLabel(const std::string &label, IntT, IntT contains, IntT caseFlag) {
    // The label is folded once for the case-blind contains test; the first matching document in
    // list order is returned.
    const std::string folded = qv::FoldCase(label);
    for (F_ObjHandleT d : OpenDocs()) {
        std::string l = HostGetString(0, d, FP_Label);
        bool hit;
        if (contains == 1)
            hit = caseFlag == 1 ? l.find(label) != std::string::npos : ContainsFolded(l, folded);
        else
            hit = caseFlag == 1 ? l == label : EqualCI(l, label);
        if (hit) return d;
    }
    return 0;
}

F_ObjHandleT om_DocFindOpen(const std::string &text, IntT contains, IntT books) {
    return qv_DocFindOpenExcept(text, contains, books, nullptr);
}

F_ObjHandleT qv_DocFindOpenExcept(const std::string &text, IntT contains, IntT books,
                                  const std::function<bool(F_ObjHandleT)> &skip) {
    if (text.empty()) return 0;
    // The text is normalised once; an id is tried first, then each document's path or label.
    std::string x = DocPathNormalized(text);
    // An id counts only while it names an open document (or book): the id of one closed, or
    // never opened, is no document.
    if (UIntT n = DecimalId(x); n && !(skip && skip(n))) {
        // A decimal id is returned only when it names an open document, or an open book when books
        // is 1; otherwise the same text goes on to the path tests.
        if (F_OBJ_KIND(n) == FO_Doc && om_DocIsOpen(n)) return n;
        if (F_OBJ_KIND(n) == FO_Book && books == 1 && om_BookIsOpen(n)) return n;
    }
    const std::string folded = qv::FoldCase(x);
    // Hidden and untitled ones are included; an untitled one is matched by its window label,
    // normalised like a path.
    for (UIntT id : om_DocGetOpenIds(books, 1, 1)) {
        if (skip && skip(id)) continue;
        std::string p = HostGetString(0, id, FP_Path);
        if (p.empty()) p = HostGetString(0, id, FP_Label);
        p = DocPathNormalized(p);
        // For each id the whole path and the file name are tried before the contains test, and the
        // first id passing any test wins, not the closest match.
        if (EqualCI(p, x) || EqualCI(DocPathFileName(p), x)) return id;
        if (contains == 1 && ContainsFolded(p, folded)) return id;
    }
    return 0;
}

F_ObjHandleT om_ObjectIdFromText(F_ObjHandleT docId, const std::string &text) {
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    // Outer blanks are trimmed and the rest must be decimal digits. With a docId, a number whose
    // element type reads 0 in that document gives 0; without one, any valid number is returned.
    UIntT n = b == std::string::npos ? 0 : DecimalId(text.substr(b, e - b + 1));
    if (docId && n && !F_ApiGetInt(docId, n, FP_ElementType)) return 0;
    return n;
}

std::vector<std::string> om_DocGetOpenNames(IntT books, IntT invisible, IntT untitled, IntT fileNames) {
    std::vector<std::string> out;
    for (UIntT id : om_DocGetOpenIds(books, invisible, untitled)) {
        std::string p = HostGetString(0, id, FP_Path);
        // Untitled documents, when admitted, give an empty entry here instead of being skipped.
        out.push_back(fileNames == 1 ? DocPathFileName(p) : p);
    }
    return out;
}

std::vector<std::string> om_DocGetOpenNamesShort(IntT paths, IntT invisible, IntT cutCount, const std::string &prefix,
                                                 std::vector<UIntT> *ids) {
    std::vector<std::string> out;
    for (F_ObjHandleT d : OpenDocs()) {
        if (invisible != 1 && !IsVisible(d)) continue;
        std::string p = HostGetString(0, d, FP_Path);
        std::string name = paths == 1 ? p : DocPathFileName(p);
        if (name.empty()) continue;
        // Only names longer than cutCount are cut: with cutCount 3 and prefix "...", "report.fm"
        // becomes "...ort.fm"; shorter names stay whole.
        if (cutCount > 0 && name.size() > static_cast<size_t>(cutCount)) name = prefix + name.substr(cutCount);
        out.push_back(name);
        // ids, when given, gets each kept document in step with out, so both lists share indexes.
        if (ids) ids->push_back(d);
    }
    return out;
}

F_ObjHandleT om_DocFindByRootTag(const std::string &tag, IntT caseFlag) {
    for (F_ObjHandleT d : OpenDocs()) {
        // Compares the tag of the highest-level element of the flow "Main"; the first match in
        // list order is returned.
        std::string root = HostElementDefName(d, om_ElementHighestLevel(d, "Main", 0));
        if (caseFlag == 1 ? root == tag : EqualCI(root, tag)) return d;
    }
    return 0;
}

void om_DocBringToFront(F_ObjHandleT id, IntT makeActive) {
    if (!id) return;
    F_ApiSetInt(0, id, FP_IsInFront, 1);
    // With makeActive the id becomes the active book or the active document, by its kind.
    if (makeActive) F_ApiSetId(0, 0, F_OBJ_KIND(id) == FO_Book ? FP_ActiveBook : FP_ActiveDoc, id);
}

void om_DocRefreshWindow(F_ObjHandleT docId) {
    if (!docId) return;
    // Position and size are read before hiding, so once the window is hidden and shown again it is
    // put back where, and as large as, it was.
    IntT left = F_ApiGetInt(0, docId, FP_ScreenX), top = F_ApiGetInt(0, docId, FP_ScreenY);
    IntT width = F_ApiGetInt(0, docId, FP_ScreenW), height = F_ApiGetInt(0, docId, FP_ScreenH);
    F_ApiSetInt(0, docId, FP_IsOnScreen, 0);
    F_ApiSetInt(0, docId, FP_IsOnScreen, 1);
    F_ApiSetInt(0, docId, FP_ScreenX, left);
    F_ApiSetInt(0, docId, FP_ScreenY, top);
    F_ApiSetInt(0, docId, FP_ScreenW, width);
    F_ApiSetInt(0, docId, FP_ScreenH, height);
}

F_ObjHandleT om_DocReopenStructureView(IntT force) {
    F_ObjHandleT sv = om_DocFindStructureView();
    // An open structure view is closed first; with none open, force 0 returns 0 and any other
    // value goes on to open one.
    if (sv)
        F_ApiClose(sv, 1);
    else if (force == 0)
        return 0;
    IntT code = FV_FC_STRUCTURE_VIEW;
    F_IntsT codes{1, &code};
    // Runs the host's structure-view command, then looks the view up again; the result is 0 when
    // no structure view is found.
    F_ApiFcodes(&codes);
    return om_DocFindStructureView();
}
