// The document file calls: open and save parameter lists, F_ApiOpen, F_ApiSave, F_ApiSimpleSave.
#include "docfile_api.h"
#include "book_model.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <future>
#include <iterator>
#include <system_error>
#include <vector>

#include "docfile_image.h"
#include "docfile_model.h"
#include "docfile_native.h"
#include "docfile_text.h"
#include "docfile_xml.h"
#include "file_kind.h"
#include "model.h"
#include "paths.h"
#include "records.h"
#include "safe_save.h"
#include "transcript.h"

namespace fs = std::filesystem;

namespace host {
namespace {

// Every open parameter number a caller may set, with the host's defaults.
const IntT kOpenParams[][2] = {
    {2, 0},  {3, 0},  {FS_MakeVisible, 1}, {7, 0},  {14, 0}, {15, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}, {22, 0},
    {23, 0}, {24, 0}, {25, 0}, {28, 0}, {29, 0}, {30, 0}, {35, 0}, {36, 0}, {40, 0}, {41, 0}, {42, 0}, {43, 0},
};

// Every save parameter number: the numbers with ints, and the two texts.
const IntT kSaveIntParams[][2] = {{FS_FileType, FV_SaveFmtBinary}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 1}, {12, 0},
                                  {17, 0}, {19, 0}, {21, 0}};
const IntT kSaveStringParams[] = {FS_SaveFilterHint, FS_SaveMarkupArgument};

F_PropValT IntParam(IntT number, IntT value) {
    F_PropValT p{};
    p.propIdent = number;
    p.propVal.valType = FT_Integer;
    p.propVal.ival = value;
    return p;
}

F_PropValT StringParam(IntT number, const std::string &value) {
    F_PropValT p{};
    p.propIdent = number;
    p.propVal.valType = FT_String;
    p.propVal.sval = NewString(value);
    return p;
}

F_PropValsT NewPropVals(const std::vector<F_PropValT> &entries) {
    F_PropValsT out;
    out.len = static_cast<UIntT>(entries.size());
    out.val = static_cast<F_PropValT *>(F_Alloc(static_cast<UIntT>(entries.size() * sizeof(F_PropValT)), NO_DSE));
    for (size_t i = 0; i < entries.size(); ++i) out.val[i] = entries[i];
    return out;
}

// The integer value of a parameter, or `fallback` when the list does not hold it.
IntT ParamInt(const F_PropValsT *params, IntT number, IntT fallback) {
    IntT i = F_ApiGetPropIndex(params, number);
    return i < 0 ? fallback : params->val[i].propVal.ival;
}

// The list handed back through an open's or save's returned-parameters argument: one int entry
// numbered 0, the status (0 = done, else the error code). The host keeps it; the caller frees its
// contents with F_ApiDeallocatePropVals.
void ReturnStatus(F_PropValsT **returned, IntT status) {
    if (!returned) return;
    static F_PropValsT holder{0, nullptr};
    F_ApiDeallocatePropVals(&holder);
    holder = NewPropVals({IntParam(0, status)});
    *returned = &holder;
}

std::string Lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FileNameOf(const std::string &windowsPath) {
    size_t cut = windowsPath.find_last_of("\\/:");
    return cut == std::string::npos ? windowsPath : windowsPath.substr(cut + 1);
}

// What a Windows-form path is compared by with a document's path (case ignored, as the host's
// file system does): "" when its drive is not known.
std::string PathKey(const std::string &windowsPath) {
    std::string native = FullNativePath(windowsPath);
    return native.empty() ? "" : Lower(WindowsPath(native));
}

enum class FileKind { Native, Xml, Other };

// What a file holds: the native format when its first element is <qvdocument>, plain XML when it
// starts with markup or ends in ".xml", anything else refused.
FileKind KindOfFile(const std::string &nativePath, const std::string &windowsPath) {
    std::ifstream in(nativePath, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    size_t at = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    bool markup = false;
    while (at < head.size()) {
        while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at]))) ++at;
        if (at >= head.size() || head[at] != '<') break;
        markup = true;
        const char *close = head.compare(at, 2, "<?") == 0 ? "?>" : head.compare(at, 4, "<!--") == 0 ? "-->" : nullptr;
        if (!close) {
            static const std::string kRoot = "<qvdocument";
            if (head.compare(at, kRoot.size(), kRoot) == 0 && at + kRoot.size() < head.size() &&
                std::string_view(" \t\r\n/>").find(head[at + kRoot.size()]) != std::string_view::npos)
                return FileKind::Native;
            break;
        }
        size_t end = head.find(close, at);
        if (end == std::string::npos) break;
        at = end + std::strlen(close);
    }
    if (markup) return FileKind::Xml;
    std::string name = Lower(windowsPath);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".xml") == 0) return FileKind::Xml;
    return FileKind::Other;
}

