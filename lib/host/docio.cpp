// Open, save and close with fixed answers (see docio.h), and the file name and folder of a
// document's path.
#include "lib/host/docio.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "lib/strings/heapstr.h"

namespace {

using Setting = std::pair<IntT, IntT>;

// Sets the integer value of each listed parameter present in the list.
void SetInts(F_PropValsT *params, std::initializer_list<Setting> settings) {
    // A parameter number the list does not hold is passed over, so one helper serves both open and
    // save lists.
    for (const Setting &s : settings) {
        IntT i = F_ApiGetPropIndex(params, s.first);
        if (i < 0) continue;
        params->val[i].propVal.ival = s.second;
    }
}

// The string the parameter held is freed before a host copy of the value is stored in its place; a
// parameter the list lacks is left alone.
void SetString(F_PropValsT *params, IntT number, const std::string &value) {
    IntT i = F_ApiGetPropIndex(params, number);
    if (i < 0) return;
    F_TypedValT &v = params->val[i].propVal;
    F_ApiDeallocateString(&v.sval);
    v.sval = F_StrCopyString(value.c_str());
}

// The open table for the flags A, B, H, G, U; the parameters numbered in `leave` keep the values
// the list holds.
void FillOpen(F_PropValsT *p, bool a, bool b, bool h, bool g, bool u, std::initializer_list<IntT> leave = {}) {
    // Each pair is a parameter number and the value to store; pairs tied to a flag pick one of two
    // values from it, and the rest are fixed whatever the flags say.
    const Setting table[] = {{2, a ? 0 : 1}, {18, b ? 7 : 0}, {7, 0}, {43, 0}, {3, 1}, {17, b ? 7 : 0}, {20, 1},
                             {23, a ? 1 : 0}, {28, a ? 1 : 0}, {22, a ? 1 : 0}, {25, a ? 1 : 0}, {19, b ? 1 : 0},
                             {FS_MakeVisible, h ? 0 : 1}, {29, u ? 1 : 0}, {41, 0}, {42, 0}, {30, 0},
                             {40, g ? 1 : 0}, {24, a ? 1 : 11}, {15, 3}, {35, 3}, {36, 3}, {14, 3}};
    // A parameter named in leave is skipped entirely, so the value the caller's list already holds
    // for it stays as it was.
    for (const Setting &s : table)
        if (std::find(leave.begin(), leave.end(), s.first) == leave.end()) SetInts(p, {s});
}

// Copies the document's path out of the host string and frees that string before returning, so the
// caller owns nothing from the host.
std::string DocPath(F_ObjHandleT doc) {
    StringT s = F_ApiGetString(0, doc, FP_Path);
    std::string out(qv::View(s));
    F_ApiDeallocateString(&s);
    return out;
}

// Opens the path with the default list changed by `fill`; hides the result when asked.
template <typename Fill>
F_ObjHandleT OpenWith(const std::string &path, Fill fill, bool hideAfter) {
    // Starts from the host's default open list, so any parameter fill does not touch keeps its
    // default; the list is freed after the call whether or not the open succeeded.
    F_PropValsT params = F_ApiGetOpenDefaultParams();
    fill(&params);
    F_PropValsT *returned = nullptr;
    F_ObjHandleT id = F_ApiOpen(path.c_str(), &params, &returned);
    F_ApiDeallocatePropVals(&params);
    if (returned) F_ApiDeallocatePropVals(returned);  // the record itself stays the host's
    // Hiding happens only after a successful open; a failed open returns 0 untouched.
    if (id && hideAfter) F_ApiSetInt(0, id, FP_IsOnScreen, 0);
    return id;
}

template <typename Fill>
F_ObjHandleT SaveWith(F_ObjHandleT doc, const std::string &path, Fill fill) {
    // Same pattern as OpenWith with the host's default save list: fill adjusts it, both lists are
    // freed, and callers treat a 0 result as a failed save.
    F_PropValsT params = F_ApiGetSaveDefaultParams();
    fill(&params);
    F_PropValsT *returned = nullptr;
    F_ObjHandleT id = F_ApiSave(doc, path.c_str(), &params, &returned);
    F_ApiDeallocatePropVals(&params);
    if (returned) F_ApiDeallocatePropVals(returned);  // the record itself stays the host's
    return id;
}

bool EndsWithCI(const std::string &s, const std::string &tail) {
    // Only the string's end is folded, not the tail, so the tail must be passed already folded; a
    // string shorter than the tail never matches.
    return s.size() >= tail.size() && qv::FoldCase(s.substr(s.size() - tail.size())) == tail;
}

// An open document or book, else 0.
F_ObjHandleT OpenDocOrBook(F_ObjHandleT id) {
    // Only documents and books are accepted; any other kind returns 0 without walking a list.
    IntT kind = F_OBJ_KIND(id);
    if (kind != FO_Doc && kind != FO_Book) return 0;
    IntT first = kind == FO_Doc ? FP_FirstOpenDoc : FP_FirstOpenBook;
    IntT next = kind == FO_Doc ? FP_NextOpenDocInSession : FP_NextOpenBookInSession;
    int n = 0;
    // Walks the session's open list of that kind; the cap of 100000 steps ends the walk even if
    // the list never reaches a 0 id.
    for (F_ObjHandleT d = F_ApiGetId(0, 0, first); d && n < 100000; d = F_ApiGetId(0, d, next), ++n)
        if (d == id) return id;
    return 0;
}

// The path comes from the document when doc is nonzero, else from path. Example: "C:\a\b.fm" gives
// "b.fm", or "C:\a\" as the folder with its trailing separator kept; an empty path gives
// EmptySentinel. A null out does nothing.
void PathPart(F_ObjHandleT doc, ConStringT path, StringT *out, bool folder) {
    if (!out) return;
    std::string p = doc ? DocPath(doc) : std::string(qv::View(path));
    std::string part;
    if (p.empty()) {
        part = EmptySentinel;
    } else if (size_t cut = p.rfind('\\'); cut != std::string::npos) {
        part = folder ? p.substr(0, cut + 1) : p.substr(cut + 1);
    }  // no "\": no file name or folder, the empty text (never a NULL string)
    // The string out held is freed before the new heap string is stored, so out must hold a
    // freeable string or none.
    F_ApiDeallocateString(out);
    *out = qv::NewHeapString(part);
}

}  // namespace

