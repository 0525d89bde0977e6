// Replacing a user's file safely (see safe_save.h).
#include "safe_save.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host::safesave {
namespace {

Step gFailStep = Step::None;
int gFailError = 0;
int gFailAfter = 0;
bool gKillDuringCopy = false;

// Whether the armed test failure is at `step`; it fires once, with errno set.
bool Injected(Step step) {
    if (gFailStep == Step::None || gFailStep != step) return false;
    if (gFailAfter > 0) {
        --gFailAfter;
        return false;
    }
    gFailStep = Step::None;
    errno = gFailError;
    return true;
}

std::string ErrorText(int error) { return std::strerror(error); }

// Fails with the text of errno.
bool FailErrno(std::string &reason) {
    reason = ErrorText(errno);
    return false;
}

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path ends at once its symbolic links are followed (it need not exist): a save
// writes through a link to the file the link names, so the link stays a link.
bool FollowLinks(const std::string &path, std::string &target, std::string &reason) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return FailErrno(reason);
        link.resize(static_cast<size_t>(n));
        target = !link.empty() && link[0] == '/' ? link : FolderOf(target) + "/" + link;
    }
    reason = ErrorText(ELOOP);
    return false;
}

// Whether the permission bits make the file read-only for this user. The bits decide, not
// access(2): for the superuser access(2) calls every file writable, and a file its owner marked
// read-only must stay as it is whoever saves.
bool ReadOnlyForUser(const std::string &path, const struct stat &st) {
    uid_t me = geteuid();
    if (me == 0 || st.st_uid == me) return (st.st_mode & S_IWUSR) == 0;
    return access(path.c_str(), W_OK) != 0;
}

// Writes the pieces `next` gives, one after another until an empty one, to `fd` from `offset`
// on, in writes of at most kWrite bytes, each checked; the last one is the flush.
bool WriteAll(int fd, const PieceSource &next, off_t offset, std::string &reason) {
    constexpr size_t kWrite = size_t(1) << 20;
    size_t done = 0;
    bool first = true;
    std::string_view piece = next();
    do {
        // The piece after this one is known before this one's end is written: that end may be
        // the file's last write.
        std::string_view following = piece.empty() ? std::string_view() : next();
        size_t at = 0;
        do {
            size_t n = std::min(kWrite, piece.size() - at);
            bool last = following.empty() && at + n == piece.size();
            if ((first && Injected(Step::Write)) || (last && Injected(Step::Flush))) return FailErrno(reason);
            first = false;
            while (n > 0) {
                ssize_t w = pwrite(fd, piece.data() + at, n, offset + static_cast<off_t>(done));
                if (w < 0 && errno == EINTR) continue;
                if (w < 0) return FailErrno(reason);
                if (w == 0) {
                    reason = ErrorText(EIO);
                    return false;
                }
                at += static_cast<size_t>(w);
                done += static_cast<size_t>(w);
                n -= static_cast<size_t>(w);
            }
        } while (at < piece.size());
        piece = following;
    } while (!piece.empty());
    return true;
}

// A source that gives `bytes` once.
PieceSource Once(std::string_view bytes) {
    return [bytes, given = false]() mutable {
        std::string_view piece = given ? std::string_view() : bytes;
        given = true;
        return piece;
    };
}

bool WriteAll(int fd, std::string_view bytes, off_t offset, std::string &reason) {
    return WriteAll(fd, Once(bytes), offset, reason);
}

// Syncs and closes `fd`, both checked; the descriptor is closed either way.
bool SyncAndClose(int fd, std::string &reason) {
    if (Injected(Step::Sync) || fsync(fd) != 0) {
        int error = errno;
        close(fd);
        reason = ErrorText(error);
        return false;
    }
    int rc = close(fd);
    if (Injected(Step::Close) || rc != 0) return FailErrno(reason);
    return true;
}

void SyncFolder(const std::string &folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // best effort: the rename is done, a folder that cannot be synced changes nothing
    close(fd);
}

bool ReadAll(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The copy of a temporary file into a file that has other hard links, done in a process of its
// own: it holds every signal off and leaves this process's session, so that a kill of the saving
// process (or of its process group) lets it finish. It copies `from` into `to` from the start,
// cuts `to` to the new size and syncs it, then removes `temp`; should a step fail, it writes
// `old` back. Only async-signal-safe calls are made after the fork. Exits 0, or with the errno
// of the failure.
[[noreturn]] void CopyInChild(int from, int to, std::string_view old, const char *temp, char *buffer, size_t room,
                              bool killParent) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    setsid();
    off_t size = lseek(from, 0, SEEK_END), done = 0;
    int error = 0;
    while (error == 0 && done < size) {
        size_t want = room;
        if (killParent && done == 0) want = std::min(want, static_cast<size_t>(size / 2 > 0 ? size / 2 : 1));
        ssize_t n = pread(from, buffer, want, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        for (ssize_t at = 0; at < n && error == 0;) {
            ssize_t w = pwrite(to, buffer + at, static_cast<size_t>(n - at), done + at);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) error = w < 0 ? errno : EIO;
            else at += w;
        }
        done += n;
        if (killParent && error == 0) {
            killParent = false;
            kill(getppid(), SIGKILL);
        }
    }
    if (error == 0 && ftruncate(to, size) != 0) error = errno;
    if (error == 0 && fsync(to) != 0) error = errno;
    if (error != 0) {
        // The old content back, as far as the disk takes it.
        size_t at = 0;
        while (at < old.size()) {
            ssize_t w = pwrite(to, old.data() + at, old.size() - at, static_cast<off_t>(at));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            at += static_cast<size_t>(w);
        }
        if (at == old.size() && ftruncate(to, static_cast<off_t>(old.size())) == 0) fsync(to);
        _exit(error);
    }
    unlink(temp);
    _exit(0);
}

