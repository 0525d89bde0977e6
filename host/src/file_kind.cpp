// Which files the host reads.
#include "file_kind.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace host {
namespace {

// The kernel's file systems whose files are made as they are read.
bool KernelFileSystem(const std::string &nativePath) {
    struct statfs fsInfo;
    if (::statfs(nativePath.c_str(), &fsInfo) != 0) return false;
    switch (static_cast<unsigned long>(fsInfo.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case BPF_FS_MAGIC:
        case PSTOREFS_MAGIC:
        case EFIVARFS_MAGIC:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsDataFile(const std::string &nativePath) {
    struct stat st;
    if (nativePath.empty() || ::stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A kernel file claims a size of 0 (or of a page) and tells its content only by being read.
    return !KernelFileSystem(nativePath);
}

}  // namespace host
