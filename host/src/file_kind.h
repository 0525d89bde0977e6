// Which files the host reads: only those whose content ends.
#pragma once

#include <string>

namespace host {

// Whether the file (a link counts as what it leads to) holds data that a read takes to its end: a
// regular file, and not a file of the kernel's own file systems (proc, sys and the like), which
// report a size of 0 (or of a page) and make their content as it is read, some of them never
// ending (/proc/kmsg). A pipe, a device, a folder or a missing file is none either.
bool IsDataFile(const std::string &nativePath);

}  // namespace host
