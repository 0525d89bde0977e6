// Replacing a user's file safely (see safe_save.h).
#include "safe_save.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host::safesave {
namespace {

Step gFailStep = Step::None;
int gFailError = 0;
int gFailAfter = 0;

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

// Writes `size` bytes at `offset`; 0 or the errno of the failure. Async-signal-safe.
int WriteAt(int fd, const char *data, size_t size, off_t offset) {
    for (size_t at = 0; at < size;) {
        ssize_t w = pwrite(fd, data + at, size - at, offset + static_cast<off_t>(at));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return w < 0 ? errno : EIO;
        at += static_cast<size_t>(w);
    }
    return 0;
}

// Reads the whole of `fd` into `out`; 0 or the errno of the failure.
int ReadWhole(int fd, std::string &out) {
    out.clear();
    std::string buffer(size_t(1) << 20, '\0');
    for (;;) {
        ssize_t n = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        out.append(buffer.data(), static_cast<size_t>(n));
    }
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
            if (int error = WriteAt(fd, piece.data() + at, n, offset + static_cast<off_t>(done))) {
                reason = ErrorText(error);
                return false;
            }
            at += n;
            done += n;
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

// FNV-1a, 64 bits, over `bytes`, going on from `hash`: a digest that is the same in every process.
constexpr uint64_t kDigestStart = 14695981039346656037ull;
uint64_t Digest(std::string_view bytes, uint64_t hash = kDigestStart) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// The longest file name the folder takes (NAME_MAX where the folder cannot say).
size_t NameLimit(const std::string &folder) {
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// What the names of a save's own files beside `target` begin with: the target's file name; for a
// name too long to take ".qvsave~PID.N.old" within the folder's limit, its beginning (cut before a
// character) and a digest of the whole name, so that each target keeps names of its own.
std::string Stem(const std::string &target) {
    constexpr size_t kSuffix = 8 + 10 + 1 + 10 + 4;  // ".qvsave~", a process id, ".", a number, ".old"
    constexpr size_t kDigest = 1 + 16;           // "~" and 16 hex digits
    size_t slash = target.find_last_of('/');
    std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t limit = NameLimit(FolderOf(target));
    if (name.size() + kSuffix <= limit) return name;
    size_t keep = limit > kSuffix + kDigest ? limit - kSuffix - kDigest : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // not inside a character
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Digest(name)));
    return name.substr(0, keep) + "~" + digest;
}

// The temporary files of saves of `target` begin with this: its stem, then ".qvsave~", then the
// saving process's id and a number.
std::string TemporaryPrefix(const std::string &target) { return Stem(target) + ".qvsave~"; }

// Removes the temporary files that saves of `target` left when they were killed: those of a
// process that no longer runs (and one without a process id, from an earlier version).
void RemoveStaleTemporaries(const std::string &target) {
    std::string folder = FolderOf(target);
    std::string prefix = TemporaryPrefix(target);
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
        temp = FolderOf(target) + "/" + TemporaryPrefix(target) + std::to_string(getpid()) + "." + std::to_string(++counter);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Files with other hard links. Such a file keeps its inode, so its new content is copied into
// it, through a journal: the temporary file, whole and synced, gets a record of what it is for
// after the content (the file's device and inode, the content's length and digest), is synced
// again and takes the journal's name beside the file (STEM.qvjournal~); only then does the copy
// begin, and the journal goes once the copy is whole and synced. A journal found beside a file
// (its copy was stopped: the copying process killed, the power lost) is rolled forward at the
// next open or save of the file, which then holds that content whole. The copy holds an
// exclusive lock (flock) on the file, which opens take shared: no other process reads the file
// or copies into it halfway through.

constexpr char kJournalSuffix[] = ".qvjournal~";
constexpr size_t kRecordSize = 128;

// What a journal is for: the file its content goes into, and the content's length and digest.
struct JournalRecord {
    uint64_t device = 0, inode = 0, length = 0, digest = 0;
};

std::string JournalPath(const std::string &target) { return FolderOf(target) + "/" + Stem(target) + kJournalSuffix; }

// The record as it ends a journal: one line of kRecordSize bytes.
std::string RecordText(const JournalRecord &r) {
    std::string text = "qvjournal 1 " + std::to_string(r.device) + " " + std::to_string(r.inode) + " " +
                       std::to_string(r.length) + " " + std::to_string(r.digest);
    text.resize(kRecordSize - 1, ' ');
    return text + "\n";
}

// Reads a record RecordText wrote; false when `text` is not one.
bool ParseRecord(std::string_view text, JournalRecord &r) {
    constexpr std::string_view kHead = "qvjournal 1 ";
    if (text.size() != kRecordSize || text.substr(0, kHead.size()) != kHead || text.back() != '\n') return false;
    const char *at = text.data() + kHead.size(), *end = text.data() + text.size() - 1;
    for (uint64_t *field : {&r.device, &r.inode, &r.length, &r.digest}) {
        auto [next, ec] = std::from_chars(at, end, *field);
        if (ec != std::errc() || (next < end && *next != ' ')) return false;
        for (at = next; at < end && *at == ' ';) ++at;
    }
    return at == end;
}

// A descriptor closed when it goes.
struct OwnedFd {
    int fd = -1;
    explicit OwnedFd(int f) : fd(f) {}
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    ~OwnedFd() {
        if (fd >= 0) close(fd);
    }
};

// Takes the lock `how` (LOCK_SH or LOCK_EX) on `fd`, waiting for other holders; false with errno
// set on failure. A file system that has no locks (ENOLCK) counts as locked: its files are saved
// and read as before.
bool Lock(int fd, int how) {
    while (flock(fd, how) != 0)
        if (errno != EINTR) return errno == ENOLCK;
    return true;
}

// The digest of the first `length` bytes of `fd`; false with errno set when they cannot be read.
bool DigestOf(int fd, uint64_t length, uint64_t &digest) {
    std::string buffer(size_t(1) << 20, '\0');
    digest = kDigestStart;
    for (uint64_t done = 0; done < length;) {
        ssize_t n = pread(fd, buffer.data(), static_cast<size_t>(std::min<uint64_t>(buffer.size(), length - done)),
                          static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        digest = Digest(std::string_view(buffer.data(), static_cast<size_t>(n)), digest);
        done += static_cast<uint64_t>(n);
    }
    return true;
}

// Where a test stops the next copy (StopCopyForTest).
struct CopyStop {
    long long after = -1;  // the bytes in place when it stops; past the content: once it is synced
    bool saver = false, copier = false;
};
CopyStop gCopyStop;

// Copies the first `length` bytes of `from` into `to` from the start, cuts `to` to that length
// and syncs it; 0 or the errno of the failure. Async-signal-safe: it runs in the copying process.
int CopyContent(int from, int to, off_t length, char *buffer, size_t room, const CopyStop &stop) {
    auto stopHere = [&stop] {
        if (stop.saver) kill(getppid(), SIGKILL);
        if (stop.copier) kill(getpid(), SIGKILL);
    };
    off_t done = 0;
    while (done < length) {
        if (done == stop.after) stopHere();
        size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(room), length - done));
        if (stop.after > done) want = std::min(want, static_cast<size_t>(stop.after - done));
        ssize_t n = pread(from, buffer, want, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        if (int error = WriteAt(to, buffer, static_cast<size_t>(n), done)) return error;
        done += n;
    }
    if (done == stop.after) stopHere();
    if (ftruncate(to, length) != 0 || fsync(to) != 0) return errno;
    if (stop.after > length) stopHere();
    return 0;
}

// The copy of a journal into a file with other hard links, in a process of its own: it holds
// every signal off and leaves this process's session, so that a kill of the saving process (or of
// its process group) lets it finish; it holds the file's lock as long as it runs. Once the copy is
// whole and synced the journal goes (and its folder is synced: a journal that came back would be
// rolled forward over a later save); should the copy fail, `old` is written back, and the journal
// goes once that is whole and synced. Exits 0, or with the errno of the failure. Only
// async-signal-safe calls: the saving process may have other threads.
[[noreturn]] void CopyInChild(int journal, int to, off_t length, std::string_view old, const char *journalPath,
                              int folder, char *buffer, size_t room, const CopyStop &stop) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    setsid();
    int error = CopyContent(journal, to, length, buffer, room, stop);
    bool whole = error == 0 || (WriteAt(to, old.data(), old.size(), 0) == 0 &&
                                ftruncate(to, static_cast<off_t>(old.size())) == 0 && fsync(to) == 0);
    if (whole && unlink(journalPath) == 0) fsync(folder);
    _exit(error);
}

// Rolls forward the journal a stopped copy into `target` left beside it; the caller holds the
// file's exclusive lock on `locked`. Only a journal that is whole and was written for this very
// file (its device and inode) is copied in, and it goes once the copy is whole and synced; one of
// another file (a file put in this one's place since) is left unused, and the next journal takes
// its name. True when there was nothing to roll forward or it is done; false with `reason` set
// when the copy failed (the journal stays for the next try).
bool RollForward(const std::string &target, int locked, std::string &reason) {
    std::string journalPath = JournalPath(target);
    OwnedFd journal(open(journalPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (journal.fd < 0) return true;
    struct stat js, ts;
    std::string record(kRecordSize, '\0');
    JournalRecord r;
    uint64_t digest = 0;
    if (fstat(journal.fd, &js) != 0 || fstat(locked, &ts) != 0 || js.st_size < static_cast<off_t>(kRecordSize) ||
        pread(journal.fd, record.data(), kRecordSize, js.st_size - static_cast<off_t>(kRecordSize)) !=
            static_cast<ssize_t>(kRecordSize) ||
        !ParseRecord(record, r) || r.device != static_cast<uint64_t>(ts.st_dev) ||
        r.inode != static_cast<uint64_t>(ts.st_ino) || r.length != static_cast<uint64_t>(js.st_size) - kRecordSize ||
        !DigestOf(journal.fd, r.length, digest) || digest != r.digest)
        return true;
    OwnedFd to(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (to.fd < 0) return FailErrno(reason);
    std::string buffer(size_t(1) << 20, '\0');
    if (int error = CopyContent(journal.fd, to.fd, static_cast<off_t>(r.length), buffer.data(), buffer.size(), {})) {
        reason = ErrorText(error);
        return false;
    }
    unlink(journalPath.c_str());
    SyncFolder(FolderOf(target));
    return true;
}

// Puts the content of `temp` (whole and synced) into `target`, a file with other hard links,
// through a journal, under the file's exclusive lock: a journal an earlier stopped copy left is
// rolled forward first, the file's content then is kept in `old`, and the copy is made by a
// process of its own; should that process be stopped, this one rolls the journal forward itself.
// False with `reason` set when the content could not be put in: the file then holds its old
// content, or, where even that could not be written back, the journal stays beside it to be
// rolled forward at the next open or save.
bool JournaledCopy(const std::string &target, const std::string &temp, std::string &old, std::string &reason) {
    OwnedFd locked(open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (locked.fd < 0 || !Lock(locked.fd, LOCK_EX)) return FailErrno(reason);
    if (!RollForward(target, locked.fd, reason)) return false;
    struct stat ts, js;
    if (fstat(locked.fd, &ts) != 0) return FailErrno(reason);
    if (int error = ReadWhole(locked.fd, old)) {
        reason = ErrorText(error);
        return false;
    }
    if (Injected(Step::Rename)) return FailErrno(reason);  // the test's failure of this step
    // The journal: the content, its record after it, synced, under the journal's name.
    OwnedFd journal(open(temp.c_str(), O_RDWR | O_CLOEXEC));
    JournalRecord r{static_cast<uint64_t>(ts.st_dev), static_cast<uint64_t>(ts.st_ino), 0, 0};
    if (journal.fd < 0 || fstat(journal.fd, &js) != 0) return FailErrno(reason);
    r.length = static_cast<uint64_t>(js.st_size);
    if (!DigestOf(journal.fd, r.length, r.digest)) return FailErrno(reason);
    std::string record = RecordText(r);
    int error = WriteAt(journal.fd, record.data(), record.size(), js.st_size);
    if (error == 0 && fsync(journal.fd) != 0) error = errno;
    std::string journalPath = JournalPath(target);
    if (error == 0 && rename(temp.c_str(), journalPath.c_str()) != 0) error = errno;
    if (error != 0) {
        reason = ErrorText(error);
        return false;
    }
    OwnedFd folder(open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0) fsync(folder.fd);
    // Until the copy begins, a failure leaves the old content: the journal goes.
    auto drop = [&](int why) {
        unlink(journalPath.c_str());
        reason = ErrorText(why);
        return false;
    };
    OwnedFd to(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (to.fd < 0) return drop(errno);
    // The room first, where the file system can reserve it.
    if (r.length > old.size() && fallocate(to.fd, FALLOC_FL_KEEP_SIZE, 0, js.st_size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return drop(errno);
    std::string buffer(size_t(1) << 20, '\0');
    CopyStop stop = std::exchange(gCopyStop, CopyStop{});
    pid_t child = fork();
    if (child < 0) return drop(errno);
    if (child == 0)
        CopyInChild(journal.fd, to.fd, js.st_size, old, journalPath.c_str(), folder.fd, buffer.data(), buffer.size(),
                    stop);
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited == child && WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0) return true;
        reason = ErrorText(WEXITSTATUS(status));
        return false;
    }
    // The copying process was stopped: this one finishes its copy (the lock is still held here).
    return RollForward(target, locked.fd, reason);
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
    OwnedFd file(open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    return file.fd >= 0 && ReadWhole(file.fd, now) == 0 && now == bytes;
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
        if (!JournaledCopy(p.target, p.temp, p.oldBytes, reason)) return false;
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
            // The old content goes back in as new content does: through a journal of its own.
            std::string temp, ignored, now;
            int fd = MakeTemporary(p.target, S_IRUSR | S_IWUSR, temp);
            if (fd < 0) break;
            bool written = WriteAll(fd, p.oldBytes, 0, ignored);
            if (!written) close(fd);
            if (written && SyncAndClose(fd, ignored)) JournaledCopy(p.target, temp, now, ignored);
            unlink(temp.c_str());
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

void StopCopyForTest(long long afterBytes, bool saver, bool copier) { gCopyStop = CopyStop{afterBytes, saver, copier}; }

ReadLock::ReadLock(const std::string &nativePath) {
    std::string target;
    if (!FollowLinks(nativePath, target, failure_)) {
        failure_.clear();  // the read that follows says why
        return;
    }
    fd_ = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0 || !Lock(fd_, LOCK_SH)) return;
    // A journal seen while the lock is held is one a stopped copy left: no copy runs meanwhile.
    struct stat st;
    if (stat(JournalPath(target).c_str(), &st) != 0) return;
    // The exclusive lock is waited for a while only: another reader may be this very process (a
    // file that an open reads twice).
    bool locked = false;
    for (int waited = 0; waited < 1000 && !(locked = flock(fd_, LOCK_EX | LOCK_NB) == 0); ++waited) {
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        usleep(10000);
    }
    if (locked) RollForward(target, fd_, failure_);
    else failure_ = errno == EWOULDBLOCK ? "the file is in use by another reader" : ErrorText(errno);
    Lock(fd_, LOCK_SH);
}

ReadLock::~ReadLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace host::safesave
