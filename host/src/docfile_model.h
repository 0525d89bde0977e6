// Documents made from document images and images taken from documents: the meeting point of the
// file formats and the object model.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "docfile_entity_text.h"
#include "docfile_image.h"
#include "fdk.h"
#include "text_props.h"

namespace host::docfile {

// The properties an image keeps for the object an element of kind elemKind stands for (a
// marker's text and type, a cross-reference's format, file and source, a table row's
// conditions), named objects by their names: appended to `out`, and set on such an element of
// doc (named objects it lacks are made; properties its kind does not have are ignored).
void ExtractObjectProps(F_ObjHandleT doc, F_ObjHandleT elem, IntT elemKind, std::vector<ObjectPropImage> &out);
void BuildObjectProps(F_ObjHandleT doc, F_ObjHandleT elem, IntT elemKind, const std::vector<ObjectPropImage> &props);
// Character runs of doc as an image keeps them (colours and conditions by name); empty when no
// run carries a colour, a condition, a character format, the flag or a change bar. And back:
// the runs an image's runs make in doc, named objects it lacks made.
std::vector<RunImage> NamedRuns(F_ObjHandleT doc, const std::vector<PropRun> &runs);
std::vector<PropRun> RunsInDocument(F_ObjHandleT doc, const std::vector<RunImage> &runs);

// Opens a new document in the session from a complete image: catalog, formats, flows, the
// element trees with attributes and stored unique ids (elements without one, or with one
// already taken, get fresh ids past every stored one), marker, cross-reference and table-row
// properties, the colours and conditions of character runs, paragraph settings. The document is
// unmodified afterwards. What the model does not hold (DTD content models and declared types,
// the document type) is kept beside the document for a later extraction. The image's nodes,
// texts and attribute values are given back or moved as they are built, so that the image and
// the document are not held whole at once: afterwards the image holds none of them.
F_ObjHandleT BuildDocument(DocImage &image, const std::string &windowsPath, bool visible);

// The image of an open document (false when `doc` is not one).
bool ExtractDocument(F_ObjHandleT doc, DocImage &image);

// What a save as XML needs of an open document beside its element trees, which it reads from
// the document itself: the image without nodes, formats or settings (the catalog, the document
// type and what a plain XML file held beside its tree); `defIndex` gets the index in image.defs
// of each definition, `referenceOf` the external entity reference each highest node of one came
// from, by element (text nodes apart), and `entityText` where the text of such references lies in
// each text node. False when `doc` is not one.
bool ExtractXmlFrame(F_ObjHandleT doc, DocImage &image, std::unordered_map<F_ObjHandleT, int32_t> &defIndex,
                     std::unordered_map<F_ObjHandleT, int32_t> &referenceOf,
                     std::unordered_map<F_ObjHandleT, EntityText> &entityText);

// What a save knows of an external entity's file: the file its content lives in (where it was
// read from, or last saved to), made absolute and normal, and a digest of the content the writer
// made for it then.
struct EntityFileState {
    std::string file;
    uint64_t digest = 0;
};
// The states of an open document's external entities by entity name (empty until a save or an
// open notes them); nullptr when `doc` is not a document.
std::unordered_map<std::string, EntityFileState> *EntityStates(F_ObjHandleT doc);
// What each reference to an internal entity holding markup held, as the XML writer made it, when
// the document was read, by reference number (empty until an open notes it); nullptr when `doc`
// is not a document.
std::vector<std::string> *InternalContentAsRead(F_ObjHandleT doc);
// The attribute values of an open document's elements that its file wrote with references to
// entities, by element; nullptr when `doc` is not a document.
const std::unordered_map<F_ObjHandleT, std::vector<AttrAsWritten>> *AttributesAsWritten(F_ObjHandleT doc);

}  // namespace host::docfile