F_ObjHandleT RefuseOpen(const std::string &windowsPath, IntT code, const std::string &why) {
    UserMessage("Cannot open \"" + windowsPath + "\": " + why + ".");
    Fail(code);
    return 0;
}

std::string &SaveFailure() {
    static std::string why;
    return why;
}

// The folder a file lies in, made absolute and normal (for a folder tree comparison); with
// `fileItself` the file's own path so made.
std::string FolderTreeOf(const std::string &nativePath, bool fileItself = false) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(nativePath, ec), ec);
    return fileItself ? p.string() : p.parent_path().string();
}

// Whether a file holds `bytes` already, white space at the end apart (an entity's file need not
// end as the writer ends it).
bool SameContent(const std::string &nativePath, const std::string &bytes) {
    std::ifstream in(nativePath, std::ios::binary);
    if (!in) return false;
    std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto trimmed = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    return trimmed(now) == trimmed(bytes);
}

// Why a save to `nativePath` is refused: it is the file of the document's entity `entity` (its
// DTD's where `entity` is "").
std::string EntityFileTaken(const std::string &nativePath, const std::string &entity) {
    return "\"" + WindowsPath(nativePath) + "\" is the file of " +
           (entity.empty() ? std::string("the DTD") : "the entity \"" + entity + "\"") +
           " of the document: it is not replaced by the document";
}

// A digest of the content an entity's file is written with, to tell whether it changed.
uint64_t Digest(std::string_view bytes) { return std::hash<std::string_view>()(bytes); }

// Notes each entity's file and content as `sideFiles` give them: the content its file holds.
void NoteEntityFiles(std::unordered_map<std::string, docfile::EntityFileState> &states,
                     const std::vector<docfile::SideFile> &sideFiles) {
    for (const docfile::SideFile &f : sideFiles)
        states[f.entity] = docfile::EntityFileState{FolderTreeOf(f.target, true), Digest(f.bytes)};
}

// Notes, for each external entity of a document just read, its file and the content the writer
// makes of it as read: a save rewrites only an entity whose content differs from that; and what
// each reference to an internal entity holding markup holds, so that a save keeps the reference
// while that is unchanged.
void NoteEntityFiles(F_ObjHandleT doc, const std::string &nativePath) {
    docfile::XmlPieces pieces;
    std::vector<docfile::SideFile> sideFiles;
    std::string error;
    auto *states = docfile::EntityStates(doc);
    if (states && docfile::WriteXml(doc, fs::path(nativePath).parent_path().string(), pieces, sideFiles, error, true))
        NoteEntityFiles(*states, sideFiles);
}

// The folders a save makes for its files. Unless the save is kept, they go again when this goes
// (the deepest first, each only while it is empty), so a refused save leaves no folder behind.
class MadeFolders {
  public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders &) = delete;
    MadeFolders &operator=(const MadeFolders &) = delete;
    ~MadeFolders() {
        if (kept_) return;
        std::error_code ec;
        for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) fs::remove(*folder, ec);
    }
    // Makes `folder` and every folder above it that is missing, noting those it made.
    void Make(const fs::path &folder) {
        std::vector<fs::path> missing;
        std::error_code ec;
        for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, ec)); at = at.parent_path()) {
            missing.push_back(at);
            if (at == at.parent_path()) break;
        }
        for (auto at = missing.rbegin(); at != missing.rend() && fs::create_directory(*at, ec); ++at) made_.push_back(*at);
    }
    // The save is done: the folders stay.
    void Keep() { kept_ = true; }

  private:
    std::vector<fs::path> made_;
    bool kept_ = false;
};

}  // namespace

