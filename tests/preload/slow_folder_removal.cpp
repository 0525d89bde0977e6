// A library a test preloads into a program (LD_PRELOAD) so that each removal of a folder takes a
// while: whatever the program's other threads write meanwhile shows whether a folder tree can be
// filled while it is being removed.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

void Linger() {
    timespec left{0, 30'000'000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

template <typename Fn>
Fn Next(const char *name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

bool IsFolder(int dirfd, const char *path) {
    struct stat st {};
    return fstatat(dirfd, path, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

extern "C" int unlinkat(int dirfd, const char *path, int flags) {
    static auto next = Next<int (*)(int, const char *, int)>("unlinkat");
    if (flags & AT_REMOVEDIR) Linger();
    return next(dirfd, path, flags);
}

extern "C" int rmdir(const char *path) {
    static auto next = Next<int (*)(const char *)>("rmdir");
    Linger();
    return next(path);
}

extern "C" int remove(const char *path) {
    static auto next = Next<int (*)(const char *)>("remove");
    if (IsFolder(AT_FDCWD, path)) Linger();
    return next(path);
}
