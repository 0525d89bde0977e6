// The native document file format: reader and writer (layout in docfile_native.h).
#include "docfile_native.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <libxml/xmlwriter.h>

#include "fdk.h"

namespace host::docfile {
namespace {

// ---- reading ---------------------------------------------------------------------------------

enum class Tag { None, Document, Settings, Setting, Doctype, Catalog, ElementDef, AttrDef, Choice, Default,
                 // Begin uses these tags to decide what each element adds to the image: an E
                 // becomes a node, an A an attribute, a T a text node, an X one character of the
                 // text around it, an R a run of the last text and a C a condition of that run.
                 Formats, Format, Property, Flows, Flow, E, A, V, T, X, Prop, R, C };

// Each row maps an element name to its Tag and to up to three tags that it may stand directly
// inside. Start refuses any name with no row, and any element whose enclosing tag matches none of
// the three.
struct TagRule {
    const char *name;
    Tag tag;
    Tag parent;   // the element it must stand in (None: the root)
    Tag parent2;  // a second allowed parent, or None
    // This defaults to None so that rows with one or two parents need not name it. Only "x" uses
    // it, which lets it stand in t, v or prop.
    Tag parent3 = Tag::None;
};

// Where each element of the format may stand.
const TagRule kRules[] = {
    {"qvdocument", Tag::Document, Tag::None, Tag::None},
    {"settings", Tag::Settings, Tag::Document, Tag::None},
    {"setting", Tag::Setting, Tag::Settings, Tag::None},
    {"doctype", Tag::Doctype, Tag::Document, Tag::None},
    {"catalog", Tag::Catalog, Tag::Document, Tag::None},
    {"element-def", Tag::ElementDef, Tag::Catalog, Tag::None},
    {"attribute-def", Tag::AttrDef, Tag::ElementDef, Tag::None},
    {"choice", Tag::Choice, Tag::AttrDef, Tag::None},
    {"default", Tag::Default, Tag::AttrDef, Tag::None},
    {"formats", Tag::Formats, Tag::Document, Tag::None},
    {"format", Tag::Format, Tag::Formats, Tag::None},
    {"property", Tag::Property, Tag::Format, Tag::None},
    {"flows", Tag::Flows, Tag::Document, Tag::None},
    {"flow", Tag::Flow, Tag::Flows, Tag::None},
    {"e", Tag::E, Tag::Flow, Tag::E},
    {"a", Tag::A, Tag::E, Tag::None},
    {"v", Tag::V, Tag::A, Tag::None},
    {"t", Tag::T, Tag::E, Tag::None},
    {"x", Tag::X, Tag::T, Tag::V, Tag::Prop},
    {"prop", Tag::Prop, Tag::E, Tag::None},
    {"r", Tag::R, Tag::E, Tag::None},
    {"c", Tag::C, Tag::R, Tag::None},
};

// This is a linear search by exact name. Unknown names give nullptr, which Start reports as an
// unexpected element.
const TagRule *RuleFor(const char *name) {
    for (const TagRule &r : kRules)
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

// The parse is in base 10 and the whole string must be used: "12a" fails on *end, and overflow
// fails through errno. The value must also lie in [lo, hi], so "12" with the range 1 to 100 gives
// 12 and "0" fails.
bool ParseInt(const std::string &s, long long lo, long long hi, long long &out) {
    if (s.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Streams the libxml2 reader's nodes into the image. It keeps a stack of the open elements' tags,
// fills structure as start tags arrive and stores collected text values when their elements end.
// Every problem is reported through the SafeReader.
class NativeReader {
  public:
    NativeReader(SafeReader &reader, DocImage &image) : reader_(reader), r_(reader.Reader()), image_(image) {}

    // Text, CDATA and both kinds of whitespace all go to Text, which decides by the enclosing tag
    // whether they matter. Comments and processing instructions fall to the default and are
    // ignored.
    void Run() {
        while (reader_.Next()) {
            switch (xmlTextReaderNodeType(r_)) {
                case XML_READER_TYPE_ELEMENT: Start(); break;
                case XML_READER_TYPE_END_ELEMENT: End(); break;
                case XML_READER_TYPE_TEXT:
                case XML_READER_TYPE_CDATA:
                case XML_READER_TYPE_WHITESPACE:
                case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: Text(reinterpret_cast<const char *>(xmlTextReaderConstValue(r_))); break;
                case XML_READER_TYPE_ENTITY_REFERENCE: reader_.Fail("the file uses an entity reference"); break;
                default: break;
            }
        }
        // A file whose root is never qvdocument can pass every placement check, so this catches it
        // at the end.
        if (!reader_.Failed() && !sawRoot_) reader_.Fail("the file is not a document file");
    }

  private:
    std::string Attr(const char *name) { return ReaderAttribute(r_, name); }

    // An absent or empty attribute yields the fallback without any range check. For example, Prop
    // passes fallback 0 against the range 1 to max and then refuses 0 itself. A present value
    // outside the range fails the whole read.
    bool Int(const char *name, long long lo, long long hi, long long fallback, long long &out) {
        std::string s = Attr(name);
        if (s.empty()) {
            out = fallback;
            return true;
        }
        if (ParseInt(s, lo, hi, out)) return true;
        reader_.Fail(std::string("the value of ") + name + " is not a number in range");
        return false;
    }

    // The tag is pushed before Begin so that Text and End see it. The libxml2 reader reports no
    // end node for a self-closing element, so End is called here for those elements.
    void Start() {
        const char *name = reinterpret_cast<const char *>(xmlTextReaderConstName(r_));
        const TagRule *rule = RuleFor(name);
        Tag parent = stack_.empty() ? Tag::None : stack_.back();
        // Besides a wrong parent, a second element at the top level is refused once the root has
        // been seen.
        if (!rule || (rule->parent != parent && rule->parent2 != parent && rule->parent3 != parent) || (parent == Tag::None && sawRoot_)) {
            reader_.Fail(std::string("unexpected element <") + name + ">");
            return;
        }
        bool empty = xmlTextReaderIsEmptyElement(r_) == 1;
        stack_.push_back(rule->tag);
        Begin(rule->tag);
        // After a failed Begin, End is skipped so that no half-read value is stored.
        if (empty && !reader_.Failed()) End();
    }

    void Begin(Tag tag) {
        long long v = 0;
        switch (tag) {
            case Tag::Document:
                sawRoot_ = true;
                // Only version 1 is accepted; an absent version counts as 1.
                if (!Int("version", 1, 1, 1, v)) return;
                break;
            case Tag::Setting: {
                std::string name = Attr("name"), value = Attr("value");
                // This one setting has its own field, limited to 1 through 100000. Every other
                // setting is kept as a name and value pair in file order, and WriteNative writes
                // them back in that order.
                if (name == "paragraphs-per-page") {
                    if (!ParseInt(value, 1, 100000, v)) return reader_.Fail("paragraphs-per-page is not a number in range");
                    image_.paragraphsPerPage = static_cast<int>(v);
                } else {
                    image_.otherSettings.emplace_back(name, value);
                }
                break;
            }
            case Tag::Doctype:
                image_.doctype.rootName = Attr("root");
                image_.doctype.publicId = Attr("public-id");
                image_.doctype.systemId = Attr("system-id");
                image_.doctype.hadDtd = Attr("had-dtd") == "1";
                break;
            case Tag::ElementDef: {
                std::string name = Attr("name");
                if (name.empty()) return reader_.Fail("an element definition has no name");
                // FindDef is checked before DefFor so that a second definition of a name fails
                // instead of landing on the first one's entry. def_ then tells the attribute-def,
                // choice and default elements inside it where to go.
                if (image_.FindDef(name) >= 0) return reader_.Fail("element definition \"" + name + "\" is defined twice");
                def_ = image_.DefFor(name);
                ElementDefImage &d = image_.defs[def_];
                if (!Int("type", 1, 14, 1, v)) return;
                d.type = static_cast<int>(v);
                d.paragraphFormat = Attr("paragraph-format");
                d.contentModel = Attr("content-model");
                break;
            }
            case Tag::AttrDef: {
                AttrDefImage a;
                a.name = Attr("name");
                // Attribute types run from 0 to 9 and default to 0. The new definition goes on the
                // current def_, which is set because attribute-def may only stand inside
                // element-def.
                if (!Int("type", 0, 9, 0, v)) return;
                a.type = static_cast<int>(v);
                a.required = Attr("required") == "1";
                a.readOnly = Attr("read-only") == "1";
                a.rangeMin = Attr("range-min");
                a.rangeMax = Attr("range-max");
                a.dtdType = Attr("dtd-type");
                image_.defs[def_].attributes.push_back(std::move(a));
                break;
            }
            case Tag::Format: {
                // An absent kind means 32; a given kind must lie between 1 and 255.
                if (!Int("kind", 1, 255, 32, v)) return;
                image_.formats.push_back(FormatImage{static_cast<int>(v), Attr("name"), {}});
                break;
            }
            // Property, Choice, Default, V and Prop all start an empty collected_. Text appends to
            // it, and End stores it, so an empty element stores "".
            case Tag::Property: propertyName_ = Attr("name"); collected_.clear(); break;
            case Tag::Choice:
            case Tag::Default:
            case Tag::V: collected_.clear(); break;
            case Tag::Flow:
                // A flow starts at the current node count with count 0; End sets its count to the
                // nodes added since then. For example, if the first flow reads 10 nodes, the next
                // flow gets first 10.
                image_.flows.push_back(FlowImage{Attr("name"), Attr("main") == "1", static_cast<int32_t>(image_.nodes.size()), 0});
                break;
            case Tag::E: {
                const FlowImage &flow = image_.flows.back();
                // With no open element, this E is the flow's top-level element. If nodes were
                // already added since the flow began, it would be a second one, so it is refused.
                if (open_.empty() && static_cast<int32_t>(image_.nodes.size()) > flow.first)
                    return reader_.Fail("a flow holds more than one highest-level element");
                if (image_.nodes.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1))
                    return reader_.Fail("the document holds too many elements");
                NodeImage n;
                n.parent = open_.empty() ? -1 : open_.back();
                // The check further down refuses a definition with an empty name, so an element
                // without a usable tag fails.
                n.def = image_.DefFor(Attr("tag"));
                if (!Int("uid", 0, std::numeric_limits<uint32_t>::max(), 0, v)) return;
                n.uniqueId = static_cast<uint32_t>(v);
                // "yes" is stored as 1 and "no" as 2; an absent value leaves 0. WriteTree writes
                // the attribute back only when the value is non-zero.
                if (std::string pgf = Attr("paragraph"); !pgf.empty()) {
                    if (pgf != "yes" && pgf != "no") return reader_.Fail("paragraph is neither yes nor no");
                    n.pgfMode = pgf == "yes" ? 1 : 2;
                }
                if (n.def >= 0 && image_.defs[n.def].name.empty()) return reader_.Fail("an element has no tag");
                // The A elements that follow append to attrs one after another, so an element's
                // attributes are the range [firstAttr, firstAttr + attrCount).
                n.firstAttr = static_cast<uint32_t>(image_.attrs.size());
                // This is keyed by the index the node receives on the push below.
                if (std::string format = Attr("table-format"); !format.empty())
                    image_.tableFormats[static_cast<int32_t>(image_.nodes.size())] = format;
                image_.nodes.push_back(n);
                open_.push_back(static_cast<int32_t>(image_.nodes.size() - 1));
                break;
            }
            case Tag::A: {
                NodeImage &n = image_.nodes[open_.back()];
                // Two things must hold for an attribute. No other element's attributes may follow
                // this element's attributes, and this element must still be the last node, meaning
                // it has no t or child e yet. So <e><t/><a/> fails because the t node was already
                // pushed.
                if (n.firstAttr + n.attrCount != image_.attrs.size() || static_cast<int32_t>(image_.nodes.size()) - 1 != open_.back())
                    return reader_.Fail("attributes must come before the element's content");
                image_.attrs.push_back(AttrImage{Attr("name"), {}});
                ++n.attrCount;
                break;
            }
            case Tag::T: {
                // A text node is a child of the innermost open element. textNode_ remembers its
                // index so that Text can append to it until </t>.
                NodeImage t;
                t.parent = open_.back();
                t.def = kTextNode;
                if (!Int("uid", 0, std::numeric_limits<uint32_t>::max(), 0, v)) return;
                t.uniqueId = static_cast<uint32_t>(v);
                image_.text.Start(t);
                image_.nodes.push_back(t);
                textNode_ = static_cast<int32_t>(image_.nodes.size() - 1);
                break;
            }
            case Tag::X: {
                // The character code must be 1 through 31. It is fed to Text as if it had been
                // read, and Text then looks past the x to the t, v or prop around it.
                if (!Int("c", 1, 31, 1, v)) return;
                Text(std::string(1, static_cast<char>(v)).c_str());
                break;
            }
            case Tag::Prop:
                // The fallback 0 lies outside the range, so it can only come from an absent
                // attribute; the next line refuses it.
                if (!Int("number", 1, std::numeric_limits<int32_t>::max(), 0, v)) return;
                if (v == 0) return reader_.Fail("a property has no number");
                propertyNumber_ = static_cast<int>(v);
                collected_.clear();
                break;
            case Tag::R: {
                // A run belongs to the text just read: the last node must be a text node of the
                // current element. textRuns is keyed by that node's index.
                int32_t last = static_cast<int32_t>(image_.nodes.size()) - 1;
                if (last < 0 || image_.nodes[last].def != kTextNode || image_.nodes[last].parent != open_.back())
                    return reader_.Fail("a run does not follow its text");
                if (!Int("length", 0, std::numeric_limits<int32_t>::max(), 0, v)) return;
                RunImage run{static_cast<uint32_t>(v), Attr("color"), {}, Attr("format")};
                // The range stops at -2147483647, so INT_MIN is refused for both the flag and the
                // change bar.
                if (!Int("flag", -2147483647, 2147483647, 0, v)) return;
                run.flag = static_cast<int>(v);
                if (!Int("change-bar", -2147483647, 2147483647, 0, v)) return;
                run.changeBar = static_cast<int>(v);
                image_.textRuns[last].push_back(std::move(run));
                break;
            }
            case Tag::C: {
                // The placement rules put c only inside r, so this adds the condition name to the
                // run that the enclosing R appended to the last node.
                int32_t last = static_cast<int32_t>(image_.nodes.size()) - 1;
                image_.textRuns[last].back().conditions.push_back(Attr("name"));
                break;
            }
            default: break;
        }
    }

    // Values are stored here rather than in Begin because their text can arrive in pieces: several
    // text nodes, with X characters between them.
    void End() {
        if (stack_.empty()) return;
        Tag tag = stack_.back();
        stack_.pop_back();
        switch (tag) {
            // Choices and defaults belong to the last attribute definition of the element-def
            // being read.
            case Tag::Choice: image_.defs[def_].attributes.back().choices.push_back(collected_); break;
            case Tag::Default: image_.defs[def_].attributes.back().defaults.push_back(collected_); break;
            case Tag::Property: image_.formats.back().properties.emplace_back(propertyName_, collected_); break;
            case Tag::V: image_.attrs.back().values.push_back(collected_); break;
            // An object property belongs to the innermost open element, which is its parent e.
            case Tag::Prop: image_.objectProps[open_.back()].push_back(ObjectPropImage{propertyNumber_, collected_}); break;
            case Tag::T: textNode_ = -1; break;
            case Tag::E: open_.pop_back(); break;
            // count is the number of nodes added since the flow's first, including all nested
            // ones.
            case Tag::Flow: image_.flows.back().count = static_cast<int32_t>(image_.nodes.size()) - image_.flows.back().first; break;
            default: break;
        }
    }

    // An X counts as its parent here, so its character joins the text or value it stands in.
    void Text(const char *value) {
        Tag where = stack_.empty() ? Tag::None : stack_.back();
        if (where == Tag::X && stack_.size() > 1) where = stack_[stack_.size() - 2];
        switch (where) {
            case Tag::T: {
                NodeImage &t = image_.nodes[textNode_];
                size_t len = std::strlen(value);
                // The length of a text must fit in 32 bits. For example, a text already 4294967290
                // bytes long cannot take 10 more.
                if (static_cast<uint64_t>(t.textLength) + len > std::numeric_limits<uint32_t>::max())
                    return reader_.Fail("a text is too long");
                image_.text.Append(t, std::string_view(value, len));
                break;
            }
            case Tag::V:
            case Tag::Choice:
            case Tag::Default:
            case Tag::Prop:
            case Tag::Property: collected_.append(value); break;
            default:
                // Blank text, such as the writer's indentation between elements, is allowed
                // anywhere. Any other text outside t, v, choice, default, prop or property fails
                // the read.
                if (!IsXmlBlank(value)) reader_.Fail("text outside a text element");
                break;
        }
    }

    SafeReader &reader_;
    xmlTextReaderPtr r_;
    DocImage &image_;
    std::vector<Tag> stack_;
    std::vector<int32_t> open_;  // open <e> nodes
    // This is the index in image_.defs of the element-def being read, used by its attribute-defs,
    // choices and defaults.
    int32_t def_ = -1;
    // This is the index in image_.nodes of the open t, or -1 when none is open.
    int32_t textNode_ = -1;
    // The text gathered for the value-holding element now open; End stores it.
    std::string collected_;
    // Taken from the start tag and paired with collected_ at End.
    std::string propertyName_;
    int propertyNumber_ = 0;
    bool sawRoot_ = false;
};

// ---- writing ---------------------------------------------------------------------------------

// libxml2's writer with the indentation done by hand (only between elements, never inside text)
// and the first failure remembered. What it writes stays within the reader's limits
// (docfile_libxml.h): past one, the writing fails and says which.
class NativeWriter {
  public:
    // ok_ starts false if no writer could be made, and WriteNative then gives up before writing
    // anything.
    explicit NativeWriter(std::string &sink) : w_(NewStringWriter(sink)) { ok_ = w_ != nullptr; }
    ~NativeWriter() {
        if (w_) xmlFreeTextWriter(w_);
    }
    bool Ok() const { return ok_; }
    // Why the writing failed ("" = not known).
    const std::string &Problem() const { return problem_; }
    // Flushes everything into the sink; false when anything failed.
    bool Finish() {
        if (!w_) return false;
        Check(xmlTextWriterEndDocument(w_));
        xmlFreeTextWriter(w_);
        // Clearing w_ keeps the destructor from freeing the writer again and makes a second Finish
        // return false.
        w_ = nullptr;
        return ok_;
    }
    void Declaration() { Check(xmlTextWriterStartDocument(w_, "1.0", "UTF-8", nullptr)); }
    // A new element on a line of its own.
    void Open(const char *name) {
        // depth_ counts the open elements, so Nest(depth_) checks the new element against its
        // ancestors. childLines_ keeps one flag per open element. Setting the parent's flag makes
        // the parent's Close put its end tag on a new line.
        if (!ok_ || !Nest(depth_)) return;
        Indent();
        tagBytes_ = 0;
        Check(xmlTextWriterStartElement(w_, X(name)));
        ++depth_;
        childLines_.push_back(false);
        if (childLines_.size() > 1) childLines_[childLines_.size() - 2] = true;
    }
    // An element holding host text only, on a line of its own.
    void TextElement(const char *name, std::string_view text, const char *attrName = nullptr, const std::string &attrValue = {}) {
        // The text is written without any indentation and depth_ does not change. The element is
        // still marked in the enclosing element's flag, so the enclosing end tag goes on a line of
        // its own.
        if (!ok_ || !Nest(depth_)) return;
        Indent();
        tagBytes_ = 0;
        if (!childLines_.empty()) childLines_.back() = true;
        Check(xmlTextWriterStartElement(w_, X(name)));
        if (attrName) Attribute(attrName, attrValue);
        HostText(text);
        Check(xmlTextWriterEndElement(w_));
    }
    void Attribute(const char *name, const std::string &value) {
        if (!ok_) return;
        // The 4 counts the space, the equals sign and the two quotes. For example, name="abc" adds
        // 4 + 3 + 4 = 11 bytes to the start tag's count.
        tagBytes_ += std::strlen(name) + value.size() + 4;
        if (tagBytes_ > kReadMaxMarkup)
            return Refuse(PastReadLimit("the attributes of an element take more than " + std::to_string(kReadMaxMarkup) +
                                        " bytes"));
        Check(xmlTextWriterWriteAttribute(w_, X(name), X(SafeAttribute(value).c_str())));
    }
    void Close() {
        if (!ok_) return;
        // depth_ drops before Indent, so the end tag gets the same indentation as its start tag. A
        // start tag written at depth 2 has 4 spaces, and its end tag has 4 as well.
        --depth_;
        bool lines = childLines_.back();
        childLines_.pop_back();
        if (lines) Indent();
        Check(xmlTextWriterEndElement(w_));
    }
    // Host text inside the current element: control characters XML cannot carry as <x c=""/>.
    void HostText(std::string_view text) {
        // The loop runs to i == size so that the last piece is written too. The text is cut at
        // each control character, each piece is checked against kReadMaxText, and the character
        // becomes an x element one level deeper. For example, "a\x01b" is written as "a", <x
        // c="1"/>, "b".
        std::string valid = ValidUtf8(text);
        size_t run = 0;
        for (size_t i = 0; i <= valid.size() && ok_; ++i) {
            bool control = i < valid.size() && static_cast<unsigned char>(valid[i]) < 0x20 && valid[i] != '\n' &&
                           valid[i] != '\t' && valid[i] != '\r';
            if (i < valid.size() && !control) continue;
            if (i - run > kReadMaxText)
                return Refuse(PastReadLimit("a text is longer than " + std::to_string(kReadMaxText) + " bytes"));
            if (i > run) Check(xmlTextWriterWriteString(w_, X(valid.substr(run, i - run).c_str())));
            if (control && !Nest(depth_ + 1)) return;
            if (control) {
                Check(xmlTextWriterStartElement(w_, X("x")));
                Check(xmlTextWriterWriteAttribute(w_, X("c"), X(std::to_string(static_cast<int>(valid[i])).c_str())));
                Check(xmlTextWriterEndElement(w_));
            }
            run = i + 1;
        }
    }

  private:
    static const xmlChar *X(const char *s) { return reinterpret_cast<const xmlChar *>(s); }
    // Names and other attribute texts cannot hold control characters: U+FFFD stands in.
    static std::string SafeAttribute(const std::string &s) {
        std::string out;
        for (char c : ValidUtf8(s)) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r') out += "\xEF\xBF\xBD";
            else out += c;
        }
        return out;
    }
    void Indent() {
        // Each level of depth adds two spaces after the newline.
        std::string s = "\n" + std::string(static_cast<size_t>(depth_) * 2, ' ');
        Check(xmlTextWriterWriteRaw(w_, X(s.c_str())));
    }
    // Failure sticks: one negative libxml2 result leaves ok_ false for good, and Open,
    // TextElement, Attribute and Close then do nothing.
    void Check(int rc) { ok_ = ok_ && rc >= 0; }
    void Refuse(std::string why) {
        // Only the first reason is kept, because later failures follow from it.
        if (ok_) problem_ = std::move(why);
        ok_ = false;
    }
    // Whether an element inside `ancestors` others stays within the reader's depth.
    bool Nest(int ancestors) {
        // Refuses when the elements would nest deeper than kReadMaxDepth.
        if (static_cast<size_t>(ancestors) <= kReadMaxDepth) return true;
        Refuse(PastReadLimit("the elements are nested more than " + std::to_string(kReadMaxDepth) +
                             " deep in the file of the native format"));
        return false;
    }

    xmlTextWriterPtr w_;
    bool ok_ = false;
    int depth_ = 0;
    size_t tagBytes_ = 0;  // of the start tag being written
    // One flag per open element: whether it has a child on a line of its own, which puts its end
    // tag on a new line.
    std::vector<bool> childLines_;
    std::string problem_;
};

// Attribute-defs are nested inside their element-def because the reader adds each one to the
// element-def it has just opened.
void WriteCatalog(NativeWriter &w, const DocImage &image) {
    w.Open("catalog");
    for (const ElementDefImage &d : image.defs) {
        w.Open("element-def");
        w.Attribute("name", d.name);
        w.Attribute("type", std::to_string(d.type));
        if (!d.paragraphFormat.empty()) w.Attribute("paragraph-format", d.paragraphFormat);
        if (!d.contentModel.empty()) w.Attribute("content-model", d.contentModel);
        for (const AttrDefImage &a : d.attributes) {
            w.Open("attribute-def");
            w.Attribute("name", a.name);
            w.Attribute("type", std::to_string(a.type));
            if (a.required) w.Attribute("required", "1");
            if (a.readOnly) w.Attribute("read-only", "1");
            if (!a.rangeMin.empty()) w.Attribute("range-min", a.rangeMin);
            if (!a.rangeMax.empty()) w.Attribute("range-max", a.rangeMax);
            if (!a.dtdType.empty()) w.Attribute("dtd-type", a.dtdType);
            for (const std::string &c : a.choices) w.TextElement("choice", c);
            for (const std::string &v : a.defaults) w.TextElement("default", v);
            w.Close();
        }
        w.Close();
    }
    w.Close();
}

// Each property is a text element carrying its name as an attribute; the reader stores the pair
// when the element ends.
void WriteFormats(NativeWriter &w, const DocImage &image) {
    w.Open("formats");
    for (const FormatImage &f : image.formats) {
        w.Open("format");
        w.Attribute("kind", std::to_string(f.kind));
        w.Attribute("name", f.name);
        for (const auto &[name, value] : f.properties) w.TextElement("property", value, "name", name);
        w.Close();
    }
    w.Close();
}

// The nodes of one flow, in document order, with an explicit stack of open elements.
void WriteTree(NativeWriter &w, const DocImage &image, const FlowImage &flow) {
    // Nodes are stored in document order with parent indices, so closing open elements until the
    // innermost is the node's parent rebuilds the nesting. For example, with nodes 0, 1 (child of
    // 0), 2 (text of 1) and 3 (child of 0), reaching node 3 closes node 1.
    std::vector<int32_t> open;
    for (int32_t i = flow.first; i < flow.first + flow.count && w.Ok(); ++i) {
        const NodeImage &n = image.nodes[i];
        while (!open.empty() && open.back() != n.parent) {
            open.pop_back();
            w.Close();
        }
        // Closing happens before this skip, so a skipped node still ends the elements it follows.
        if (IsMiscNode(n)) continue;  // the native format keeps no comments or instructions
        // Text nodes are never pushed on open, and their runs follow immediately, as the reader
        // requires: a run must follow its text.
        if (n.def == kTextNode) {
            if (n.uniqueId) w.TextElement("t", image.NodeText(n), "uid", std::to_string(n.uniqueId));
            else w.TextElement("t", image.NodeText(n));
            if (auto r = image.textRuns.find(i); r != image.textRuns.end())
                for (const RunImage &run : r->second) {
                    w.Open("r");
                    w.Attribute("length", std::to_string(run.length));
                    if (!run.color.empty()) w.Attribute("color", run.color);
                    if (!run.charFormat.empty()) w.Attribute("format", run.charFormat);
                    if (run.flag) w.Attribute("flag", std::to_string(run.flag));
                    if (run.changeBar) w.Attribute("change-bar", std::to_string(run.changeBar));
                    for (const std::string &c : run.conditions) {
                        w.Open("c");
                        w.Attribute("name", c);
                        w.Close();
                    }
                    w.Close();
                }
            continue;
        }
        // The tag and attributes come first, then the object properties, and the children only on
        // later steps. This order matters because the reader refuses attributes that follow
        // content.
        w.Open("e");
        w.Attribute("tag", image.defs[n.def].name);
        if (n.uniqueId) w.Attribute("uid", std::to_string(n.uniqueId));
        if (n.pgfMode) w.Attribute("paragraph", n.pgfMode == 1 ? "yes" : "no");
        if (auto f = image.tableFormats.find(i); f != image.tableFormats.end()) w.Attribute("table-format", f->second);
        for (uint32_t k = 0; k < n.attrCount; ++k) {
            const AttrImage &a = image.attrs[n.firstAttr + k];
            w.Open("a");
            w.Attribute("name", a.name);
            for (const std::string &v : a.values) w.TextElement("v", v);
            w.Close();
        }
        if (auto p = image.objectProps.find(i); p != image.objectProps.end())
            for (const ObjectPropImage &prop : p->second) w.TextElement("prop", prop.value, "number", std::to_string(prop.number));
        open.push_back(i);
    }
    // Closes the elements still open at the end of the flow.
    while (!open.empty()) {
        open.pop_back();
        w.Close();
    }
}

}  // namespace

bool ReadNative(const std::string &nativePath, DocImage &image, ReadFailure &failure) {
    SafeReader reader(nativePath);
    // When the file cannot be opened, the reader is already failed and nothing is parsed. Either
    // way, the failure is reported below.
    if (!reader.Failed()) NativeReader(reader, image).Run();
    if (reader.Failed()) {
        failure = reader.Failure();
        return false;
    }
    return true;
}

// Elements are written in the order and placement that NativeReader's rules accept. Each Open is
// matched by a Close, and failures are only checked at Finish, because every call does nothing
// once the writer has failed.
bool WriteNative(const DocImage &image, std::string &bytes, std::string &error) {
    NativeWriter w(bytes);
    if (!w.Ok()) {
        error = "the document could not be written";
        return false;
    }
    w.Declaration();
    w.Open("qvdocument");
    w.Attribute("version", "1");
    w.Open("settings");
    w.Open("setting");
    w.Attribute("name", "paragraphs-per-page");
    w.Attribute("value", std::to_string(image.paragraphsPerPage));
    w.Close();
    for (const auto &[name, value] : image.otherSettings) {
        w.Open("setting");
        w.Attribute("name", name);
        w.Attribute("value", value);
        w.Close();
    }
    w.Close();
    const DoctypeImage &dt = image.doctype;
    // The doctype is written only when there is a root name or a DTD was present. An absent
    // element leaves the image's doctype as it was.
    if (!dt.rootName.empty() || dt.hadDtd) {
        w.Open("doctype");
        w.Attribute("root", dt.rootName);
        if (!dt.publicId.empty()) w.Attribute("public-id", dt.publicId);
        if (!dt.systemId.empty()) w.Attribute("system-id", dt.systemId);
        if (dt.hadDtd) w.Attribute("had-dtd", "1");
        w.Close();
    }
    WriteCatalog(w, image);
    WriteFormats(w, image);
    w.Open("flows");
    for (const FlowImage &f : image.flows) {
        w.Open("flow");
        w.Attribute("name", f.name);
        if (f.main) w.Attribute("main", "1");
        WriteTree(w, image, f);
        w.Close();
    }
    w.Close();
    w.Close();
    // The problem is copied before Finish, which frees the writer.
    std::string problem = w.Problem();
    if (!w.Finish()) {
        error = problem.empty() ? "the document could not be written" : problem;
        return false;
    }
    return true;
}

}  // namespace host::docfile
