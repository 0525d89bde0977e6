// The session user's actions on documents and elements, each followed by the notifications
// the host raises for it.
#include "user_actions.h"

#include <cctype>
#include <cstdlib>

#include "client.h"
#include "docfile_api.h"
#include "model.h"
#include "transcript.h"

namespace host {
namespace {

std::string Lower(std::string s) {
    // Lowers byte by byte; the cast to unsigned char keeps negative chars valid for std::tolower.
    // Used for case-insensitive matching of labels, paths and extensions.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// `error` may be null. The result is always false, so callers can `return Refuse(...)`.
bool Refuse(std::string *error, const std::string &why) {
    if (error) *error = why;
    return false;
}

// Reports FA_errno, which each caller clears before the call whose failure this describes.
std::string ErrnoText() { return " (error " + std::to_string(FA_errno) + ")"; }

// Why the save just tried failed, as the end of the user's message.
std::string SaveFailureText() { return LastSaveFailure().empty() ? ErrnoText() : ": " + LastSaveFailure(); }

// The active document, or 0 with *error.
F_ObjHandleT ActiveDocument(std::string *error) {
    F_ObjHandleT doc = TheSession().activeDoc;
    if (!Doc(doc)) {
        Refuse(error, "no document is active");
        return 0;
    }
    return doc;
}

// The element the user has selected in a document: the first selected element, or the element
// holding the insertion point; the highest-level element of the main flow when nothing is.
F_ObjHandleT SelectedElement(F_ObjHandleT doc) {
    // A selected child with a def comes first. Next is the selection's parent, if it belongs to
    // this document. Otherwise the result is the main flow's root, or 0 when there is no flow.
    F_ElementRangeT er = F_ApiGetElementRange(0, doc, FP_ElementSelection);
    Element *child = er.beg.childId ? ElemIn(doc, er.beg.childId) : nullptr;
    if (child && child->def) return er.beg.childId;
    if (er.beg.parentId && ElemIn(doc, er.beg.parentId)) return er.beg.parentId;
    Flow *flow = FlowOf(MainFlow(doc));
    return flow ? flow->root : 0;
}

// Selects one element as a whole.
void SelectElement(F_ObjHandleT doc, F_ObjHandleT elem) {
    Element *e = ElemIn(doc, elem);
    if (!e) return;
    F_ElementRangeT er{};
    // The range starts at the element within its parent and ends just before its next sibling, so
    // it covers exactly that element. An element with no parent gets an end of {0, 0, 0}.
    er.beg = {e->parent, elem, 0};
    er.end = {e->parent, e->parent ? e->next : 0, 0};
    F_ApiSetElementRange(0, doc, FP_ElementSelection, &er);
}

std::string TagOf(const Element &e) {
    // Returns "" for an element with no def or with a def that does not resolve.
    const ElementDef *d = e.def ? Def(e.def) : nullptr;
    return d ? d->name : std::string();
}

}  // namespace

F_ObjHandleT UserOpen(const std::string &windowsPath, bool visible, std::string *error) {
    FA_errno = 0;
    // A document of the file the user can see comes forward. One open only out of sight (a
    // client's hidden copy) is not what the user asked for: the file opens as a document of its
    // own, as any other open, and the clients hear of it.
    if (F_ObjHandleT open = OpenDocumentOfFile(windowsPath, visible)) {
        // Only a document reused for a visible open is brought to the front and activated. No open
        // notification is sent for it again.
        if (visible) {
            F_ApiSetInt(0, open, FP_IsInFront, 1);
            UserActivate(open, nullptr);
        }
        return open;
    }
    // The third argument is true when OpenDocumentOfFile, asked without the visibility condition,
    // finds a document of the file.
    F_ObjHandleT doc = OpenDocumentFile(windowsPath, visible, OpenDocumentOfFile(windowsPath) != 0);
    if (!doc) {
        Refuse(error, "cannot open \"" + windowsPath + "\"" + ErrnoText());
        return 0;
    }
    // Books become the active book and send no open notification to clients.
    if (KindOf(doc) == FO_Book) {
        // The book's window comes to the front: the active book, and no active document.
        if (visible) {
            F_ApiSetId(0, 0, FP_ActiveBook, doc);
            F_ApiSetId(0, 0, FP_ActiveDoc, 0);
        }
        return doc;
    }
    if (visible) F_ApiSetId(0, 0, FP_ActiveDoc, doc);
    // The extension is compared case-insensitively, so "Report.XML" sends FA_Note_PostOpenXML.
    IntT note = EndsWith(Lower(windowsPath), ".xml") ? FA_Note_PostOpenXML : FA_Note_PostOpenDoc;
    NotifyClients(note, doc, Doc(doc) ? Doc(doc)->path : windowsPath, 0);
    return doc;
}

bool UserClose(F_ObjHandleT doc, std::string *error) {
    if (!Doc(doc)) return Refuse(error, "no such document");
    NotifyClients(FA_Note_PreQuitDoc, doc, Doc(doc)->path, 0);
    // Clients hear of the close first and may close the document themselves. That case counts as
    // success, and PostQuitDoc is not sent.
    if (!Doc(doc)) return true;  // a client closed it meanwhile
    FA_errno = 0;
    // The label and the modified state are read now because the document is gone after F_ApiClose.
    // That is also why the post-close note carries an empty path.
    const bool unsaved = Doc(doc)->modified != 0;
    const std::string label = Doc(doc)->label;
    if (F_ApiClose(doc, 1) != 0) return Refuse(error, "the document could not be closed" + ErrnoText());
    if (unsaved) UserMessage("\"" + label + "\" was closed with unsaved changes: its changes were discarded.");
    NotifyClients(FA_Note_PostQuitDoc, doc, "", 0);
    return true;
}

bool UserSave(F_ObjHandleT doc, std::string *error) {
    if (!Doc(doc)) return Refuse(error, "no such document");
    FA_errno = 0;
    // The path is kept for the message. A document that has never been saved has an empty path and
    // is named by its label.
    const std::string path = Doc(doc)->path;
    if (!SaveDocumentFile(doc, "", SaveFormatOfDocument(doc)))
        return Refuse(error, "cannot save \"" + (path.empty() ? Doc(doc)->label : path) + "\"" + SaveFailureText());
    return true;
}

bool UserSaveAs(F_ObjHandleT doc, const std::string &windowsPath, int format, std::string *error) {
    if (!Doc(doc)) return Refuse(error, "no such document");
    // The Pre and Post notes bracket the save whether it succeeds or not. The document is checked
    // again after the Pre note because a client may have closed it. A negative `format` picks the
    // format from the path.
    NotifyClients(FA_Note_PreFunction, doc, "", FV_FC_SAVE_AS);
    FA_errno = 0;
    bool saved = Doc(doc) && SaveDocumentFile(doc, windowsPath, format < 0 ? SaveFormatForPath(windowsPath) : format);
    NotifyClients(FA_Note_PostFunction, doc, "", FV_FC_SAVE_AS);
    if (!saved) return Refuse(error, "cannot save as \"" + windowsPath + "\"" + SaveFailureText());
    return true;
}

bool UserActivate(F_ObjHandleT doc, std::string *error) {
    if (!Doc(doc)) return Refuse(error, "no such document");
    // Activating the document that is already active sends no notification.
    if (TheSession().activeDoc == doc) return true;
    F_ApiSetId(0, 0, FP_ActiveDoc, doc);
    NotifyClients(FA_Note_PostActiveDocChange, doc, "", 0);
    return true;
}

// The path is a series of "/tag" or "/tag[n]" steps. n counts from 1 among the children with that
// tag, and defaults to 1. At the top level the search runs along the main flow's root and its
// siblings.
F_ObjHandleT UserSelect(const std::string &path, std::string *error) {
    F_ObjHandleT doc = ActiveDocument(error);
    if (!doc) return 0;
    Flow *flow = FlowOf(MainFlow(doc));
    F_ObjHandleT at = 0;  // 0: above the highest-level element
    size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] != '/') {
            Refuse(error, "a path of tags begins each step with \"/\": " + path);
            return 0;
        }
        size_t end = path.find('/', pos + 1);
        std::string step = path.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        pos = end == std::string::npos ? path.size() : end;
        long want = 1;
        size_t bracket = step.find('[');
        if (bracket != std::string::npos) {
            // The brackets must close the step and hold at least one character. "a[]" is refused,
            // while "a[3]" passes (bracket 1, size 4).
            if (step.back() != ']' || bracket + 2 > step.size() - 1) {
                Refuse(error, "bad step \"" + step + "\"");
                return 0;
            }
            try {
                want = std::stol(step.substr(bracket + 1, step.size() - bracket - 2));
            } catch (...) {
                // An index that is not a number becomes 0. Since `seen` is already 1 at the first
                // match, 0, like any negative index, matches nothing and the step is not found.
                want = 0;
            }
            step.resize(bracket);
        }
        F_ObjHandleT found = 0;
        long seen = 0;
        F_ObjHandleT child = at ? Elem(at)->first : (flow ? flow->root : 0);
        for (; child && !found; child = Elem(child)->next)
            if (TagOf(*Elem(child)) == step && ++seen == want) found = child;
        if (!found) {
            // `pos` already points past the failing step, so for "/a/b/c" failing at b the message
            // names "/a/b".
            Refuse(error, "no element " + path.substr(0, pos) + " in the active document");
            return 0;
        }
        at = found;
    }
    // An empty path never enters the loop and leaves `at` at 0.
    if (!at) {
        Refuse(error, "an empty path selects nothing");
        return 0;
    }
    SelectElement(doc, at);
    return at;
}

