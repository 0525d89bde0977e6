// DTD declarations to element definitions and back.
#include "docfile_dtd.h"

#include <cctype>
#include <string>
#include <unordered_set>
#include <utility>

#include <libxml/valid.h>

#include "fdk.h"

namespace host::docfile {
namespace {

// Turns a libxml2 string into std::string; a null pointer gives an empty string, so missing names,
// IDs and defaults read as "".
std::string Str(const xmlChar *s) { return s ? reinterpret_cast<const char *>(s) : ""; }

// Joins a prefix and a local name into a qualified name, for example prefix "x" and name "a" give
// "x:a"; with no prefix, only the name.
std::string QName(const xmlChar *prefix, const xmlChar *name) {
    return prefix ? Str(prefix) + ":" + Str(name) : Str(name);
}

// The DTD suffix for an occurrence; once-only content gets no suffix.
const char *Occurrence(xmlElementContentOccur ocur) {
    switch (ocur) {
        case XML_ELEMENT_CONTENT_OPT: return "?";
        case XML_ELEMENT_CONTENT_MULT: return "*";
        case XML_ELEMENT_CONTENT_PLUS: return "+";
        default: return "";
    }
}

// True only for a sequence or choice node; a null pointer is not a group.
bool IsGroup(const xmlElementContent *c) {
    return c && (c->type == XML_ELEMENT_CONTENT_SEQ || c->type == XML_ELEMENT_CONTENT_OR);
}

// Appends a parenthesised group. libxml2 chains the members of one group to the right
// (a, (b, c)), so the chain is followed by a loop; only real nesting recurses, and libxml2
// bounds that when it parses the declaration (the depth guard is a second fence).
void AppendGroup(const xmlElementContent *group, std::string &out, std::vector<std::string> *names, int depth);

// Writes one member of a content model. A nested group is written by AppendGroup one level deeper,
// #PCDATA is written as is, and an element name is also added to `names` when that list is given.
// The member's own occurrence suffix comes last.
void AppendMember(const xmlElementContent *c, std::string &out, std::vector<std::string> *names, int depth) {
    if (!c) return;
    if (IsGroup(c)) {
        AppendGroup(c, out, names, depth + 1);
        return;
    }
    if (c->type == XML_ELEMENT_CONTENT_PCDATA) {
        out += "#PCDATA";
    } else {
        std::string n = QName(c->prefix, c->name);
        if (names) names->push_back(n);
        out += n;
    }
    out += Occurrence(c->ocur);
}

void AppendGroup(const xmlElementContent *group, std::string &out, std::vector<std::string> *names, int depth) {
    // Past 256 levels of nesting, the whole group is written as ANY instead of its members.
    if (depth > 256) {
        out += "ANY";
        return;
    }
    const char *sep = group->type == XML_ELEMENT_CONTENT_SEQ ? "," : "|";
    out += '(';
    const xmlElementContent *cur = group;
    // Trace of (a,b,c), which libxml2 holds as SEQ{a, SEQ{b, c}}: a is written, then ",", and the
    // right child is a once-only SEQ, so the loop moves on; b is written, then ","; c is not a
    // group of the same type, so it is written and the loop ends, giving "(a,b,c)". A right child
    // with its own occurrence, such as (b,c)*, is a real group, so it is written nested.
    while (true) {
        AppendMember(cur->c1, out, names, depth);
        const xmlElementContent *next = cur->c2;
        out += sep;
        if (next && next->type == group->type && next->ocur == XML_ELEMENT_CONTENT_ONCE) {
            cur = next;
            continue;
        }
        AppendMember(next, out, names, depth);
        break;
    }
    out += ')';
    out += Occurrence(group->ocur);
}

// The content model text of an element declaration; `names` receives the element names it lists.
std::string ContentModelText(const xmlElement *decl, std::vector<std::string> &names) {
    switch (decl->etype) {
        case XML_ELEMENT_TYPE_EMPTY: return "EMPTY";
        case XML_ELEMENT_TYPE_ANY: return "ANY";
        case XML_ELEMENT_TYPE_MIXED:
        case XML_ELEMENT_TYPE_ELEMENT: {
            const xmlElementContent *c = decl->content;
            // A declaration with no content tree is taken as (#PCDATA) when mixed, and as ANY
            // otherwise.
            if (!c) return decl->etype == XML_ELEMENT_TYPE_MIXED ? "(#PCDATA)" : "ANY";
            std::string out;
            if (IsGroup(c)) {
                AppendGroup(c, out, &names, 0);
            } else {
                // A single member such as (a)* reaches this point as element a with occurrence
                // "*". AppendMember writes "a*", pop_back drops the one-character suffix, and then
                // ")" and "*" give "(a)*".
                out = "(";
                AppendMember(c, out, &names, 0);
                // (a)* keeps its occurrence outside the parentheses.
                if (c->ocur != XML_ELEMENT_CONTENT_ONCE) out.pop_back();
                out += ')';
                out += Occurrence(c->ocur);
            }
            return out;
        }
        default: return "";
    }
}

// ID, IDREF and IDREFS keep their own codes. Enumerations and notations become choices, NMTOKENS
// and ENTITIES become string lists, and every other type is a plain string.
int AttrTypeOf(xmlAttributeType t) {
    switch (t) {
        case XML_ATTRIBUTE_ID: return FV_AT_UNIQUE_ID;
        case XML_ATTRIBUTE_IDREF: return FV_AT_UNIQUE_IDREF;
        case XML_ATTRIBUTE_IDREFS: return FV_AT_UNIQUE_IDREFS;
        case XML_ATTRIBUTE_ENUMERATION:
        case XML_ATTRIBUTE_NOTATION: return FV_AT_CHOICE;
        case XML_ATTRIBUTE_NMTOKENS:
        case XML_ATTRIBUTE_ENTITIES: return FV_AT_STRINGS;
        default: return FV_AT_STRING;
    }
}

// Keeps the DTD keyword that AttrTypeOf folds away, so that AttlistFor can write NMTOKEN, ENTITY,
// ENTITIES or NOTATION back rather than CDATA.
const char *DtdTypeName(xmlAttributeType t) {
    switch (t) {
        case XML_ATTRIBUTE_CDATA: return "CDATA";
        case XML_ATTRIBUTE_ID: return "ID";
        case XML_ATTRIBUTE_IDREF: return "IDREF";
        case XML_ATTRIBUTE_IDREFS: return "IDREFS";
        case XML_ATTRIBUTE_ENTITY: return "ENTITY";
        case XML_ATTRIBUTE_ENTITIES: return "ENTITIES";
        case XML_ATTRIBUTE_NMTOKEN: return "NMTOKEN";
        case XML_ATTRIBUTE_NMTOKENS: return "NMTOKENS";
        case XML_ATTRIBUTE_NOTATION: return "NOTATION";
        default: return "";  // enumerations are written from their choices
    }
}

// What the internal subset declared, for the external one: the definitions whose element was
// declared, and each definition's attributes (by definition and name) so that only a name's first
// declaration counts however many an attribute list holds.
struct Declared {
    // One flag per definition index, set when that element's first declaration has been taken;
    // later declarations of the same element are skipped.
    std::vector<char> elements;
    std::unordered_set<std::string> attributes;
    // For example, definition 3 and attribute "id" give the key "3 id".
    static std::string Key(int32_t def, const std::string &name) { return std::to_string(def) + ' ' + name; }
};

// Walks one subset's declarations in document order. CatalogFromDtd runs the internal subset
// first, so its declarations win over the external subset's.
void AddDeclarations(xmlDtdPtr dtd, DocImage &image, DtdFacts &facts, Declared &declared) {
    std::vector<char> &elementDeclared = declared.elements;
    if (!dtd) return;
    // DefFor can add a new definition, so after each call every per-definition vector is grown to
    // image.defs.size() before it is indexed. Resizing keeps the existing entries and fills new
    // ones with 0.
    auto grow = [&] {
        facts.mixed.resize(image.defs.size(), 0);
        facts.inlined.resize(image.defs.size(), 0);
        facts.declared.resize(image.defs.size(), 0);
        facts.elementOnly.resize(image.defs.size(), 0);
        elementDeclared.resize(image.defs.size(), 0);
    };
    for (xmlNodePtr n = dtd->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_DECL) {
            auto *decl = reinterpret_cast<xmlElementPtr>(n);
            int32_t d = image.DefFor(QName(decl->prefix, decl->name));
            grow();
            // Marked as declared even when this is a repeated declaration that is skipped below.
            facts.declared[d] = 1;
            if (elementDeclared[d]) continue;
            elementDeclared[d] = 1;
            std::vector<std::string> names;
            image.defs[d].contentModel = ContentModelText(decl, names);
            if (decl->etype == XML_ELEMENT_TYPE_ELEMENT) facts.elementOnly[d] = 1;
            // Each element named in a mixed model, as in (#PCDATA|b|i)*, is marked as inlined,
            // creating its definition if needed.
            if (decl->etype == XML_ELEMENT_TYPE_MIXED) {
                facts.mixed[d] = 1;
                for (const std::string &name : names) {
                    int32_t child = image.DefFor(name);
                    grow();
                    facts.inlined[child] = 1;
                }
            }
        } else if (n->type == XML_ATTRIBUTE_DECL) {
            auto *decl = reinterpret_cast<xmlAttributePtr>(n);
            int32_t d = image.DefFor(Str(decl->elem));
            grow();
            facts.declared[d] = 1;
            ElementDefImage &def = image.defs[d];
            std::string name = QName(decl->prefix, decl->name);
            // insert() fails on a key already seen, which skips the attribute. Because
            // CatalogFromDtd seeds the set with the image's existing attributes, those are never
            // replaced.
            if (!declared.attributes.insert(Declared::Key(d, name)).second) continue;
            AttrDefImage a;
            a.name = name;
            a.type = AttrTypeOf(decl->atype);
            a.dtdType = DtdTypeName(decl->atype);
            for (xmlEnumerationPtr e = decl->tree; e; e = e->next) a.choices.push_back(Str(e->name));
            a.required = decl->def == XML_ATTRIBUTE_REQUIRED;
            a.readOnly = decl->def == XML_ATTRIBUTE_FIXED;
            if (decl->defaultValue) {
                std::string v = Str(decl->defaultValue);
                // A default of a list type, such as NMTOKENS "a b", is split into tokens; other
                // defaults are stored as one value.
                if (IsListType(a.type))
                    a.defaults = SplitTokens(v);
                else
                    a.defaults.push_back(v);
            }
            def.attributes.push_back(std::move(a));
        }
    }
}

// A default value or choice inside double quotes in a declaration.
std::string Quoted(const std::string &v) {
    // Writes ", &, < and % as character references so that the value cannot end the quotes or
    // start a reference. For example, a"b becomes "a&#34;b".
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += "&#34;";
        else if (c == '&') out += "&#38;";
        else if (c == '<') out += "&#60;";
        else if (c == '%') out += "&#37;";
        else out += c;
    }
    return out + "\"";
}

