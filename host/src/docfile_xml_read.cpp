// Plain XML files read into a document image: the parser's callbacks, which build the image as
// the file is read, and the read itself (with what explains a failed one).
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
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <iconv.h>

#include <libxml/SAX2.h>
#include <libxml/uri.h>

#include "docfile_dtd.h"
#include "docfile_encoding.h"
#include "docfile_tag_watch.h"
#include "docfile_xml_internal.h"
#include "fdk.h"

namespace host::docfile {
namespace {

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
    std::vector<std::unordered_set<std::string>> listAttributes;  // by definition: its attributes of a list type
    std::unordered_set<const void *> watchedEntities;  // internal entities whose markup was looked at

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
        // Its start tags are watched as a file's are, once, before the parser reads them.
        if (!textAlone && st.watchedEntities.insert(ent).second && !StartTagWatch().Feed(value)) {
            st.Fail("the entity \"" + std::string(C(name)) + "\": " + TooManyAttributes(), ctx);
            return nullptr;
        }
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

// An attribute the element carries. A declared one gets the values its type wants (a list type
// its tokens, as the first declaration of the name says); any other stays the element's own
// undeclared attribute (no definition gains it from usage).
void AddAttribute(XmlRead &st, int32_t def, std::string name, std::string_view value) {
    std::vector<std::string> values;
    if (static_cast<size_t>(def) < st.listAttributes.size() && st.listAttributes[def].count(name)) values = SplitTokens(value);
    else values.emplace_back(value);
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
        st.listAttributes.assign(image.defs.size(), {});
        for (size_t d = 0; d < image.defs.size(); ++d) {
            std::unordered_set<std::string_view> declared;
            for (const AttrDefImage &a : image.defs[d].attributes) {
                if (a.name == "xml:space" && !a.defaults.empty()) st.defSpace[d] = a.defaults[0] == "preserve" ? 1 : 0;
                if (declared.insert(a.name).second && IsListType(a.type)) st.listAttributes[d].insert(a.name);
            }
        }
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
        auto withReferences = ValuesWithReferences(ctx);
        std::unordered_map<std::string_view, uint32_t> byName;  // the element's attributes by name (the first)
        if (!withReferences.empty())
            for (uint32_t k = n.firstAttr; k < n.firstAttr + n.attrCount; ++k) byName.emplace(image.attrs[k].name, k);
        for (auto &[name, text, quote] : withReferences)
            if (auto k = byName.find(name); k != byName.end())
                image.xml.attributesAsWritten[index].push_back(AttrAsWritten{name, image.attrs[k->second].values, std::move(text), quote});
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
// it could read ended; the user hears which byte, on which line, and the encoding. Only the bytes
// the parser took of the file are looked at (`taken`), a piece at a time: the byte that stopped it
// is among them, and a file of any size is explained as quickly as the parser failed.
void ExplainForeignByte(const std::string &file, uint64_t taken, ReadFailure &failure) {
    std::string declaration, encoding;
    DeclarationOf(file, declaration, encoding);
    std::ifstream in(file, std::ios::binary);
    std::string named = encoding.empty() ? "UTF-8" : encoding;
    std::optional<ForeignByte> foreign = FirstForeignByte(in, taken, named);
    if (!foreign) return;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(foreign->byte));
    bool wide = named.find("16") != std::string::npos || named.find("32") != std::string::npos ||
                named.find("UCS") != std::string::npos;
    if (!wide) failure.line = 1 + static_cast<int>(std::min<uint64_t>(foreign->newlines, std::numeric_limits<int>::max() - 1));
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
    if (!st.load.pastAttributes.message.empty()) {
        failure = st.load.pastAttributes;
        if (failure.file == LocalFileOf(nativePath.c_str())) failure.file.clear();
        return false;
    }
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
        const std::string failed = LocalFileOf((failure.file.empty() ? nativePath : failure.file).c_str());
        const auto taken = st.load.bytesTaken.find(failed);
        if (taken != st.load.bytesTaken.end()) ExplainForeignByte(failed, taken->second, failure);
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

}  // namespace host::docfile
