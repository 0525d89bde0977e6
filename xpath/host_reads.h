// The engine's reads of the host's structure: tags, attributes, element text, documents and
// books; definition tags are kept for the run, so that a run asks the host for each once.
#pragma once

#include <string>
#include <vector>

#include "fdk.h"

// Forgets the tags of element definitions (at the start of every run: a reset sequence).
void om_XPathTagCacheClear();
// The tag of an element definition ("" for none), read from the host once per run.
const std::string &om_XPathDefinitionTag(F_ObjHandleT doc, F_ObjHandleT def);
// An element's attribute list as the host gives it (F_ApiGetAttributes). While an engine call runs
// (between om_XPathCallReadsBegin and om_XPathCallReadsEnd, which nest) the list read last is kept
// and a second read of the same element answers it again; outside a call every read asks the host.
// The list stays valid until the next read or the end of the call.
const F_AttributesT &om_XPathAttributes(F_ObjHandleT doc, F_ObjHandleT elem);
void om_XPathCallReadsBegin();
void om_XPathCallReadsEnd();
// Leaves the calls under way for a while (a match handed to a caller, which may read the documents
// through calls of its own): nothing is kept until om_XPathCallReadsResume with the depth this
// answered.
int om_XPathCallReadsSuspend();
void om_XPathCallReadsResume(int depth);
// Drops the kept attribute list.
void om_XPathAttributesForget();
// The default values of the element's attribute definition of the name (none when undeclared).
void om_XPathAttrDefaults(F_ObjHandleT doc, F_ObjHandleT elem, const std::string &name, std::vector<std::string> &out);
// Index of the element's next attribute after index `after` (-1: from the first) whose name is
// test ("*" and "node()": any name) in the list the host gives; -1 when there is none.
IntT om_XPathNextAttr(F_ObjHandleT doc, F_ObjHandleT elem, IntT after, const std::string &test);
// Values of attribute index i of an element into out; with defaults, an attribute without a value
// gives its definition's default values.
void om_XPathAttrValues(F_ObjHandleT doc, F_ObjHandleT elem, IntT index, int defaults, std::vector<std::string> &out);
// The element's text from its first paragraph (or all of it), cut to maxChars characters
// (0: no cut): the library's reading of an element's text (om_ElementText, the content).
std::string om_XPathElementText(F_ObjHandleT doc, F_ObjHandleT elem, int firstParagraph, IntT maxChars);
// Element tree links (0 when none).
inline F_ObjHandleT om_XPathParent(F_ObjHandleT doc, F_ObjHandleT e) {
    return e ? F_ApiGetId(doc, e, FP_ParentElement) : 0;
}
inline F_ObjHandleT om_XPathFirstChild(F_ObjHandleT doc, F_ObjHandleT e) {
    return e ? F_ApiGetId(doc, e, FP_FirstChildElement) : 0;
}
inline F_ObjHandleT om_XPathNextSibling(F_ObjHandleT doc, F_ObjHandleT e) {
    return e ? F_ApiGetId(doc, e, FP_NextSiblingElement) : 0;
}
inline F_ObjHandleT om_XPathPrevSibling(F_ObjHandleT doc, F_ObjHandleT e) {
    return e ? F_ApiGetId(doc, e, FP_PrevSiblingElement) : 0;
}
// The topmost ancestor of e (e itself at the top).
F_ObjHandleT om_XPathTopAncestor(F_ObjHandleT doc, F_ObjHandleT e);
// Open documents and books.
bool om_XPathIsBook(F_ObjHandleT id);
F_ObjHandleT om_XPathBookOfDoc(F_ObjHandleT doc);
F_ObjHandleT om_XPathComponentElementOfDoc(F_ObjHandleT book, F_ObjHandleT doc);
std::string om_XPathObjectPath(F_ObjHandleT id);
// The highest-level element of a document's "Main" flow (its first flow when it has none).
F_ObjHandleT om_XPathMainFlowRoot(F_ObjHandleT doc);
