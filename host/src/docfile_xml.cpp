// Plain XML files to and from the document image.
#include "docfile_xml.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <tuple>
#include <unordered_map>

#include <iconv.h>

#include <libxml/SAX2.h>
#include <libxml/uri.h>

#include "docfile_dtd.h"
#include "docfile_encoding.h"
#include "docfile_model.h"
#include "fdk.h"
#include "model.h"
#include "paths.h"

namespace host::docfile {
namespace {

constexpr char kHostTab = '\x08';

const char *C(const xmlChar *s) { return s ? reinterpret_cast<const char *>(s) : ""; }

// An element being read: its node, its definition and, when its last child so far is text, that
// text node (text split by comments, CDATA sections or entity ends is one run between child
// elements), or kBlankRun when that text is white space left out as it was read; whether
// xml:space="preserve" holds for its content; whether white space in it is left out as it is read.
struct OpenElement {
    int32_t node;
    int32_t def;
    int32_t lastText;
    bool preserve;
    bool dropBlanks;
};
constexpr int32_t kBlankRun = -2;

// The attribute values of one attribute as the definition's type wants them.
std::vector<std::string> ValuesFor(const ElementDefImage &def, const std::string &name, std::string_view value) {
    for (const AttrDefImage &a : def.attributes)
        if (a.name == name) {
            if (IsListType(a.type)) return SplitTokens(value);
            break;
        }
    std::vector<std::string> one;
    one.emplace_back(value);
    return one;
}

// Drops whitespace-only text nodes of elements that hold no other text, decides which elements
// begin paragraphs, and turns tabs into host tabs. A definition holds text when it is declared
// mixed or any of its elements holds text directly (`textRead`: by definition, whether one of its
// elements was read holding text that is not all white space); an element begins a paragraph
// when its definition holds text and its parent's does not (inside mixed content it is inline).
// A definition with such an element gets a paragraph format of its own name; its elements that
// stand inline are marked as not beginning one. Dropped text nodes stay in the image, marked
// kDroppedNode, so no node moves.
void FinishImage(DocImage &image, const DtdFacts &facts, const std::vector<char> &textRead) {
    size_t ndefs = image.defs.size();
    std::vector<char> holdsText(ndefs, 0);
    for (size_t d = 0; d < ndefs; ++d)
        holdsText[d] = (d < facts.mixed.size() && facts.mixed[d]) || (d < textRead.size() && textRead[d]);

    // Per element: whether xml:space="preserve" holds for its content (its own attribute, its
    // definition's default, else its parent's), and whether it has element children.
    const size_t nnodes = image.nodes.size();
    image.flows[0].count = static_cast<int32_t>(nnodes);
    std::vector<char> preserve(nnodes, 0), hasElements(nnodes, 0);
    std::vector<signed char> defSpace(ndefs, -1);  // a definition's default xml:space: -1 none, 0 default, 1 preserve
    for (size_t d = 0; d < ndefs; ++d)
        for (const AttrDefImage &a : image.defs[d].attributes)
            if (a.name == "xml:space" && !a.defaults.empty()) defSpace[d] = a.defaults[0] == "preserve" ? 1 : 0;
    for (size_t i = 0; i < nnodes; ++i) {
        const NodeImage &n = image.nodes[i];
        if (n.def < 0) continue;  // text, comments, instructions
        if (n.parent >= 0) hasElements[n.parent] = 1;
        int space = defSpace[n.def];
        for (uint32_t k = 0; k < n.attrCount; ++k)
            if (const AttrImage &a = image.attrs[n.firstAttr + k]; a.name == "xml:space" && !a.values.empty())
                space = a.values[0] == "preserve" ? 1 : 0;
        preserve[i] = space >= 0 ? static_cast<char>(space) : n.parent >= 0 ? preserve[n.parent] : 0;
    }
    // White space alone is data. It is dropped only where it cannot be: where the DTD declares
    // element content, or, for an element the DTD does not make mixed, between element children
    // of an element that holds no other text. xml:space="preserve" keeps it everywhere. A text
    // whose parent's definition holds no text is all white space (else it would hold text).
    auto insignificant = [&](const NodeImage &t) {
        if (t.parent < 0) return true;
        if (preserve[t.parent]) return false;
        int32_t pd = image.nodes[t.parent].def;
        if (holdsText[pd]) return false;
        if (static_cast<size_t>(pd) < facts.elementOnly.size() && facts.elementOnly[pd]) return true;
        return hasElements[t.parent] != 0;
    };

    // Drops what is insignificant, and notes which definitions have an element that begins a
    // paragraph; unused definitions go by their declaration (mixed and not named inside another
    // element's mixed content).
    std::vector<char> used(ndefs, 0), paragraph(ndefs, 0), inlinedText(ndefs, 0);
    for (size_t i = 0; i < nnodes; ++i) {
        NodeImage &n = image.nodes[i];
        if (n.def == kTextNode) {
            if (insignificant(n)) n.def = kDroppedNode;
            continue;
        }
        if (n.def < 0) continue;
        used[n.def] = 1;
        bool inlined = n.parent >= 0 && holdsText[image.nodes[n.parent].def];
        if (holdsText[n.def]) (inlined ? inlinedText : paragraph)[n.def] = 1;
    }
    bool inlinedParagraphs = false;  // a definition begins paragraphs and also stands inline
    for (size_t d = 0; d < ndefs; ++d) {
        if (!used[d] && holdsText[d] && !(d < facts.inlined.size() && facts.inlined[d])) paragraph[d] = 1;
        inlinedParagraphs = inlinedParagraphs || (paragraph[d] && inlinedText[d]);
    }
    if (inlinedParagraphs)
        for (NodeImage &n : image.nodes)
            if (n.def >= 0 && paragraph[n.def] && n.parent >= 0 && holdsText[image.nodes[n.parent].def])
                n.pgfMode = 2;

    image.formats.push_back(FormatImage{FO_PgfFmt, "Body", {}});
    for (size_t d = 0; d < ndefs; ++d) {
        if (!paragraph[d]) continue;
        image.defs[d].paragraphFormat = image.defs[d].name;
        if (image.defs[d].name != "Body") image.formats.push_back(FormatImage{FO_PgfFmt, image.defs[d].name, {}});
    }
    image.text.Replace('\t', kHostTab);
}

}  // namespace

namespace {

// A reference whose content is being read (an external parsed entity, or an internal one holding
// markup): the parser context that reads the entity's file or text, the reference's number, and
// how many elements were open when it began (its highest nodes are children of the element open
// then).
struct EntityFrame {
    void *ctx;
    int32_t reference;
    size_t depth;
};

// Expansion beyond the bytes of the files read is bounded as libxml2's own limits bound it: past
// a million bytes, the document may hold at most five times what was read.
constexpr uint64_t kExpansionAllowance = 1000000;
constexpr uint64_t kExpansionFactor = 5;

// Everything a read keeps between libxml2's callbacks.
struct XmlRead {
    explicit XmlRead(DocImage &into) : image(into) {}
    DocImage &image;
    xmlParserCtxtPtr ctxt = nullptr;  // the document's own parser (entities are read by parsers of their own)
    std::string folder;     // the document's folder
    std::vector<OpenElement> open;
    std::unordered_map<const xmlChar *, int32_t> defByName;  // names interned in the document parser's dictionary
    DtdFacts facts;
    ErrorLog errors;
    LoadRecord load;
    ReadFailure ours;  // a failure of our own (limits), which stops the parser
    bool catalogRead = false;
    bool rootSeen = false;
    bool rootClosed = false;
    bool doctypeSeen = false;
    uint64_t delivered = 0;  // bytes of names, values and text handed to us
    // Entities looked up outside the DTD, and as many as the last start tag had seen: a start tag
    // after a lookup may hold references in its values.
    uint64_t entityAsks = 0, entityAsksSeen = 0;
    std::vector<EntityFrame> frames;
    void *referrer = nullptr;  // a reference to an entity was just read in this context
    int32_t referredEntity = -1;  // the entity it named whose content is followed (-1: an internal one of text alone)
    int32_t referredInternal = -1;  // the internal entity of text alone it named (-1: none)
    // The parser of the internal entity of text alone whose text is being read, and its reference.
    void *internalCtx = nullptr;
    int32_t internalReference = -1;
    std::unordered_map<std::string, int32_t> entityIndex;
    std::unordered_map<std::string, std::string> invalidParameterIds;  // parameter entity -> an identifier that is no URI
    std::vector<std::string> entityFiles;  // the local file of each entity in the image
    std::vector<char> textRead;  // by definition: one of its elements holds text not all white space
    // White space in content the DTD declares element-only is insignificant unless an element of
    // that definition turns out to hold text after all (a document the DTD does not describe):
    // it is left out as it is read, and should such text come, the read starts again keeping it
    // all, for FinishImage to decide once the whole file is known.
    bool dropBlanks = true;
    bool restart = false;
    std::vector<char> blanksDropped;  // by definition: white space in one of its elements was left out
    std::vector<signed char> defSpace;  // by definition: its default xml:space (-1 none, 0 default, 1 preserve)

