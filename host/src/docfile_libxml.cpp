// libxml2 set-up shared by the document file readers: the entity loader that applies the
// folder rule, the parser options, and error capture.
#include "docfile_libxml.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>

#include "docfile_tag_watch.h"
#include "file_kind.h"
#include "paths.h"
#include "safe_save.h"

namespace fs = std::filesystem;

namespace host::docfile {
namespace {

// The loader found in place when our read began: it reads the file a parser is made for and
// the files the folder rule lets in, and is put back when the read ends.
xmlExternalEntityLoader gDefaultLoader = nullptr;
bool gOpeningMain = false;  // a parser is being made: its first load is its own file

// Where an external entity was declared: its name, whether it is a parameter entity, and the
// folder of the file holding the declaration.
struct EntityOrigin {
    std::string name;
    bool parameter = false;
    std::string folder;
};

// The loader's state during one SAX read.
struct ReadState {
    LoadRecord *record = nullptr;
    bool dtdNext = false;  // the next load is the document's DTD
    std::string mainFolder;  // the document's folder, against which its DTD's identifier resolves
    std::unordered_map<std::string, std::vector<EntityOrigin>> origins;  // by local file
    // The files loaded, each held against the copy of a save in another process until the read
    // ends (safe_save.h).
    std::vector<std::unique_ptr<safesave::ReadLock>> held;
};
ReadState *gRead = nullptr;

// A file the parser reads through a watch: the bytes it takes are counted, and a start tag past
// the limit ends the file there (the parser sees its end, and the read notes why).
struct WatchedFile {
    xmlInputReadCallback read;
    xmlInputCloseCallback close;
    void *context;
    std::string file;
    LoadRecord *record;
    bool countTags;  // a document's content (not declarations): its start tags are watched
    uint64_t taken = 0;
    StartTagWatch watch;
};

int WatchedRead(void *context, char *buffer, int len) {
    auto &w = *static_cast<WatchedFile *>(context);
    int n = w.read(w.context, buffer, len);
    if (n <= 0) return n;
    if (w.countTags && !w.watch.Feed(std::string_view(buffer, static_cast<size_t>(n)))) {
        if (w.record->pastAttributes.message.empty()) {
            w.record->pastAttributes = ReadFailure{w.watch.Line(), TooManyAttributes()};
            w.record->pastAttributes.file = w.file;
        }
        return 0;
    }
    w.taken += static_cast<uint64_t>(n);
    uint64_t &taken = w.record->bytesTaken[w.file];
    taken = std::max(taken, w.taken);
    return n;
}

int WatchedClose(void *context) {
    std::unique_ptr<WatchedFile> w(static_cast<WatchedFile *>(context));
    return w->close ? w->close(w->context) : 0;
}

// Puts the watch between the parser and the file of `in`; `content`: the file holds a
// document's content, whose start tags are watched.
xmlParserInputPtr Watched(xmlParserInputPtr in, const std::string &file, LoadRecord &record, bool content) {
    if (!in || !in->buf || !in->buf->readcallback) return in;
    auto w = std::make_unique<WatchedFile>();
    w->read = in->buf->readcallback;
    w->close = in->buf->closecallback;
    w->context = in->buf->context;
    w->file = file;
    w->record = &record;
    w->countTags = content;
    in->buf->readcallback = WatchedRead;
    in->buf->closecallback = WatchedClose;
    in->buf->context = w.release();
    return in;
}

// The text declaration a file begins with ("" = none).
std::string TextDeclarationOf(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(512, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (head.compare(0, 5, "<?xml") != 0) return {};
    size_t end = head.find("?>");
    return end == std::string::npos ? std::string() : head.substr(0, end + 2);
}

// Loads the file a parser is being made for; during a SAX read, the document's DTD from any
// local file and any other external entity from the folder of the file declaring it or below;
// nothing else, and never from the network.
xmlParserInputPtr FolderRuleLoader(const char *url, const char *id, xmlParserCtxtPtr ctxt) {
    if (!url) return nullptr;
    if (gOpeningMain) {
        gOpeningMain = false;
        xmlParserInputPtr in = gDefaultLoader(url, id, ctxt);
        return gRead ? Watched(in, LocalFileOf(url), *gRead->record, true) : in;
    }
    if (!gRead) return nullptr;  // a reader of the host's own format loads nothing else
    std::string resolvedDtd;
    if (gRead->dtdNext && UriSchemeOf(url) == "file")
        resolvedDtd = ResolveSystemId(url, FileUriOf(gRead->mainFolder + "/-").c_str());
    std::string file = LocalFileOf(resolvedDtd.empty() ? url : resolvedDtd.c_str());
    bool dtd = gRead->dtdNext;
    gRead->dtdNext = false;
    bool allowed = dtd && !file.empty();
    const EntityOrigin *general = nullptr, *parameter = nullptr;
    if (!dtd) {
        auto it = gRead->origins.find(file.empty() ? std::string(url) : file);
        if (it != gRead->origins.end())
            for (const EntityOrigin &o : it->second) {
                allowed = allowed || Within(file, o.folder);
                if (!o.parameter && !general) general = &o;
                if (o.parameter && !parameter) parameter = &o;
            }
    }
    LoadRecord &record = *gRead->record;
    if (dtd && !allowed && record.missingDtd.empty()) record.missingDtd = "\"" + std::string(url) + "\", which is not a local file,";
    if (!allowed) {
        if (parameter && record.refusedParameter.empty())
            record.refusedParameter = file.empty() ? "the parameter entity \"" + parameter->name + "\" names \"" + url +
                                                         "\", which is not a local file"
                                                   : "the parameter entity \"" + parameter->name + "\" names the file \"" +
                                                         WindowsPath(file) + "\", which lies outside the folder of the file that declares it";
        if (general && record.refusedEntity.empty())
            record.refusedEntity = file.empty() ? "the entity \"" + general->name + "\" names \"" + url +
                                                      "\", which is not a local file"
                                                : "the entity \"" + general->name + "\" names the file \"" + WindowsPath(file) +
                                                      "\", which lies outside the folder of the file that declares it";
        return nullptr;
    }
    // Only files of data: a device, a pipe or a kernel file named as a DTD or an entity may never
    // end.
    std::error_code ec;
    bool regular = IsDataFile(file);
    bool other = !regular && fs::exists(file, ec);
    if (regular) gRead->held.push_back(std::make_unique<safesave::ReadLock>(file));
    xmlParserInputPtr in = regular ? gDefaultLoader(FileUriOf(file).c_str(), id, ctxt) : nullptr;
    if (!in) {
        const char *why = other ? "is not a regular file" : "cannot be read";
        if (general && record.refusedEntity.empty())
            record.refusedEntity = "the file \"" + WindowsPath(file) + "\" of the entity \"" + general->name + "\" " + why;
        if (parameter && record.refusedParameter.empty())
            record.refusedParameter = "the file \"" + WindowsPath(file) + "\" of the parameter entity \"" + parameter->name + "\" " + why;
        if (dtd && record.missingDtd.empty()) record.missingDtd = "\"" + WindowsPath(file) + (other ? "\", which is not a regular file," : "\"");
        return nullptr;
    }
    // A file counts once however often it is read: an entity referenced again is expansion, which
    // the reader bounds, not more of the files.
    if (auto [decl, added] = record.textDecls.emplace(file, std::string()); added) {
        decl->second = TextDeclarationOf(file);
        if (dtd) record.declarationFiles.push_back({std::string(), file});
        else if (parameter) record.declarationFiles.push_back({"%" + parameter->name, file});
        uintmax_t size = fs::file_size(file, ec);
        if (!ec) record.bytesRead += size;
    }
    return Watched(in, file, record, !dtd && general);
}

// Keeps where each external entity is declared, for the folder rule.
void OnEntityDecl(void *ctx, const xmlChar *name, int type, const xmlChar *publicId, const xmlChar *systemId,
                  xmlChar *content) {
    xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (!gRead || !systemId || !ctxt || !ctxt->input || !ctxt->input->filename) return;
    std::string uri = ResolveSystemId(reinterpret_cast<const char *>(systemId), ctxt->input->filename);
    std::string file = uri.empty() ? std::string() : LocalFileOf(uri.c_str());
    // libxml2 loads the entity from the URI it keeps: the one resolved here, against the
    // declaring file's folder (a relative "file:" URI too).
    bool parameter = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
    if (!uri.empty() && !file.empty() && ctxt->myDoc) {
        xmlEntityPtr ent = parameter ? xmlGetParameterEntity(ctxt->myDoc, name) : xmlGetDocEntity(ctxt->myDoc, name);
        if (ent && ent->SystemID && xmlStrEqual(ent->SystemID, systemId)) {
            if (ent->URI) xmlFree(const_cast<xmlChar *>(ent->URI));
            ent->URI = xmlStrdup(reinterpret_cast<const xmlChar *>(FileUriOf(file).c_str()));
        }
    }
    std::string declaring = LocalFileOf(ctxt->input->filename);
    if (declaring.empty()) return;
    if (file.empty()) file = reinterpret_cast<const char *>(systemId);  // not a local file: never loaded
    // One the document itself declares with a relative path (a relative "file:" URI too), or one
    // declared so in the file of such a one: a Save As elsewhere takes its file along, to the
    // same place below the new folder.
    std::string id = reinterpret_cast<const char *>(systemId);
    std::string scheme = UriSchemeOf(id);
    bool relative = (scheme.empty() && id[0] != '/') ||
                    (scheme == "file" && id.size() > 5 && id[5] != '/');
    auto &taken = gRead->record->subsetParameters;
    bool declaredByDocument =
        ctxt->inputNr == 1 || std::any_of(taken.begin(), taken.end(), [&](const auto &p) { return p.file == declaring; });
    if (type == XML_EXTERNAL_PARAMETER_ENTITY && ctxt->inSubset == 1 && relative && declaredByDocument &&
        Within(file, gRead->mainFolder))
        taken.push_back(LoadRecord::SubsetParameter{reinterpret_cast<const char *>(name),
                                                    file.substr(gRead->mainFolder.size() + 1), file});
    gRead->origins[file].push_back(
        EntityOrigin{reinterpret_cast<const char *>(name), parameter, fs::path(declaring).parent_path().string()});
}

// The document's DTD is the one external file that may lie anywhere on the machine.
void OnExternalSubset(void *ctx, const xmlChar *name, const xmlChar *externalId, const xmlChar *systemId) {
    if (gRead) gRead->dtdNext = true;
    xmlSAX2ExternalSubset(ctx, name, externalId, systemId);
    // Still next: no load was asked for, as no URI could be made of the identifier.
    if (gRead && gRead->dtdNext && systemId && *systemId && gRead->record->missingDtd.empty())
        gRead->record->missingDtd = "\"" + std::string(reinterpret_cast<const char *>(systemId)) +
                                    "\", which the host cannot resolve (" +
                                    UnresolvableWhy(reinterpret_cast<const char *>(systemId)) + "),";
    if (gRead) gRead->dtdNext = false;
}

void Silent(void *, const char *, ...) {}

// libxml2's loader and its message handler are the process's: the host's rule and its silence are
// put in place only while one of its reads runs, and what was there before is put back when the
// read ends, so that every other user of libxml2 in the process reads files as it always did.
// (This libxml2 reads parameter and external entities through the process's loader only: it has
// no loader of a parser's own.)
struct Installed {
    int depth = 0;
    xmlGenericErrorFunc errorFunc = nullptr;
    void *errorContext = nullptr;
};
Installed gInstalled;

void InstallRule() {
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        xmlInitParser();
    }
    if (gInstalled.depth++ > 0) return;
    gDefaultLoader = xmlGetExternalEntityLoader();
    gInstalled.errorFunc = xmlGenericError;
    gInstalled.errorContext = xmlGenericErrorContext;
    xmlSetExternalEntityLoader(FolderRuleLoader);
    // Messages libxml2 prints outside a parser context go nowhere; ours are reported to the user.
    xmlSetGenericErrorFunc(nullptr, Silent);
}

void RemoveRule() {
    if (gInstalled.depth == 0 || --gInstalled.depth > 0) return;
    xmlSetExternalEntityLoader(gDefaultLoader);
    xmlSetGenericErrorFunc(gInstalled.errorContext, gInstalled.errorFunc);
}

// libxml2's message as the user sees it: one line, and the parser's limits in our own words.
std::string UserText(const char *message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    if (s.find("Excessive depth") != std::string::npos) return "the elements are nested more than 256 deep";
    if (s.find("XML_PARSE_HUGE") != std::string::npos) return "the file exceeds the size limits of the reader";
    return s;
}

}  // namespace

std::string PastReadLimit(const std::string &what) { return what + ": the host could not open the file again"; }

void ErrorLog::Record(const xmlError *error) {
    if (!error) return;
    if ((error->code == XML_WAR_UNDECLARED_ENTITY || error->code == XML_ERR_UNDECLARED_ENTITY) && error->str1 &&
        undeclaredEntity.empty())
        undeclaredEntity = error->str1;
    if (error->level < XML_ERR_ERROR) return;
    ReadFailure &slot = error->level == XML_ERR_FATAL ? firstFatal : firstError;
    if (!slot.message.empty()) return;
    slot.line = error->line;
    slot.message = UserText(error->message);
    // An error in another file (the DTD, an entity's file) names that file.
    if (error->file && LocalFileOf(error->file) != LocalFileOf(mainFile.c_str())) slot.file = LocalFileOf(error->file);
}

ReadFailure ErrorLog::Failure(int line) const {
    ReadFailure f = firstFatal.message.empty() ? firstError : firstFatal;
    if (f.message.empty()) f.message = "the file is not well-formed XML";
    if (f.line == 0) f.line = line;
    return f;
}

std::string UriSchemeOf(std::string_view name) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), followed by ":"
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.empty() || !alpha(name[0])) return {};
    size_t at = 1;
    while (at < name.size() && (alpha(name[at]) || (name[at] >= '0' && name[at] <= '9') || name[at] == '+' ||
                                name[at] == '-' || name[at] == '.'))
        ++at;
    if (at < 2 || at >= name.size() || name[at] != ':') return {};
    std::string scheme(name.substr(0, at));
    for (char &c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

std::string LocalFileOf(const char *uriOrPath) {
    if (!uriOrPath || !*uriOrPath) return {};
    std::string path;
    std::string scheme = UriSchemeOf(uriOrPath);
    if (scheme == "file") {
        xmlURIPtr uri = xmlParseURI(uriOrPath);
        if (!uri) return {};
        if (uri->path && (!uri->server || !*uri->server || std::strcmp(uri->server, "localhost") == 0)) path = uri->path;
        xmlFreeURI(uri);
        if (path.empty()) return {};
    } else if (!scheme.empty()) {
        return {};  // the network, a name (urn:), or any other scheme
    } else {
        path = uriOrPath;
    }
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? std::string() : p.string();
}

std::string FileUriOf(const std::string &nativePath) {
    xmlChar *escaped = xmlURIEscapeStr(reinterpret_cast<const xmlChar *>(nativePath.c_str()),
                                       reinterpret_cast<const xmlChar *>("/-_.~"));
    if (!escaped) return nativePath;
    std::string uri = "file://" + std::string(reinterpret_cast<const char *>(escaped));
    xmlFree(escaped);
    return uri;
}

std::string UnresolvableWhy(const std::string &systemId) {
    for (size_t i = 0; i < systemId.size(); ++i)
        if (systemId[i] == '%' && (i + 2 >= systemId.size() || !std::isxdigit(static_cast<unsigned char>(systemId[i + 1])) ||
                                   !std::isxdigit(static_cast<unsigned char>(systemId[i + 2]))))
            return "a \"%\" in it is not followed by two hexadecimal digits";
    return "it is not a valid URI reference";
}

std::string ResolveSystemId(const char *systemId, const char *baseUri) {
    if (!systemId || !*systemId) return {};
    std::string base = baseUri ? baseUri : "";
    if (!base.empty() && UriSchemeOf(base).empty()) base = FileUriOf(LocalFileOf(base.c_str()));
    if (UriSchemeOf(systemId) == "file") {
        // "file:name" without a leading slash names a file relative to the declaring one.
        xmlURIPtr uri = xmlParseURI(systemId);
        std::string path = uri && uri->path && !uri->server ? uri->path : "";
        if (uri) xmlFreeURI(uri);
        if (!path.empty() && path[0] != '/') {
            std::string folder = fs::path(LocalFileOf(base.c_str())).parent_path().string();
            return folder.empty() ? std::string() : FileUriOf(LocalFileOf((folder + "/" + path).c_str()));
        }
        return systemId;
    }
    xmlChar *uri = xmlBuildURI(reinterpret_cast<const xmlChar *>(systemId), reinterpret_cast<const xmlChar *>(base.c_str()));
    if (!uri) {
        // An identifier holding characters a URI may not (a space, a letter beyond ASCII): escaped.
        xmlChar *escaped = xmlURIEscapeStr(reinterpret_cast<const xmlChar *>(systemId),
                                           reinterpret_cast<const xmlChar *>("/-_.~!$&'()*+,;=:@%?#"));
        if (escaped) uri = xmlBuildURI(escaped, reinterpret_cast<const xmlChar *>(base.c_str()));
        if (escaped) xmlFree(escaped);
    }
    if (!uri) return {};
    std::string resolved = reinterpret_cast<const char *>(uri);
    xmlFree(uri);
    return resolved;
}

xmlParserCtxtPtr NewSafeSaxParser(const std::string &nativePath, LoadRecord &record) {
    InstallRule();
    static ReadState state;
    state = ReadState{};
    state.record = &record;
    gRead = &state;
    gOpeningMain = true;
    state.mainFolder = fs::path(LocalFileOf(nativePath.c_str())).parent_path().string();
    // Through its file: URI: libxml2 resolves relative identifiers against the name it was given.
    xmlParserCtxtPtr ctxt = xmlCreateURLParserCtxt(FileUriOf(LocalFileOf(nativePath.c_str())).c_str(),
                                                   XML_PARSE_NONET | XML_PARSE_DTDLOAD | XML_PARSE_NOENT);
    gOpeningMain = false;
    if (!ctxt) {
        EndSafeSaxRead();
        return nullptr;
    }
    std::error_code ec;
    uintmax_t size = fs::file_size(nativePath, ec);
    if (!ec) record.bytesRead += size;
    ctxt->sax->entityDecl = OnEntityDecl;
    ctxt->sax->externalSubset = OnExternalSubset;
    return ctxt;
}

void EndSafeSaxRead() {
    if (gRead) gRead->held.clear();
    gRead = nullptr;
    RemoveRule();
}

SafeReader::SafeReader(const std::string &nativePath) {
    InstallRule();
    reader_ = xmlReaderForFile(nativePath.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA);
    if (!reader_) {
        failed_ = true;
        failure_.message = "the file could not be read";
        return;
    }
    xmlTextReaderSetStructuredErrorHandler(reader_, OnError, this);
}

SafeReader::~SafeReader() {
    if (reader_) xmlFreeTextReader(reader_);
    RemoveRule();
}

void SafeReader::OnError(void *self, xmlErrorPtr error) { static_cast<SafeReader *>(self)->log_.Record(error); }

bool SafeReader::Next() {
    if (failed_) return false;
    int ret = xmlTextReaderRead(reader_);
    if (ret == 1) return true;
    if (ret < 0) {
        failed_ = true;
        failure_ = log_.Failure(xmlTextReaderGetParserLineNumber(reader_));
    }
    return false;
}

void SafeReader::Fail(const std::string &message) {
    if (failed_) return;
    failed_ = true;
    failure_.line = Line();
    failure_.message = message;
}

int SafeReader::Line() const { return reader_ ? xmlTextReaderGetParserLineNumber(reader_) : 0; }

xmlTextWriterPtr NewStringWriter(std::string &sink) {
    auto append = [](void *context, const char *buffer, int len) -> int {
        static_cast<std::string *>(context)->append(buffer, static_cast<size_t>(len));
        return len;
    };
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(append, nullptr, &sink, nullptr);
    if (!out) return nullptr;
    xmlTextWriterPtr w = xmlNewTextWriter(out);  // owns `out` from here on
    if (!w) xmlOutputBufferClose(out);
    return w;
}

std::string ReaderAttribute(xmlTextReaderPtr reader, const char *name) {
    xmlChar *v = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar *>(name));
    if (!v) return {};
    std::string s(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

}  // namespace host::docfile