F_ObjHandleT om_DocOpen(ConStringT path, F_ObjHandleT doc, IntT useDocPath, IntT first, IntT second, IntT hidden,
                        IntT third) {
    // The document's own path is used only when both doc and useDocPath are set; otherwise the
    // given path, even when doc is set.
    std::string p = doc && useDocPath ? DocPath(doc) : std::string(qv::View(path));
    // hidden feeds both the table's H flag and the hide-after step; useDocPath feeds the U flag.
    return OpenWith(p, [&](F_PropValsT *params) { FillOpen(params, first, second, hidden, third, useDocPath); }, hidden);
}

F_ObjHandleT om_DocSave(F_ObjHandleT doc, ConStringT target, IntT format, IntT x, IntT y, IntT z) {
    std::string t(qv::View(target)), path, argument;
    // A target such as "out.xml::args" splits at the first "::" into the path "out.xml" and the
    // markup argument "args"; without "::" the whole target is the path.
    size_t sep = t.find("::");
    if (sep != std::string::npos) {
        path = t.substr(0, sep);
        argument = t.substr(sep + 2);
    } else {
        path = t;
    }
    // An empty path, from an empty target or one that begins with "::", falls back to the
    // document's own path.
    if (path.empty()) path = DocPath(doc);
    // A negative format is chosen from the extension, ignoring case: "Report.XML" gives XML;
    // ".sgml", ".mif", ".txt" and ".pdf" give theirs; anything else gives the binary format.
    if (format < 0) {
        format = EndsWithCI(path, ".xml") ? FV_SaveFmtXml : EndsWithCI(path, ".sgml") ? FV_SaveFmtSGML
               : EndsWithCI(path, ".mif") ? FV_SaveFmtMIF : EndsWithCI(path, ".txt") ? FV_SaveFmtText
               : EndsWithCI(path, ".pdf") ? FV_SaveFmtPdf : FV_SaveFmtBinary;
    }
    return SaveWith(doc, path, [&](F_PropValsT *p) {
        // own holds only when the caller gave no target at all and the format is 0; it switches
        // the values given to parameters 4 and 5.
        bool own = t.empty() && format == 0;
        SetInts(p, {{2, x ? 0 : 1}, {17, x ? 7 : 0}, {19, x ? 1 : 0}, {21, x ? 1 : 0}, {6, y ? 0 : 1},
                    {3, z ? 0 : 1}, {FS_FileType, format == 100 ? FV_SaveFmtFilter : format}, {12, 0},
                    {4, own ? 0 : 1}, {5, own ? 1 : 2}});
        // Format 100 is no host format value: it saves with the filter file type plus a fixed
        // filter hint string.
        if (format == 100) SetString(p, FS_SaveFilterHint, "0001ADBIRTF         Microsoft RTF1.6");
        // The markup argument from the target is set only for XML and SGML; for other formats it
        // is dropped.
        if (format == FV_SaveFmtXml || format == FV_SaveFmtSGML) SetString(p, FS_SaveMarkupArgument, argument);
    });
}