    void Fail(const std::string &message, void *ctx = nullptr) {
        if (ours.message.empty()) ours = ReadFailure{xmlSAX2GetLineNumber(ctxt), message};
        xmlStopParser(ctxt);
        if (ctx && ctx != ctxt) xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
    bool Stopped() const { return !ours.message.empty(); }
};

XmlRead *gXmlRead = nullptr;  // the read in progress (entity parsers have contexts of their own)

XmlRead &StateOf(void *) { return *gXmlRead; }

std::string QName(const xmlChar *prefix, const xmlChar *local) {
    return prefix ? std::string(C(prefix)) + ":" + C(local) : std::string(C(local));
}

// Counts bytes handed to the document; false (and the read stops) once entity expansion has
// made the document much larger than the files it was read from.
bool DeliverPast(XmlRead &st, void *ctx);
inline bool Deliver(XmlRead &st, void *ctx, uint64_t bytes) {
    if (st.Stopped()) return false;
    st.delivered += bytes;
    return st.delivered <= kExpansionAllowance || DeliverPast(st, ctx);
}
// Deliver past the allowance: whether the document is still within its bound.
bool DeliverPast(XmlRead &st, void *ctx) {
    if (st.delivered > kExpansionFactor * st.load.bytesRead) {
        st.Fail("entity references expand the document to more than " + std::to_string(kExpansionFactor) +
                    " times the size of its files",
                ctx);
        return false;
    }
    return true;
}

// Follows which external entity's content the callbacks come from: the first callback from a
// new context after a reference begins that reference; one from an outer context ends those
// above it.
void TrackEntities(XmlRead &st, void *ctx);
inline void Track(XmlRead &st, void *ctx) {
    if (st.referrer || !st.frames.empty() || st.internalCtx) TrackEntities(st, ctx);
}
void TrackEntities(XmlRead &st, void *ctx) {
    if (st.internalCtx && ctx != st.internalCtx) st.internalCtx = nullptr;  // its text has ended
    auto textBreak = [&] {
        if (!st.open.empty()) st.open.back().lastText = -1;
    };
    if (st.referrer) {
        void *referrer = st.referrer;
        st.referrer = nullptr;
        if (ctx != referrer) {
            // The first callback from the entity just referenced: the external entities above
            // the referring context have ended, and an external one begins a reference.
            size_t keep = st.frames.size();
            if (referrer == st.ctxt) keep = 0;
            for (size_t k = 0; k < st.frames.size(); ++k)
                if (st.frames[k].ctx == referrer) keep = k + 1;
            if (keep < st.frames.size()) {
                st.frames.resize(keep);
                textBreak();
            }
            if (st.referredEntity < 0) {  // an internal entity of text alone: its text is in place
                if (st.referredInternal >= 0) {
                    st.internalCtx = ctx;
                    st.internalReference = static_cast<int32_t>(st.image.xml.references.size());
                    st.image.xml.references.push_back(st.referredInternal);
                    st.image.xml.referenceWithin.push_back(-1);
                }
                return;
            }
            int32_t reference = static_cast<int32_t>(st.image.xml.references.size());
            st.image.xml.references.push_back(st.referredEntity);
            st.image.xml.referenceWithin.push_back(
                !st.frames.empty() && st.frames.back().depth == st.open.size() ? st.frames.back().reference : -1);
            st.frames.push_back(EntityFrame{ctx, reference, st.open.size()});
            textBreak();  // the entity's text is a node of its own
            return;
        }
    }
    if (st.frames.empty()) return;
    if (ctx == st.ctxt) {
        st.frames.clear();
        textBreak();
        return;
    }
    for (size_t k = 0; k < st.frames.size(); ++k)
        if (st.frames[k].ctx == ctx) {
            if (k + 1 < st.frames.size()) {
                st.frames.resize(k + 1);
                textBreak();
            }
            return;
        }
}

// Marks a node just made as one of the highest of the entity reference being read, if any.
void MarkReference(XmlRead &st, int32_t node) {
    if (!st.frames.empty() && st.frames.back().depth == st.open.size())
        st.image.xml.referenceOf[node] = st.frames.back().reference;
}

// The local file a file: URI names, its links left as they are ("" when it names none).
std::string LexicalFileOf(const std::string &uriText) {
    if (UriSchemeOf(uriText) != "file") return {};
    xmlURIPtr uri = xmlParseURI(uriText.c_str());
    if (!uri) return {};
    std::string path = uri->path && (!uri->server || !*uri->server) ? uri->path : "";
    xmlFreeURI(uri);
    if (path.empty() || path[0] != '/') return {};
    return std::filesystem::path(path).lexically_normal().string();
}

// The index of an external entity in the image, added at its first reference.
int32_t EntityIndexOf(XmlRead &st, xmlEntityPtr ent) {
    std::string name = C(ent->name);
    auto found = st.entityIndex.find(name);
    if (found != st.entityIndex.end()) return found->second;
    EntityFileImage e;
    e.name = name;
    if (ent->etype == XML_INTERNAL_GENERAL_ENTITY) {
        e.internal = true;
        e.value = C(ent->content);
        std::replace(e.value.begin(), e.value.end(), '\t', kHostTab);
        int32_t index = static_cast<int32_t>(st.image.xml.entities.size());
        st.image.xml.entities.push_back(std::move(e));
        st.entityFiles.emplace_back();
        st.entityIndex.emplace(name, index);
        return index;
    }
    std::string file = LocalFileOf(C(ent->URI));
    std::string folder = st.folder.back() == '/' ? st.folder : st.folder + "/";
    e.file = file.compare(0, folder.size(), folder) == 0 ? file.substr(folder.size()) : file;
    // A save writes the entity under the name its identifier gives, which a Save As keeps: the
    // file a symbolic link names stays the link's name (the copy has no link), and an absolute
    // identifier stays absolute, so that the copy reads the file written.
    std::string id = C(ent->SystemID);
    std::string named = LexicalFileOf(ResolveSystemId(id.c_str(), FileUriOf(st.folder + "/-").c_str()));
    if (!named.empty() && named != file && LocalFileOf(named.c_str()) == file) {
        bool absolute = UriSchemeOf(id).empty() ? !id.empty() && id[0] == '/' : LexicalFileOf(id) == named;
        e.file = !absolute && named.compare(0, folder.size(), folder) == 0 ? named.substr(folder.size()) : named;
    } else if (!UriSchemeOf(id).empty() ? LexicalFileOf(id) == file : !id.empty() && id[0] == '/') {
        e.file = file;
    }
    int32_t index = static_cast<int32_t>(st.image.xml.entities.size());
    st.image.xml.entities.push_back(std::move(e));
    st.entityFiles.push_back(file);
    st.entityIndex.emplace(name, index);
    return index;
}

xmlEntityPtr OnGetEntity(void *ctx, const xmlChar *name) {
    xmlEntityPtr ent = xmlSAX2GetEntity(ctx, name);
    XmlRead &st = StateOf(ctx);
    auto c = static_cast<xmlParserCtxtPtr>(ctx);
    if (c->inSubset == 0) ++st.entityAsks;
    // A lookup from the content of the entity just referenced, before anything else of it (a
    // reference in the values of its first start tag, or at its start): its reference has begun.
    if (st.referrer && ctx != st.referrer && c->inSubset == 0) TrackEntities(st, ctx);
    if (ent && c->inSubset == 0 && ent->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY && !ent->URI && ent->SystemID &&
        st.load.refusedEntity.empty()) {
        // An identifier no file can be found for (libxml2 says only that the entity failed).
        std::string id = C(ent->SystemID);
        st.load.refusedEntity = "the entity \"" + std::string(C(name)) + "\" names \"" + id +
                                "\", which the host cannot resolve: " + UnresolvableWhy(id);
    }
    if (!ent || c->inSubset != 0 || st.open.empty()) return ent;
    // A reference in content: the next callback from another context comes from its content.
    if (ent->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY && ent->URI) {
        st.referrer = ctx;
        st.referredEntity = EntityIndexOf(st, ent);
    } else if (ent->etype == XML_INTERNAL_GENERAL_ENTITY) {
        // One of text alone stays a reference where its text is left as it is; one holding
        // markup is followed as an external one is, its content written in place.
        st.referrer = ctx;
        const char *value = C(ent->content);
        const bool textAlone = *value && !std::strpbrk(value, "<&");
        st.referredEntity = textAlone ? -1 : EntityIndexOf(st, ent);
        st.referredInternal = textAlone ? EntityIndexOf(st, ent) : -1;
    }
    return ent;
}

void OnInternalSubset(void *ctx, const xmlChar *name, const xmlChar *externalId, const xmlChar *systemId) {
    StateOf(ctx).doctypeSeen = true;
    xmlSAX2InternalSubset(ctx, name, externalId, systemId);
}

void KeepMisc(void *ctx, MiscImage misc) {
    XmlRead &st = StateOf(ctx);
    if (static_cast<xmlParserCtxtPtr>(ctx)->inSubset != 0 || st.Stopped()) return;  // the DOCTYPE is kept as written
    if (!Deliver(st, ctx, misc.target.size() + misc.text.size())) return;
    Track(st, ctx);
    if (st.open.empty()) {
        if (st.rootClosed) st.image.xml.afterRoot.push_back(std::move(misc));
        else if (!st.doctypeSeen) st.image.xml.beforeDoctype.push_back(std::move(misc));
        else st.image.xml.beforeRoot.push_back(std::move(misc));
        return;
    }
    // Inside the root: a node of its own in its place, between the text before and after it.
    DocImage &image = st.image;
    NodeImage n;
    n.parent = st.open.back().node;
    n.def = misc.comment ? kCommentNode : kPiNode;
    image.text.Start(n);
    image.text.Append(n, misc.comment ? misc.text : misc.text.empty() ? misc.target : misc.target + " " + misc.text);
    image.nodes.push_back(n);
    st.open.back().lastText = -1;
    MarkReference(st, static_cast<int32_t>(image.nodes.size() - 1));
}

void OnComment(void *ctx, const xmlChar *text) { KeepMisc(ctx, MiscImage{true, {}, C(text)}); }

void OnProcessingInstruction(void *ctx, const xmlChar *target, const xmlChar *data) {
    KeepMisc(ctx, MiscImage{false, C(target), C(data)});
}

// The attribute values of the start tag just read in `ctx` as they are written, where one holds a
// reference to an entity other than the predefined ones: name, the text between the quotes, and
// the quote. The tag is what lies between the last '<' before the parser's position and that
// position (a value holds no '<'); none when the parser no longer holds it.
std::vector<std::tuple<std::string, std::string, char>> ValuesWithReferences(void *ctx) {
    std::vector<std::tuple<std::string, std::string, char>> found;
    xmlParserInputPtr input = static_cast<xmlParserCtxtPtr>(ctx)->input;
    if (!input || !input->base || !input->cur || input->cur < input->base) return found;
    std::string_view before(C(input->base), static_cast<size_t>(input->cur - input->base));
    size_t open = before.rfind('<');
    if (open == std::string_view::npos) return found;
    std::string_view tag = before.substr(open + 1);
    auto blank = [&](size_t i) { return i < tag.size() && IsXmlBlank(tag.substr(i, 1)); };
    size_t at = 0;
    while (at < tag.size() && !blank(at)) ++at;  // the element's name
    static const char *const kPredefined[] = {"lt", "gt", "amp", "apos", "quot"};
    while (at < tag.size()) {
        while (blank(at)) ++at;
        size_t nameStart = at;
        while (at < tag.size() && !blank(at) && tag[at] != '=') ++at;
        std::string_view name = tag.substr(nameStart, at - nameStart);
        while (blank(at)) ++at;
        if (at >= tag.size() || tag[at] != '=') break;
        ++at;
        while (blank(at)) ++at;
        if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) break;
        const char quote = tag[at];
        size_t close = tag.find(quote, at + 1);
        if (close == std::string_view::npos) break;
        std::string_view text = tag.substr(at + 1, close - at - 1);
        at = close + 1;
        bool reference = false;
        for (size_t amp = text.find('&'); amp != std::string_view::npos && !reference; amp = text.find('&', amp + 1)) {
            size_t semi = text.find(';', amp);
            if (semi == std::string_view::npos || text[amp + 1] == '#') continue;
            std::string_view entity = text.substr(amp + 1, semi - amp - 1);
            reference = std::none_of(std::begin(kPredefined), std::end(kPredefined), [&](const char *p) { return entity == p; });
        }
        if (reference) found.emplace_back(std::string(name), std::string(text), quote);
    }
    return found;
}

// An attribute the element carries. A declared one gets the values its type wants; any other
// stays the element's own undeclared attribute (no definition gains it from usage).
void AddAttribute(XmlRead &st, int32_t def, std::string name, std::string_view value) {
    std::vector<std::string> values = ValuesFor(st.image.defs[def], name, value);
    st.image.attrs.push_back(AttrImage{std::move(name), std::move(values)});
}

void OnStartElement(void *ctx, const xmlChar *local, const xmlChar *prefix, const xmlChar *, int nbNamespaces,
                    const xmlChar **namespaces, int nbAttributes, int nbDefaulted, const xmlChar **attributes) {
    XmlRead &st = StateOf(ctx);
    DocImage &image = st.image;
    // At least what the element takes in a file ("<a/>", ' b=""' per attribute): without entities
    // the count never passes the bytes read.
    uint64_t bytes = 3 + std::strlen(C(local));
    for (int i = 0; i < nbAttributes - nbDefaulted; ++i) bytes += static_cast<uint64_t>(attributes[5 * i + 4] - attributes[5 * i + 3]);
    if (!Deliver(st, ctx, bytes)) return;
    Track(st, ctx);
    if (!st.catalogRead) {
        // The declarations are complete once the root element starts.
        st.facts = CatalogFromDtd(st.ctxt->myDoc, image);
        st.catalogRead = true;
        st.defSpace.assign(image.defs.size(), -1);
        for (size_t d = 0; d < image.defs.size(); ++d)
            for (const AttrDefImage &a : image.defs[d].attributes)
                if (a.name == "xml:space" && !a.defaults.empty()) st.defSpace[d] = a.defaults[0] == "preserve" ? 1 : 0;
    }
    if (image.nodes.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1))
        return st.Fail("the document holds too many elements", ctx);
    // Names are interned in the document parser's dictionary; an entity parser may have its own.
    int32_t def;
    if (ctx == st.ctxt) {
        const xmlChar *key = prefix ? xmlDictQLookup(st.ctxt->dict, prefix, local) : local;
        auto found = st.defByName.find(key);
        def = found != st.defByName.end() ? found->second : image.DefFor(QName(prefix, local));
        if (found == st.defByName.end()) st.defByName.emplace(key, def);
    } else {
        def = image.DefFor(QName(prefix, local));
    }

