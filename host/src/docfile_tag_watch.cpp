// The start-tag watch: a small state machine over the characters of a file as it is read.
#include "docfile_tag_watch.h"

#include <algorithm>
#include <cstring>

namespace host::docfile {

// Groups the limit's digits in threes from the right. For 10000, `at` starts at 5 and a comma goes
// in at 2, giving "10,000". Then `at` is 2 and the loop ends.
std::string TooManyAttributes() {
    std::string n = std::to_string(kReadMaxAttributes);
    for (size_t at = n.size(); at > 3; at -= 3) n.insert(at - 3, ",");
    return "a start tag holds more than " + n + " attributes (namespace declarations included)";
}

// The encoding's character width and byte order, from the first four bytes as XML tells them: a
// byte order mark, else how "<?" or "<" is written.
void StartTagWatch::Detect() {
    // Here `pending_` holds exactly the file's first four bytes, so a two-byte pattern is matched
    // by its prefix. The four-byte marks are tried first because each begins with a two-byte mark.
    auto starts = [&](const char *s, size_t n) { return pending_.compare(0, n, s, n) == 0; };
    if (starts("\x00\x00\xFE\xFF", 4) || starts("\x00\x00\x00\x3C", 4)) width_ = 4, bigEndian_ = true;
    else if (starts("\xFF\xFE\x00\x00", 4) || starts("\x3C\x00\x00\x00", 4)) width_ = 4;
    else if (starts("\xFE\xFF", 2) || starts("\x00\x3C\x00\x3F", 4)) width_ = 2, bigEndian_ = true;
    else if (starts("\xFF\xFE", 2) || starts("\x3C\x00\x3F\x00", 4)) width_ = 2;
    else if (starts("\x4C\x6F\xA7\x94", 4)) width_ = -1;
    else width_ = 1;
}

bool StartTagWatch::Feed(std::string_view bytes) {
    // Once refused, every later piece is refused too, so Line() keeps naming the first tag past
    // the limit.
    if (refused_) return false;
    // Width -1: nothing is watched, and every piece is accepted.
    if (width_ < 0) return true;
    size_t at = 0;
    if (width_ == 0 || !pending_.empty()) {
        // The first bytes (until four tell the encoding), or the rest of a cut character.
        const size_t want = width_ == 0 ? 4 : static_cast<size_t>(width_);
        // `take` is at most what `pending_` still lacks; a piece shorter than that is absorbed
        // whole, and the call returns at the size check.
        const size_t take = std::min(bytes.size(), want - pending_.size());
        pending_.append(bytes.substr(0, take));
        at = take;
        if (pending_.size() < want) return true;
        if (width_ == 0) {
            Detect();
            if (width_ < 0) return true;
        }
        // The gathered bytes go back through this method with `pending_` empty, so they take the
        // ordinary path as one, two or four characters. The rest of `bytes` then continues from
        // `at`.
        std::string first = std::move(pending_);
        // A moved-from string is only valid but unspecified, so it is cleared before the recursive
        // call tests `pending_.empty()`.
        pending_.clear();
        if (!Feed(first)) return false;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t end = bytes.size();
    if (width_ == 1) {
        while (at < end && !refused_) {
            if (state_ == State::Text) {
                // Text runs to the next '<': skipped at once, its lines counted.
                const void *lt = std::memchr(p + at, '<', end - at);
                const size_t stop = lt ? static_cast<size_t>(static_cast<const unsigned char *>(lt) - p) : end;
                line_ += static_cast<int>(std::count(p + at, p + stop, '\n'));
                at = stop;
                if (at == end) break;
            }
            Unit(p[at++]);
        }
        return !refused_;
    }
    const auto w = static_cast<size_t>(width_);
    for (; at + w <= end && !refused_; at += w) {
        uint32_t c = 0;
        // Builds one code unit from `w` bytes. With width 2 big-endian, 0x00 0x3C gives 0x3C
        // ('<'); little-endian takes the first byte as the low one.
        for (size_t k = 0; k < w; ++k) c |= uint32_t(p[at + k]) << (8 * (bigEndian_ ? w - 1 - k : k));
        Unit(c);
    }
    // Bytes that do not fill a character wait in `pending_` for the next piece.
    if (at < end && !refused_) pending_.assign(bytes.substr(at));
    return !refused_;
}

bool StartTagWatch::Closes(uint32_t c, uint32_t twice) {
    // `run_` counts the repeats before `c`, so the '>' closes only after two in a row. "--->"
    // closes too, since a third dash leaves `run_` at 2 or more.
    const bool end = c == '>' && run_ >= 2;
    run_ = c == twice ? run_ + 1 : 0;
    return end;
}

bool StartTagWatch::EndsInstruction(uint32_t c) {
    const bool end = c == '>' && prev_ == '?';
    prev_ = c;
    return end;
}

void StartTagWatch::Unit(uint32_t c) {
    // Lines are counted on every character, whatever the state.
    if (c == '\n') ++line_;
    switch (state_) {
        case State::Text:
            if (c == '<') state_ = State::Lt;
            return;
        case State::Lt:
            if (c == '!') {
                state_ = State::Bang;
                bang_.clear();
            } else if (c == '?') {
                state_ = State::Pi;
                // Zeroed so the '?' of "<?" cannot pair with a '>' right after it.
                prev_ = 0;
            } else if (c == '/') {
                state_ = State::EndTag;
            } else {
                state_ = State::StartTag;
                quote_ = 0;
                count_ = 0;
                // The line where the start tag begins, which Line() reports if this tag goes past
                // the limit.
                tagLine_ = line_;
            }
            return;
        case State::Bang: {
            // "<!--" opens a comment, "<![CDATA[" a section; anything else is a declaration.
            static constexpr std::string_view kComment = "--", kCData = "[CDATA[";
            // Characters past ASCII become 0x80, which matches neither opener.
            bang_ += c < 0x80 ? static_cast<char>(c) : '\x80';
            if (bang_ == kComment || bang_ == kCData) {
                state_ = bang_ == kComment ? State::Comment : State::CData;
                run_ = 0;
            } else if (kComment.substr(0, bang_.size()) != bang_ && kCData.substr(0, bang_.size()) != bang_) {
                state_ = State::Decl;
                quote_ = 0;
                subset_ = false;
                inDecl_ = InDecl::None;
                DeclUnit(c);
            }
            return;
        }
        case State::Comment:
        case State::CData:
            if (Closes(c, state_ == State::Comment ? '-' : ']')) state_ = State::Text;
            return;
        case State::Pi:
            if (EndsInstruction(c)) state_ = State::Text;
            return;
        case State::EndTag:
            if (c == '>') state_ = State::Text;
            return;
        case State::StartTag:
            // Inside a quoted value, '=' and '>' are plain characters.
            if (quote_) {
                if (c == quote_) quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '=') {
                // Each unquoted '=' is one attribute or namespace declaration. Passing the limit
                // sets `refused_`, which stops Feed's loops at once.
                if (++count_ > kReadMaxAttributes) refused_ = true;
            } else if (c == '>') {
                // An empty-element tag needs no case of its own, because its '>' ends it here too.
                state_ = State::Text;
            }
            return;
        case State::Decl:
            DeclUnit(c);
            return;
    }
}

// A character of a declaration (the DOCTYPE): quoted literals, and in the internal subset
// comments and instructions, may hold any of the characters that end it.
void StartTagWatch::DeclUnit(uint32_t c) {
    // A construct in progress within the subset takes the character first. When it turns out to be
    // none (the breaks), the character falls to the rules below.
    switch (inDecl_) {
        case InDecl::Comment:
            if (Closes(c, '-')) inDecl_ = InDecl::None;
            return;
        case InDecl::Pi:
            if (EndsInstruction(c)) inDecl_ = InDecl::None;
            return;
        case InDecl::Lt:
            inDecl_ = c == '?' ? InDecl::Pi : c == '!' ? InDecl::Bang : InDecl::None;
            prev_ = 0;
            if (inDecl_ == InDecl::None) break;
            return;
        case InDecl::Bang:
            inDecl_ = c == '-' ? InDecl::BangDash : InDecl::None;
            if (inDecl_ == InDecl::None) break;
            return;
        case InDecl::BangDash:
            inDecl_ = c == '-' ? InDecl::Comment : InDecl::None;
            // Reset so the dashes of "<!--" do not count toward its end.
            run_ = 0;
            if (inDecl_ == InDecl::None) break;
            return;
        case InDecl::None:
            break;
    }
    if (quote_) {
        if (c == quote_) quote_ = 0;
    } else if (c == '"' || c == '\'') {
        quote_ = c;
    } else if (subset_ && c == '<') {
        inDecl_ = InDecl::Lt;
    } else if (c == '[') {
        subset_ = true;
    } else if (c == ']') {
        subset_ = false;
    } else if (c == '>' && !subset_) {
        state_ = State::Text;
    }
}

}  // namespace host::docfile
