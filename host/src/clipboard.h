// The session clipboard: one structured fragment (elements with attributes and text) or plain
// text, filled by copy and cut and read by paste; saved and restored as a stack. Pasted content
// is always made of new objects.
#pragma once

#include <string>
#include <vector>

#include "docfile_image.h"
#include "model.h"

namespace host {

// One node of a copied fragment: a text node (def name empty) or an element with its definition's
// description (so a paste into another document can declare a missing definition), attributes
// and children. What the host keeps beside goes along as a save keeps it, named objects by name
// (so that a paste into another document finds or makes them): a text's character runs, the
// properties of the object an element stands for (a marker, a cross-reference, a table row).
struct FragmentNode {
    bool isText = false;
    uint8_t misc = kNotMisc;  // a comment or an instruction (its text in `text`)
    std::string text;
    std::vector<docfile::RunImage> runs;  // a text's; empty: no run carries anything
    std::string defName;
    IntT defType = FV_FO_CONTAINER;
    std::string pgfFormat;
    std::vector<AttrDef> attrDefs;
    std::vector<Attr> attrs;  // as the element held them (name atoms)
    std::vector<docfile::ObjectPropImage> objectProps;
    std::vector<FragmentNode> children;
};

struct ClipboardContent {
    bool empty = true;
    bool structured = false;
    std::vector<FragmentNode> nodes;  // structured
    std::string text;                 // plain text
    // Plain text copied from a document keeps its character runs where it is pasted (empty runs:
    // the default properties); text another application put there takes those of the place.
    bool fromDocument = false;
    std::vector<docfile::RunImage> runs;
};

// The clipboard as it is; putting plain text on it as another application would.
const ClipboardContent &Clipboard();
void SetClipboardText(const std::string &text);
// Forgets the clipboard and its saved stack (session reset).
void ResetClipboard();

// A deep description of an element's subtree.
FragmentNode CopySubtree(F_ObjHandleT elem);
// New objects in doc for a fragment node (its definition declared when missing); the new id.
F_ObjHandleT BuildFragment(F_ObjHandleT doc, const FragmentNode &node);
// Deletes the selection's content (no clipboard change); the selection becomes an insertion
// point where it was. False with FA_errno when nothing structured is selected.
bool ClearSelection(F_ObjHandleT doc);

}  // namespace host