int SaveFormatForPath(const std::string &path) {
    std::string p = Lower(path);
    auto ends = [&](const char *e) {
        size_t n = std::char_traits<char>::length(e);
        return p.size() >= n && p.compare(p.size() - n, n, e) == 0;
    };
    if (ends(".xml")) return FV_SaveFmtXml;
    if (ends(".sgml")) return FV_SaveFmtSGML;
    if (ends(".mif")) return FV_SaveFmtMIF;
    if (ends(".txt")) return FV_SaveFmtText;
    if (ends(".pdf")) return FV_SaveFmtPdf;
    return FV_SaveFmtBinary;
}

int SaveFormatOfDocument(F_ObjHandleT doc) {
    const Document *d = Doc(doc);
    if (!d) return FV_SaveFmtBinary;  // a book has a format of its own
    return d->fileFormat >= 0 ? d->fileFormat : SaveFormatForPath(d->path);
}

F_ObjHandleT OpenDocumentOfFile(const std::string &windowsPath, bool shownOnly) {
    std::string wanted = PathKey(windowsPath);
    if (wanted.empty()) return 0;
    for (F_ObjHandleT id : TheSession().openDocs)
        if (const Document *d = Doc(id); d && Lower(d->path) == wanted && (!shownOnly || d->visible)) return id;
    return 0;
}

F_ObjHandleT OpenDocumentFile(const std::string &windowsPath, bool visible, bool secondCopy) {
    std::string native = FullNativePath(windowsPath);
    if (native.empty()) return RefuseOpen(windowsPath, FE_FileNotFound, "the drive is not known");
    return OpenDocumentAt(native, visible, secondCopy);
}

