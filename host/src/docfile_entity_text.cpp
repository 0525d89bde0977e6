// Where the text of external entities lies in a text node after the user's edits.
#include "docfile_entity_text.h"

#include <algorithm>

namespace host::docfile {

std::vector<EntityTextSpan> SpansNow(std::string_view read, const std::vector<EntityTextSpan> &was, std::string_view now) {
    if (read == now) return was;
    // The edit: bytes [prefix, read.size() - suffix) of the text as read became bytes
    // [prefix, now.size() - suffix) of the text now; both ends on character boundaries.
    auto continuation = [](std::string_view s, size_t at) {
        return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
    };
    size_t limit = std::min(read.size(), now.size());
    size_t prefix = 0;
    while (prefix < limit && read[prefix] == now[prefix]) ++prefix;
    while (prefix > 0 && (continuation(read, prefix) || continuation(now, prefix))) --prefix;
    size_t suffix = 0;
    while (suffix < limit - prefix && read[read.size() - 1 - suffix] == now[now.size() - 1 - suffix]) ++suffix;
    while (suffix > 0 && (continuation(read, read.size() - suffix) || continuation(now, now.size() - suffix))) --suffix;
    const size_t oldEnd = read.size() - suffix, newEnd = now.size() - suffix;
    std::vector<EntityTextSpan> spans;
    spans.reserve(was.size());
    for (const EntityTextSpan &s : was) {
        EntityTextSpan m = s;
        if (s.end <= prefix) {
            // Before the edit (an insertion just after the span is text after the reference).
        } else if (s.start >= oldEnd) {
            m.start = s.start - oldEnd + newEnd;  // after it
            m.end = s.end - oldEnd + newEnd;
        } else if (s.start <= prefix && oldEnd <= s.end) {
            m.end = s.end - oldEnd + newEnd;  // inside the span: the entity's text changed
        } else {
            // Across an edge: the span keeps what is left of it outside the edit.
            m.start = s.start < prefix ? s.start : newEnd;
            m.end = s.end > oldEnd ? s.end - oldEnd + newEnd : prefix;
            if (m.end < m.start) m.start = m.end = std::min(m.start, m.end);
        }
        spans.push_back(m);
    }
    return spans;
}

}  // namespace host::docfile