F_ObjHandleT UserDoubleClick(const std::string &path, std::string *error) {
    F_ObjHandleT elem = UserSelect(path, error);
    if (!elem) return 0;
    F_ObjHandleT doc = TheSession().activeDoc;
    // UserSelect has already made sure there is an active document. The mouse-command notes go to
    // it one after the other.
    NotifyClients(FA_Note_PreMouseCommand, doc, "", static_cast<IntT>(1u << 24));
    NotifyClients(FA_Note_PostMouseCommand, doc, "", 0);
    return elem;
}

F_ObjHandleT UserInsertElement(const std::string &tag, std::string *error) {
    F_ObjHandleT doc = ActiveDocument(error);
    if (!doc) return 0;
    F_ObjHandleT def = FindElementDef(doc, tag);
    if (!def) {
        Refuse(error, "the document defines no element \"" + tag + "\"");
        return 0;
    }
    // The new element goes into the element found by SelectedElement.
    F_ObjHandleT parent = SelectedElement(doc);
    if (!parent) {
        Refuse(error, "the document has no structure to insert into");
        return 0;
    }
    NotifyClients(FA_Note_PreInsertElement, doc, tag, 0);
    F_ElementLocT loc{parent, 0, 0};
    FA_errno = 0;
    // The parent is checked again because the PreInsertElement note may have let a client change
    // the document.
    F_ObjHandleT elem = ElemIn(doc, parent) ? F_ApiNewElement(doc, def, &loc) : 0;
    if (!elem) {
        Refuse(error, "the element could not be inserted" + ErrnoText());
        return 0;
    }
    SelectElement(doc, elem);
    NotifyClients(FA_Note_PostInsertElement, doc, tag, static_cast<IntT>(elem));
    return elem;
}