IntT om_DocClose(F_ObjHandleT doc, IntT save) {
    // Returns 0 without saving or closing when doc is 0 or is not among the open documents and
    // books.
    if (!doc || !OpenDocOrBook(doc)) return 0;
    // A document whose first paragraph format reads 0 is left open and gives 0.
    if (F_OBJ_KIND(doc) == FO_Doc && F_ApiGetId(0, doc, FP_FirstPgfFmtInDoc) == 0) return 0;
    // The save uses the document's own path and the format from its extension; when it fails the
    // document stays open and the result is 0.
    if (save && !om_DocSave(doc, "", -1, 1, 0, 0)) return 0;
    F_ApiClose(doc, 1);
    return 1;
}

F_ObjHandleT om_DocOpenFixed(ConStringT path) {
    return OpenWith(std::string(qv::View(path)), [](F_PropValsT *p) {
        FillOpen(p, true, true, false, true, false);
        // Set after the table, so this value replaces the one the table gave parameter 17.
        SetInts(p, {{17, 5}});
    }, false);
}
F_ObjHandleT om_DocOpenNoSecond(ConStringT path) {
    return OpenWith(std::string(qv::View(path)), [](F_PropValsT *p) {
        FillOpen(p, true, true, false, true, false);
        SetInts(p, {{18, 0}, {17, 0}});
    }, false);
}
F_ObjHandleT om_DocOpenNoSecondDocPath(ConStringT path) {
    return OpenWith(std::string(qv::View(path)), [](F_PropValsT *p) {
        FillOpen(p, true, true, false, true, false);
        SetInts(p, {{18, 0}, {17, 0}, {29, 1}});
    }, false);
}
F_ObjHandleT om_DocOpenPlain(ConStringT path) {
    return OpenWith(std::string(qv::View(path)), [](F_PropValsT *p) { FillOpen(p, true, true, false, true, false); }, false);
}
F_ObjHandleT om_DocOpenQuietly(ConStringT path) {
    return OpenWith(std::string(qv::View(path)), [](F_PropValsT *p) {
        FillOpen(p, true, true, false, true, false);
        SetInts(p, {{FS_MakeVisible, 0}});
    }, false);
}
F_ObjHandleT om_DocOpenHiddenFlag(ConStringT path, IntT hidden) {
    return OpenWith(std::string(qv::View(path)), [&](F_PropValsT *p) {
        FillOpen(p, true, true, false, true, false);
        SetInts(p, {{FS_MakeVisible, hidden ? 0 : 1}, {7, 0}});
    }, false);
}
// When doc is set its path replaces the given one; the result is hidden both by the visibility
// parameter and by the hide-after step.
F_ObjHandleT om_DocOpenHiddenFromDoc(ConStringT path, F_ObjHandleT doc) {
    std::string pth = doc ? DocPath(doc) : std::string(qv::View(path));
    return OpenWith(pth, [](F_PropValsT *p) {
        FillOpen(p, true, true, false, true, false);
        SetInts(p, {{FS_MakeVisible, 0}, {29, 1}});
    }, true);
}
F_ObjHandleT om_DocOpenFromDoc(ConStringT path, F_ObjHandleT doc) {
    std::string pth = doc ? DocPath(doc) : std::string(qv::View(path));
    return OpenWith(pth, [](F_PropValsT *p) {
        FillOpen(p, true, true, false, true, false);
        SetInts(p, {{29, 1}});
    }, true);
}
// The "fill a list" presets leave parameters 20, 7 and 43 as the list holds them.
void om_OpenParamsFill(F_PropValsT *params) { FillOpen(params, true, true, false, true, false, {20, 7, 43}); }
// Keeps 20, 7 and 43 as the list holds them like om_OpenParamsFill, then sets visibility and 41
// after the table so they override it.
void om_OpenParamsFillHidden(F_PropValsT *params) {
    FillOpen(params, true, true, false, true, false, {20, 7, 43});
    SetInts(params, {{FS_MakeVisible, 0}, {41, 1}});
}
// Unlike the other fill presets, 20, 7 and 43 are set from the table too, before 18, 17 and
// visibility are overridden.
void om_OpenParamsFillNoSecond(F_PropValsT *params) {
    FillOpen(params, true, true, false, true, false);
    SetInts(params, {{18, 0}, {17, 0}, {FS_MakeVisible, 0}});
}
// Uses no table: only the listed parameters change, and every other one stays as the list holds
// it.
void om_OpenParamsFillMinimal(F_PropValsT *params) {
    SetInts(params, {{2, 0}, {3, 1}, {23, 1}, {28, 1}, {22, 1}, {25, 1}, {FS_MakeVisible, 1}, {29, 1}, {42, 0}, {30, 0},
                     {40, 1}, {24, 11}, {15, 3}, {35, 3}, {36, 3}, {14, 3}});
}