    NodeImage n;
    n.def = def;
    n.parent = st.open.empty() ? -1 : st.open.back().node;
    if (st.open.empty()) {
        if (st.rootSeen) return st.Fail("the file holds more than one root element", ctx);
        st.rootSeen = true;
    } else {
        st.open.back().lastText = -1;
    }
    n.firstAttr = static_cast<uint32_t>(image.attrs.size());
    for (int i = 0; i < nbNamespaces; ++i) {
        const xmlChar *nsPrefix = namespaces[2 * i], *uri = namespaces[2 * i + 1];
        AddAttribute(st, def, nsPrefix ? std::string("xmlns:") + C(nsPrefix) : std::string("xmlns"), C(uri));
    }
    // Each attribute is (local name, prefix, URI, value, value end); defaulted ones come last and
    // are not the element's own.
    int space = static_cast<size_t>(def) < st.defSpace.size() ? st.defSpace[def] : -1;
    for (int i = 0; i < nbAttributes - nbDefaulted; ++i) {
        const xmlChar **a = attributes + 5 * i;
        std::string_view value(C(a[3]), static_cast<size_t>(a[4] - a[3]));
        std::string name = QName(a[1], a[0]);
        bool isSpace = name == "xml:space";
        AddAttribute(st, def, std::move(name), value);
        if (const AttrImage &added = image.attrs.back(); isSpace && !added.values.empty())
            space = added.values[0] == "preserve" ? 1 : 0;
    }
    n.attrCount = static_cast<uint32_t>(image.attrs.size() - n.firstAttr);
    image.nodes.push_back(n);
    int32_t index = static_cast<int32_t>(image.nodes.size() - 1);
    if (st.entityAsks != st.entityAsksSeen && nbAttributes > nbDefaulted) {
        // Values that name entities are kept as written besides.
        st.entityAsksSeen = st.entityAsks;
        for (auto &[name, text, quote] : ValuesWithReferences(ctx))
            for (uint32_t k = n.firstAttr; k < n.firstAttr + n.attrCount; ++k)
                if (image.attrs[k].name == name) {
                    image.xml.attributesAsWritten[index].push_back(AttrAsWritten{name, image.attrs[k].values, std::move(text), quote});
                    break;
                }
    }
    MarkReference(st, index);
    bool preserve = space >= 0 ? space == 1 : !st.open.empty() && st.open.back().preserve;
    bool dropBlanks = st.dropBlanks && !preserve && static_cast<size_t>(def) < st.facts.elementOnly.size() &&
                      st.facts.elementOnly[def] && !st.facts.mixed[def];
    st.open.push_back({index, def, -1, preserve, dropBlanks});
}

void OnEndElement(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *) {
    XmlRead &st = StateOf(ctx);
    if (st.Stopped()) return;
    Track(st, ctx);
    if (st.open.empty()) return;
    st.open.pop_back();
    if (st.open.empty()) st.rootClosed = true;
}

// Text just read into bytes [start, end) of text node `node`: when it is an internal entity's,
// the span of its reference grows.
void NoteInternal(XmlRead &st, int32_t node, uint32_t start, uint32_t end, void *ctx) {
    if (!st.internalCtx || ctx != st.internalCtx) return;
    std::vector<TextSpanImage> &spans = st.image.xml.internalSpans;
    if (!spans.empty() && spans.back().node == node && spans.back().reference == st.internalReference &&
        spans.back().end == start)
        spans.back().end = end;
    else
        spans.push_back(TextSpanImage{node, start, end, st.internalReference});
}

void OnText(void *ctx, const xmlChar *ch, int len) {
    XmlRead &st = StateOf(ctx);
    if (st.open.empty() || len <= 0) return;
    if (!Deliver(st, ctx, static_cast<uint64_t>(len))) return;
    Track(st, ctx);
    DocImage &image = st.image;
    OpenElement &top = st.open.back();
    std::string_view chunk(C(ch), static_cast<size_t>(len));
    if (static_cast<size_t>(top.def) >= st.textRead.size()) {
        st.textRead.resize(image.defs.size(), 0);
        st.blanksDropped.resize(image.defs.size(), 0);
    }
    if (!st.textRead[top.def] && !IsXmlBlank(chunk)) {
        st.textRead[top.def] = 1;
        if (st.blanksDropped[top.def]) {
            // White space left out of this definition's elements was content after all.
            st.restart = true;
            return st.Fail("the read starts again, keeping white space", ctx);
        }
    }
    if (top.dropBlanks && !st.textRead[top.def] && (top.lastText < 0 || top.lastText == kBlankRun)) {
        // Text in an element of this definition is all white space so far.
        st.blanksDropped[top.def] = 1;
        top.lastText = kBlankRun;
        return;
    }
    if (top.lastText >= 0) {
        // Runs of one text node are contiguous at the end of the arena.
        NodeImage &t = image.nodes[top.lastText];
        if (static_cast<uint64_t>(t.textLength) + static_cast<uint64_t>(len) > std::numeric_limits<uint32_t>::max())
            return st.Fail("a text is too long", ctx);
        uint32_t start = t.textLength;
        image.text.Append(t, std::string_view(C(ch), static_cast<size_t>(len)));
        NoteInternal(st, top.lastText, start, t.textLength, ctx);
    } else {
        NodeImage t;
        t.parent = top.node;
        t.def = kTextNode;
        image.text.Add(t, std::string_view(C(ch), static_cast<size_t>(len)));
        image.nodes.push_back(t);
        top.lastText = static_cast<int32_t>(image.nodes.size() - 1);
        MarkReference(st, top.lastText);
        NoteInternal(st, top.lastText, 0, image.nodes[top.lastText].textLength, ctx);
    }
}

// The first fatal error of the document's own parser ends the read: what libxml2 would recover
// from it is never used, and its recovery can take longer than any user waits (parameter entities
// expanding into broken declarations).
// A parameter entity whose identifier is no URI is not declared at all (libxml2 says only that
// the entity is invalid, then that a reference to it finds nothing): its name, read back from
// the declaration just parsed, keeps the identifier for the message.
void NoteParameterOfInvalidUri(xmlParserCtxtPtr c, XmlRead &st, const char *id) {
    if (!c || !c->input || !c->input->base || !c->input->cur || c->input->cur < c->input->base || !id) return;
    std::string_view text(reinterpret_cast<const char *>(c->input->base),
                          static_cast<size_t>(c->input->cur - c->input->base));
    size_t at = text.rfind("<!ENTITY");
    if (at == std::string_view::npos) return;
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    size_t i = at + 8;
    while (i < text.size() && blank(text[i])) ++i;
    if (i >= text.size() || text[i] != '%') return;
    ++i;
    while (i < text.size() && blank(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !blank(text[end])) ++end;
    if (end > i) st.invalidParameterIds.emplace(std::string(text.substr(i, end - i)), id);
}

// A reference to such a parameter entity: the open fails naming it and why.
xmlEntityPtr OnGetParameterEntity(void *ctx, const xmlChar *name) {
    xmlEntityPtr ent = xmlSAX2GetParameterEntity(ctx, name);
    XmlRead &st = StateOf(ctx);
    if (!ent && name && st.load.refusedParameter.empty()) {
        auto it = st.invalidParameterIds.find(C(name));
        if (it != st.invalidParameterIds.end())
            st.load.refusedParameter = "the parameter entity \"" + it->first + "\" names \"" + it->second +
                                       "\", which the host cannot resolve: " + UnresolvableWhy(it->second);
    }
    return ent;
}

void OnError(void *ctx, xmlErrorPtr error) {
    XmlRead &st = StateOf(ctx);
    if (error && error->code == XML_ERR_INVALID_URI && ctx == st.ctxt)
        NoteParameterOfInvalidUri(st.ctxt, st, error->str1);
    st.errors.Record(error);
    if (error && error->level == XML_ERR_FATAL && ctx == st.ctxt) xmlStopParser(st.ctxt);
}

// The encoding a file is written in when it is not UTF-8 ("" for UTF-8): UTF-16 by its byte
// order mark or its first characters, else the encoding its XML declaration names. The stream is
// left at its start.
std::string EncodingOf(std::ifstream &in) {
    std::string head(512, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    in.clear();
    in.seekg(0);
    if (head.compare(0, 2, "\xFF\xFE") == 0 || head.compare(0, 4, std::string("<\0?\0", 4)) == 0) return "UTF-16LE";
    if (head.compare(0, 2, "\xFE\xFF") == 0 || head.compare(0, 4, std::string("\0<\0?", 4)) == 0) return "UTF-16BE";
    if (head.compare(0, 5, "<?xml") != 0) return {};
    size_t end = head.find("?>"), at = head.find("encoding");
    if (end == std::string::npos || at == std::string::npos || at > end) return {};
    size_t open = head.find_first_of("\"'", at);
    size_t close = open == std::string::npos ? open : head.find(head[open], open + 1);
    if (close == std::string::npos || close > end) return {};
    std::string name = head.substr(open + 1, close - open - 1);
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "utf-8" || lower == "utf8" ? std::string() : name;
}

// `raw` in `encoding` as UTF-8 (a byte order mark dropped); false when it cannot be converted.
bool ToUtf8(const std::string &raw, const std::string &encoding, std::string &out) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    std::string in = raw;
    char *src = in.data();
    size_t left = in.size();
    std::string chunk(65536, '\0');
    bool ok = true;
    while (left > 0) {
        char *dst = chunk.data();
        size_t room = chunk.size();
        size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(chunk.data(), chunk.size() - room);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    return ok;
}

// The XML declaration a file begins with, in UTF-8 ("" = none), and the encoding the file is
// written in ("" = UTF-8): the one the declaration names, else UTF-16 where the file is.
void DeclarationOf(const std::string &nativePath, std::string &declaration, std::string &encoding) {
    std::ifstream in(nativePath, std::ios::binary);
    std::string detected = EncodingOf(in);
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    std::string text = head;
    if (detected.compare(0, 6, "UTF-16") == 0) {
        head.resize(head.size() & ~size_t(1));
        ToUtf8(head, detected, text);  // the characters before a cut one are enough
    }
    size_t end = text.compare(0, 5, "<?xml") == 0 ? text.find("?>") : std::string::npos;
    declaration = end == std::string::npos ? std::string() : text.substr(0, end + 2);
    if (ValidUtf8(declaration) != declaration) declaration.clear();
    encoding = DeclaredEncoding(declaration);
    if (encoding.empty() && detected.compare(0, 6, "UTF-16") == 0) encoding = "UTF-16";
    if (IsUtf8Name(encoding)) encoding.clear();
}

// A file holding bytes that are no character of its encoding: libxml2 tells only where the text
// it could read ended; the user hears which byte, on which line, and the encoding.
void ExplainForeignByte(const std::string &file, ReadFailure &failure) {
    std::string declaration, encoding;
    DeclarationOf(file, declaration, encoding);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string named = encoding.empty() ? "UTF-8" : encoding;
    size_t at = FirstForeignByte(bytes, named);
    if (at == std::string::npos) return;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[at])));
    bool wide = named.find("16") != std::string::npos || named.find("32") != std::string::npos ||
                named.find("UCS") != std::string::npos;
    if (!wide) failure.line = 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    std::string declared = DeclaredEncoding(declaration);
    failure.message = "the byte " + std::string(hex) + " is not a character of " +
                      (!declared.empty()   ? "the encoding the file declares (" + declared + ")"
                       : encoding.empty() ? std::string("UTF-8, the encoding of a file that declares none")
                                          : encoding + ", the file's encoding");
}