bool UserSetAttribute(const std::string &name, const std::vector<std::string> &values, std::string *error) {
    F_ObjHandleT doc = ActiveDocument(error);
    if (!doc) return false;
    F_ObjHandleT elem = SelectedElement(doc);
    // Both a missing element and a failed SetAttribute give the same message.
    if (!elem || !SetAttribute(doc, elem, name, values))
        return Refuse(error, "no element is selected to take the attribute");
    MarkChanged(doc);
    NotifyClients(FA_Note_PostSetAttrValue, doc, name, static_cast<IntT>(elem));
    return true;
}

bool UserFunction(IntT code, std::string *error) {
    F_ObjHandleT doc = TheSession().activeDoc;
    NotifyClients(FA_Note_PreFunction, doc, "", code);
    // The document count before the call lets a structure view that opened a new document be
    // reported as FA_Note_PostOpenMIF for the newest one.
    size_t before = TheSession().openDocs.size();
    F_IntsT list{1, &code};
    FA_errno = 0;
    bool done = F_ApiFcodes(&list) == 0;
    if (done && code == FV_FC_STRUCTURE_VIEW && TheSession().openDocs.size() > before)
        NotifyClients(FA_Note_PostOpenMIF, TheSession().openDocs.back(), "", 0);
    // The Post note is sent even when the function failed, so it always pairs with the Pre note.
    // The active document may be 0 here.
    NotifyClients(FA_Note_PostFunction, doc, "", code);
    if (!done) return Refuse(error, "the host function " + std::to_string(code) + " failed" + ErrnoText());
    return true;
}

void UserQuit() {
    // Documents are neither saved nor closed here. Each modified one only gets a message that its
    // changes are discarded.
    NotifyClients(FA_Note_PreQuitSession, 0, "", 0);
    for (F_ObjHandleT doc : TheSession().openDocs)
        if (const Document *d = Doc(doc); d && d->modified)
            UserMessage("\"" + d->label + "\" has unsaved changes at quit: its changes were discarded.");
}