F_ObjHandleT om_DocSaveAsDocument(F_ObjHandleT doc, ConStringT path) {
    // An empty path saves to the document's own path and gives parameters 4 and 5 the own-name
    // values.
    bool own = qv::View(path).empty();
    return SaveWith(doc, own ? DocPath(doc) : std::string(path), [&](F_PropValsT *p) {
        SetInts(p, {{2, 0}, {6, 1}, {3, 1}, {FS_FileType, FV_SaveFmtBinary}, {12, 0}, {4, own ? 0 : 1},
                    {5, own ? 1 : 2}});
    });
}
F_ObjHandleT om_DocSaveAsMif(F_ObjHandleT doc, ConStringT path) {
    bool own = qv::View(path).empty();
    // Parameters 4 and 5 get fixed values here even when the path is empty, unlike
    // om_DocSaveAsDocument.
    F_ObjHandleT id = SaveWith(doc, own ? DocPath(doc) : std::string(path), [&](F_PropValsT *p) {
        SetInts(p, {{2, 0}, {6, 1}, {3, 1}, {FS_FileType, FV_SaveFmtMIF}, {12, 0}, {4, 1}, {5, 2}});
    });
    // A failed save prints the host's error state before 0 is returned.
    if (!id) F_ApiPrintFA_Errno();
    return id;
}
// The given path is used as is; an empty one is not replaced by the document's path.
F_ObjHandleT om_DocSaveDocFormat(F_ObjHandleT doc, ConStringT path) {
    return SaveWith(doc, std::string(qv::View(path)), [](F_PropValsT *p) {
        SetInts(p, {{2, 0}, {6, 1}, {3, 1}, {FS_FileType, FV_SaveFmtBinary}, {12, 0}, {5, 2}, {4, 1}});
    });
}
// Differs from om_DocSaveAsXml only in the values for parameters 2 and 4.
F_ObjHandleT om_DocSaveAsXml2(F_ObjHandleT doc, ConStringT path) {
    return SaveWith(doc, std::string(qv::View(path)), [](F_PropValsT *p) {
        SetInts(p, {{2, 1}, {6, 1}, {3, 1}, {FS_FileType, FV_SaveFmtXml}, {12, 0}, {5, 2}, {4, 0}});
    });
}
F_ObjHandleT om_DocSaveAsXml(F_ObjHandleT doc, ConStringT path) {
    return SaveWith(doc, std::string(qv::View(path)), [](F_PropValsT *p) {
        SetInts(p, {{2, 0}, {6, 1}, {3, 1}, {FS_FileType, FV_SaveFmtXml}, {12, 0}, {5, 2}, {4, 1}});
    });
}

IntT om_PathCheck(ConStringT) { return 1; }
void om_SetAlertPrefix(ConStringT, IntT) {}

void om_PathDocFileName(F_ObjHandleT doc, ConStringT path, StringT *out) { PathPart(doc, path, out, false); }
void om_PathDocFolder(F_ObjHandleT doc, ConStringT path, StringT *out) { PathPart(doc, path, out, true); }