// The DOCTYPE declaration of a file as written in it (in UTF-8), or "" when it has none or its
// text cannot be read as text of its encoding (then a save declares the catalog instead). Comments, instructions and quoted
// text are skipped when looking for its start and its end.
std::string DoctypeText(const std::string &nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    std::string buf;
    // A file in another encoding is read whole and turned into UTF-8 first: the DOCTYPE is kept
    // as written, in the encoding a save writes.
    if (std::string encoding = EncodingOf(in); !encoding.empty()) {
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!ToUtf8(raw, encoding, buf)) return {};
        in.setstate(std::ios::eofbit);
    }
    size_t at = 0, start = std::string::npos;
    bool inSubset = false;
    char quote = 0;
    auto more = [&] {
        char chunk[65536];
        in.read(chunk, sizeof chunk);
        if (in.gcount() <= 0) return false;
        buf.append(chunk, static_cast<size_t>(in.gcount()));
        return true;
    };
    auto skipTo = [&](const char *end) {
        size_t e;
        while ((e = buf.find(end, at)) == std::string::npos)
            if (!more()) return false;
        at = e + std::strlen(end);
        return true;
    };
    while (true) {
        while (at + 9 >= buf.size() && more()) {
        }
        if (at >= buf.size()) return {};
        if (start == std::string::npos) {
            if (buf.compare(at, 4, "<!--") == 0) {
                if (!skipTo("-->")) return {};
            } else if (buf.compare(at, 2, "<?") == 0) {
                if (!skipTo("?>")) return {};
            } else if (buf.compare(at, 9, "<!DOCTYPE") == 0) {
                start = at;
                at += 9;
            } else if (buf[at] == '<') {
                return {};  // the root element: no DOCTYPE
            } else {
                ++at;
            }
            continue;
        }
        char c = buf[at];
        if (quote) {
            if (c == quote) quote = 0;
            ++at;
        } else if (inSubset && buf.compare(at, 4, "<!--") == 0) {
            if (!skipTo("-->")) return {};
        } else if (inSubset && buf.compare(at, 2, "<?") == 0) {
            if (!skipTo("?>")) return {};
        } else if (c == '"' || c == '\'') {
            quote = c;
            ++at;
        } else if (c == '[') {
            inSubset = true;
            ++at;
        } else if (c == ']') {
            inSubset = false;
            ++at;
        } else if (c == '>' && !inSubset) {
            std::string text = buf.substr(start, at + 1 - start);
            return ValidUtf8(text) == text ? text : std::string();
        } else {
            ++at;
        }
    }
}

}  // namespace

