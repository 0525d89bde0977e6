// The well-formedness check of XML bytes: a streaming read that keeps nothing of the content.
#include "docfile_xml.h"

#include <algorithm>
#include <cstring>

#include "docfile_libxml.h"

namespace host::docfile {

namespace {

// The check over the pieces `next` gives (an empty view: there are no more). A streaming read that
// keeps nothing of the content: libxml2's own handler for the declarations (so that entity
// references are checked against them), none for the rest.
template <class Next>
bool CheckPieces(Next &&next, std::string &error) {
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = nullptr;
    sax.endElementNs = nullptr;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.characters = nullptr;
    sax.ignorableWhitespace = nullptr;
    sax.cdataBlock = nullptr;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    sax.reference = nullptr;
    sax.warning = nullptr;
    sax.error = nullptr;
    sax.serror = [](void *c, xmlErrorPtr e) {
        static_cast<ErrorLog *>(static_cast<xmlParserCtxtPtr>(c)->_private)->Record(e);
    };
    // The parser reads the pieces through a callback, a little at a time (the pull parser does
    // less work per byte than the push one): it holds a few kilobytes, never a copy of the whole.
    struct Reader {
        Next &next;
        std::string_view rest;
        bool ended = false;
    } reader{next, {}};
    // Fills the parser's buffer across pieces: its first read must see the file's first bytes
    // together, to tell their encoding.
    auto read = [](void *context, char *buffer, int len) -> int {
        Reader &r = *static_cast<Reader *>(context);
        size_t filled = 0, want = static_cast<size_t>(std::max(len, 0));
        while (filled < want && !r.ended) {
            if (r.rest.empty()) {
                r.rest = r.next();
                r.ended = r.rest.empty();
                continue;
            }
            size_t n = std::min(r.rest.size(), want - filled);
            std::memcpy(buffer + filled, r.rest.data(), n);
            r.rest.remove_prefix(n);
            filled += n;
        }
        return static_cast<int>(filled);
    };
    xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(&sax, nullptr, read, nullptr, &reader, XML_CHAR_ENCODING_NONE);
    if (!ctxt) {
        error = "out of memory";
        return false;
    }
    ErrorLog log;
    ctxt->_private = &log;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    xmlParseDocument(ctxt);
    bool ok = ctxt->wellFormed != 0;
    if (!ok) {
        ReadFailure f = log.Failure(0);
        error = f.line > 0 ? "line " + std::to_string(f.line) + ": " + f.message : f.message;
    }
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
    xmlFreeParserCtxt(ctxt);
    return ok;
}

}  // namespace

bool CheckWellFormed(std::string_view bytes, std::string &error) {
    bool given = false;
    return CheckPieces(
        [&] {
            std::string_view piece = given ? std::string_view() : bytes;
            given = true;
            return piece;
        },
        error);
}

}  // namespace host::docfile