F_ObjHandleT OpenDocumentAt(const std::string &nativePath, bool visible, bool secondCopy) {
    std::error_code ec;
    fs::path full = fs::absolute(nativePath, ec);
    const std::string native = ec ? nativePath : full.string();
    std::string shown = WindowsPath(native);
    if (!fs::exists(native, ec)) return RefuseOpen(shown, FE_FileNotFound, "the file does not exist");
    if (fs::is_directory(native, ec)) return RefuseOpen(shown, FE_BadFileType, "it is a folder");
    // Only a file of data is read: a pipe, a device or a kernel file (/proc/kmsg) may never end (a
    // link counts as what it leads to).
    if (!IsDataFile(native)) return RefuseOpen(shown, FE_BadFileType, "it is not a regular file");
    // No save of another process copies into the file while it is read (safe_save.h).
    safesave::ReadLock reading(native);
    if (!reading.Failure().empty())
        return RefuseOpen(shown, FE_FileRead, "an unfinished save of the file could not be finished: " + reading.Failure());
    {
        std::ifstream probe(native, std::ios::binary);
        if (!probe) return RefuseOpen(shown, FE_FileRead, "the file cannot be read");
    }
    if (F_ObjHandleT open = secondCopy ? 0 : OpenDocumentOfFile(shown)) {
        // The file is open already: its document comes forward instead of a second copy.
        if (visible) F_ApiSetInt(0, open, FP_IsInFront, 1);
        return open;
    }
    if (IsBookFile(native)) {  // books are read by the book code
        F_ObjHandleT book = OpenBookFile(native, shown, visible);
        return book ? book : RefuseOpen(shown, FE_BadFileType, "it is not a book file");
    }
    docfile::DocImage image;
    docfile::ReadFailure failure;
    bool ok = false;
    const FileKind kind = KindOfFile(native, shown);
    switch (kind) {
        case FileKind::Native: ok = docfile::ReadNative(native, image, failure); break;
        case FileKind::Xml: ok = docfile::ReadXml(native, image, failure); break;
        case FileKind::Other: return RefuseOpen(shown, FE_BadFileType, "it is not a document file");
    }
    if (!ok) {
        std::string why = failure.line > 0 ? "line " + std::to_string(failure.line) + ": " + failure.message : failure.message;
        if (!failure.file.empty()) why = "in \"" + WindowsPath(failure.file) + "\", " + why;
        return RefuseOpen(shown, FE_BadFileType, why);
    }
    // A template (a file marked as one) opens as an untitled copy labelled with its file name, so
    // no save can overwrite it; the copy itself is an ordinary document.
    const bool hasEntities = !image.xml.entities.empty();
    bool isTemplate = std::erase_if(image.otherSettings, [](const auto &setting) {
                          return setting.first == "template" && setting.second == "1";
                      }) > 0;
    F_ObjHandleT doc = docfile::BuildDocument(image, isTemplate ? std::string() : shown, visible);
    if (!doc) {
        IntT code = FA_errno ? FA_errno : FE_NoMoreIds;
        return RefuseOpen(shown, code,
                          code == FE_NoMoreIds ? "the session has no room left for its objects; close other documents first"
                                               : "its content could not be built");
    }
    Doc(doc)->fileFormat = kind == FileKind::Xml ? FV_SaveFmtXml : FV_SaveFmtBinary;
    if (isTemplate) Doc(doc)->label = Doc(doc)->untitledLabel = FileNameOf(shown);
    if (hasEntities) NoteEntityFiles(doc, native);
    // The files of its DTD and parameter entities are the document's too: no Save As replaces
    // them. A save of a parameter entity's file along with a copy notes the copy's file.
    if (auto *states = docfile::EntityStates(doc))
        for (const auto &[name, file] : image.xml.declarationFiles)
            states->try_emplace(name, docfile::EntityFileState{FolderTreeOf(file, true), 0});
    for (const std::string &notice : image.notices) UserMessage("\"" + shown + "\": " + notice + ".");
    return doc;
}

const std::string &LastSaveFailure() { return SaveFailure(); }

F_ObjHandleT RefuseSave(IntT code, const std::string &why) {
    SaveFailure() = why;
    Fail(code);
    return 0;
}

