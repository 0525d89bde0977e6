// Writing UTF-8 text in the encoding a file declares, with character references for what the
// encoding cannot hold.
#include "docfile_encoding.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>

#include "docfile_image.h"

namespace host::docfile {

std::string DeclaredEncoding(std::string_view declaration) {
    size_t end = declaration.find("?>");
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos || at > end) return {};
    at = declaration.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || declaration[at] != '=') return {};
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos || close > end) return {};
    return std::string(declaration.substr(at + 1, close - at - 1));
}

bool IsUtf8Name(std::string_view encoding) {
    std::string lower;
    for (char c : encoding) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.empty() || lower == "utf-8" || lower == "utf8";
}

EncodingWriter::EncodingWriter(const std::string &encoding) {
    if (IsUtf8Name(encoding)) return;
    pass_ = false;
    cd_ = iconv_open(encoding.c_str(), "UTF-8");
    ok_ = cd_ != reinterpret_cast<iconv_t>(-1);
}

EncodingWriter::~EncodingWriter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
}

void EncodingWriter::Convert(std::string_view utf8, std::string &out) {
    std::string in(utf8);
    char *src = in.data();
    size_t left = in.size();
    char chunk[4096];
    while (left > 0) {
        char *dst = chunk;
        size_t room = sizeof chunk;
        size_t rc = iconv(cd_, &src, &left, &dst, &room);
        out.append(chunk, sizeof chunk - room);
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // A character the encoding lacks (or, at the very end, a cut one): a reference to it.
        size_t at = static_cast<size_t>(src - in.data());
        uint32_t cp = 0xFFFD;
        size_t len = Utf8SequenceAt(in, at, cp);
        if (!len) {
            len = 1;
            cp = 0xFFFD;
        }
        Convert("&#" + std::to_string(cp) + ";", out);
        src += len;
        left -= len;
    }
}

void EncodingWriter::Write(std::string_view utf8, std::string &out, bool last) {
    if (pass_ || !ok_) {
        out.append(utf8);
        return;
    }
    std::string whole = carry_;
    whole.append(utf8);
    carry_.clear();
    size_t end = whole.size();
    if (!last) {
        // Keeps a character cut at the end for the next piece.
        size_t start = end;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(whole[start - 1]) & 0xC0) == 0x80) --start;
        if (start > 0 && static_cast<unsigned char>(whole[start - 1]) >= 0xC0) {
            uint32_t cp;
            if (!Utf8SequenceAt(whole, start - 1, cp)) end = start - 1;
        }
        carry_ = whole.substr(end);
    }
    Convert(std::string_view(whole).substr(0, end), out);
    if (last) {
        char chunk[64];
        char *dst = chunk;
        size_t room = sizeof chunk;
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(chunk, sizeof chunk - room);
    }
}

std::string InEncoding(std::string_view utf8, const std::string &encoding) {
    EncodingWriter w(encoding);
    std::string out;
    w.Write(utf8, out, true);
    return out;
}

std::optional<ForeignByte> FirstForeignByte(std::istream &in, uint64_t limit, const std::string &encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::optional<ForeignByte> found;
    std::string sink(16384, '\0');
    std::string buf;        // bytes read and not yet converted (a cut character waits here)
    uint64_t base = 0;      // the offset of buf[0]
    uint64_t newlines = 0;  // '\n' bytes before it
    bool ended = false;     // the file has no more bytes
    constexpr size_t kChunk = size_t(1) << 16;
    while (!found) {
        const uint64_t read = base + buf.size();
        if (!ended && read < limit) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, limit - read));
            const size_t had = buf.size();
            buf.resize(had + want);
            in.read(buf.data() + had, static_cast<std::streamsize>(want));
            buf.resize(had + static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
            ended = buf.size() == had;
        }
        if (buf.empty()) break;
        const bool more = !ended && base + buf.size() < limit;
        char *src = buf.data();
        size_t left = buf.size();
        while (left > 0) {
            char *out = sink.data();
            size_t room = sink.size();
            if (iconv(cd, &src, &left, &out, &room) != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) continue;
            // EILSEQ; or EINVAL, a character cut: at the end of the file it is foreign, else its
            // rest comes with the next bytes (bytes past the limit are not looked at).
            if (errno == EINVAL && (more || !ended)) break;
            found = ForeignByte{base + static_cast<uint64_t>(src - buf.data()), static_cast<unsigned char>(*src), 0};
            break;
        }
        const size_t used = static_cast<size_t>(src - buf.data());
        newlines += static_cast<uint64_t>(std::count(buf.data(), src, '\n'));
        if (found) found->newlines = newlines;
        base += used;
        buf.erase(0, used);
        if (!more && !found) break;
    }
    iconv_close(cd);
    return found;
}

}  // namespace host::docfile
