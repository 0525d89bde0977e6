// Document and book duplication: a document's duplicate is a second copy of its saved file
// beside it under a suffixed name; a book is saved with all its documents into another folder
// and the cross-references between its components relinked. Also opens a book's components for
// a transformation in place.
#include <algorithm>

#include "lib/dialogs/msgbox.h"
#include "lib/globals.h"
#include "lib/host/books.h"
#include "lib/host/docio.h"
#include "lib/host/documents.h"
#include "lib/host/system_services.h"
#include "lib/strings/heapstr.h"
#include "transform/xform.h"
#include "transform/xform_internal.h"

namespace {

// Support address inserted into the book-duplication error messages.
const char *const kSupport = "support@orlemeadow.example";

// Keeps what follows the last backslash, or the whole path when there is none.
std::string FileName(const std::string &path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Lowercases a copy byte by byte; used to catch file names differing only by case.
std::string Lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

F_ObjHandleT OpenPlain(const std::string &path) { return om_DocOpenPlain(path.c_str()); }

// Whether the path names one of the files a duplicate is made from.
bool IsOriginal(const std::string &path, const std::vector<std::string> &originals) {
    return std::any_of(originals.begin(), originals.end(),
                       [&](const std::string &o) { return qv::sys::SameFile(path, o); });
}

// A duplicate replaces the files of its folder: a document or book still open under the path
// (an earlier run's result) is closed without saving, so that the path names only the duplicate.
void CloseOpenUnder(const std::string &path, F_ObjHandleT keep) {
    for (auto find : {om_DocFindByPath, om_BookFindByPath}) {
        F_ObjHandleT last = 0;
        // Stops when nothing is open under the path, when the kept object is found, or when the
        // same object comes back after its close, which keeps the loop finite.
        for (F_ObjHandleT open; (open = find(path)) && open != keep && open != last; last = open) F_ApiClose(open, 1);
    }
}

// A book duplicate stopped once the new book's file was written (listing the original
// documents): the new book, which stays open, keeps only the first `done` documents, those
// duplicated into the folder, so that a later save of it cannot list the originals again; its
// file lists them too, or is removed when there are none or it cannot be written again.
void KeepOnlyDuplicated(F_ObjHandleT newBook, const std::string &path, size_t done) {
    std::vector<F_ObjHandleT> comps = BookDocComponents(newBook);
    // With done 2 and five components, components 2, 3 and 4 are deleted from the open book.
    for (size_t i = done; i < comps.size(); ++i) F_ApiDelete(newBook, comps[i]);
    // With no duplicated components no save is tried and the file goes; a failed save also leaves
    // it to be deleted.
    if (done > 0 && F_ApiSimpleSave(newBook, path.c_str(), 0)) return;
    om_FileDelete(path.c_str());
}

}  // namespace

// Appends a backslash unless the folder is empty or already ends in a separator; an empty folder
// stays empty.
std::string XformFolderPrefix(const std::string &folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + '\\';
}

// Overrides the listed open properties with their paired values; a property absent from params is
// skipped.
void om_XformPresetOpenParams(F_PropValsT *params) {
    if (!params) return;
    const IntT preset[][2] = {{2, 0},  {3, 1},  {23, 1}, {28, 1}, {22, 1},  {25, 1}, {5, 1},  {29, 1},
                              {42, 0}, {30, 0}, {40, 1}, {24, 11}, {15, 3}, {35, 3}, {36, 3}, {14, 3}};
    for (const auto &p : preset) {
        IntT i = F_ApiGetPropIndex(params, p[0]);
        if (i >= 0) params->val[i].propVal.ival = p[1];
    }
}

// Drops the last three characters and adds the suffix and ".fm": "C:\a\ch1.fm" with suffix "_x"
// gives "C:\a\ch1_x.fm"; paths under three characters give an empty string.
std::string XformDuplicateDocPath(const std::string &path, const std::string &suffix) {
    return path.size() < 3 ? std::string() : path.substr(0, path.size() - 3) + suffix + ".fm";
}

// Returns the would-be duplicate path only when it names the original file itself, empty
// otherwise; the launch refuses before saving on a non-empty answer.
std::string XformDuplicateOntoOriginal(F_ObjHandleT doc, const std::string &suffix) {
    std::string path = XformHostString(0, doc, FP_Path);
    std::string target = XformDuplicateDocPath(path, suffix);
    return !target.empty() && qv::sys::SameFile(target, path) ? target : std::string();
}

// Opens the original's saved file a second time, saves that copy under the suffixed name and
// returns it; on failure returns 0 with XformErr::DocNotDuplicated.
F_ObjHandleT om_XformDuplicateDocument(F_ObjHandleT doc, const std::string &suffix) {
    StatusCode = 0;
    std::string path = XformHostString(0, doc, FP_Path);
    std::string target = XformDuplicateDocPath(path, suffix);
    // The duplicate's saves would write into the original (the same name, or a link to it).
    if (target.empty() || qv::sys::SameFile(target, path)) return StatusCode = XformErr::DocNotDuplicated, 0;
    // A second document from the saved file: the user's window stays on the original.
    F_PropValsT params = F_ApiGetOpenDefaultParams();
    om_XformPresetOpenParams(&params);
    F_PropValsT *ret = nullptr;
    F_ObjHandleT copy = F_ApiOpen(path.c_str(), &params, &ret);
    F_ApiDeallocatePropVals(&params);
    // Both the params and any returned values are released, whether or not the open succeeded.
    if (ret) F_ApiDeallocatePropVals(ret);
    // The same handle as doc means no second document was opened, so nothing could be saved apart
    // from the original.
    if (!copy || copy == doc) return StatusCode = XformErr::DocNotDuplicated, 0;
    // The copy is placed 5 units right of and below the original and given its display settings.
    F_ApiSetInt(0, copy, FP_ScreenX, F_ApiGetInt(0, doc, FP_ScreenX) + 5);
    F_ApiSetInt(0, copy, FP_ScreenY, F_ApiGetInt(0, doc, FP_ScreenY) + 5);
    F_ApiSetMetric(0, copy, FP_DocMetric, F_ApiGetMetric(0, doc, FP_DocMetric));
    for (IntT prop : {FP_DocSwitch2, FP_DocSwitch1, FP_DocSwitch3, FP_ViewMode})
        F_ApiSetInt(0, copy, prop, F_ApiGetInt(0, doc, prop));
    // A document already open under the target name is closed without saving, so the save does not
    // meet it.
    if (F_ObjHandleT open = om_DocFindByPath(target); open && open != doc && open != copy) F_ApiClose(open, 1);
    FA_errno = 0;
    F_ObjHandleT saved = F_ApiSimpleSave(copy, target.c_str(), 0);
    if (!saved) {
        F_ApiClose(copy, 1);  // no stray second copy of the original is left open
        return StatusCode = XformErr::DocNotDuplicated, 0;
    }
    // The copy saved under the target name is what the run transforms.
    return saved;
}

// Makes sure every document component of the book is open, opening missing ones and recording them
// for closing later, then duplicates the book when asked; returns the book to transform, or 0 with
// CancelFlag set.
F_ObjHandleT om_XformPrepareBookComponents(F_ObjHandleT book, IntT report) {
    StatusCode = 0;
    CancelFlag = 0;
    for (F_ObjHandleT comp : BookDocComponents(book)) {
        om_PollUserCancel();
        if (StatusCode == StatusCancelled) {
            if (report) al_ok("Transformation aborted during the file opening process. No files were altered.");
            CancelFlag = 1;
            return 0;
        }
        F_ObjHandleT d = om_BookComponentFindDoc(book, comp);
        std::string path = XformHostString(book, comp, FP_Name);
        if (!d) {
            d = OpenPlain(path);
            // Only files opened here are recorded, so documents the user had open stay open after
            // the run.
            if (d) om_XformRememberOpenedFile(d);
        }
        if (!d) {
            // A duplicated book needs every file, so an unopened component aborts without a
            // question.
            if (report && XformRunState.duplicate) {
                al_ok(("Could not open the book component " + path +
                       ". The file may be in use, have font errors, or other problems opening.  Because you are "
                       "attempting a \"duplicate book\" transformation, this process must abort, because Quorvane "
                       "can't duplicate a book without opening all the files first.\n\nTry opening the file manually "
                       "to see what the problem is. If you open all book files manually before attempting a "
                       "transformation, you will not receive this error.")
                          .c_str());
                CancelFlag = 1;
                StatusCode = StatusComponentNotOpened;
                return 0;
            }
            // With report 0 the question is never asked and an unopened component aborts the run.
            if (report && al_yesno(("Could not open the book component " + path +
                                    ". The file may be in use, have font errors, or other problems opening.  Do you "
                                    "want to continue?\n\nIf you do continue, the transformation should occur as "
                                    "normal, except that this file will not be processed. However, if it is the "
                                    "source file for any of your QVRN element XPath expressions, the transformation "
                                    "will abort when one of those elements is reached. Therefore, it is recommended "
                                    "that you click \"No\" to cancel the transformation and find out what the problem "
                                    "is before proceeding.\n\nIf you open all book files manually before attempting a "
                                    "transformation, you will not receive this error.")
                                       .c_str())) {
                // Recorded so the book run passes over this component instead of failing on it.
                XformRunState.skippedComponents.push_back(comp);
                continue;
            }
            CancelFlag = 1;
            StatusCode = StatusComponentNotOpened;
            return 0;
        }
        om_XformUpdateProgress(0, d, 1);
    }
    // Without a duplicate the book is transformed in place.
    if (!XformRunState.duplicate) return book;
    std::string failing;
    F_ObjHandleT result = om_XformDuplicateBook(book, XformRunState.duplicateFolder, &failing);
    // A null result without a status still counts as a failed duplicate; a non-null result with a
    // status is treated as failure too.
    if (!result && !StatusCode) {
        CancelFlag = 1;
        StatusCode = XformErr::BookNotDuplicated;
    }
    if (StatusCode) {
        if (report) {
            std::string msg;
            switch (StatusCode) {
            case XformErr::Cancelled: msg = "Tranformation cancelled by user."; break;
            case StatusComponentNotOpened:
                msg = "Could not open the book component, " + failing +
                      ", to duplicate the book. Transformation cannot continue.";
                break;
            case StatusOriginalBookNotSaved:
                msg = "Could not save the original book, " + failing +
                      ", for duplication purposes. Transformation cannot continue.\n\nThis is a critical error. If you "
                      "are sure that there are no disk problems, contact Orle Meadow at " + kSupport;
                break;
            case StatusBookNotSaved:
                msg = "Could not save the new book, " + failing +
                      ", for duplication purposes. Transformation cannot continue.\n\nThis is a critical error. If you "
                      "are sure that there are no disk problems, contact Orle Meadow at " + kSupport +
                      ". \n\nIf you are receiving this message during an external call to Quorvane, there is probably "
                      "an error in your specified duplication folder. Check your call string.";
                break;
            case StatusDocNotSaved:
                msg = "Could not resave a version of the document, " + failing +
                      ", for duplication purposes. Transformation cannot continue.\n\nThis is a critical error. If you "
                      "are sure that there are no disk problems, contact Orle Meadow at " + kSupport;
                break;
            default:
                msg = std::string("An unknown, critical error occurred while attempting to duplicate the book. Please "
                                  "contact Orle Meadow at ") + kSupport + ".";
            }
            al_ok(msg.c_str());
            al_ok("Transformation was aborted during the transfer of your book to the new folder. This may have left "
                  "files open in the new folder, original folder, or both. It is highly recommended that before doing "
                  "any troubleshooting work, you should close all open documents and reopen the original book.");
        }
        CancelFlag = 1;
        return 0;
    }
    return result;
}

// Saves the book and each component into folder, relinks cross-references between components to
// the new files, and returns the new book; failures return 0 or the original book with StatusCode,
// CancelFlag and *failing set.
F_ObjHandleT om_XformDuplicateBook(F_ObjHandleT book, const std::string &folderAsGiven, std::string *failing) {
    const std::string folder = XformFolderPrefix(folderAsGiven);
    StatusCode = 0;
    CancelFlag = 0;
    // The comma expressions set the status and cancel flag and return 0 in one statement.
    if (!book) return StatusCode = StatusNoDocument, CancelFlag = 1, 0;
    std::vector<std::string> originals, fresh;
    std::vector<F_ObjHandleT> docs;
    for (F_ObjHandleT comp : BookDocComponents(book)) {
        om_PollUserCancel();
        if (StatusCode == StatusCancelled) return 0;
        std::string path = XformHostString(book, comp, FP_Name);
        F_ObjHandleT d = om_BookComponentFindDoc(book, comp);
        // Components are opened here as well, so a direct call need not prepare the book first.
        if (!d) d = OpenPlain(path);
        if (!d) return *failing = path, StatusCode = StatusComponentNotOpened, CancelFlag = 1, 0;
        // Two components named "a\ch1.fm" and "b\CH1.fm" would both map to folder plus "ch1.fm",
        // so the second is refused with StatusDocNotSaved.
        std::string target = folder + FileName(XformHostString(0, d, FP_Path));
        // Two components of the same file name would be saved over each other.
        for (const std::string &f : fresh)
            if (Lower(f) == Lower(target)) return *failing = path, StatusCode = StatusDocNotSaved, CancelFlag = 1, 0;
        originals.push_back(path);
        fresh.push_back(target);
        docs.push_back(d);
        om_XformUpdateProgress(0, d, 1);
    }
    // The duplicate replaces same-named files of its folder, never a file it is made from.
    std::string bookPath = XformHostString(0, book, FP_Path);
    // The new book keeps the original's file name inside the folder.
    std::string newBookPath = folder + FileName(bookPath);
    std::vector<std::string> sources = originals;
    // Sources cover the names as listed in the book, the paths of the open documents and the book
    // file itself.
    for (F_ObjHandleT d : docs) sources.push_back(XformHostString(0, d, FP_Path));
    sources.push_back(bookPath);
    // SameFile catches a target that is a source under another spelling or a link, before anything
    // is written.
    if (IsOriginal(newBookPath, sources))
        return *failing = newBookPath, StatusCode = StatusBookNotSaved, CancelFlag = 1, 0;
    for (const std::string &target : fresh)
        if (IsOriginal(target, sources)) return *failing = target, StatusCode = StatusDocNotSaved, CancelFlag = 1, 0;
    // The original is saved under its own path first, so the new book written next lists the same
    // components as the open book.
    if (!F_ApiSimpleSave(book, bookPath.c_str(), 0))
        return *failing = bookPath, StatusCode = StatusOriginalBookNotSaved, CancelFlag = 1, 0;
    CloseOpenUnder(newBookPath, book);
    // A book or document left open at the new path is closed first, except the book being saved.
    F_ObjHandleT newBook = F_ApiSimpleSave(book, newBookPath.c_str(), 0);
    if (!newBook) return *failing = newBookPath, StatusCode = StatusBookNotSaved, CancelFlag = 1, 0;
    // The original book is looked up at its own path, or opened again, to reach its components.
    F_ObjHandleT original = om_BookFindByPath(bookPath);
    if (!original) original = om_DocOpenPlain(bookPath.c_str());
    if (!original) {
        KeepOnlyDuplicated(newBook, newBookPath, 0);
        return *failing = bookPath, StatusCode = StatusBookNotSaved, CancelFlag = 1, 0;
    }
    std::vector<F_ObjHandleT> oldComps = BookDocComponents(original), newComps = BookDocComponents(newBook);
    // Components are paired by position between the original and the new book.
    for (size_t i = 0; i < oldComps.size() && i < newComps.size(); ++i) {
        om_PollUserCancel();
        if (StatusCode == StatusCancelled) return KeepOnlyDuplicated(newBook, newBookPath, i), 0;
        F_ObjHandleT d = om_BookComponentFindDoc(original, oldComps[i]);
        if (!d) return KeepOnlyDuplicated(newBook, newBookPath, i), StatusCode = XformErr::BookNotDuplicated, 0;
        // Only cross-references naming another component exactly as listed are pointed to that
        // component's duplicate; others keep their files.
        for (F_ObjHandleT x = F_ApiGetId(0, d, FP_FirstXRefInDoc); x; x = F_ApiGetId(d, x, FP_NextXRefInDoc)) {
            std::string src = XformHostString(d, x, FP_XRefFile);
            if (src.empty()) continue;
            auto it = std::find(originals.begin(), originals.end(), src);
            if (it != originals.end())
                F_ApiSetString(d, x, FP_XRefFile, fresh[size_t(it - originals.begin())].c_str());
        }
        om_XformUpdateProgress(0, d, 1);
        std::string target = folder + FileName(XformHostString(0, d, FP_Path));
        // Saving under target makes d the duplicate, so the new book's component i is pointed to
        // it just below.
        CloseOpenUnder(target, d);
        if (!F_ApiSimpleSave(d, target.c_str(), 0)) {
            KeepOnlyDuplicated(newBook, newBookPath, i);
            *failing = target;
            StatusCode = StatusDocNotSaved;
            CancelFlag = 1;
            // Returning the original with a status set still counts as a failure to
            // om_XformPrepareBookComponents.
            return original;
        }
        F_ApiSetString(newBook, newComps[i], FP_Name, target.c_str());
    }
    // The new book was saved listing the original components: its file now lists the duplicates,
    // or goes (a failed save keeps the file as it was).
    if (!F_ApiSimpleSave(newBook, newBookPath.c_str(), 0)) {
        // The file written earlier still lists the original components, so it is deleted rather
        // than left behind.
        om_FileDelete(newBookPath.c_str());
        return *failing = newBookPath, StatusCode = StatusBookNotSaved, CancelFlag = 1, 0;
    }
    // The original book is closed without saving unless it is the new book itself.
    if (original != newBook) F_ApiClose(original, 1);
    return newBook;
}