// Any byte from 0x80 up counts as a name character, so UTF-8 names pass without being decoded.
bool IsNameStart(unsigned char c) { return c >= 0x80 || std::isalpha(c) || c == '_' || c == ':'; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

}  // namespace

// Seeds `declared` with the attributes the image already holds, takes the doctype name and IDs
// from the internal subset, then reads both subsets. A null document returns facts with empty
// vectors.
DtdFacts CatalogFromDtd(xmlDocPtr doc, DocImage &image) {
    DtdFacts facts;
    Declared declared;
    if (!doc) return facts;
    for (size_t d = 0; d < image.defs.size(); ++d)
        for (const AttrDefImage &a : image.defs[d].attributes) declared.attributes.insert(Declared::Key(static_cast<int32_t>(d), a.name));
    xmlDtdPtr internal = doc->intSubset;
    if (internal) {
        image.doctype.rootName = Str(internal->name);
        image.doctype.publicId = Str(internal->ExternalID);
        image.doctype.systemId = Str(internal->SystemID);
    }
    AddDeclarations(internal, image, facts, declared);
    AddDeclarations(doc->extSubset, image, facts, declared);
    // True whenever the image has definitions, including those it held before this call.
    image.doctype.hadDtd = !image.defs.empty();
    // The vectors are sized to every definition, also when no declaration was read.
    facts.mixed.resize(image.defs.size(), 0);
    facts.inlined.resize(image.defs.size(), 0);
    facts.declared.resize(image.defs.size(), 0);
    facts.elementOnly.resize(image.defs.size(), 0);
    return facts;
}

