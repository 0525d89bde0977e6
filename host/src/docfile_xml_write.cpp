// Plain XML files written straight from a document: identifiers and the DOCTYPE for the folder
// saved to, text and markup as XML carries them, and the tree handed over in pieces.
#include "docfile_xml.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>

#include <libxml/uri.h>

#include "docfile_dtd.h"
#include "docfile_encoding.h"
#include "docfile_model.h"
#include "docfile_tag_watch.h"
#include "docfile_xml_internal.h"
#include "fdk.h"
#include "model.h"
#include "paths.h"

namespace host::docfile {

namespace {

// The DOCTYPE as read; saved into a folder where its relative system identifier no longer
// names the DTD, the identifier becomes the DTD's path relative to that folder (escaped where a
// URI needs it), or its absolute path where none leads there. Any other identifier (an absolute
// path, a URI: "urn:example:r.dtd", "file:///r.dtd") stays as written.
// An identifier for `file` from `folder`: its relative path, its characters escaped where a URI
// needs it; the absolute path where the two share no folder but the root.
std::string RelativeId(const std::string &file, const std::string &folder) {
    std::error_code ec;
    std::filesystem::path from = std::filesystem::weakly_canonical(folder, ec);
    std::string rel = ec ? std::string() : std::filesystem::path(file).lexically_relative(from).generic_string();
    // A path that climbs to the root shares no folder with the file: the absolute path says more.
    size_t ups = 0, depth = 0;
    for (const auto &part : std::filesystem::path(rel)) ups += part == "..";
    for (const auto &part : from.relative_path()) depth += !part.empty();
    if (rel.empty() || rel.compare(0, 1, "/") == 0 || ups >= depth) rel = file;
    xmlChar *escaped = xmlURIEscapeStr(reinterpret_cast<const xmlChar *>(rel.c_str()),
                                       reinterpret_cast<const xmlChar *>("/-_.~!$&'()*+,;=:@"));
    if (!escaped) return file;
    std::string id = C(escaped);
    xmlFree(escaped);
    return id;
}

// Where the system identifier of the general entity `name` lies in the internal subset of a
// DOCTYPE as written: the bytes between its quotes (npos when the subset does not declare it).
// Comments, instructions and quoted text are passed over; the first declaration holds.
std::pair<size_t, size_t> EntitySystemLiteral(const std::string &doctype, const std::string &name) {
    const size_t none = std::string::npos;
    size_t at = 0;
    auto skipQuoted = [&] {
        size_t close = doctype.find(doctype[at], at + 1);
        at = close == none ? doctype.size() : close + 1;
    };
    while (at < doctype.size() && doctype[at] != '[') {
        if (doctype[at] == '"' || doctype[at] == '\'') skipQuoted();
        else ++at;
    }
    auto blank = [&](size_t i) { return i < doctype.size() && IsXmlBlank(std::string_view(&doctype[i], 1)); };
    auto skipBlanks = [&] {
        while (blank(at)) ++at;
    };
    auto literal = [&](std::pair<size_t, size_t> &range) {
        skipBlanks();
        if (at >= doctype.size() || (doctype[at] != '"' && doctype[at] != '\'')) return false;
        size_t close = doctype.find(doctype[at], at + 1);
        if (close == none) return false;
        range = {at + 1, close - at - 1};
        at = close + 1;
        return true;
    };
    while (at < doctype.size()) {
        if (doctype.compare(at, 4, "<!--") == 0) {
            size_t end = doctype.find("-->", at + 4);
            at = end == none ? doctype.size() : end + 3;
        } else if (doctype.compare(at, 2, "<?") == 0) {
            size_t end = doctype.find("?>", at + 2);
            at = end == none ? doctype.size() : end + 2;
        } else if (doctype.compare(at, 8, "<!ENTITY") == 0 && blank(at + 8)) {
            at += 8;
            skipBlanks();
            if (at < doctype.size() && doctype[at] == '%') continue;  // a parameter entity
            size_t start = at;
            while (at < doctype.size() && !blank(at) && doctype[at] != '>') ++at;
            const bool named = doctype.compare(start, at - start, name) == 0 && at - start == name.size();
            skipBlanks();
            std::pair<size_t, size_t> range, publicId;
            if (doctype.compare(at, 6, "SYSTEM") == 0) {
                at += 6;
                if (literal(range) && named) return range;
            } else if (doctype.compare(at, 6, "PUBLIC") == 0) {
                at += 6;
                if (literal(publicId) && literal(range) && named) return range;
            } else if (named) {
                return {none, 0};  // an internal entity of that name comes first
            }
        } else if (doctype[at] == '"' || doctype[at] == '\'') {
            skipQuoted();
        } else {
            ++at;
        }
    }
    return {none, 0};
}

// An external entity named by an absolute path whose file a copy saved into `targetFolder` could
// not read (it lies outside that folder's tree) goes along with the copy: its content is written
// into that folder under its file's name, and the DOCTYPE names it so. The entity's file and the
// DOCTYPE of `xml` are changed accordingly. An entity declared elsewhere than in the DOCTYPE as
// written keeps its file.
void TakeAbsoluteEntitiesAlong(XmlSourceImage &xml, const std::string &targetFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string folder = fs::weakly_canonical(targetFolder, ec).string();
    if (ec) return;
    std::vector<std::pair<std::pair<size_t, size_t>, std::string>> edits;  // literal -> new identifier
    for (EntityFileImage &e : xml.entities) {
        if (e.internal || !fs::path(e.file).is_absolute()) continue;
        const std::string file = fs::weakly_canonical(e.file, ec).string();
        if (ec || Within(file, folder)) continue;
        const auto range = EntitySystemLiteral(xml.doctype, e.name);
        if (range.first == std::string::npos) continue;
        const std::string name = fs::path(e.file).filename().string();
        std::string id = RelativeId((fs::path(folder) / name).string(), folder);
        const char quote = xml.doctype[range.first - 1];
        for (size_t q = id.find(quote); q != std::string::npos; q = id.find(quote, q)) id.replace(q, 1, quote == '"' ? "%22" : "%27");
        edits.push_back({range, id});
        e.file = name;
    }
    std::sort(edits.begin(), edits.end(), [](const auto &a, const auto &b) { return a.first.first > b.first.first; });
    for (const auto &[range, id] : edits) xml.doctype.replace(range.first, range.second, id);
}

std::string DoctypeFor(const XmlSourceImage &xml, const std::string &systemId, const std::string &targetFolder) {
    namespace fs = std::filesystem;
    if (systemId.empty() || xml.dtdFile.empty() || !UriSchemeOf(systemId).empty() || fs::path(systemId).is_absolute())
        return xml.doctype;
    std::error_code ec;
    fs::path there = fs::weakly_canonical(fs::path(targetFolder) / systemId, ec);
    if (!ec && there.string() == xml.dtdFile) return xml.doctype;
    size_t subset = xml.doctype.find('[');
    for (char q : {'"', '\''}) {
        std::string quoted = q + systemId + q;
        size_t at = xml.doctype.find(quoted);
        if (at != std::string::npos && at < subset)
            return xml.doctype.substr(0, at) + q + RelativeId(xml.dtdFile, targetFolder) + q +
                   xml.doctype.substr(at + quoted.size());
    }
    return xml.doctype;
}

// Which bytes of host text need a look when written: markup characters, control characters and
// the bytes of multi-byte characters; text ([0]) takes tabs and line ends as they are, an
// attribute value ([1]) does not.
struct EscapeTable {
    bool special[2][256] = {};
    EscapeTable() {
        for (bool *table : {special[0], special[1]}) {
            for (int c = 0; c < 0x20; ++c) table[c] = true;
            for (int c = 0x80; c < 0x100; ++c) table[c] = true;
            for (unsigned char c : {'<', '>', '&', '"'}) table[c] = true;
        }
        special[0][static_cast<unsigned char>('\t')] = special[0][static_cast<unsigned char>('\n')] = false;
    }
};
const EscapeTable kEscape;

// Appends host text as XML text, or as an attribute value (`value`): host tabs become tabs;
// other control characters and the non-characters U+FFFE and U+FFFF, which XML cannot carry,
// are left out; ill-formed UTF-8 becomes U+FFFD; markup characters and carriage returns become
// references, and in a value so do tabs and line ends (a reader would make spaces of them).
void AppendXmlText(std::string &out, std::string_view s, bool value) {
    const bool *special = kEscape.special[value ? 1 : 0];
    size_t run = 0, i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (!special[c]) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            uint32_t cp;
            size_t len = Utf8SequenceAt(s, i, cp);
            if (len && cp != 0xFFFE && cp != 0xFFFF) {
                i += len;
                continue;
            }
            out.append(s.data() + run, i - run);
            if (!len) out += "\xEF\xBF\xBD";
            i += len ? len : 1;
            run = i;
            continue;
        }
        out.append(s.data() + run, i - run);
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;  // values only
            case '\t':  // values only
            case kHostTab: out += value ? "&#9;" : "\t"; break;
            default: break;  // a control character XML cannot carry
        }
        run = ++i;
    }
    out.append(s.data() + run, i - run);
}

