// A watch over the bytes of an XML file as the parser takes them in: it follows the markup
// (comments, CDATA sections, instructions, the DOCTYPE and its internal subset, end tags and
// start tags with their quoted values) far enough to count the attributes of each start tag,
// namespace declarations included, so that a read can stop at a start tag holding more than the
// reader takes before the parser works through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host::docfile {

// The most attributes (namespace declarations included) one start tag may hold: the parser's
// check of an element's attributes against each other grows with the square of their number.
constexpr size_t kReadMaxAttributes = 10000;

// The message for a start tag past kReadMaxAttributes.
std::string TooManyAttributes();

class StartTagWatch {
  public:
    // Takes the next bytes of the file (any encoding: one, two or four bytes to the character,
    // told from the file's first bytes as XML tells them); false, from the first start tag past
    // the limit on, and then Line() is that tag's line. A file in an EBCDIC code page is not
    // watched.
    bool Feed(std::string_view bytes);
    // The line (from 1) of the start tag that went past the limit.
    int Line() const { return tagLine_; }

  private:
    enum class State : uint8_t { Text, Lt, Bang, Comment, CData, Pi, EndTag, StartTag, Decl };
    enum class InDecl : uint8_t { None, Lt, Bang, BangDash, Comment, Pi };
    void Detect();
    void Unit(uint32_t c);
    void DeclUnit(uint32_t c);
    // Whether `c` is the '>' after two `twice` in a row (the end of a comment or a CDATA section).
    bool Closes(uint32_t c, uint32_t twice);
    // Whether `c` is the '>' after a '?' (the end of an instruction).
    bool EndsInstruction(uint32_t c);

    int width_ = 0;  // bytes to the character (0: not known yet; -1: not watched)
    bool bigEndian_ = false;
    bool refused_ = false;
    std::string pending_;  // bytes of a character cut at the end of the last piece, or the file's first bytes
    State state_ = State::Text;
    InDecl inDecl_ = InDecl::None;
    uint32_t quote_ = 0;   // the quote a value or literal is open with (0: none)
    uint32_t prev_ = 0;    // the character before (the end of an instruction)
    int run_ = 0;          // dashes or brackets in a row (the end of a comment or a CDATA section)
    std::string bang_;     // what follows "<!" so far, while it may still open a comment or a section
    bool subset_ = false;  // in the internal subset of the DOCTYPE
    size_t count_ = 0;     // attributes of the start tag being read
    int line_ = 1, tagLine_ = 0;
};

}  // namespace host::docfile