// Copies the new content from `temp` into `target`, a file with other hard links, so that every
// link sees it; `old` is its content before, written back should the copy fail. The room is
// reserved first where the file system allows it.
bool CopyInPlace(const std::string &target, const std::string &temp, std::string_view old, std::string &reason) {
    int from = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return FailErrno(reason);
    int to = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (to < 0) {
        int error = errno;
        close(from);
        reason = ErrorText(error);
        return false;
    }
    auto fail = [&](int error) {
        close(from);
        close(to);
        reason = ErrorText(error);
        return false;
    };
    struct stat st;
    if (fstat(from, &st) != 0) return fail(errno);
    if (static_cast<size_t>(st.st_size) > old.size() &&
        fallocate(to, FALLOC_FL_KEEP_SIZE, 0, st.st_size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return fail(errno);
    if (Injected(Step::Rename)) return fail(errno);  // the test's failure of this step
    std::string buffer(size_t(1) << 20, '\0');
    bool killParent = gKillDuringCopy;
    gKillDuringCopy = false;
    pid_t child = fork();
    if (child < 0) return fail(errno);
    if (child == 0) CopyInChild(from, to, old, temp.c_str(), buffer.data(), buffer.size(), killParent);
    close(from);
    close(to);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return FailErrno(reason);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    reason = ErrorText(WIFEXITED(status) ? WEXITSTATUS(status) : EIO);
    return false;
}

// The temporary files of saves of `target` begin with this: its own name, then ".qvsave~", then
// the saving process's id and a number.
std::string TemporaryPrefix(const std::string &target) { return target + ".qvsave~"; }

// Removes the temporary files that saves of `target` left when they were killed: those of a
// process that no longer runs (and one without a process id, from an earlier version).
void RemoveStaleTemporaries(const std::string &target) {
    std::string folder = FolderOf(target);
    std::string prefix = TemporaryPrefix(target).substr(target.find_last_of('/') == std::string::npos
                                                            ? 0
                                                            : target.find_last_of('/') + 1);
    DIR *dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent *entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && pid < 100000000)
            pid = pid * 10 + (rest[digits++] - '0');
        bool stale = rest.empty() || (digits > 0 && digits < rest.size() && rest[digits] == '.' &&
                                      kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (stale) unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Makes a temporary file for `target` with a name no other save uses. -1 with errno set on
// failure.
int MakeTemporary(const std::string &target, mode_t mode, std::string &temp) {
    static unsigned counter = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        temp = TemporaryPrefix(target) + std::to_string(getpid()) + "." + std::to_string(++counter);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Puts `temp` in the place of the existing `target` by exchanging the two names, so that the old
// file stays under the temporary name until the commit is done. False with errno set when the
// file system cannot exchange names (EINVAL) or on failure.
bool Exchange(const std::string &temp, const std::string &target) {
    return renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

bool MayReplace(const std::string &nativePath, std::string &reason) {
    std::string target;
    if (!FollowLinks(nativePath, target, reason)) return false;
    struct stat st;
    if (stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;  // a new file
        return FailErrno(reason);
    }
    if (S_ISDIR(st.st_mode)) {
        reason = "it is a folder";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        return false;
    }
    if (ReadOnlyForUser(target, st)) {
        reason = "the file is read-only";
        return false;
    }
    return true;
}

bool Holds(const std::string &nativePath, std::string_view bytes) {
    std::string now;
    return ReadAll(nativePath, now) && now == bytes;
}

Transaction::~Transaction() {
    if (committed_) return;
    for (const Pending &p : pending_) unlink(p.temp.c_str());
}

bool Transaction::Add(const std::string &nativePath, std::string_view bytes, std::string &reason) {
    return Add(nativePath, Once(bytes), reason);
}

bool Transaction::Add(const std::string &nativePath, const PieceSource &next, std::string &reason) {
    if (!MayReplace(nativePath, reason)) return false;
    Pending p;
    if (!FollowLinks(nativePath, p.target, reason)) return false;
    struct stat st;
    p.existed = stat(p.target.c_str(), &st) == 0;
    RemoveStaleTemporaries(p.target);
    int fd = MakeTemporary(p.target, p.existed ? (st.st_mode & 07777) | S_IWUSR : 0666, p.temp);
    if (fd < 0) return FailErrno(reason);
    if (p.existed) {
        // The owner first (a change of owner may clear set-id bits), then the mode as it was.
        if (st.st_uid != geteuid() || st.st_gid != getegid()) (void)!fchown(fd, st.st_uid, st.st_gid);
        if (fchmod(fd, st.st_mode & 07777) != 0) {
            int error = errno;
            close(fd);
            unlink(p.temp.c_str());
            reason = ErrorText(error);
            return false;
        }
    }
    // A file with other hard links gets the new bytes copied into it at the commit: they are kept.
    p.inPlace = p.existed && st.st_nlink > 1;
    pending_.push_back(p);  // from here on the temporary file is removed on failure
    if (!WriteAll(fd, next, 0, reason)) {
        close(fd);
        return false;
    }
    return SyncAndClose(fd, reason);
}

void Transaction::Take(Transaction &other) {
    for (Pending &p : other.pending_) pending_.push_back(std::move(p));
    other.pending_.clear();
}

bool Transaction::Place(Pending &p, std::string &reason) {
    if (p.inPlace) {
        if (!ReadAll(p.target, p.oldBytes)) return FailErrno(reason);
        if (!CopyInPlace(p.target, p.temp, p.oldBytes, reason)) return false;
        p.undo = Pending::Undo::CopyBack;
        return true;
    }
    if (Injected(Step::Rename)) return FailErrno(reason);
    if (!p.existed) {
        // A new file: one that appeared since is not replaced unseen.
        if (renameat2(AT_FDCWD, p.temp.c_str(), AT_FDCWD, p.target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) {
                reason = "a file of that name was made while the document was being saved";
                return false;
            }
            if (errno != EINVAL || rename(p.temp.c_str(), p.target.c_str()) != 0) return FailErrno(reason);
        }
        p.undo = Pending::Undo::Remove;
        return true;
    }
    if (Exchange(p.temp, p.target)) {
        p.undo = Pending::Undo::Exchange;  // the old file is under the temporary name now
        return true;
    }
    if (errno != EINVAL) return FailErrno(reason);
    // A file system that cannot exchange names: the old file keeps a second name until the end.
    std::string backup = p.temp + ".old";
    bool linked = link(p.target.c_str(), backup.c_str()) == 0;
    if (rename(p.temp.c_str(), p.target.c_str()) != 0) {
        int error = errno;
        if (linked) unlink(backup.c_str());
        reason = ErrorText(error);
        return false;
    }
    if (linked) {
        p.undo = Pending::Undo::Backup;
        p.backup = backup;
    }
    return true;
}

void Transaction::Unplace(Pending &p) {
    switch (p.undo) {
        case Pending::Undo::None: break;
        case Pending::Undo::Remove: unlink(p.target.c_str()); break;
        case Pending::Undo::Exchange: Exchange(p.temp, p.target); break;
        case Pending::Undo::Backup: rename(p.backup.c_str(), p.target.c_str()); break;
        case Pending::Undo::CopyBack: {
            int fd = open(p.target.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) break;
            std::string ignored;
            if (WriteAll(fd, p.oldBytes, 0, ignored) && ftruncate(fd, static_cast<off_t>(p.oldBytes.size())) == 0)
                fsync(fd);
            close(fd);
            break;
        }
    }
    p.undo = Pending::Undo::None;
}

bool Transaction::Commit(std::string &reason) {
    size_t placed = 0;
    for (; placed < pending_.size(); ++placed)
        if (!Place(pending_[placed], reason)) break;
    if (placed < pending_.size()) {
        // All or none: the files placed so far get their old content back.
        while (placed > 0) Unplace(pending_[--placed]);
        return false;
    }
    committed_ = true;
    std::vector<std::string> folders;
    for (Pending &p : pending_) {
        // What is left of the old files goes; a copied file's helper removed its temporary file.
        if (p.undo == Pending::Undo::Exchange) unlink(p.temp.c_str());
        if (p.undo == Pending::Undo::Backup) unlink(p.backup.c_str());
        if (p.inPlace) continue;
        std::string folder = FolderOf(p.target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::string &folder : folders) SyncFolder(folder);
    pending_.clear();
    return true;
}

bool ReplaceFile(const std::string &nativePath, std::string_view bytes, std::string &reason) {
    Transaction t;
    return t.Add(nativePath, bytes, reason) && t.Commit(reason);
}

void FailNextForTest(Step step, int error, int after) {
    gFailStep = step;
    gFailError = error;
    gFailAfter = after;
}

void KillSaverDuringCopyForTest() { gKillDuringCopy = true; }

}  // namespace host::safesave