// One file being written: the document's or an external entity's. The document's goes to its
// reader in pieces of about kPiece bytes as they fill (`sink`); an entity's stays whole.
struct XmlOut {
    static constexpr size_t kPiece = size_t(1) << 20;
    std::string bytes;
    bool ok = true;
    std::string problem;  // why it is not ok ("" = not known)
    XmlPieces *sink = nullptr;
    EncodingWriter *encoder = nullptr;  // the file's encoding, for what goes to `sink`
    // Where the writer added white space of its own (line ends, indentation) since `start`, noted
    // for a file whose content is compared without it (`noteAdded`; never the document's own).
    bool noteAdded = false;
    std::vector<std::pair<size_t, size_t>> added;
    void NoteAdded(size_t start) {
        if (noteAdded && bytes.size() > start) added.emplace_back(start, bytes.size());
    }
    // The bytes without the white space the writer added.
    std::string WithoutAdded() const {
        std::string content;
        size_t from = 0;
        for (const auto &[start, end] : added) {
            content.append(bytes, from, start - from);
            from = end;
        }
        content.append(bytes, from, std::string::npos);
        return content;
    }

    // Ends the file as no file: what is made cannot be read back, for the reason `why`.
    void Refuse(std::string why) {
        if (ok) problem = std::move(why);
        ok = false;
    }

    // Hands the bytes made so far over once they fill a piece (or all of them, `last`).
    void HandOver(bool last = false) {
        if (!sink || (!last && bytes.size() < kPiece)) return;
        if (encoder) {
            std::string encoded;
            encoder->Write(bytes, encoded, last);
            bytes = std::move(encoded);
        }
        if (!bytes.empty()) sink->Add(std::move(bytes));
        bytes = std::string();
        if (!last) bytes.reserve(kPiece + kPiece / 8);
    }
};

