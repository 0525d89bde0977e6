// What the reader and the writer of plain XML files share.
#pragma once

#include <libxml/xmlstring.h>

namespace host::docfile {

// A tab in host text (a tab in XML text is read as this byte, and written back as a tab).
constexpr char kHostTab = '\x08';

// libxml2's text as C text ("" for none).
inline const char *C(const xmlChar *s) { return s ? reinterpret_cast<const char *>(s) : ""; }

}  // namespace host::docfile