namespace {

// One read of the file; `dropBlanks` leaves white space in element-only content out as it is
// read, and `restart` tells that the read must be done again without.
bool ReadXmlOnce(const std::string &nativePath, DocImage &image, ReadFailure &failure, bool dropBlanks, bool &restart) {
    XmlRead st(image);
    st.dropBlanks = dropBlanks;
    xmlParserCtxtPtr ctxt = NewSafeSaxParser(nativePath, st.load);
    if (!ctxt) {
        failure = ReadFailure{0, "the file could not be read"};
        return false;
    }
    st.ctxt = ctxt;
    st.errors.mainFile = nativePath;
    st.folder = std::filesystem::path(LocalFileOf(nativePath.c_str())).parent_path().string();
    image.flows.push_back(FlowImage{"Main", true, 0, 0});
    image.xml.fromXml = true;
    // libxml2's own handler keeps building the DTD; elements, text, comments, processing
    // instructions and entity references come to us.
    xmlSAXHandler *sax = ctxt->sax;
    sax->startElementNs = OnStartElement;
    sax->endElementNs = OnEndElement;
    sax->characters = OnText;
    sax->cdataBlock = OnText;
    sax->ignorableWhitespace = OnText;
    sax->comment = OnComment;
    sax->processingInstruction = OnProcessingInstruction;
    sax->getEntity = OnGetEntity;
    sax->getParameterEntity = OnGetParameterEntity;
    sax->internalSubset = OnInternalSubset;
    sax->serror = OnError;
    gXmlRead = &st;
    xmlParseDocument(ctxt);
    gXmlRead = nullptr;
    EndSafeSaxRead();
    bool wellFormed = ctxt->wellFormed != 0;
    int line = xmlSAX2GetLineNumber(ctxt);
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
    if (st.restart) {
        restart = true;
        return false;
    }
    if (!st.ours.message.empty()) {
        failure = st.ours;
        return false;
    }
    if (!st.load.refusedEntity.empty()) {
        failure = ReadFailure{0, st.load.refusedEntity};
        return false;
    }
    if (!wellFormed) {
        failure = st.errors.Failure(line);
        ExplainForeignByte(failure.file.empty() ? nativePath : failure.file, failure);
        if (!st.load.refusedParameter.empty()) failure.message = st.load.refusedParameter;
        return false;
    }
    if (!st.rootSeen) {
        failure = ReadFailure{0, "the file holds no element"};
        return false;
    }
    // A reference to an entity declared nowhere that could be read would vanish from the
    // document: the open fails instead, naming it.
    if (!st.errors.undeclaredEntity.empty()) {
        failure.message = "the entity \"" + st.errors.undeclaredEntity + "\" is not declared";
        if (!st.load.missingDtd.empty())
            failure.message += " (the DTD " + st.load.missingDtd + " that may declare it could not be read)";
        else if (!st.load.refusedParameter.empty())
            failure.message += " (" + st.load.refusedParameter + ": its declarations were not read)";
        return false;
    }
    if (!st.load.missingDtd.empty())
        image.notices.push_back("the DTD " + st.load.missingDtd +
                                " could not be read: elements have only the attributes they carry");
    // Declarations a parameter entity would have brought are missing: the user hears which.
    if (!st.load.refusedParameter.empty())
        image.notices.push_back(st.load.refusedParameter + ": its declarations were not read");
    for (size_t i = 0; i < image.xml.entities.size() && i < st.entityFiles.size(); ++i)
        if (auto d = st.load.textDecls.find(st.entityFiles[i]); d != st.load.textDecls.end())
            image.xml.entities[i].textDecl = d->second;
    if (st.doctypeSeen) image.xml.doctype = DoctypeText(nativePath);
    DeclarationOf(nativePath, image.xml.declaration, image.xml.encoding);
    for (const LoadRecord::SubsetParameter &p : st.load.subsetParameters)
        if (!p.file.empty()) image.xml.subsetParameters.push_back({p.name, p.relative, p.file});
    image.xml.declarationFiles = st.load.declarationFiles;
    if (!image.doctype.systemId.empty()) {
        std::string uri = ResolveSystemId(image.doctype.systemId.c_str(), nativePath.c_str());
        if (!uri.empty()) image.xml.dtdFile = LocalFileOf(uri.c_str());
    }
    FinishImage(image, st.facts, st.textRead);
    return true;
}

}  // namespace

bool ReadXml(const std::string &nativePath, DocImage &image, ReadFailure &failure) {
    bool restart = false;
    bool ok = ReadXmlOnce(nativePath, image, failure, true, restart);
    if (!restart) return ok;
    image = DocImage();
    return ReadXmlOnce(nativePath, image, failure, false, restart);
}

// ---- writing ---------------------------------------------------------------------------------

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
        const std::vector<AttrAsWritten> *asWritten = nullptr;
        if (attributesAsWritten_ && !attributesAsWritten_->empty())
            if (auto it = attributesAsWritten_->find(id); it != attributesAsWritten_->end()) asWritten = &it->second;
        for (const Attr &a : e.attrs) {
            if (a.values.empty()) continue;
            if (a.name == spaceAtom_) space = a.values[0] == "preserve" ? 1 : 0;
            b += ' ';
            b += AtomName(a.name);
            // A value holding the values read is written as the file wrote it, its references
            // kept.
            const AttrAsWritten *written = nullptr;
            if (asWritten)
                for (const AttrAsWritten &v : *asWritten)
                    if (v.name == AtomName(a.name) && a.values == v.values) written = &v;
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
