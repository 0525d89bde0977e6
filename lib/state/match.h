// A match of a query: the document, the element (or flow) and the matched attribute, kept
// together wherever matches travel (the engine's Match All, the Node Wizard's match list, the
// matches a script event still has to process).
#pragma once

#include <string>
#include <utility>

#include "fdk.h"

struct Match {
    Match() = default;
    Match(F_ObjHandleT d, F_ObjHandleT e, IntT a = -1, std::string name = {})
        : doc(d), elem(e), attr(a), attrName(std::move(name)) {}

    F_ObjHandleT doc = 0;
    F_ObjHandleT elem = 0;
    IntT attr = -1;  // the matched attribute's index in the element's list; -1 for the element itself
    // The matched attribute's name as the element held it when the match was made ("" when not
    // named, or for the element itself): actions that come after edits of the element find the
    // attribute by it, since an edit may move the attributes in the list.
    std::string attrName;
    // The same match: the same node of the same document (the name only records it).
    bool operator==(const Match &o) const { return doc == o.doc && elem == o.elem && attr == o.attr; }
};
