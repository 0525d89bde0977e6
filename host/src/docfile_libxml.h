// libxml2 set up the way the host reads files: no network; the document's DTD may be any local
// file, every other external file (a parameter entity of a DTD, a general entity of the
// document or of an entity file) only one in the folder of the file that declares it or below;
// libxml2's limits on entity expansion and nesting depth left on, and the first error kept with
// its line for the message the user sees.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

namespace host::docfile {

// The limits of the host's readers (libxml2's own, without XML_PARSE_HUGE). A save writes nothing
// past them, so that what the host writes it opens again; a document that would need more is
// refused with the limit named.
// - elements nested inside more than this many others;
constexpr size_t kReadMaxDepth = 256;
// - bytes of one text node of a file read into a tree (the native format);
constexpr size_t kReadMaxText = XML_MAX_TEXT_LENGTH;
// - bytes of one start tag with its attributes, one comment or one instruction: the reader holds
//   each whole, together with up to a few kilobytes read before it;
constexpr size_t kReadMaxMarkup = XML_MAX_LOOKUP_LIMIT - 100000;
// - bytes of one name;
constexpr size_t kReadMaxName = XML_MAX_NAME_LENGTH;
// - attributes of one start tag, namespace declarations included (kReadMaxAttributes,
//   docfile_tag_watch.h).
// The reason a save gives for content past one of them: `what`, then that the host could not
// open the file again.
std::string PastReadLimit(const std::string &what);

// Why a file could not be read: the line (0 = not known) and the reason.
struct ReadFailure {
    ReadFailure() = default;
    ReadFailure(int atLine, std::string why) : line(atLine), message(std::move(why)) {}
    int line = 0;
    std::string message;
    std::string file;  // the file the line is in, when it is not the document's own ("" = the document)
};

// The errors libxml2 reports during one read: the first fatal one ends the read and explains
// it; an earlier recoverable one explains it only when no fatal one came.
struct ErrorLog {
    ReadFailure firstFatal, firstError;
    std::string mainFile;          // the document's file, as libxml2 names it (errors elsewhere name their file)
    std::string undeclaredEntity;  // the first entity referenced without a declaration ("" = none)
    void Record(const xmlError *error);
    // The failure to report, with `line` when libxml2 gave none.
    ReadFailure Failure(int line) const;
};

// What the loader did during one SAX read: the bytes of every file it let in (each file once), and the first
// external general and parameter entity it could not or would not load.
struct LoadRecord {
    uint64_t bytesRead = 0;
    std::string refusedEntity;  // "" = none; else the user's message naming the entity
    std::string refusedParameter;  // the same for a parameter entity (the DTD may do without it: the file still opens)
    std::string missingDtd;  // the document's DTD when it could not be read: its name in quotes and why ("" = read, or none)
    // The text declaration each external file read began with ("" = none), by local file; read
    // only once the file has passed the loading rule and proved a regular file.
    std::unordered_map<std::string, std::string> textDecls;
    // Parameter entities the document's internal subset declares with a relative path (and those
    // their files so declare): name, the file's path relative to the document's folder, and local
    // file, in order.
    struct SubsetParameter {
        std::string name, relative, file;
    };
    std::vector<SubsetParameter> subsetParameters;
    // The files of declarations the read took in: the DTD's (named "") and each parameter
    // entity's ("%name"), with their local files, in the order first read.
    std::vector<std::array<std::string, 2>> declarationFiles;
    // By local file: the bytes the parser took of it (the most over its reads), so that what
    // explains a failure reads no further than the parser did.
    std::unordered_map<std::string, uint64_t> bytesTaken;
    // A start tag past kReadMaxAttributes: its file, its line and the limit (an empty message:
    // none); the parser was given none of the file from there on.
    ReadFailure pastAttributes;
};

// A SAX2 parser over one local file. Its handler starts as libxml2's own, which builds the DTD
// (the internal subset and the local external one) in ctxt->myDoc; the caller replaces the
// element and text callbacks, sets ctxt->_private, runs xmlParseDocument, frees ctxt->myDoc and
// the parser, then calls EndSafeSaxRead. Internal entities are expanded; external ones are
// loaded as the folder rule allows, their loads counted in `record` (which must outlive the
// read). nullptr when the file cannot be opened.
xmlParserCtxtPtr NewSafeSaxParser(const std::string &nativePath, LoadRecord &record);
// Ends the loader's bookkeeping of the read NewSafeSaxParser began.
void EndSafeSaxRead();

// The local file a URI or path names ("" for a URI of another scheme), made absolute and
// normal.
std::string LocalFileOf(const char *uriOrPath);
// The file: URI of a local file (absolute), its name escaped, so that whatever characters the
// path holds, relative identifiers in the file resolve against its folder.
std::string FileUriOf(const std::string &nativePath);
// The URI a system identifier declared in the file `baseUri` (a URI or a path) names: a relative
// one (also a relative "file:" URI) resolved against that file's folder; "" when it cannot be.
std::string ResolveSystemId(const char *systemId, const char *baseUri);
// Why no URI can be made of the identifier `systemId`, for the user's message.
std::string UnresolvableWhy(const std::string &systemId);

// The URI scheme a system identifier begins with, in lower case ("file", "http", "urn"; "" when
// it is a path). One letter before the colon is a drive, not a scheme.
std::string UriSchemeOf(std::string_view name);

// A streaming reader over one local file, without DTD loading or entity expansion (for files of
// the host's own format).
class SafeReader {
  public:
    explicit SafeReader(const std::string &nativePath);
    ~SafeReader();
    SafeReader(const SafeReader &) = delete;
    SafeReader &operator=(const SafeReader &) = delete;

    // Moves to the next node: true while there is one; false at the end or on an error
    // (then Failed() is true and Failure() says why).
    bool Next();
    bool Failed() const { return failed_; }
    const ReadFailure &Failure() const { return failure_; }
    // Ends the read with a failure of our own (a structure the format does not allow).
    void Fail(const std::string &message);
    xmlTextReaderPtr Reader() const { return reader_; }
    // The line of the current node.
    int Line() const;

  private:
    static void OnError(void *self, xmlErrorPtr error);
    xmlTextReaderPtr reader_ = nullptr;
    bool failed_ = false;
    ReadFailure failure_;
    ErrorLog log_;
};

// A libxml2 text writer whose output is appended to `sink` (which must outlive it): the
// serializers produce bytes, and the save puts them on disk. nullptr when it cannot be made.
xmlTextWriterPtr NewStringWriter(std::string &sink);

// The value of the current node's attribute of that name, or "".
std::string ReaderAttribute(xmlTextReaderPtr reader, const char *name);

}  // namespace host::docfile