F_ObjHandleT SaveDocumentFile(F_ObjHandleT doc, const std::string &windowsPath, int format) {
    SaveFailure().clear();
    if (KindOf(doc) == FO_Book) return SaveBookFile(doc, windowsPath);  // books: the book format
    Document *d = Doc(doc);
    if (!d) return RefuseSave(FE_BadDocId, "there is no such document");
    if (format != FV_SaveFmtBinary && format != FV_SaveFmtXml && format != FV_SaveFmtText)
        return RefuseSave(FE_Unsupported, "the host cannot write that format");
    std::string target = windowsPath.empty() ? d->path : windowsPath;
    if (target.empty()) return RefuseSave(FE_BadParameter, "the document is untitled; use Save As to give it a file");
    std::string native = FullNativePath(target);
    if (native.empty()) return RefuseSave(FE_BadParameter, "the drive is not known");
    std::string reason;
    if (!safesave::MayReplace(native, reason)) return RefuseSave(FE_FileWrite, reason);
    // The file of one of the document's own external entities is never replaced by the document.
    auto *states = docfile::EntityStates(doc);
    if (states) {
        std::string file = FolderTreeOf(native, true);
        for (const auto &[entity, state] : *states)
            if (state.file == file) return RefuseSave(FE_FileWrite, EntityFileTaken(native, entity));
    }
    // The content is made in memory first: no file is replaced when it cannot be. XML is written
    // straight from the document in pieces, as it is made, and checked as it is made (docfile::
    // WriteXml); a thread of its own writes the main file's temporary copy meanwhile, and
    // entities' files wait for it, as does the commit. The other formats are written from the
    // document's image.
    std::string bytes, error, writeReason;
    MadeFolders made;  // first: the files written into them go before they do
    docfile::XmlPieces pieces;
    safesave::Transaction mainFile;  // the main file's temporary copy
    // After `pieces` and `mainFile`: a thread still running is waited for before those go.
    std::future<bool> writing;
    bool ok = false;
    std::vector<docfile::SideFile> sideFiles;
    std::string folder = FolderTreeOf(native);
    if (format == FV_SaveFmtXml) {
        auto runWrite = [&pieces, &mainFile, &native, &writeReason] {
            size_t index = 0;
            return mainFile.Add(
                native,
                [&] {
                    const std::string *piece = pieces.Wait(index++);
                    return piece ? std::string_view(*piece) : std::string_view();
                },
                writeReason);
        };
        // Without a thread to be had, it runs when its answer is asked for.
        auto start = [](auto run, bool now) {
            try {
                if (now) return std::async(std::launch::async, run);
            } catch (const std::system_error &) {
            }
            return std::async(std::launch::deferred, run);
        };
        // A folder that is not there yet may be made for an entity's file: the main file's copy
        // then waits for that.
        std::error_code ec;
        writing = start(runWrite, fs::is_directory(fs::path(native).parent_path(), ec));
        ok = docfile::WriteXml(doc, fs::path(native).parent_path().string(), pieces, sideFiles, error);
    } else {
        docfile::DocImage image;
        docfile::ExtractDocument(doc, image);
        if (format == FV_SaveFmtText) {
            bytes = docfile::PlainText(image);
            ok = true;
        } else {
            ok = docfile::WriteNative(image, bytes, error);
        }
    }
    if (!ok) return RefuseSave(FE_BadOperation, error);

    // An entity's file is written only where the document owns it (in its folder tree), only
    // when its content changed (one the user did not edit is left as it is, whatever its file's
    // mode), and never over a file that is not the entity's own; a change that cannot be written
    // fails the save before any file is replaced.
    std::vector<const docfile::SideFile *> toWrite;
    for (const docfile::SideFile &f : sideFiles)
        if (FolderTreeOf(f.target, true) == FolderTreeOf(native, true))
            return RefuseSave(FE_FileWrite, EntityFileTaken(native, f.entity));
    for (const docfile::SideFile &f : sideFiles) {
        const docfile::EntityFileState *known = nullptr;
        if (states)
            if (auto it = states->find(f.entity); it != states->end()) known = &it->second;
        std::string file = FolderTreeOf(f.target, true);
        bool ownFile = known && known->file == file;
        if (ownFile && known->digest == Digest(f.bytes)) continue;
        if (SameContent(f.target, f.bytes)) continue;
        std::string why;
        std::error_code ec;
        if (!Within(file, folder)) why = "it lies outside the folder of the document";
        else if (!ownFile && fs::exists(fs::symlink_status(f.target, ec)))
            // A file of that name that the user never saved from this document (a Save As into a
            // folder that holds one): it is not replaced unasked.
            return RefuseSave(FE_FileWrite, "the entity \"" + f.entity + "\" would be written to \"" +
                                                WindowsPath(f.target) +
                                                "\", a file that is not the entity's: it is not replaced");
        bool mayWrite = why.empty() && safesave::MayReplace(f.target, why);
        if (!mayWrite)
            return RefuseSave(FE_FileWrite, "the entity \"" + f.entity + "\" holds changes its file \"" +
                                                WindowsPath(f.target) + "\" cannot take: " + why);
        toWrite.push_back(&f);
    }
    // The main file's copy is written before the entities' files (never beside them), unless it
    // waits for its folder.
    bool added = true;
    auto mainWritten = [&] {
        if (!writing.valid()) return;
        added = writing.get();
        reason = writeReason;
    };
    if (writing.valid() && writing.wait_for(std::chrono::seconds(0)) != std::future_status::deferred) mainWritten();
    safesave::Transaction save;
    for (const docfile::SideFile *f : toWrite) {
        made.Make(fs::path(f->target).parent_path());
        if (!save.Add(f->target, f->bytes, reason))
            return RefuseSave(FE_FileWrite, "the file \"" + WindowsPath(f->target) + "\" of the entity \"" + f->entity +
                                                "\": " + reason);
    }
    mainWritten();
    if (format != FV_SaveFmtXml) added = mainFile.Add(native, bytes, reason);
    // The entities' files and the main file take their places together, or none does.
    save.Take(mainFile);
    if (!added || !save.Commit(reason)) return RefuseSave(FE_FileWrite, reason);
    made.Keep();
    if (states) NoteEntityFiles(*states, sideFiles);

    std::string saved = WindowsPath(native);
    if (Lower(saved) != Lower(d->path)) {
        // A label the host gave (the file name, or an untitled copy's first label) follows the
        // new name; one a client set stays.
        if (d->label == FileNameOf(d->path) || (d->path.empty() && d->label == d->untitledLabel))
            d->label = FileNameOf(saved);
        d->path = saved;
        d->untitledLabel.clear();
    }
    d->fileFormat = format;
    d->modified = 0;
    return doc;
}

}  // namespace host

