// Documents of large vocabularies, shared by the benchmark of their opens and the test that
// bounds them: every name a document of one of these shapes uses is new, so an open that looks
// names up one by one in a list grows with the square of their number.
#pragma once

#include <string>

namespace qvbench {

enum class Vocabulary {
    ElementNames,         // plain XML: n distinct elements holding text, no DTD
    ElementDeclarations,  // plain XML: an internal subset declaring n elements
    AttributeList,        // plain XML: one ATTLIST of n attributes
    NativeDefinitions,    // the native format: n definitions, each with a paragraph format of its own
};

// The shape's name, as tests and reports show it.
inline const char *VocabularyName(Vocabulary v) {
    switch (v) {
        case Vocabulary::ElementNames: return "ElementNames";
        case Vocabulary::ElementDeclarations: return "ElementDeclarations";
        case Vocabulary::AttributeList: return "AttributeList";
        case Vocabulary::NativeDefinitions: return "NativeDefinitions";
    }
    return "";
}

// The file name extension the shape's document is opened with.
inline const char *VocabularyExtension(Vocabulary v) { return v == Vocabulary::NativeDefinitions ? ".fm" : ".xml"; }

// The document of shape v with n names.
inline std::string VocabularyDocument(Vocabulary v, int n) {
    std::string s;
    switch (v) {
        case Vocabulary::ElementNames:
            s = "<r>";
            for (int i = 0; i < n; ++i) {
                const std::string tag = "e" + std::to_string(i);
                s += "<" + tag + ">text</" + tag + ">";
            }
            return s + "</r>\n";
        case Vocabulary::ElementDeclarations:
            s = "<!DOCTYPE r [\n<!ELEMENT r ANY>\n";
            for (int i = 0; i < n; ++i) s += "<!ELEMENT e" + std::to_string(i) + " (#PCDATA)>\n";
            return s + "]>\n<r><e0>text</e0></r>\n";
        case Vocabulary::AttributeList:
            s = "<!DOCTYPE r [\n<!ELEMENT r EMPTY>\n<!ATTLIST r\n";
            for (int i = 0; i < n; ++i) s += "  a" + std::to_string(i) + " CDATA #IMPLIED\n";
            return s + ">\n]>\n<r a0=\"x\"/>\n";
        case Vocabulary::NativeDefinitions:
            s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qvdocument version=\"1\">\n  <catalog>\n";
            for (int i = 0; i < n; ++i) {
                const std::string k = std::to_string(i);
                s += "    <element-def name=\"D" + k + "\" type=\"1\" paragraph-format=\"F" + k + "\"/>\n";
            }
            s += "  </catalog>\n  <formats>\n";
            for (int i = 0; i < n; ++i) s += "    <format kind=\"32\" name=\"F" + std::to_string(i) + "\"/>\n";
            return s + "  </formats>\n  <flows>\n    <flow name=\"Main\" main=\"1\">\n      <e tag=\"D0\" uid=\"1\">\n"
                       "        <t>text</t>\n      </e>\n    </flow>\n  </flows>\n</qvdocument>\n";
    }
    return s;
}

}  // namespace qvbench
