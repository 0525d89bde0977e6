// Text of external entities inside the text nodes of a document read from plain XML: the object
// model keeps one text node per run of text between child elements, so the text before a
// reference, the entity's text and the text after it are one node; these spans say which bytes of
// it came from which reference, so that a save writes each in the file it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::docfile {

// The bytes [start, end) of a text node that are the content of reference number `reference`.
struct EntityTextSpan {
    int32_t reference;
    size_t start, end;
};

// A text node holding text of entities: its text as read, the spans of external entities in it
// and those of internal ones (each inside the text of one file), each in order.
struct EntityText {
    std::string read;
    std::vector<EntityTextSpan> spans, internal;
};

// The spans of `t` in the node's text as it is `now`. Unchanged text keeps them as read; an edit
// (the bytes between the longest common start and end of the two texts) that lies inside one
// span, its ends included, changes that entity's text; one between spans, or at the edge of one,
// changes the text around the references. An edit across a span's edge keeps of the span what
// the edit left of it.
std::vector<EntityTextSpan> SpansNow(std::string_view read, const std::vector<EntityTextSpan> &spans, std::string_view now);

}  // namespace host::docfile