// Whether `s` is text XML carries as it is: well-formed UTF-8 with no control character but tab
// and line ends, and neither U+FFFE nor U+FFFF.
bool CarriedAsIs(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++i;
            continue;
        }
        uint32_t cp;
        size_t len = Utf8SequenceAt(s, i, cp);
        if (!len || cp == 0xFFFE || cp == 0xFFFF) return false;
        i += len;
    }
    return true;
}

// A comment or an instruction, refused where XML could not read it back: a comment may not hold
// "--" nor end in "-"; an instruction needs an XML name, and not "xml" (in any case: that name
// belongs to the XML declaration), and its data may not hold "?>".
void AppendMisc(XmlOut &out, const MiscImage &m) {
    auto refuse = [&](const std::string &why) { out.Refuse("the XML made from the document is not well-formed: " + why); };
    if (m.text.size() + m.target.size() > kReadMaxMarkup)
        return out.Refuse(PastReadLimit(std::string(m.comment ? "a comment" : "a processing instruction") +
                                        " is larger than " + std::to_string(kReadMaxMarkup) + " bytes"));
    if (!CarriedAsIs(m.text)) return refuse(std::string(m.comment ? "a comment" : "a processing instruction") +
                                            " holds a character XML cannot carry");
    if (m.comment) {
        if (m.text.find("--") != std::string::npos || (!m.text.empty() && m.text.back() == '-'))
            return refuse("a comment holds \"--\" or ends in \"-\"");
        out.bytes += "<!--";
        out.bytes += m.text;
        out.bytes += "-->";
        return;
    }
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    bool reserved = m.target.size() == 3 && lower(m.target[0]) == 'x' && lower(m.target[1]) == 'm' && lower(m.target[2]) == 'l';
    if (reserved || !IsXmlName(m.target))
        return refuse("a processing instruction cannot be named \"" + m.target + "\"");
    if (m.text.find("?>") != std::string::npos) return refuse("a processing instruction holds \"?>\"");
    out.bytes += "<?";
    out.bytes += m.target;
    if (!m.text.empty()) {
        out.bytes += ' ';
        out.bytes += m.text;
    }
    out.bytes += "?>";
}

// The catalog as the internal subset of a generated DOCTYPE.
void AppendCatalog(std::string &out, const DocImage &image, const std::string &rootName,
                   const std::vector<std::vector<std::string>> &children, const std::vector<char> &holdsText) {
    out += "<!DOCTYPE " + rootName;
    if (!image.defs.empty()) out += " [";
    for (size_t d = 0; d < image.defs.size(); ++d) {
        const ElementDefImage &def = image.defs[d];
        out += "\n<!ELEMENT " + def.name + " " + ContentModelFor(def, children[d], holdsText[d]) + ">";
        std::string attlist = AttlistFor(def);
        if (!attlist.empty()) out += "\n<!ATTLIST " + def.name + " " + attlist + ">";
    }
    out += image.defs.empty() ? ">" : "]>";
}

// The definitions of a document by id, in a table indexed by the id's counter.
class DefTable {
  public:
    explicit DefTable(const std::unordered_map<F_ObjHandleT, int32_t> &byId) {
        if (byId.empty()) return;
        uint32_t low = UINT32_MAX, high = 0;
        for (const auto &entry : byId) {
            low = std::min(low, CounterOf(entry.first));
            high = std::max(high, CounterOf(entry.first));
        }
        low_ = low;
        index_.assign(high - low + 1, -1);
        for (const auto &[id, index] : byId) index_[CounterOf(id) - low] = index;
    }
    // The index of definition `def` in the image, -1 when it is none of the document's.
    int32_t operator[](F_ObjHandleT def) const {
        uint32_t k = CounterOf(def) - low_;
        return KindOf(def) == FO_ElementDef && k < index_.size() ? index_[k] : -1;
    }

  private:
    uint32_t low_ = 0;
    std::vector<int32_t> index_;
};

// Writes the main flow's tree of a document straight from the object model: document order,
// with an explicit stack of open elements (no recursion on depth). The content of an external
// entity goes to the entity's own file, with the reference in its place; each entity's file is
// written once (from its first reference), and an entity used in several places must have one
// content in all of them: else the writing fails, naming it (its file can keep only one). The
// content of a reference to an internal entity holding markup is made apart: the reference is
// written where that content is what it was when the document was read, else the content as it
// is now (the entity's other references stay references).
// Line ends and indentation are added only inside element-only content: never inside mixed
// content (an element that holds text, and everything in it) nor under xml:space="preserve".
class TreeWriter {
  public:
    TreeWriter(F_ObjHandleT doc, const DocImage &image, const DefTable &defs, const std::unordered_map<F_ObjHandleT, int32_t> &referenceOf,
               const std::unordered_map<F_ObjHandleT, EntityText> &entityText, const std::vector<char> &indentable,
               const std::string &targetFolder, const std::vector<std::string> *internalAsRead, XmlOut &out)
        : image_(image), xml_(image.xml), defs_(defs), referenceOf_(referenceOf), entityText_(entityText),
          indentable_(indentable), internalAsRead_(internalAsRead), internalNow_(image.xml.references.size()),
          attributesAsWritten_(AttributesAsWritten(doc)),
          targetFolder_(targetFolder), out_(out), entityWritten_(image.xml.entities.size(), 0),
          referenceHoldsText_(image.xml.references.size(), 0), usesOf_(image.xml.entities.size(), 0),
          firstContent_(image.xml.entities.size()), defSpace_(image.defs.size(), -1), spaceAtom_(Atom("xml:space")) {
        // References whose content holds text at its top: its file's bytes are that content
        // alone, so no line ends are added around it.
        for (const auto &[node, ref] : referenceOf_) {
            const Element *e = Elem(node);
            if (ref >= 0 && static_cast<size_t>(ref) < xml_.references.size() && e && !e->def) referenceHoldsText_[ref] = 1;
        }
        for (const auto &[node, text] : entityText_)
            for (const EntityTextSpan &span : text.spans)
                if (span.reference >= 0 && static_cast<size_t>(span.reference) < xml_.references.size())
                    referenceHoldsText_[span.reference] = 1;
        for (int32_t entity : xml_.references)
            if (entity >= 0 && static_cast<size_t>(entity) < usesOf_.size()) ++usesOf_[entity];
        for (size_t d = 0; d < image.defs.size(); ++d)
            for (const AttrDefImage &a : image.defs[d].attributes)
                if (a.name == "xml:space" && !a.defaults.empty()) defSpace_[d] = a.defaults[0] == "preserve" ? 1 : 0;
    }

