// Building documents from images and extracting images from documents.
#include "docfile_model.h"
#include "docfile_extras.h"

#include <unordered_map>
#include <unordered_set>

#include "model.h"
#include "model_internal.h"
#include "element_objects.h"
#include "tables.h"
#include "text_props.h"

namespace host::docfile {
namespace {

// Up to this many attributes an element's are set one by one; past it through an index.
constexpr uint32_t kFewAttributes = 8;

// The formats the model keeps as named objects, in the order an image lists them.
const int kFormatKinds[] = {FO_PgfFmt, FO_CharFmt, FO_CondFmt, FO_Color, FO_MarkerType, FO_XRefFmt, FO_VarFmt, FO_TblFmt};

// Checks a kind against kFormatKinds by a linear scan; BuildDocument makes named objects only for
// formats that pass it, and ExtractDocument lists formats only of these kinds, so formats of any
// other kind are not carried through.
bool IsFormatKind(int kind) {
    for (int k : kFormatKinds)
        if (k == kind) return true;
    return false;
}

// The host properties a file keeps for the objects elements stand for: a text, or a named
// object (a list of them when `list`) of kind `namedKind` kept by its name.
struct ObjectPropRule {
    // The element type the rule applies to; several rules may share one, e.g. a marker has two
    // (its text and its type).
    IntT elemKind;
    // The property number handed to GetProperty and SetProperty.
    int number;
    int namedKind;  // 0: a text
    // When true the property holds ids in PropValue::is; otherwise a single id in PropValue::i (or
    // text in PropValue::s when namedKind is 0).
    bool list;
};
// The table's order is the order in which ExtractObjectProps appends an element's entries.
const ObjectPropRule kObjectProps[] = {
    {FV_FO_MARKER, FP_MarkerText, 0, false},       {FV_FO_MARKER, FP_MarkerTypeId, FO_MarkerType, false},
    {FV_FO_XREF, FP_XRefFile, 0, false},         {FV_FO_XREF, FP_XRefFmt, FO_XRefFmt, false},
    {FV_FO_XREF, FP_XRefSrcText, 0, false},         {FV_FO_TBL_ROW, FP_InCond, FO_CondFmt, true},
};

// The host object an element of that kind stands for (marker, cross-reference, table row), or 0.
F_ObjHandleT ObjectOfElement(F_ObjHandleT doc, F_ObjHandleT elem, IntT elemKind) {
    // Markers and cross-references go through ObjectForElement; a table row goes through
    // TableObjectOf instead.
    switch (elemKind) {
        case FV_FO_MARKER: return ObjectForElement(doc, elem, FV_FO_MARKER, FO_Marker);
        case FV_FO_XREF: return ObjectForElement(doc, elem, FV_FO_XREF, FO_XRef);
        case FV_FO_TBL_ROW: return TableObjectOf(doc, elem);
        default: return 0;
    }
}

// The name of a named object of the document, or "" when it is none.
std::string NameOf(F_ObjHandleT doc, F_ObjHandleT id) {
    // An id of 0 skips the lookup. A named object belonging to another document also gives "", so
    // ids never leak names across documents.
    const NamedObject *n = id ? Named(id) : nullptr;
    return n && n->doc == doc ? n->name : "";
}

// The named object of that kind and name, made when the document lacks it; 0 for no name.
F_ObjHandleT NamedFor(F_ObjHandleT doc, int kind, const std::string &name) {
    // An empty name makes nothing and gives 0, so no unnamed object is ever added.
    if (name.empty()) return 0;
    F_ObjHandleT id = FindNamed(doc, kind, name);
    return id ? id : AddNamed(doc, kind, name);
}

}  // namespace

// Appends to `out` without clearing it. Text properties are kept only when non-empty, and ids are
// turned into names; ids that name nothing in this document are dropped. A list gives one entry
// per name, all with the same number: a row in conditions A and B gives {FP_InCond, "A"} and
// {FP_InCond, "B"}.
void ExtractObjectProps(F_ObjHandleT doc, F_ObjHandleT elem, IntT elemKind, std::vector<ObjectPropImage> &out) {
    F_ObjHandleT obj = 0;
    for (const ObjectPropRule &r : kObjectProps) {
        if (r.elemKind != elemKind) continue;
        // The object is looked up once, at the first rule for this kind; when there is none, no
        // rule yields anything.
        if (!obj && !(obj = ObjectOfElement(doc, elem, elemKind))) return;
        PropValue v;
        // A property the object cannot give is skipped; the remaining rules are still tried.
        if (!GetProperty(doc, obj, r.number, v)) continue;
        if (!r.namedKind) {
            if (!v.s.empty()) out.push_back({r.number, v.s});
        } else if (r.list) {
            for (IntT id : v.is)
                if (std::string name = NameOf(doc, static_cast<F_ObjHandleT>(id)); !name.empty()) out.push_back({r.number, name});
        } else if (std::string name = NameOf(doc, static_cast<F_ObjHandleT>(v.i)); !name.empty()) {
            out.push_back({r.number, name});
        }
    }
}

// The inverse of ExtractObjectProps. For each rule it gathers every entry with that number. For
// text or a single id, the last entry wins; for a list, all entries are collected. Names the
// document lacks are created through NamedFor.
void BuildObjectProps(F_ObjHandleT doc, F_ObjHandleT elem, IntT elemKind, const std::vector<ObjectPropImage> &props) {
    F_ObjHandleT obj = ObjectOfElement(doc, elem, elemKind);
    if (!obj) return;
    for (const ObjectPropRule &r : kObjectProps) {
        if (r.elemKind != elemKind) continue;
        PropValue v;
        bool any = false;
        for (const ObjectPropImage &p : props) {
            if (p.number != r.number) continue;
            any = true;
            // A later entry with the same number overwrites an earlier one.
            if (!r.namedKind) v.s = p.value;
            else if (r.list) {
                // An empty name gives 0 and is left out of the list.
                if (F_ObjHandleT id = NamedFor(doc, r.namedKind, p.value)) v.is.push_back(static_cast<IntT>(id));
            }
            else v.i = static_cast<IntT>(NamedFor(doc, r.namedKind, p.value));
        }
        // A property with no entry in `props` is not touched and keeps the document's value.
        if (any) SetProperty(doc, obj, r.number, v);
    }
}

// Turns each run's ids into names and keeps every run, so lengths still add up. When no run
// carries a colour, condition, character format, flag or change bar, the result is empty: plain
// text gets no entry in the image at all.
std::vector<RunImage> NamedRuns(F_ObjHandleT doc, const std::vector<PropRun> &runs) {
    std::vector<RunImage> named;
    bool marked = false;
    for (const PropRun &r : runs) {
        // A negative length becomes 0. A colour id that is not this document's becomes "".
        RunImage ri{r.len > 0 ? static_cast<uint32_t>(r.len) : 0, NameOf(doc, r.props.color), {}, r.props.charFormat,
                    r.props.flag, r.props.changeBar};
        for (IntT c : r.props.conditions)
            if (std::string name = NameOf(doc, static_cast<F_ObjHandleT>(c)); !name.empty()) ri.conditions.push_back(name);
        marked = marked || !ri.color.empty() || !ri.conditions.empty() || !ri.charFormat.empty() || ri.flag || ri.changeBar;
        named.push_back(std::move(ri));
    }
    if (!marked) named.clear();
    return named;
}

// The inverse of NamedRuns. It makes any colour or condition the document lacks, and drops
// conditions with empty names.
std::vector<PropRun> RunsInDocument(F_ObjHandleT doc, const std::vector<RunImage> &runs) {
    std::vector<PropRun> out;
    for (const RunImage &ri : runs) {
        PropRun r;
        // Lengths are clamped to fit IntT: a stored length of 0x80000000 becomes 0x7FFFFFFF.
        r.len = static_cast<IntT>(std::min<uint32_t>(ri.length, 0x7FFFFFFF));
        if (!ri.color.empty()) r.props.color = NamedFor(doc, FO_Color, ri.color);
        r.props.charFormat = ri.charFormat;
        r.props.flag = ri.flag;
        r.props.changeBar = ri.changeBar;
        for (const std::string &c : ri.conditions)
            if (F_ObjHandleT id = NamedFor(doc, FO_CondFmt, c)) r.props.conditions.push_back(static_cast<IntT>(id));
        out.push_back(std::move(r));
    }
    return out;
}

namespace {

// What a document's file said that the object model has no place for: kept per document so a
// save can write it back. Entries of closed documents are dropped as new ones come.
struct FileNotes {
    DoctypeImage doctype;
    std::unordered_map<std::string, std::string> contentModels;  // definition name -> content model
    std::unordered_map<std::string, std::string> dtdTypes;       // "definition\nattribute" -> DTD type
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> formatProperties;  // "kind\nname"
    std::vector<std::pair<std::string, std::string>> otherSettings;
    // What a plain XML file held beside the tree, with elements in place of node indices.
    XmlSourceImage xml;  // its map stays empty; the one below holds the same by element
    // Keyed by the element built for each image node; KeepNotes translates node indices through
    // the ids of the build.
    std::unordered_map<F_ObjHandleT, int32_t> referenceOf;  // elements, comments and instructions
    std::unordered_map<F_ObjHandleT, EntityText> entityText;  // text nodes
    // KeepNotes starts this and internalAsRead empty; callers fill them through EntityStates and
    // InternalContentAsRead, so a later build of the same document drops what they kept.
    std::unordered_map<std::string, EntityFileState> entityFiles;
    std::vector<std::string> internalAsRead;
    std::unordered_map<F_ObjHandleT, std::vector<AttrAsWritten>> attributesAsWritten;  // elements
};

// One map for every document, keyed by document handle, made on first use.
std::unordered_map<F_ObjHandleT, FileNotes> &Notes() {
    static std::unordered_map<F_ObjHandleT, FileNotes> notes;
    return notes;
}

// Joins the two names with a newline: ("para", "id") gives "para\nid". FormatKey joins the kind
// number and the name the same way.
std::string AttrKey(const std::string &def, const std::string &attr) { return def + "\n" + attr; }
std::string FormatKey(int kind, const std::string &name) { return std::to_string(kind) + "\n" + name; }

// First drops the notes of documents that are no longer open, then replaces this document's notes
// with fresh ones. Nodes are translated from image indices to built elements through `ids`. The
// xml maps indexed by node stay empty in the copy.
void KeepNotes(F_ObjHandleT doc, const DocImage &image, const std::vector<F_ObjHandleT> &ids,
               std::unordered_map<F_ObjHandleT, EntityText> entityText) {
    auto &all = Notes();
    // erase returns the next iterator, so the walk continues past a removed entry.
    for (auto it = all.begin(); it != all.end();) it = Doc(it->first) ? std::next(it) : all.erase(it);
    FileNotes n;
    n.doctype = image.doctype;
    const XmlSourceImage &xml = image.xml;
    n.xml.fromXml = xml.fromXml;
    n.xml.declaration = xml.declaration;
    n.xml.subsetParameters = xml.subsetParameters;
    n.xml.encoding = xml.encoding;
    n.xml.doctype = xml.doctype;
    n.xml.dtdFile = xml.dtdFile;
    n.xml.beforeDoctype = xml.beforeDoctype;
    n.xml.beforeRoot = xml.beforeRoot;
    n.xml.afterRoot = xml.afterRoot;
    n.xml.entities = xml.entities;
    n.xml.references = xml.references;
    n.xml.referenceWithin = xml.referenceWithin;
    // Indices outside `ids`, or nodes that were never made (id 0), are dropped. Text nodes that
    // have entity spans are left out too, since their spans in entityText stand for them.
    for (const auto &[node, reference] : xml.referenceOf)
        if (node >= 0 && static_cast<size_t>(node) < ids.size() && ids[node] && !entityText.count(ids[node]))
            n.referenceOf.emplace(ids[node], reference);
    for (const auto &[node, values] : xml.attributesAsWritten)
        if (node >= 0 && static_cast<size_t>(node) < ids.size() && ids[node]) n.attributesAsWritten.emplace(ids[node], values);
    // Records the text node's whole text as the build left it, after every joined piece.
    for (auto &[id, text] : entityText)
        if (const Element *e = Elem(id)) text.read = std::string(e->text.view());
    n.entityText = std::move(entityText);
    // Settings that RestoreExtras applies to the document are not noted, so they are not kept
    // twice.
    for (const auto &setting : image.otherSettings)
        if (!IsExtraSetting(setting.first)) n.otherSettings.push_back(setting);
    for (const ElementDefImage &d : image.defs) {
        if (!d.contentModel.empty()) n.contentModels[d.name] = d.contentModel;
        for (const AttrDefImage &a : d.attributes)
            if (!a.dtdType.empty()) n.dtdTypes[AttrKey(d.name, a.name)] = a.dtdType;
    }
    for (const FormatImage &f : image.formats)
        if (!f.properties.empty()) n.formatProperties[FormatKey(f.kind, f.name)] = f.properties;
    // Any earlier notes for the same document are replaced.
    all[doc] = std::move(n);
}

}  // namespace

// Builds the document in this order: definitions, named formats, the unique-id floor, then each
// flow's nodes, then extras and notes. It returns 0 on failure, and consumes image.nodes and
// image.text.
F_ObjHandleT BuildDocument(DocImage &image, const std::string &windowsPath, bool visible) {
    F_ObjHandleT doc = NewDocument(windowsPath, "", visible);
    Document *d = Doc(doc);
    if (!d) return 0;
    // A failure of NewDocument returns 0 without closing anything, since nothing was made.
    d->pgfsPerPage = image.paragraphsPerPage;

    // A document is built whole or not at all: what cannot be made (the session's ids used up)
    // closes it again, and the open fails.
    auto abandon = [doc] {
        // The failing call's error is kept, or FE_NoMoreIds when it set none. It is put back after
        // CloseDocument so that closing cannot overwrite it.
        IntT error = FA_errno ? FA_errno : FE_NoMoreIds;
        CloseDocument(doc);
        FA_errno = error;
        return F_ObjHandleT(0);
    };
    // Aligned with image.defs: a node's def indexes into this vector.
    std::vector<F_ObjHandleT> defIds(image.defs.size(), 0);
    for (size_t i = 0; i < image.defs.size(); ++i) {
        const ElementDefImage &di = image.defs[i];
        defIds[i] = AddElementDef(doc, di.name, di.type, di.paragraphFormat);
        // A definition with an empty name may fail to be made without ending the build; its id
        // stays 0.
        if (!defIds[i] && !di.name.empty()) return abandon();
        for (const AttrDefImage &a : di.attributes) {
            AttrDef ad;
            ad.name = a.name;
            ad.type = a.type;
            ad.required = a.required;
            ad.readOnly = a.readOnly;
            ad.choices = a.choices;
            ad.defaults = a.defaults;
            ad.rangeMin = a.rangeMin;
            ad.rangeMax = a.rangeMax;
            AddAttributeDef(defIds[i], std::move(ad));
        }
    }
    // Formats of other kinds, and unnamed formats, are skipped without error.
    for (const FormatImage &f : image.formats)
        if (IsFormatKind(f.kind) && !f.name.empty() && !AddNamed(doc, f.kind, f.name)) return abandon();

    // Fresh unique ids start past every stored one, so none can collide.
    uint32_t maxStored = 0;
    // E.g. stored ids 5, 9 and 12 make fresh ids start past 12. A maximum above 0x7FFFFFFF does
    // not fit IntT and sets no floor.
    for (const NodeImage &n : image.nodes) maxStored = std::max(maxStored, n.uniqueId);
    if (maxStored <= 0x7FFFFFFFu) KeepUniqueIdsPast(static_cast<IntT>(maxStored));
    // Each stored id goes only to the first node that claims it; a duplicate is not given it
    // again.
    std::unordered_set<uint32_t> taken;

    // The ids of nodes an external entity's reference names, for the notes; nothing else needs
    // a node's id once its children are made.
    const bool noteIds = !image.xml.referenceOf.empty() || !image.xml.attributesAsWritten.empty();
    // Empty when no notes need node ids, so large documents without external entities keep no such
    // table.
    std::vector<F_ObjHandleT> ids(noteIds ? image.nodes.size() : 0, 0);
    // Text an external entity's reference gave, by the text node it joined.
    std::unordered_map<F_ObjHandleT, EntityText> entityText;
    const std::vector<TextSpanImage> &internal = image.xml.internalSpans;
    // A forward-only cursor into internal spans; it finds every span only when the spans are
    // ordered by node, as the walk is.
    size_t nextInternal = 0;
    // When the image has none of these per-node maps, the three lookups per node are skipped.
    const bool nodeProps = !image.tableFormats.empty() || !image.objectProps.empty() || !image.textRuns.empty();
    // The nodes from the flow's highest-level one down to the last one made: nodes come in
    // document order, so a node's parent is among them.
    struct Made {
        int32_t index;
        F_ObjHandleT id;
        Element *e;
        Element *last;  // its last child so far
    };
    std::vector<Made> path;
    // Nodes are given back as the build passes them when the flows come in the order
    // of their nodes, as every reader lists them.
    bool inOrder = true;
    // E.g. flows {first 0, count 10} and {first 10, count 5} are in order. Swapped, the second
    // flow would read nodes already released.
    for (size_t f = 1; f < image.flows.size(); ++f)
        inOrder = inOrder && image.flows[f].first >= image.flows[f - 1].first + image.flows[f - 1].count;
    // The document keeps the image's texts as they are; its nodes point into them.
    const size_t firstBlock = d->texts.Adopt(image.text.TakeChunks());
    auto kept = [&](const NodeImage &n) {
        // Gives a pointer into the adopted block, or nullptr for a node without text.
        return n.textLength ? d->texts.Block(firstBlock + n.textChunk) + n.textOffset - TextArena::kLength : nullptr;
    };
    for (const FlowImage &fi : image.flows) {
        // The main flow reuses the document's existing flow and takes the image's name; the others
        // are added.
        F_ObjHandleT flow = fi.main ? MainFlow(doc) : AddFlow(doc, fi.name);
        if (!flow) return abandon();
        if (fi.main)
            if (Flow *f = FlowOf(flow)) f->name = fi.name;
        // Cleared per flow, so a parent index is looked up only among the current flow's nodes.
        path.clear();
        for (int32_t i = fi.first; i < fi.first + fi.count; ++i) {
            // Every 1024 nodes, the nodes before the current one are freed. This happens only when
            // no later flow goes back to them.
            if (inOrder && i % 1024 == 0) image.nodes.ReleaseBefore(static_cast<size_t>(i));
            const NodeImage &n = image.nodes[i];
            // A dropped node never enters `path`. Its children find no parent, so they are not
            // made, and they enter `path` with id 0, which leaves their own children without a
            // parent too; the whole subtree is left out.
            if (n.def == kDroppedNode) continue;
            while (!path.empty() && path.back().index != n.parent) path.pop_back();
            // A parent that exists but was not made (id 0) counts as none.
            Made *parent = n.parent >= 0 && !path.empty() && path.back().id ? &path.back() : nullptr;
            std::pair<F_ObjHandleT, Element *> made{0, nullptr};
            FA_errno = 0;
            if (n.def == kTextNode) {
                if (parent) {
                    // When the parent's last child is already text, the new text may be joined to
                    // it. Spans are then offset by its current length: after "ab", a joined "cd"
                    // gives an entity span from 2 to 4.
                    size_t at = parent->last && !parent->last->def ? parent->last->text.view().size() : 0;
                    made = BuildChild(doc, parent->id, *parent->e, parent->last, 0, kNotMisc, kept(n));
                    if (auto r = noteIds && made.second ? image.xml.referenceOf.find(i) : image.xml.referenceOf.end();
                        r != image.xml.referenceOf.end())
                        entityText[made.first].spans.push_back(EntityTextSpan{r->second, at, made.second->text.view().size()});
                    while (nextInternal < internal.size() && internal[nextInternal].node < i) ++nextInternal;
                    for (; nextInternal < internal.size() && internal[nextInternal].node == i; ++nextInternal)
                        if (made.second) {
                            const TextSpanImage &s = internal[nextInternal];
                            // Internal spans are relative to the node's own text, so `at` shifts
                            // them into the joined text.
                            entityText[made.first].internal.push_back(EntityTextSpan{s.reference, at + s.start, at + s.end});
                        }
                }
            } else if (IsMiscNode(n)) {
                if (parent)
                    made = BuildChild(doc, parent->id, *parent->e, parent->last, 0,
                                      n.def == kCommentNode ? kMiscComment : kMiscPi, kept(n));
            } else if (parent) {
                made = BuildChild(doc, parent->id, *parent->e, parent->last, defIds[n.def], kNotMisc, nullptr);
            } else if (n.parent < 0) {
                F_ObjHandleT root = AppendElement(doc, 0, defIds[n.def], flow);
                made = {root, root ? Elem(root) : nullptr};
            }
            auto [id, e] = made;
            // Only running out of ids ends the build; any other failure just leaves the node out.
            if (!id && FA_errno == FE_NoMoreIds) return abandon();
            // Pushed even when it was not made, so that its children stop at it and are skipped.
            path.push_back(Made{i, id, e, nullptr});
            if (noteIds) ids[i] = id;
            // Comments, instructions and nodes that were not made have no attributes or
            // properties.
            if (!e || e->misc) continue;
            if (n.uniqueId && n.uniqueId <= 0x7FFFFFFFu && taken.insert(n.uniqueId).second)
                e->unique = static_cast<IntT>(n.uniqueId);
            // 1 means yes and any other non-zero value means no, matching ExtractDocument's 1 and
            // 2.
            if (n.pgfMode) e->pgfMode = n.pgfMode == 1 ? kPgfYes : kPgfNo;
            if (n.attrCount) e->attrs.reserve(n.attrCount);
            if (n.attrCount <= kFewAttributes) {
                for (uint32_t k = 0; k < n.attrCount; ++k) {
                    AttrImage &a = image.attrs[n.firstAttr + k];
                    SetAttribute(doc, id, a.name, std::move(a.values));
                }
            } else {
                // As SetAttribute does one by one (a name given again takes the first one's
                // place), with an index instead of a walk of the element's attributes each time.
                std::unordered_map<uint32_t, size_t> at;
                at.reserve(n.attrCount);
                for (uint32_t k = 0; k < n.attrCount; ++k) {
                    AttrImage &a = image.attrs[n.firstAttr + k];
                    // Unlike the one-by-one path, an attribute with an empty name is dropped here.
                    if (a.name.empty()) continue;
                    const uint32_t atom = Atom(a.name);
                    if (auto [it, added] = at.emplace(atom, e->attrs.size()); !added)
                        e->attrs[it->second].values = std::move(a.values);
                    else
                        e->attrs.push_back(Attr{atom, std::move(a.values)});
                }
            }
            if (!nodeProps) continue;
            // Table formats, object properties and text runs are keyed by image node index, i.
            if (auto f = image.tableFormats.find(i); f != image.tableFormats.end())
                if (F_ObjHandleT table = TableObjectOf(doc, id)) {
                    PropValue name;
                    name.s = f->second;
                    SetProperty(doc, table, FP_TblTag, name);
                }
            if (auto p = image.objectProps.find(i); p != image.objectProps.end())
                if (const ElementDef *def = Def(e->def)) BuildObjectProps(doc, id, def->type, p->second);
            // Runs apply only to text nodes (def 0).
            if (auto r = image.textRuns.find(i); r != image.textRuns.end() && !e->def)
                SetTextRuns(id, RunsInDocument(doc, r->second));
        }
    }
    // The texts now belong to the document, so the image's copies are emptied to free their
    // memory.
    image.nodes = ChunkedList<NodeImage>();
    image.text = TextArena();
    // Settings restored here are the ones KeepNotes leaves out of the notes.
    RestoreExtras(doc, image.otherSettings);
    KeepNotes(doc, image, ids, std::move(entityText));
    // A freshly built document starts out as unmodified.
    MarkChanged(doc, false);
    d->modified = 0;
    return doc;
}

namespace {

// The notes kept for a document, or nullptr.
const FileNotes *NotesOf(F_ObjHandleT doc) {
    // Unlike NotesMade, this never creates notes.
    auto it = Notes().find(doc);
    return it == Notes().end() ? nullptr : &it->second;
}

// The document type, the catalog and what a plain XML file held beside its tree, into `image`;
// `defIndex` gets each definition's index in image.defs.
void ExtractCatalog(const Document &d, const FileNotes *notes, DocImage &image,
                    std::unordered_map<F_ObjHandleT, int32_t> &defIndex) {
    image.paragraphsPerPage = d.pgfsPerPage;
    if (notes) {
        image.doctype = notes->doctype;
        image.otherSettings = notes->otherSettings;
        image.xml.fromXml = notes->xml.fromXml;
        image.xml.declaration = notes->xml.declaration;
        image.xml.subsetParameters = notes->xml.subsetParameters;
        image.xml.encoding = notes->xml.encoding;
        image.xml.doctype = notes->xml.doctype;
        image.xml.dtdFile = notes->xml.dtdFile;
        image.xml.beforeDoctype = notes->xml.beforeDoctype;
        image.xml.beforeRoot = notes->xml.beforeRoot;
        image.xml.afterRoot = notes->xml.afterRoot;
        image.xml.entities = notes->xml.entities;
        image.xml.references = notes->xml.references;
        image.xml.referenceWithin = notes->xml.referenceWithin;
    }
    for (F_ObjHandleT id : d.defs) {
        const ElementDef *def = Def(id);
        if (!def) continue;
        ElementDefImage di;
        di.name = def->name;
        di.type = def->type;
        di.paragraphFormat = def->pgfFormat;
        if (notes)
            if (auto it = notes->contentModels.find(def->name); it != notes->contentModels.end()) di.contentModel = it->second;
        for (const AttrDef &a : def->attrs) {
            AttrDefImage ai;
            ai.name = a.name;
            ai.type = a.type;
            ai.required = a.required;
            ai.readOnly = a.readOnly;
            ai.choices = a.choices;
            ai.defaults = a.defaults;
            ai.rangeMin = a.rangeMin;
            ai.rangeMax = a.rangeMax;
            if (notes)
                if (auto it = notes->dtdTypes.find(AttrKey(def->name, a.name)); it != notes->dtdTypes.end()) ai.dtdType = it->second;
            di.attributes.push_back(std::move(ai));
        }
        // Records each definition's image index, so nodes can name their definition by index.
        defIndex[id] = static_cast<int32_t>(image.defs.size());
        image.defs.push_back(std::move(di));
    }
}

}  // namespace

namespace {

// Makes empty notes for an open document that has none; gives nullptr for a closed one. The
// pointer refers into the shared map, and a later KeepNotes for the same document replaces its
// contents.
FileNotes *NotesMade(F_ObjHandleT doc) {
    if (!Doc(doc)) return nullptr;
    auto &all = Notes();
    auto it = all.find(doc);
    if (it == all.end()) it = all.emplace(doc, FileNotes{}).first;
    return &it->second;
}

}  // namespace

// Creates the notes when needed, so callers can fill the entity file states before any build.
std::unordered_map<std::string, EntityFileState> *EntityStates(F_ObjHandleT doc) {
    FileNotes *notes = NotesMade(doc);
    return notes ? &notes->entityFiles : nullptr;
}

std::vector<std::string> *InternalContentAsRead(F_ObjHandleT doc) {
    FileNotes *notes = NotesMade(doc);
    return notes ? &notes->internalAsRead : nullptr;
}

// Gives the map const, unlike the two accessors above it.
const std::unordered_map<F_ObjHandleT, std::vector<AttrAsWritten>> *AttributesAsWritten(F_ObjHandleT doc) {
    FileNotes *notes = NotesMade(doc);
    return notes ? &notes->attributesAsWritten : nullptr;
}

// Extracts the catalog only, with no nodes. The two maps are copied from the notes keyed by
// element; without notes they are left as the caller passed them.
bool ExtractXmlFrame(F_ObjHandleT doc, DocImage &image, std::unordered_map<F_ObjHandleT, int32_t> &defIndex,
                     std::unordered_map<F_ObjHandleT, int32_t> &referenceOf,
                     std::unordered_map<F_ObjHandleT, EntityText> &entityText) {
    const Document *d = Doc(doc);
    if (!d) return false;
    const FileNotes *notes = NotesOf(doc);
    ExtractCatalog(*d, notes, image, defIndex);
    if (notes) referenceOf = notes->referenceOf;
    if (notes) entityText = notes->entityText;
    return true;
}

// The inverse of BuildDocument: the catalog, named formats in kFormatKinds order, then each flow's
// nodes in document order, with parents given as image indices.
bool ExtractDocument(F_ObjHandleT doc, DocImage &image) {
    Document *d = Doc(doc);
    if (!d) return false;
    const FileNotes *notes = NotesOf(doc);
    std::unordered_map<F_ObjHandleT, int32_t> defIndex;
    ExtractCatalog(*d, notes, image, defIndex);
    // Nodes that came from an external entity, for the node indices they get below.
    auto noteNode = [&](F_ObjHandleT id, int32_t index) {
        if (!notes) return;
        if (auto it = notes->referenceOf.find(id); it != notes->referenceOf.end()) image.xml.referenceOf[index] = it->second;
    };
    // Puts the extra settings back beside the ones copied from the notes.
    SaveExtras(doc, image.otherSettings);
    for (int kind : kFormatKinds) {
        auto it = d->named.find(kind);
        if (it == d->named.end()) continue;
        for (F_ObjHandleT id : it->second) {
            const NamedObject *o = Named(id);
            if (!o) continue;
            FormatImage f{kind, o->name, {}};
            if (notes)
                if (auto p = notes->formatProperties.find(FormatKey(kind, o->name)); p != notes->formatProperties.end())
                    f.properties = p->second;
            image.formats.push_back(std::move(f));
        }
    }

    // Each flow's tree in document order.
    for (F_ObjHandleT fid : d->flows) {
        const Flow *flow = FlowOf(fid);
        if (!flow) continue;
        // `first` is the index of the flow's first node; `count` is filled in after the walk.
        FlowImage fi{flow->name, fid == d->mainFlow, static_cast<int32_t>(image.nodes.size()), 0};
        std::vector<int32_t> parents;  // image indices of the open ancestors
        WalkTree(flow->root, [&](F_ObjHandleT cur, const Element &e, size_t depth) {
            // Trims the ancestors to the node's depth. The root at depth 0 gets parent -1; a node
            // at depth 1 gets parents[0].
            parents.resize(depth);
            NodeImage n;
            n.parent = parents.empty() ? -1 : parents.back();
            n.uniqueId = e.unique > 0 ? static_cast<uint32_t>(e.unique) : 0;
            if (e.misc) {
                n.def = e.misc == kMiscComment ? kCommentNode : kPiNode;
                // Comments and instructions carry no unique id into the image.
                n.uniqueId = 0;
                image.text.Add(n, e.text);
            } else if (!e.def) {
                n.def = kTextNode;
                image.text.Add(n, e.text);
                // Runs are stored only when NamedRuns found some mark on them.
                if (std::vector<RunImage> runs = NamedRuns(doc, TextRuns(cur)); !runs.empty())
                    image.textRuns[static_cast<int32_t>(image.nodes.size())] = std::move(runs);
            } else {
                auto di = defIndex.find(e.def);
                if (di == defIndex.end()) return false;  // a definition that is gone: the tree ends here
                n.def = di->second;
                // 1 means yes, 2 means no, 0 means unset; BuildDocument decodes the same values.
                n.pgfMode = e.pgfMode == kPgfYes ? 1 : e.pgfMode == kPgfNo ? 2 : 0;
                // An element's attributes form a contiguous slice of image.attrs, given by
                // firstAttr and attrCount.
                n.firstAttr = static_cast<uint32_t>(image.attrs.size());
                for (const Attr &a : e.attrs) image.attrs.push_back(AttrImage{AtomName(a.name), a.values});
                n.attrCount = static_cast<uint32_t>(image.attrs.size() - n.firstAttr);
                if (const ElementDef *def = Def(e.def); def && def->type == FV_FO_TBL)
                    if (PropValue name; GetProperty(doc, TableObjectOf(doc, cur), FP_TblTag, name) && !name.s.empty())
                        image.tableFormats[static_cast<int32_t>(image.nodes.size())] = name.s;
                if (const ElementDef *def = Def(e.def)) {
                    std::vector<ObjectPropImage> props;
                    ExtractObjectProps(doc, cur, def->type, props);
                    if (!props.empty()) image.objectProps[static_cast<int32_t>(image.nodes.size())] = std::move(props);
                }
            }
            image.nodes.push_back(n);
            int32_t index = static_cast<int32_t>(image.nodes.size() - 1);
            if (fid == d->mainFlow) noteNode(cur, index);
            // Only elements with a first child become ancestors; their children, at the next
            // depth, find them on top.
            if (e.def && e.first) parents.push_back(index);
            return true;
        });
        // Counts this flow's nodes, including those of a walk that ended early.
        fi.count = static_cast<int32_t>(image.nodes.size()) - fi.first;
        image.flows.push_back(fi);
    }
    return true;
}

}  // namespace host::docfile
