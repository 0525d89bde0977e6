// Book and document maintenance (see maintenance.h).
//
// Saving a book into another folder (om_BookSaveAsRenamed): every document of the book is found
// open or opened and given the new path folder + its file name; the book is saved into the folder
// (renaming the open book), the old book reopened beside it, and the two walked side by side:
// each document's cross-references to another file are pointed at that file's new path, the
// document is saved under its new path, and the new book's component takes it. The new book is
// saved once more at the end, so that the file lists the new paths. Paths are compared ignoring
// case and the kind of separator.
#include "lib/dialogs/maintenance.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lib/dialogs/generic.h"
#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/host/books.h"
#include "lib/host/docio.h"
#include "lib/host/file_references.h"
#include "lib/host/paths.h"
#include "lib/host/folders.h"
#include "lib/host/documents.h"
#include "lib/host/element_query.h"
#include "lib/host/element_text.h"
#include "lib/host/host_values.h"
#include "lib/strings/heapstr.h"

namespace {

// Upper bound on finds in om_DocFindAndPaste, so a search that keeps matching cannot run without
// end.
constexpr int kFindLimit = 10000;
// Bound on steps through host object chains and delete loops: a chain that never ends stops after
// this many steps instead of hanging.
constexpr int kStepLimit = 10000000;
// Component text that marks a book component as a placeholder with no file. It is also the value
// stored in the moves map for such a component.
const char *const kNoFile = "<none>";

// A No-default Yes/No question; a failed alert answers No.
bool AskYes(const std::string &text) {
    // Cleared first, so that an error left by an earlier call is not read as a failure of this
    // alert.
    FA_errno = 0;
    IntT answer = F_ApiAlert(text.c_str(), FF_ALERT_NO_DEFAULT);
    // Answer 0 is the first button (Yes). Any other answer, or an error, gives false.
    return FA_errno == 0 && answer == 0;
}

std::string FileName(const std::string &path) {
    // Both kinds of separator are looked for, so "C:\a/b.fm" gives "b.fm". A path with neither
    // separator comes back whole.
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A path as compared: separators as "\", case folded.
std::string PathKey(const std::string &path) {
    std::string p = path;
    for (char &c : p)
        if (c == '/') c = '\\';
    // Used only as a key for comparing: "C:/Book/Ch1.FM" and "c:\book\ch1.fm" give the same key,
    // so a map lookup finds either spelling.
    return qv::FoldCase(p);
}

// Deletes the first object a document property names until none is left or the host keeps it.
IntT DeleteAllFirst(F_ObjHandleT doc, IntT firstProperty) {
    IntT deleted = 0;
    // Each pass deletes the current first object and reads the property again, instead of
    // following next links that a deletion would leave unreadable.
    for (int steps = 0; steps < kStepLimit; ++steps) {
        F_ObjHandleT first = F_ApiGetId(0, doc, firstProperty);
        if (!first) break;
        F_ApiDelete(doc, first);
        // If the same handle is still first after the delete, the host refused it; that object is
        // not counted.
        if (F_ApiGetId(0, doc, firstProperty) == first) break;  // the host keeps it: nothing more to do
        ++deleted;
    }
    // The count of objects actually removed; 0 for a document that had none.
    return deleted;
}

// The document of a book component: open already, or opened with the open flag.
F_ObjHandleT ComponentDoc(F_ObjHandleT book, F_ObjHandleT comp, bool open) {
    return om_BookComponentDoc(book, comp, 0, open ? 1 : 0, 1, 1, 1, nullptr);
}

// om_BookCleanUp reads entry kind - 1, so the order of the entries must follow the order of the
// cleanup kinds. The empty fifth entry belongs to the xref kind, which is never asked about.
const char *const kAskBook[] = {
    "This will delete every paragraph format out of the entire book, used or unused. Are you sure you want to continue?",
    "This will delete every character format out of the entire book, used or unused. Are you sure you want to continue?",
    "This will delete every unused master page format out of the entire book, except the Left and Right pages. Are you "
    "sure you want to continue?",
    "This will set all referenced graphic file paths to use lower case characters. Are you sure you want to continue?",
    "",
    "This will delete every variable definition out of the of the whole book except for ProductName, "
    "ProductNameShort, IssueNumber, PartNumber, DocumentTitle, and BleedTab(x). Are you sure you want to continue?",
    "This will convert all TIF graphic references to  .png references. Are you sure you want to continue?",
};

// Indexed like kAskBook and appended to the total in the summary alert, for example "12 master
// pages deleted throughout the book."
const char *const kSummary[] = {
    " paragraph formats deleted throughout the book.", " character formats deleted throughout the book.",
    " master pages deleted throughout the book.",      " graphics processed throughout the book.",
    " xrefs processed throughout the book.",           " variable definitions deleted throughout the book.",
    " graphics processed throughout the book.",
};

// Runs one cleanup kind on one document without asking the user. It returns that cleanup's count,
// or -1 for an unknown kind, so that the book total leaves it out.
IntT RunCleanUp(F_ObjHandleT doc, IntT kind) {
    switch (kind) {
    // Any kind string other than "!" means paragraph formats, so " " selects them.
    case CleanUpPgfFormats: return om_DocDeleteFormats(doc, " ", 0);
    case CleanUpCharFormats: return om_DocDeleteFormats(doc, "!", 0);
    case CleanUpMasterPages: return om_DocDeleteUnusedMasterPages(doc, 0);
    case CleanUpGraphicPathsLower: return om_GraphicPathsLowerCase(doc);
    case CleanUpXRefFilesLower: return om_XRefSourceFilesLowerCase(doc);
    case CleanUpVariables: return om_DocDeleteVariables(doc, 0);
    case CleanUpTiffToPng: return om_GraphicPathsTiffToPng(doc);
    default: return -1;
    }
}

// Ends a book save with a failure.
F_ObjHandleT SaveFailed(IntT status, StringT *failed, const std::string &path) {
    // StatusCode and CancelFlag are the globals a caller reads after a failed save. The path, when
    // given, goes into *failed so the file can be named.
    StatusCode = status;
    CancelFlag = 1;
    if (failed && !path.empty()) om_StrSet(failed, path.c_str());
    // 0 is the book handle that every error return of om_BookSaveAsRenamed gives.
    return 0;
}

}  // namespace

// Names kept by om_DocDeleteVariables. The match is exact and case sensitive, except that any name
// starting with BleedTab is kept, for example "BleedTab3".
bool VariableIsProtected(const std::string &name) {
    static const char *const kKept[] = {"ProductName", "ProductNameShort", "DocumentTitle", "IssueNumber", "PartNumber"};
    for (const char *k : kKept)
        if (name == k) return true;
    // rfind from position 0 tests only for a prefix.
    return name.rfind("BleedTab", 0) == 0;
}

IntT om_DocDeleteFormats(F_ObjHandleT docId, ConStringT kind, IntT ask) {
    if (!docId) return -1;
    // A null kind also means paragraph formats.
    bool pgf = !kind || std::string(kind) != "!";
    if (ask && !AskYes(pgf ? "This will delete every paragraph format out of the active document, used or unused. Are "
                             "you sure you want to continue?"
                           : "This will delete every character format out of the active document, used or unused. Are "
                             "you sure you want to continue?"))
        return -1;
    // Returns the count deleted, or -1 when there is no document or the user answered No.
    return DeleteAllFirst(docId, pgf ? FP_FirstPgfFmtInDoc : FP_FirstCharFmtInDoc);
}

IntT om_DocDeleteUnusedMasterPages(F_ObjHandleT docId, IntT ask) {
    if (!docId) return -1;
    if (ask && !AskYes("This will delete every unused master page out of the active document, except for the Left and "
                       "Right pages. Are you sure you want to continue?"))
        return -1;
    // Left and Right start in the set, so they are never deleted, even when no body page uses
    // them.
    std::unordered_set<std::string> used{"Left", "Right"};
    // Shared by both loops, so the step bound covers the whole call.
    int steps = 0;
    // First pass: collect the master page name used by each body page.
    for (F_ObjHandleT p = F_ApiGetId(0, docId, FP_FirstBodyPageInDoc); p && steps < kStepLimit;
         p = F_ApiGetId(docId, p, FP_PageNext), ++steps)
        used.insert(HostGetString(docId, p, FP_MasterPage));
    IntT deleted = 0;
    F_ObjHandleT p = F_ApiGetId(0, docId, FP_FirstMasterPageInDoc);
    // Second pass: after each delete the walk restarts from the first master page, because the
    // deleted page's next link can no longer be read.
    while (p && steps++ < kStepLimit) {
        // A master page in use is stepped over, not deleted.
        if (used.count(HostGetString(docId, p, FP_Name))) {
            p = F_ApiGetId(docId, p, FP_PageNext);
            continue;
        }
        FA_errno = 0;
        F_ApiDelete(docId, p);
        if (FA_errno) break;  // the host keeps it: a restart would find it again
        ++deleted;
        p = F_ApiGetId(0, docId, FP_FirstMasterPageInDoc);
    }
    return deleted;
}

IntT om_DocDeleteVariables(F_ObjHandleT docId, IntT ask) {
    if (!docId) return -1;
    if (ask && !AskYes("This will delete every variable definition out of the of the active document except for "
                       "ProductName, ProductNameShort, IssueNumber, PartNumber, DocumentTitle, and BleedTab(x). Are you "
                       "sure you want to continue?"))
        return -1;
    IntT deleted = 0;
    int steps = 0;
    // The next variable is read before the delete, since a deleted variable's next link cannot be
    // followed.
    for (F_ObjHandleT v = F_ApiGetId(0, docId, FP_FirstVarFmtInDoc); v && steps < kStepLimit; ++steps) {
        F_ObjHandleT next = F_ApiGetId(docId, v, FP_NextVarFmtInDoc);
        // System variables and protected names are skipped. A failed delete is neither counted nor
        // tried again.
        if (!F_ApiGetInt(docId, v, FP_VarIsSystemVar) && !VariableIsProtected(HostGetString(docId, v, FP_Name))) {
            FA_errno = 0;
            F_ApiDelete(docId, v);
            if (!FA_errno) ++deleted;
        }
        v = next;
    }
    return deleted;
}

IntT om_BookCleanUp(F_ObjHandleT bookId, IntT kind, IntT open, IntT ask, IntT summary) {
    // Kinds outside the range return -1 before any question, which also keeps kind - 1 inside both
    // tables.
    if (!bookId || kind < CleanUpPgfFormats || kind > CleanUpTiffToPng) return -1;
    // The xref-lowercasing kind runs without a question, even when ask is set.
    if (ask && kind != CleanUpXRefFilesLower && !AskYes(kAskBook[kind - 1])) return -1;
    IntT total = 0;
    bool incomplete = false;
    // With open = 0, components that are not open are not opened. Any component that yields no
    // document marks the run incomplete.
    for (F_ObjHandleT comp : BookDocComponents(bookId)) {
        F_ObjHandleT doc = ComponentDoc(bookId, comp, open != 0);
        if (!doc) {
            incomplete = true;
            continue;
        }
        IntT n = RunCleanUp(doc, kind);
        // A -1 from a cleanup is left out, so it does not lower the total.
        if (n >= 0) total += n;
    }
    if (summary) {
        // None of the cleanups here saves a document, so the changes are left for the user to
        // save.
        std::string text = std::to_string(total) + kSummary[kind - 1] + "\n\n Note that no files have been saved.";
        F_ApiAlert(text.c_str(), FF_ALERT_CONTINUE_WARN);
    }
    // The note about skipped files is shown only when ask is set.
    if (ask && incomplete)
        F_ApiAlert(open ? "Some files in the book are not currently open, and could not be opened for some reason. These "
                          "files were not processed. Try opening the book chapters manually to see what the problem "
                          "might be."
                        : "Some files in the book are not currently open. These files were not processed.",
                   FF_ALERT_CONTINUE_WARN);
    // The total over the processed documents; for example, three chapters deleting 4, 0 and 7
    // formats give 11.
    return total;
}

// Finds each occurrence of the text in the main flow and, when paste is set, pastes over each one.
// Returns how many pastes succeeded.
IntT om_DocFindAndPaste(F_ObjHandleT docId, ConStringT text, IntT paste) {
    if (!docId) {
        F_ApiAlert("No document ID sent. Can't continue.", FF_ALERT_CONTINUE_WARN);
        return 0;
    }
    // The user's selection is kept, so it can be put back and scrolled to at the end.
    F_TextRangeT saved = F_ApiGetTextRange(0, docId, FP_TextSelection);
    F_ObjHandleT flow = F_ApiGetId(0, docId, FP_MainFlowInDoc);
    if (!flow) {
        F_ApiAlert("Couldn't find the main flow.", FF_ALERT_CONTINUE_WARN);
        return 0;
    }
    F_ObjHandleT frame = F_ApiGetId(docId, flow, FP_FirstTextFrameInFlow);
    if (!frame) {
        F_ApiAlert("Couldn't find the first text frame of the main flow.", FF_ALERT_CONTINUE_WARN);
        return 0;
    }
    F_ObjHandleT pgf = F_ApiGetId(docId, frame, FP_FirstPgf);
    if (!pgf) {
        F_ApiAlert("Couldn't find the first paragraph in the flow.", FF_ALERT_CONTINUE_WARN);
        return 0;
    }
    // The search starts at offset 0 of the main flow's first paragraph, so matches before the old
    // selection are found too.
    F_TextRangeT at{{pgf, 0}, {pgf, 0}};
    F_ApiSetTextRange(0, docId, FP_TextSelection, &at);
    F_PropValT entries[2] = {};
    entries[0].propIdent = FS_FindText;
    entries[0].propVal.valType = FT_String;
    entries[0].propVal.sval = const_cast<StringT>(text ? text : "");
    entries[1].propIdent = FS_FindFlags;
    // The flags value stays 0 from the zero-filled array.
    entries[1].propVal.valType = FT_Integer;
    F_PropValsT params{2, entries};
    IntT pasted = 0;
    FA_errno = 0;
    F_TextLocT from = at.beg;
    // A failed find sets FA_errno, which ends the loop below. A document with no match gets
    // nothing pasted.
    F_TextRangeT found = F_ApiFind(docId, &from, &params);
    for (int finds = 1; FA_errno == 0 && finds <= kFindLimit; ++finds) {
        F_ApiSetTextRange(0, docId, FP_TextSelection, &found);
        // Without paste, the next search starts at the end of this match, so the same match is not
        // found again.
        from = found.end;
        if (paste) {
            F_ApiPaste(docId, 0);
            if (FA_errno == 0) {
                ++pasted;
                // Go on after what was pasted, so that pasted text holding the text is not found again.
                from = F_ApiGetTextRange(0, docId, FP_TextSelection).end;
            }
        }
        // Cleared so that an error from the paste does not end the loop before the next find.
        FA_errno = 0;
        // The user gets a chance to cancel on every tenth find.
        if (finds % 10 == 0 && om_CheckUserCancel("")) break;
        found = F_ApiFind(docId, &from, &params);
    }
    // The selection is restored however the loop ended: no further match, the find limit, or a
    // cancel.
    F_ApiSetTextRange(0, docId, FP_TextSelection, &saved);
    F_ApiScrollToText(docId, &saved);
    return pasted;
}

F_ObjHandleT om_BookSaveAsRenamed(F_ObjHandleT bookId, ConStringT folder, StringT *failed, IntT deletePlaceholders,
                                  IntT fixReferences) {
    StatusCode = 0;
    CancelFlag = 0;
    if (!bookId) return SaveFailed(StatusNoDocument, failed, "");
    std::string dir = folder ? folder : "";
    if (dir.empty() || !om_DirExists(dir.c_str())) return SaveFailed(StatusCannotList, failed, dir);
    // A separator is added so that folder plus file name forms a path; for example "D:\out" and
    // "ch1.fm" give "D:\out\ch1.fm".
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';

    // Old path (as compared) -> new path of every document of the book ("<none>" for a
    // placeholder); the first entry of a path holds.
    std::unordered_map<std::string, std::string> moves;
    std::unordered_set<std::string> targets;
    // First pass: every component's document is opened now, so a chapter that cannot be opened
    // fails the save before anything is written.
    for (F_ObjHandleT comp : BookDocComponents(bookId)) {
        if (om_CheckUserCancel("")) return SaveFailed(StatusCancelled, failed, "");
        std::string path = HostGetString(bookId, comp, FP_Path);
        // A placeholder gets no document. Its marker entry lets the second pass and the reference
        // fixing recognize it.
        if (HostGetString(bookId, comp, FP_ComponentText) == kNoFile) {
            moves.emplace(PathKey(path), kNoFile);
            continue;
        }
        F_ObjHandleT doc = ComponentDoc(bookId, comp, true);
        if (!doc) return SaveFailed(StatusComponentNotOpened, failed, path);
        // The target takes its file name from the open document's path, not from the component's
        // path.
        std::string target = dir + FileName(HostGetString(0, doc, FP_Path));
        // Two documents of one file name (from different folders) would be saved over each other,
        // or one over the other's original: nothing is written.
        if (!moves.emplace(PathKey(path), target).second) continue;
        // For example, "A\ch1.fm" and "B\ch1.fm" would both map to "D:\out\ch1.fm", so the save
        // stops before the book is written.
        if (!targets.insert(PathKey(target)).second) return SaveFailed(StatusDocNotSaved, failed, path);
    }
    // Looks paths up by their compared key, so a reference spelled with other case or separators
    // still finds its document. Returns null for a file outside the book.
    auto newPathOf = [&](const std::string &old) -> const std::string * {
        auto it = moves.find(PathKey(old));
        return it == moves.end() ? nullptr : &it->second;
    };

    std::string oldBookPath = HostGetString(0, bookId, FP_Path);
    std::string newBookPath = dir + FileName(oldBookPath);
    FA_errno = 0;
    // Saving the book under the new path turns the open book into that file; the old file is
    // reopened below.
    F_ObjHandleT newBook = om_DocSave(bookId, newBookPath.c_str(), FV_SaveFmtBinary, 0, 0, 0);
    std::string savedPath = newBook ? HostGetString(0, newBook, FP_Path) : "";
    // The save fails when no book came back, an error was set, or the book still has its old path.
    // The exact new path is checked only when it contains no "..", whose resolution could change
    // its spelling.
    if (!newBook || FA_errno || PathKey(savedPath) == PathKey(oldBookPath) ||
        (newBookPath.find("..") == std::string::npos && PathKey(savedPath) != PathKey(newBookPath)))
        return SaveFailed(StatusBookNotSaved, failed, newBookPath);

    // The reopened old book gives the component order. Its components are paired by index with the
    // new book's, up to the shorter list.
    F_ObjHandleT oldBook = om_DocOpen(oldBookPath.c_str(), 0, 0, 1, 1, 0, 1);
    if (!oldBook) return SaveFailed(StatusBookNotSaved, failed, oldBookPath);
    std::vector<F_ObjHandleT> oldComps = BookDocComponents(oldBook), newComps = BookDocComponents(newBook);
    for (size_t i = 0; i < oldComps.size() && i < newComps.size(); ++i) {
        if (om_CheckUserCancel("")) return SaveFailed(StatusCancelled, failed, "");
        std::string path = HostGetString(oldBook, oldComps[i], FP_Path);
        om_DlgSetStatusLines("*", ("  Processing...  " + FileName(path)).c_str(), "*", "*");
        // Opened by the first pass, so here it is only looked up; not finding it ends the save.
        F_ObjHandleT doc = ComponentDoc(oldBook, oldComps[i], false);
        if (!doc) return SaveFailed(StatusIndexOutOfRange, failed, path);
        const std::string *target = newPathOf(path);
        // For a placeholder, the new component is marked the same way and the document is closed.
        if (target && *target == kNoFile) {
            F_ApiSetString(newBook, newComps[i], FP_ComponentText, kNoFile);
            F_ApiClose(doc, 1);
            continue;
        }
        int steps = 0;
        // A cross-reference to a book document is pointed at that document's new path. One to a
        // placeholder's file is pointed at the folder. One to another file is changed only when
        // fixReferences is set. For example, "C:\src\ch2.fm" becomes "D:\out\ch2.fm".
        for (F_ObjHandleT x = F_ApiGetId(0, doc, FP_FirstXRefInDoc); x && steps < kStepLimit;
             x = F_ApiGetId(doc, x, FP_NextXRefInDoc), ++steps) {
            std::string source = HostGetString(doc, x, FP_XRefFile);
            // A cross-reference that names no file is left as it is.
            if (source.empty()) continue;
            std::string to;
            if (const std::string *moved = newPathOf(source))
                to = *moved == kNoFile ? dir + FileName(source) : *moved;
            else if (fixReferences)
                to = dir + FileName(source);
            if (!to.empty()) F_ApiSetString(doc, x, FP_XRefFile, to.c_str());
        }
        // A document with no entry in the map is still saved into the folder under its own file
        // name.
        std::string newPath = target ? *target : dir + FileName(path);
        // In its own kind, as its file name's ending tells (an XML document stays XML).
        if (!om_DocSave(doc, newPath.c_str(), -1, 0, 0, 0))
            return SaveFailed(StatusDocNotSaved, failed, newPath);
        // The new book's component gets the new path only after the document has been saved there.
        F_ApiSetString(newBook, newComps[i], FP_Path, newPath.c_str());
    }
    if (oldBook != newBook) F_ApiClose(oldBook, 1);
    // Placeholders are removed after the walk, so the index pairing above was not shifted.
    if (deletePlaceholders)
        for (F_ObjHandleT comp : BookDocComponents(newBook))
            if (HostGetString(newBook, comp, FP_ComponentText) == kNoFile) F_ApiDelete(newBook, comp);
    // This second save writes the component paths set above into the new book file.
    if (!om_DocSave(newBook, newBookPath.c_str(), FV_SaveFmtBinary, 0, 0, 0))
        return SaveFailed(StatusBookNotSaved, failed, newBookPath);
    return newBook;
}

// Closes each component document that is already open, then the book when closeBook is set.
// Returns the last close result, or 0 when nothing was closed.
IntT om_BookCloseComponents(F_ObjHandleT bookId, IntT closeBook, IntT save) {
    IntT result = 0;
    if (!bookId) return result;
    for (F_ObjHandleT comp : BookDocComponents(bookId))
        if (F_ObjHandleT doc = ComponentDoc(bookId, comp, false)) result = om_DocClose(doc, save);
    if (closeBook) result = om_DocClose(bookId, save);
    return result;
}

// Closes open documents one at a time while one matches: its tag variable has the given value and,
// when a root tag is given, its highest element has that tag. Returns the number closed.
IntT om_DocCloseTagged(IntT invisibleOnly, ConStringT value, ConStringT rootTag) {
    std::string want = value ? value : "", tag = rootTag ? rootTag : "";
    IntT closed = 0;
    for (int steps = 0; steps < kStepLimit; ++steps) {
        F_ObjHandleT hit = 0;
        // The session list is walked from its start after each close, since a closed document's
        // next link cannot be followed.
        for (F_ObjHandleT d = F_ApiGetId(0, 0, FP_FirstOpenDoc); d && !hit; d = F_ApiGetId(0, d, FP_NextOpenDocInSession)) {
            if (invisibleOnly && F_ApiGetInt(0, d, FP_IsOnScreen)) continue;
            FA_errno = 0;
            F_ObjHandleT v = F_ApiGetNamedObject(d, FO_VarFmt, "OrleMeadowTag");
            // A document without the variable never matches, even when the value is empty.
            if (!v || HostGetString(d, v, FP_Fmt) != want) continue;
            if (!tag.empty()) {
                F_ObjHandleT root = om_ElementHighestLevel(d, "Main", 0);
                if (!root || HostElementDefName(d, root) != tag) continue;
            }
            hit = d;
        }
        // Stops at the first failed close, so a document that will not close is not tried forever.
        if (!hit || F_ApiClose(hit, 1) != 0) break;
        ++closed;
    }
    return closed;
}

F_ObjHandleT om_BookSaveAll(F_ObjHandleT bookId, IntT components) {
    if (!bookId) return 0;
    // The book is saved first, under its own path; if that fails, 0 is returned before any
    // document is saved.
    if (!om_DocSave(bookId, "", -1, 0, 0, 0)) return 0;
    if (components)
        for (F_ObjHandleT comp : BookDocComponents(bookId))
            if (F_ObjHandleT doc = ComponentDoc(bookId, comp, false))
                if (!om_DocSave(doc, "", -1, 0, 0, 0)) return 0;
    return bookId;
}

// Passes -1 as the format, as the other document saves in this file do.
F_ObjHandleT om_DocSaveAs(F_ObjHandleT docId, ConStringT path) { return om_DocSave(docId, path, -1, 0, 0, 0); }