    // Writes the tree of `root`; false when a file could not be written.
    bool Write(F_ObjHandleT root, std::vector<SideFile> &sideFiles) {
        sideFiles_ = &sideFiles;
        WalkTree(root, [&](F_ObjHandleT id, const Element &e, size_t depth) { return Node(id, e, depth, sideFiles); });
        while (!stack_.empty() && out_.ok) {
            Close();
            while (!frames_.empty() && stack_.size() < frames_.back().depth) FinishFrame(sideFiles);
        }
        while (!frames_.empty()) FinishFrame(sideFiles);
        for (const auto &w : entityOuts_) filesOk_ = filesOk_ && w->ok;
        return out_.ok && filesOk_;
    }

    // Why the tree could not be written ("" = not known).
    std::string Problem() const {
        if (!out_.problem.empty()) return out_.problem;
        for (const auto &w : entityOuts_)
            if (!w->problem.empty()) return w->problem;
        return {};
    }

    // What each reference to an internal entity holding markup held, as written (by reference
    // number).
    std::vector<std::string> TakeInternalContent() { return std::move(internalNow_); }

    // The names of the entities the tree references.
    std::vector<std::string> Referenced() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < entityWritten_.size(); ++i)
            if (entityWritten_[i]) names.push_back(xml_.entities[i].name);
        return names;
    }

  private:
    // An element whose end tag is still to come.
    struct Open {
        int32_t def;
        XmlOut *w;    // the file its start tag is in
        size_t base;  // the depth its file's indentation starts from
        bool hadChildren;
        bool startOpen;  // its start tag still lacks its '>'
        bool indents;    // its content gets line ends and indentation
        bool preserve;   // xml:space="preserve" holds for its content
    };
    // An entity's content being written: an external one's to its own file, an internal one's
    // apart, until it is known whether the reference stands for it (`internal`, `parent` the
    // file the reference is in).
    struct Frame {
        int32_t reference;
        size_t depth;
        XmlOut *w;
        bool first;
        std::string entity, target;  // the target is "" for a later reference of an entity
        // The entity's content holds text at its top, or stands in content that is not indented:
        // written exactly, nothing added.
        bool text;
        bool internal = false;
        XmlOut *parent = nullptr;
    };

    XmlOut &Current() { return frames_.empty() ? out_ : *frames_.back().w; }
    size_t Base() const { return frames_.empty() ? 0 : frames_.back().depth; }
    // Ends the start tag of the innermost open element of `w` before anything is written into it.
    std::string &Content(XmlOut &w) {
        if (!stack_.empty() && stack_.back().w == &w && stack_.back().startOpen) {
            w.bytes += '>';
            stack_.back().startOpen = false;
        }
        return w.bytes;
    }
    void Indent(XmlOut &w, size_t depth) {
        size_t start = Content(w).size();
        w.bytes.append("\n").append(depth * 2, ' ');
        w.NoteAdded(start);
    }
    void LineEnd(XmlOut &w) {
        size_t start = w.bytes.size();
        w.bytes += '\n';
        w.NoteAdded(start);
    }

    void Close() {
        // The references whose content lies in this element end before it does.
        while (!frames_.empty() && frames_.back().depth >= stack_.size()) FinishFrame(*sideFiles_);
        Open &top = stack_.back();
        if (top.hadChildren && top.indents) Indent(*top.w, stack_.size() - 1 - top.base);
        std::string &b = top.w->bytes;
        if (top.startOpen) {
            b += "/>";
        } else {
            b += "</";
            b += image_.defs[top.def].name;
            b += '>';
        }
        stack_.pop_back();
    }

    void FinishFrame(std::vector<SideFile> &sideFiles) {
        Frame f = std::move(frames_.back());
        frames_.pop_back();
        if (f.internal) {
            // Noting the content as read keeps every reference.
            const auto ref = static_cast<size_t>(f.reference);
            const bool asRead = !internalAsRead_ || (ref < internalAsRead_->size() && (*internalAsRead_)[ref] == f.w->bytes);
            Content(*f.parent) += asRead ? "&" + f.entity + ";" : f.w->bytes;
            internalNow_[ref] = std::move(f.w->bytes);
            return;
        }
        if (!f.text) LineEnd(*f.w);
        if (f.w->noteAdded) {
            // An entity used in several places: each later use must hold what the first holds.
            int32_t entity = xml_.references[f.reference];
            std::string content = f.w->WithoutAdded();
            if (!f.target.empty()) {
                firstContent_[entity] = std::move(content);
            } else if (content != firstContent_[entity]) {
                const EntityFileImage &e = xml_.entities[entity];
                f.w->Refuse("the entity \"" + e.name + "\" is used in " + std::to_string(usesOf_[entity]) +
                            " places whose contents now differ, and its file \"" +
                            (std::filesystem::path(e.file).is_absolute() ? WindowsPath(e.file) : e.file) +
                            "\" can hold only one");
                filesOk_ = false;
            }
        }
        if (f.target.empty()) return;
        if (!f.w->ok) filesOk_ = false;
        // The file in the encoding its text declaration names.
        const EntityFileImage &e = xml_.entities[xml_.references[f.reference]];
        std::string encoding = DeclaredEncoding(e.textDecl);
        sideFiles.push_back(SideFile{f.entity, f.target,
                                     IsUtf8Name(encoding) ? std::move(f.w->bytes) : InEncoding(f.w->bytes, encoding)});
    }

    int32_t ReferenceOf(F_ObjHandleT id) const {
        auto r = referenceOf_.find(id);
        return r == referenceOf_.end() || r->second < 0 || static_cast<size_t>(r->second) >= xml_.references.size()
                   ? -1
                   : r->second;
    }

    // One node in document order at `depth` (its number of ancestors); false ends the walk.
    bool Node(F_ObjHandleT id, const Element &e, size_t depth, std::vector<SideFile> &sideFiles) {
        if (!out_.ok || !filesOk_) return false;
        out_.HandOver();
        int32_t def = -1;
        if (e.def && !e.misc) {
            def = defs_[e.def];
            if (def < 0) return false;  // a definition that is gone: the tree ends here
        }
        while (stack_.size() > depth) Close();
        int32_t ref = referenceOf_.empty() ? -1 : ReferenceOf(id);
        // A text node holding text of entities: its first bytes decide whether the reference open
        // before it goes on.
        std::vector<EntityTextSpan> spans, internal;
        if (!e.def && !entityText_.empty())
            if (auto t = entityText_.find(id); t != entityText_.end()) {
                spans = SpansNow(t->second.read, t->second.spans, e.text.view());
                internal = SpansNow(t->second.read, t->second.internal, e.text.view());
                auto unknown = [&](const EntityTextSpan &s) {
                    return s.reference < 0 || static_cast<size_t>(s.reference) >= xml_.references.size();
                };
                std::erase_if(spans, unknown);
                std::erase_if(internal, unknown);
                ref = !spans.empty() && spans[0].start == 0 ? spans[0].reference : -1;
            }
        const bool parentIndents = !stack_.empty() && stack_.back().indents;
        if (!EnterReference(stack_.empty() ? -1 : ref, parentIndents, sideFiles)) return false;
        if (!stack_.empty()) stack_.back().hadChildren = true;
        XmlOut &w = Current();
        bool contextIndents = parentIndents;  // whether this node stands in content that is indented
        const bool atFrameTop = !frames_.empty() && frames_.back().depth == stack_.size();
        if (atFrameTop) {
            // A highest node of an entity's file: one per line, unless the file is written exactly.
            if (!frames_.back().first && !frames_.back().text) {
                Content(w);
                LineEnd(w);
            }
            frames_.back().first = false;
            contextIndents = !frames_.back().text;
        } else if (stack_.empty()) {
            for (const MiscImage &m : xml_.beforeRoot) {
                AppendMisc(w, m);
                w.bytes += '\n';
            }
            contextIndents = true;
        } else if (parentIndents) {
            Indent(w, stack_.size() - Base());
        }
        if (e.misc) {  // a comment or an instruction, in its place
            std::string stored(e.text.view());
            std::replace(stored.begin(), stored.end(), kHostTab, '\t');  // tabs were read as host tabs
            Content(w);
            if (e.misc == kMiscComment) {
                AppendMisc(w, MiscImage{true, {}, std::move(stored)});
            } else {
                size_t space = stored.find(' ');
                AppendMisc(w, MiscImage{false, stored.substr(0, space),
                                        space == std::string::npos ? std::string() : stored.substr(space + 1)});
            }
            return true;
        }
        if (def < 0 && (!spans.empty() || !internal.empty())) {
            WriteEntityText(e.text.view(), spans, internal, sideFiles);
            return true;
        }
        if (def < 0) {  // text
            size_t start = Content(w).size();
            AppendXmlText(w.bytes, e.text, false);
            // White space alone at the top of an entity's content is kept or left out by where the
            // reference stands (in text or between elements): it does not tell uses apart.
            if (atFrameTop && IsXmlBlank(e.text.view())) w.NoteAdded(start);
            return true;
        }
        if (stack_.size() > kReadMaxDepth) {
            w.Refuse(PastReadLimit("the elements are nested more than " + std::to_string(kReadMaxDepth) + " deep"));
            return false;
        }
        std::string &b = Content(w);
        const size_t tagStart = b.size();
        b += '<';
        b += image_.defs[def].name;
        int space = defSpace_[def];  // xml:space: -1 not said here, 0 default, 1 preserve
        // Values as the file wrote them, by attribute name (the last of a name).
        std::unordered_map<std::string_view, const AttrAsWritten *> asWritten;
        if (attributesAsWritten_ && !attributesAsWritten_->empty())
            if (auto it = attributesAsWritten_->find(id); it != attributesAsWritten_->end())
                for (const AttrAsWritten &v : it->second) asWritten[v.name] = &v;
        size_t count = 0;
        for (const Attr &a : e.attrs) {
            if (a.values.empty()) continue;
            if (a.name == spaceAtom_) space = a.values[0] == "preserve" ? 1 : 0;
            ++count;
            b += ' ';
            b += AtomName(a.name);
            // A value holding the values read is written as the file wrote it, its references
            // kept.
            const AttrAsWritten *written = nullptr;
            if (!asWritten.empty())
                if (auto v = asWritten.find(AtomName(a.name)); v != asWritten.end() && a.values == v->second->values)
                    written = v->second;
            if (written) {
                ((b += '=') += written->quote).append(written->text) += written->quote;
                continue;
            }
            b += "=\"";
            for (size_t k = 0; k < a.values.size(); ++k) {
                if (k) b += ' ';
                AppendXmlText(b, a.values[k], true);
            }
            b += '"';
        }
        if (count > kReadMaxAttributes) {
            w.Refuse(PastReadLimit("the <" + image_.defs[def].name + "> element: " + TooManyAttributes()));
            return false;
        }
        if (b.size() - tagStart > kReadMaxMarkup) {
            w.Refuse(PastReadLimit("the attributes of a <" + image_.defs[def].name + "> element take more than " +
                                   std::to_string(kReadMaxMarkup) + " bytes"));
            return false;
        }
        bool preserve = space >= 0 ? space == 1 : !stack_.empty() && stack_.back().preserve;
        stack_.push_back(Open{def, &w, Base(), false, true, contextIndents && indentable_[def] && !preserve, preserve});
        return true;
    }

    // A text node holding text of external entities: each span in its reference's file, the text
    // around them where the node stands. A reference whose span ends the node stays open for the
    // nodes that follow it in the entity.
    // An internal entity's reference stays one where its text is as the entity has it.
    void WriteEntityText(std::string_view text, const std::vector<EntityTextSpan> &spans,
                         const std::vector<EntityTextSpan> &internal, std::vector<SideFile> &sideFiles) {
        const size_t depth = stack_.size();
        auto endFrames = [&] {
            while (!frames_.empty() && frames_.back().depth == depth) FinishFrame(sideFiles);
        };
        size_t at = 0, nextInternal = 0;
        auto write = [&](size_t end) {
            std::string &out = Content(Current());
            for (; nextInternal < internal.size() && internal[nextInternal].end <= end; ++nextInternal) {
                const EntityTextSpan &s = internal[nextInternal];
                if (s.start < at || s.end > text.size()) continue;
                const EntityFileImage &entity = xml_.entities[xml_.references[s.reference]];
                if (!entity.internal || text.substr(s.start, s.end - s.start) != entity.value) continue;
                AppendXmlText(out, text.substr(at, s.start - at), false);
                out += "&" + entity.name + ";";
                at = s.end;
            }
            if (end > at) AppendXmlText(out, text.substr(at, end - at), false);
            at = std::max(at, end);
        };
        for (const EntityTextSpan &s : spans) {
            size_t start = std::clamp(s.start, at, text.size()), end = std::clamp(s.end, start, text.size());
            if (start > at) {
                endFrames();
                write(start);
            }
            if (!EnterReference(s.reference, false, sideFiles)) return;
            // White space alone is kept or left out by where the reference stands: it does not
            // tell an entity's uses apart.
            XmlOut &w = Current();
            size_t written = w.bytes.size();
            write(end);
            if (IsXmlBlank(text.substr(start, end - start))) w.NoteAdded(written);
        }
        if (at < text.size()) {
            endFrames();
            write(text.size());
        }
    }

    // Makes the references open at the current depth those that `ref` stands in, the outermost
    // first (none for -1): the others end, the missing ones begin. False when a file failed.
    bool EnterReference(int32_t ref, bool parentIndents, std::vector<SideFile> &sideFiles) {
        const size_t depth = stack_.size();
        std::vector<int32_t> chain;
        for (int32_t r = ref; r >= 0;) {
            chain.push_back(r);
            const auto at = static_cast<size_t>(r);
            const int32_t within = at < xml_.referenceWithin.size() ? xml_.referenceWithin[at] : -1;
            r = within < r ? within : -1;  // an enclosing reference began before
        }
        std::reverse(chain.begin(), chain.end());
        size_t first = frames_.size();
        while (first > 0 && frames_[first - 1].depth == depth) --first;
        size_t kept = 0;
        while (first + kept < frames_.size() && kept < chain.size() && frames_[first + kept].reference == chain[kept]) ++kept;
        while (frames_.size() > first + kept) FinishFrame(sideFiles);
        if (!filesOk_) return false;
        for (size_t k = kept; k < chain.size(); ++k) {
            if (frames_.size() == first) {
                BeginReference(chain[k], parentIndents);
                continue;
            }
            // A reference at the top of another's content: one of its highest nodes.
            Frame &outer = frames_.back();
            if (!outer.first && !outer.text) {
                Content(*outer.w);
                LineEnd(*outer.w);
            }
            outer.first = false;
            BeginReference(chain[k], false);
        }
        return true;
    }

    void BeginReference(int32_t ref, bool parentIndents) {
        int32_t entity = xml_.references[ref];
        if (entity < 0 || static_cast<size_t>(entity) >= xml_.entities.size()) return;
        const EntityFileImage &e = xml_.entities[entity];
        XmlOut &parent = Current();
        if (parentIndents) Indent(parent, stack_.size() - Base());
        if (e.internal) {  // written exactly, the reference or the content once it has ended
            Content(parent);
            auto w = std::make_unique<XmlOut>();
            Frame f{ref, stack_.size(), w.get(), true, e.name, {}, true, true, &parent};
            entityOuts_.push_back(std::move(w));
            frames_.push_back(std::move(f));
            return;
        }
        Content(parent) += "&" + e.name + ";";
        auto w = std::make_unique<XmlOut>();
        w->noteAdded = usesOf_[entity] > 1;
        Frame f{ref, stack_.size(), w.get(), true, e.name, {}, referenceHoldsText_[ref] != 0 || !parentIndents};
        if (!entityWritten_[entity]) {  // a later reference's content is written nowhere
            entityWritten_[entity] = 1;
            std::filesystem::path target = std::filesystem::path(e.file).is_absolute()
                                               ? std::filesystem::path(e.file)
                                               : std::filesystem::path(targetFolder_) / e.file;
            f.target = target.string();
            // Two entities whose files would be one (files taken along under their names).
            if (auto [other, added] = targets_.emplace(f.target, e.name); !added)
                w->Refuse("the entities \"" + other->second + "\" and \"" + e.name + "\" would both be written to \"" +
                          WindowsPath(f.target) + "\"");
        }
        w->bytes += e.textDecl;
        if (!e.textDecl.empty() && !f.text) LineEnd(*w);
        entityOuts_.push_back(std::move(w));
        frames_.push_back(std::move(f));
    }

    const DocImage &image_;
    const XmlSourceImage &xml_;
    const DefTable &defs_;
    const std::unordered_map<F_ObjHandleT, int32_t> &referenceOf_;
    const std::unordered_map<F_ObjHandleT, EntityText> &entityText_;
    const std::vector<char> &indentable_;
    // What each reference to an internal entity holding markup held when the document was read,
    // by reference number (nullptr: that is being noted); what each holds now.
    const std::vector<std::string> *internalAsRead_;
    std::vector<std::string> internalNow_;
    std::vector<SideFile> *sideFiles_ = nullptr;
    std::unordered_map<std::string, std::string> targets_;  // the entity each file is written for
    // Attribute values with references, as the file wrote them, by element.
    const std::unordered_map<F_ObjHandleT, std::vector<AttrAsWritten>> *attributesAsWritten_;
    const std::string &targetFolder_;
    XmlOut &out_;
    std::vector<Open> stack_;
    std::vector<Frame> frames_;
    std::vector<std::unique_ptr<XmlOut>> entityOuts_;
    std::vector<char> entityWritten_, referenceHoldsText_;
    std::vector<int32_t> usesOf_;             // by entity: how many references it has
    std::vector<std::string> firstContent_;  // by entity used more than once: its first use's content
    std::vector<signed char> defSpace_;       // by definition: its default xml:space (-1 none, 0 default, 1 preserve)
    uint32_t spaceAtom_;
    bool filesOk_ = true;
};

}  // namespace