// A stored content model is returned unchanged. Otherwise the model is built, and a non-empty
// paragraph format counts as holding text. Text with children [a, b] gives "(#PCDATA|a|b)*", text
// alone gives "(#PCDATA)", children [a] alone give "(a)*", and neither gives ANY.
std::string ContentModelFor(const ElementDefImage &def, const std::vector<std::string> &children, bool holdsText) {
    if (!def.contentModel.empty()) return def.contentModel;
    bool text = holdsText || !def.paragraphFormat.empty();
    if (!text && children.empty()) return "ANY";
    std::string out = "(";
    if (text) out += "#PCDATA";
    for (size_t i = 0; i < children.size(); ++i) {
        if (text || i) out += '|';
        out += children[i];
    }
    out += ")";
    // Mixed content that lists elements must end in "*"; "(#PCDATA)" alone takes no suffix.
    if (!text || !children.empty()) out += '*';
    return out;
}

// One "name type presence" entry per attribute, joined by a newline and two spaces.
std::string AttlistFor(const ElementDefImage &def) {
    std::string out;
    for (const AttrDefImage &a : def.attributes) {
        std::string type;
        switch (a.type) {
            case FV_AT_UNIQUE_ID: type = "ID"; break;
            case FV_AT_UNIQUE_IDREF: type = "IDREF"; break;
            case FV_AT_UNIQUE_IDREFS: type = "IDREFS"; break;
            case FV_AT_CHOICE: {
                // A choice is written as an enumeration only when there is at least one choice and
                // each is a name token; otherwise it falls back to CDATA.
                bool tokens = !a.choices.empty();
                for (const std::string &c : a.choices) tokens = tokens && IsNameToken(c);
                if (!tokens) {
                    type = "CDATA";
                    break;
                }
                type = a.dtdType == "NOTATION" ? "NOTATION (" : "(";
                for (size_t i = 0; i < a.choices.size(); ++i) type += (i ? "|" : "") + a.choices[i];
                type += ")";
                break;
            }
            case FV_AT_STRINGS: type = a.dtdType == "ENTITIES" ? "ENTITIES" : "NMTOKENS"; break;
            default:
                // A plain string keeps NMTOKEN or ENTITY when that was its declared type; anything
                // else is CDATA.
                type = (a.dtdType == "NMTOKEN" || a.dtdType == "ENTITY") ? a.dtdType : "CDATA";
                break;
        }
        // List defaults are joined into one value; otherwise the first default is used, or "" when
        // there is none.
        std::string value = IsListType(a.type) ? JoinTokens(a.defaults) : (a.defaults.empty() ? "" : a.defaults[0]);
        std::string presence;
        // #REQUIRED is written even when a default exists. A read-only attribute with no default
        // is written as #IMPLIED.
        if (a.required) presence = "#REQUIRED";
        else if (!a.defaults.empty()) presence = a.readOnly ? "#FIXED " + Quoted(value) : Quoted(value);
        else presence = "#IMPLIED";
        if (!out.empty()) out += "\n  ";
        out += a.name + " " + type + " " + presence;
    }
    return out;
}

bool IsXmlName(const std::string &s) {
    // The first character must be a name start; the loop then checks every character, the first
    // one included.
    if (s.empty() || !IsNameStart(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!IsNameChar(static_cast<unsigned char>(c))) return false;
    return true;
}

// Unlike IsXmlName, there is no rule for the first character, so "1a" is a name token but not a
// name.
bool IsNameToken(const std::string &s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsNameChar(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace host::docfile