namespace {

// The text of each Hypertext marker of the document, in document order.
std::vector<std::string> HypertextLinks(F_ObjHandleT doc) {
    std::vector<std::string> links;
    for (F_ObjHandleT f : Doc(doc)->flows) {
        Flow *flow = FlowOf(f);
        F_ObjHandleT e = flow ? flow->root : 0;
        while (e) {
            if (F_ApiGetInt(doc, e, FP_ElementType) == FV_FO_MARKER) {
                F_ObjHandleT marker = F_ApiGetId(doc, e, FP_Object);
                F_ObjHandleT type = F_ApiGetId(doc, marker, FP_MarkerTypeId);
                StringT typeName = F_ApiGetString(doc, type, FP_Name);
                StringT text = F_ApiGetString(doc, marker, FP_MarkerText);
                // Only markers whose type is named "Hypertext" count. A null marker text is taken
                // as "". Both strings are freed on every marker, whatever it is.
                if (typeName && std::string(typeName) == "Hypertext") links.push_back(text ? text : "");
                F_ApiDeallocateString(&typeName);
                F_ApiDeallocateString(&text);
            }
            // Document order without recursion.
            if (Elem(e)->first) {
                e = Elem(e)->first;
                continue;
            }
            while (e && !Elem(e)->next) e = Elem(e)->parent;
            if (e) e = Elem(e)->next;
        }
    }
    return links;
}

}  // namespace

bool UserFollowLink(size_t n, std::string *error) {
    F_ObjHandleT doc = ActiveDocument(error);
    if (!doc) return false;
    std::vector<std::string> links = HypertextLinks(doc);
    // `n` counts from 1.
    if (n < 1 || n > links.size())
        return Refuse(error, "the active document has " + std::to_string(links.size()) + " Hypertext links, not a " +
                                 std::to_string(n) + "th");
    const std::string &link = links[n - 1];
    Transcript("link: " + link);
    const std::string command = "openObjectId ";
    size_t colon = link.rfind(':');
    // Only links of the form "openObjectId PATH:5 ID" are followed. The last colon is taken, so in
    // "openObjectId x:\dir\a.fm:5 42" the path is "x:\dir\a.fm" and the id is 42. Other links are
    // only written to the transcript, and the result still counts as success.
    if (link.rfind(command, 0) != 0 || colon == std::string::npos || link.compare(colon, 3, ":5 ") != 0) {
        Transcript("link: not a link this host follows");
        return true;
    }
    std::string path = link.substr(command.size(), colon - command.size());
    // An id that is not a number reads as 0, which means the document itself.
    long long unique = std::atoll(link.c_str() + colon + 3);
    // A document open only invisibly (a plug-in's working copy) comes into view; one the user sees
    // is taken first.
    F_ObjHandleT target = 0;
    for (F_ObjHandleT id : TheSession().openDocs) {
        Document *d = Doc(id);
        if (!d || (Lower(d->label) != Lower(path) && Lower(d->path) != Lower(path))) continue;
        // Label or path is matched case-insensitively. The first match is kept unless a later one
        // is visible while the kept one is not.
        if (!target || (d->visible && !Doc(target)->visible)) target = id;
    }
    if (target) {
        if (!Doc(target)->visible) F_ApiSetInt(0, target, FP_IsOnScreen, 1);
        UserActivate(target, nullptr);
    } else {
        std::string why;
        // A document that is not open is opened visibly. If that fails, the link is written to the
        // transcript as stale, and the result is still true.
        target = UserOpen(path, true, &why);
        if (!target) {
            Transcript("link: stale, " + why);
            return true;
        }
    }
    // An id of 0 names no element: the document itself is the link's target.
    if (unique == 0) {
        Transcript("link: opened " + Doc(target)->label);
        return true;
    }
    F_ObjHandleT found = 0;
    // Searches every flow in the same document order and keeps the first element whose unique id
    // matches.
    for (F_ObjHandleT f : Doc(target)->flows) {
        Flow *flow = FlowOf(f);
        for (F_ObjHandleT e = flow ? flow->root : 0; e && !found;) {
            if (Elem(e)->unique == unique) found = e;
            if (Elem(e)->first) {
                e = Elem(e)->first;
                continue;
            }
            while (e && !Elem(e)->next) e = Elem(e)->parent;
            if (e) e = Elem(e)->next;
        }
    }
    if (!found) {
        Transcript("link: stale, no element with unique id " + std::to_string(unique) + " in " + path);
        return true;
    }
    SelectElement(target, found);
    Transcript("link: selected <" + TagOf(*Elem(found)) + "> in " + Doc(target)->label);
    return true;
}

F_ObjHandleT FindOpenDocument(const std::string &labelOrPath) {
    // An empty name means the active document, if it is valid. Otherwise the first open document
    // whose label or path matches, ignoring case, is returned.
    if (labelOrPath.empty()) return Doc(TheSession().activeDoc) ? TheSession().activeDoc : 0;
    std::string want = Lower(labelOrPath);
    for (F_ObjHandleT id : TheSession().openDocs) {
        Document *d = Doc(id);
        if (d && (Lower(d->label) == want || Lower(d->path) == want)) return id;
    }
    return 0;
}

}  // namespace host