using namespace host;

extern "C" {

F_PropValsT F_ApiGetOpenDefaultParams(void) {
    std::vector<F_PropValT> entries;
    for (const auto &p : kOpenParams) entries.push_back(IntParam(p[0], p[1]));
    return NewPropVals(entries);
}

F_ObjHandleT F_ApiOpen(ConStringT fileName, const F_PropValsT *openParams, F_PropValsT **openReturnParams) {
    if (!fileName || !*fileName) {
        Fail(FE_BadParameter);
        ReturnStatus(openReturnParams, FE_BadParameter);
        return 0;
    }
    bool visible = ParamInt(openParams, FS_MakeVisible, 1) != 0;
    IntT before = FA_errno;
    FA_errno = 0;
    // A client's open of a file that is open already reads it again: a second, independent
    // document with the same path (the user's own open brings the open one forward instead).
    F_ObjHandleT doc = OpenDocumentFile(fileName, visible, true);
    IntT status = doc ? 0 : FA_errno;
    if (doc) FA_errno = before;  // a success leaves the error word as it was
    ReturnStatus(openReturnParams, status);
    return doc;
}

F_PropValsT F_ApiGetSaveDefaultParams(void) {
    std::vector<F_PropValT> entries;
    for (const auto &p : kSaveIntParams) entries.push_back(IntParam(p[0], p[1]));
    for (IntT n : kSaveStringParams) entries.push_back(StringParam(n, ""));
    return NewPropVals(entries);
}

F_ObjHandleT F_ApiSave(F_ObjHandleT docId, ConStringT saveAsName, const F_PropValsT *saveParams,
                       F_PropValsT **saveReturnParams) {
    IntT before = FA_errno;
    FA_errno = 0;
    F_ObjHandleT saved = SaveDocumentFile(docId, saveAsName ? saveAsName : "", ParamInt(saveParams, FS_FileType, FV_SaveFmtBinary));
    IntT status = saved ? 0 : FA_errno;
    if (saved) FA_errno = before;
    ReturnStatus(saveReturnParams, status);
    return saved;
}

F_ObjHandleT F_ApiSimpleSave(F_ObjHandleT docId, ConStringT saveAsName, IntT) {
    std::string path = saveAsName ? saveAsName : "";
    const Document *d = Doc(docId);
    // A save into the document's own file keeps its form; one into another file takes the form
    // the new name's ending asks for.
    const bool ownFile = path.empty() || (d && !d->path.empty() && PathKey(path) == Lower(d->path));
    IntT before = FA_errno;
    FA_errno = 0;
    F_ObjHandleT saved = SaveDocumentFile(docId, path, ownFile ? SaveFormatOfDocument(docId) : SaveFormatForPath(path));
    if (saved) FA_errno = before;
    return saved;
}

}  // extern "C"
