// Files in the encoding their XML or text declaration names: the host holds text as UTF-8, and a
// save writes each file back in the encoding it declares, a character that encoding cannot hold
// as a character reference, so that the bytes and the declaration always agree.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include <iconv.h>

namespace host::docfile {

// The encoding a declaration ("<?xml ... encoding='X' ...?>") names, as written; "" when it
// names none.
std::string DeclaredEncoding(std::string_view declaration);

// Whether `encoding` is UTF-8 (in any spelling), or names none.
bool IsUtf8Name(std::string_view encoding);

// Converts UTF-8 to one encoding, piece by piece.
class EncodingWriter {
  public:
    // To `encoding` ("" or UTF-8: the bytes pass as they are).
    explicit EncodingWriter(const std::string &encoding);
    ~EncodingWriter();
    EncodingWriter(const EncodingWriter &) = delete;
    EncodingWriter &operator=(const EncodingWriter &) = delete;

    // False when the machine cannot write that encoding.
    bool Ok() const { return ok_; }
    // Appends `utf8` in the encoding to `out`: a character the encoding lacks becomes a
    // character reference ("&#233;"); a character cut at the end of a piece waits for the next
    // one (`last`: there is none, and a stateful encoding ends in its initial state).
    void Write(std::string_view utf8, std::string &out, bool last);

  private:
    void Convert(std::string_view utf8, std::string &out);
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
    bool pass_ = true;
    bool ok_ = true;
    std::string carry_;
};

// A byte that is no character of a file's encoding: where it is, its value, and how many line
// ends ('\n' bytes) come before it.
struct ForeignByte {
    uint64_t offset;
    unsigned char byte;
    uint64_t newlines;
};
// The first such byte among the first `limit` bytes of `in`, read as text of `encoding` a piece
// at a time (a character cut by the end of the file counts; one cut by the limit does not);
// nothing when there is none or the machine cannot read `encoding`.
std::optional<ForeignByte> FirstForeignByte(std::istream &in, uint64_t limit, const std::string &encoding);

// `utf8` as a whole file in `encoding`.
std::string InEncoding(std::string_view utf8, const std::string &encoding);

}  // namespace host::docfile