void XmlPieces::Add(std::string piece) {
    std::lock_guard<std::mutex> lock(mutex_);
    pieces_.push_back(std::move(piece));
    handed_.notify_all();
}

void XmlPieces::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    handed_.notify_all();
}

const std::string *XmlPieces::Wait(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    handed_.wait(lock, [&] { return index < pieces_.size() || finished_; });
    return index < pieces_.size() ? &pieces_[index] : nullptr;
}

std::vector<std::string_view> XmlPieces::Views() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<std::string_view>(pieces_.begin(), pieces_.end());
}

bool WriteXml(F_ObjHandleT doc, const std::string &targetFolder, XmlPieces &pieces, std::vector<SideFile> &sideFiles,
              std::string &error, bool asRead) {
    // The reader learns of the end however the writing ends.
    struct Finisher {
        XmlPieces &pieces;
        ~Finisher() { pieces.Finish(); }
    } finisher{pieces};
    DocImage image;
    std::unordered_map<F_ObjHandleT, int32_t> defIndex, referenceOf;
    std::unordered_map<F_ObjHandleT, EntityText> entityText;
    const Document *d = Doc(doc);
    const Flow *flow = d ? FlowOf(d->mainFlow) : nullptr;
    const Element *rootElement = flow ? Elem(flow->root) : nullptr;
    if (!ExtractXmlFrame(doc, image, defIndex, referenceOf, entityText) || !rootElement || !rootElement->def || rootElement->misc) {
        error = "the document has no structure to write as XML";
        return false;
    }
    const DefTable defs(defIndex);
    TakeAbsoluteEntitiesAlong(image.xml, targetFolder);
    const XmlSourceImage &xml = image.xml;
    const int32_t rootDef = defs[rootElement->def];
    if (rootDef < 0) {
        error = "the document has no structure to write as XML";
        return false;
    }

    // Per definition: the tags its elements hold and whether any holds text; per attribute name
    // whether XML can carry it.
    size_t ndefs = image.defs.size();
    std::vector<std::vector<std::string>> children(ndefs);
    std::vector<std::vector<char>> childSeen(ndefs);
    std::vector<char> holdsText(ndefs, 0);
    std::vector<signed char> nameOk;  // by atom: -1 not seen yet
    std::vector<int32_t> defAt;       // the definition of each open ancestor
    std::string badName;
    WalkTree(flow->root, [&](F_ObjHandleT, const Element &e, size_t depth) {
        defAt.resize(std::min(depth, defAt.size()));
        int32_t pd = defAt.empty() ? -1 : defAt.back();
        if (!e.def || e.misc) {  // text, a comment or an instruction
            if (!e.def && pd >= 0) holdsText[pd] = 1;
            return true;
        }
        int32_t def = defs[e.def];
        if (def < 0) return false;
        if (pd >= 0) {
            if (childSeen[pd].empty()) childSeen[pd].resize(ndefs, 0);
            if (!childSeen[pd][def]) {
                childSeen[pd][def] = 1;
                children[pd].push_back(image.defs[def].name);
            }
        }
        for (const Attr &a : e.attrs) {
            if (a.name >= nameOk.size()) nameOk.resize(a.name + 1, -1);
            if (nameOk[a.name] < 0)
                nameOk[a.name] = IsXmlName(AtomName(a.name)) && AtomName(a.name).size() <= kReadMaxName ? 1 : 0;
            if (!nameOk[a.name] && badName.empty()) badName = AtomName(a.name);
        }
        defAt.push_back(def);
        return true;
    });
    // Names XML cannot carry, or the reader would not take, make the save fail before any file is
    // touched.
    for (const ElementDefImage &def : image.defs) {
        if (!IsXmlName(def.name)) {
            error = "the element name \"" + def.name + "\" is not an XML name";
            return false;
        }
        if (def.name.size() > kReadMaxName) {
            error = PastReadLimit("an element name is longer than " + std::to_string(kReadMaxName) + " bytes");
            return false;
        }
        for (const AttrDefImage &a : def.attributes)
            if (!IsXmlName(a.name)) {
                error = "the attribute name \"" + a.name + "\" is not an XML name";
                return false;
            }
    }
    if (!badName.empty()) {
        error = "the attribute name \"" + badName + "\" is not an XML name";
        return false;
    }

    // Element-only content can be indented: a reopen drops that white space again.
    std::vector<char> indentable(ndefs, 0);
    for (size_t i = 0; i < ndefs; ++i) {
        const ElementDefImage &def = image.defs[i];
        indentable[i] = !holdsText[i] && def.paragraphFormat.empty() && def.contentModel.find("#PCDATA") == std::string::npos;
    }

    // The file in its encoding, with its declaration as written.
    EncodingWriter encoder(xml.encoding);
    if (!encoder.Ok()) {
        error = "the encoding \"" + xml.encoding + "\" the file declares cannot be written on this machine";
        return false;
    }
    XmlOut out;
    out.sink = &pieces;
    out.encoder = &encoder;
    out.bytes.reserve(XmlOut::kPiece + XmlOut::kPiece / 8);
    out.bytes += xml.declaration.empty() ? "<?xml version=\"1.0\" encoding=\"" + (xml.encoding.empty() ? std::string("UTF-8") : xml.encoding) + "\"?>"
                                         : xml.declaration;
    out.bytes += '\n';
    for (const MiscImage &m : xml.beforeDoctype) {
        AppendMisc(out, m);
        out.bytes += '\n';
    }
    // The DOCTYPE as the file had it; a file read without one gets none; else the catalog.
    if (!xml.doctype.empty()) {
        out.bytes += DoctypeFor(xml, image.doctype.systemId, targetFolder) + "\n";
    } else if (!xml.fromXml || !image.doctype.rootName.empty()) {
        AppendCatalog(out.bytes, image, image.defs[rootDef].name, children, holdsText);
        out.bytes += '\n';
    }
    // What comes before the root element is checked by a reader at the end, with a reference to
    // each entity the tree uses: the tree itself is well-formed as it is written.
    std::string prolog = out.bytes;
    // References to internal entities holding markup stay references where their content is as
    // it was read (an open notes that content).
    std::vector<std::string> *internalAsRead = InternalContentAsRead(doc);
    const std::vector<std::string> none;
    TreeWriter writer(doc, image, defs, referenceOf, entityText, indentable, targetFolder,
                      asRead ? nullptr : internalAsRead ? internalAsRead : &none, out);
    bool ok = writer.Write(flow->root, sideFiles);
    for (const MiscImage &m : xml.afterRoot) {
        out.bytes += '\n';
        AppendMisc(out, m);
    }
    out.bytes += '\n';
    std::string checkError;
    if (ok && out.ok) {
        prolog += "<" + image.defs[rootDef].name + ">";
        for (const std::string &entity : writer.Referenced()) prolog += "&" + entity + ";";
        prolog += "</" + image.defs[rootDef].name + ">\n";
        if (!CheckWellFormed(InEncoding(prolog, xml.encoding), checkError))
            out.Refuse("the XML made from the document is not well-formed (" + checkError + ")");
    }
    // A parameter entity the internal subset declares with a relative path (and one its file so
    // declares) goes along into another folder, to the same place below it, so that the saved file
    // reads the same declarations.
    std::error_code folderError;
    const std::string folder = std::filesystem::weakly_canonical(targetFolder, folderError).string();
    for (const auto &[name, relative, file] : xml.subsetParameters) {
        if (folderError) break;
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path target = fs::weakly_canonical(fs::path(targetFolder) / relative, ec);
        if (ec || target.string() == file || !Within(target.string(), folder)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        sideFiles.push_back(SideFile{"%" + name, target.string(),
                                     std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
    }
    if (!ok || !out.ok) {
        error = writer.Problem();
        if (error.empty()) error = out.problem.empty() ? "the document could not be written" : out.problem;
        sideFiles.clear();
        return false;
    }
    out.HandOver(true);
    if (asRead && internalAsRead) *internalAsRead = writer.TakeInternalContent();
    return true;
}

}  // namespace host::docfile
