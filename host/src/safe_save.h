// Replacing a user's file safely. Every file a save writes (documents in any format, books, the
// files of external entities) goes through here: the new bytes go to a temporary file beside the
// target, every write, the last write, the sync and the close are checked, and only then does the
// temporary file take the target's place. A failure at any step removes the temporary file,
// leaves the old file as it was and names the cause. The serializers only produce bytes; they
// never touch the disk.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host::safesave {

// Checks whether the file at `nativePath` may be replaced: a symbolic link is followed to the
// file it names; a file that is read-only for the user, or that is not a regular file, is
// refused. A file that does not exist yet may be made (its folder must exist). False with
// `reason` set otherwise.
bool MayReplace(const std::string &nativePath, std::string &reason);

// Whether the file at `nativePath` holds exactly `bytes` (false when it cannot be read).
bool Holds(const std::string &nativePath, std::string_view bytes);

// Content handed over in pieces: each call gives the next one; an empty piece ends it.
using PieceSource = std::function<std::string_view()>;

// One save of one or more files, all or nothing: Add() writes each file's new content to a
// temporary file of its own beside the target (a name no other save uses), synced and closed;
// Commit() then puts them all in place, and should one of them fail, puts back the old content of
// those already placed. A transaction that is not committed removes its temporary files. One
// thread at a time uses a transaction (a save may write one file on a thread of its own).
//
// A file that has other hard links keeps its inode: its new content is copied into it, under an
// exclusive lock on the file, by a process of its own that a kill of this process does not stop.
// The temporary file, with a record of what it is for, is the journal of the copy
// (NAME.qvjournal~ beside the file) until the copy is whole and synced; a journal a stopped copy
// left is rolled forward at the next open (ReadLock) or save of the file.
class Transaction {
  public:
    Transaction() = default;
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Prepares `nativePath` to hold `bytes`. False with `reason` set on the first failure.
    bool Add(const std::string &nativePath, std::string_view bytes, std::string &reason);
    // The same for content that comes in pieces (`next` may wait for each): the file holds them
    // one after another, up to the first empty one.
    bool Add(const std::string &nativePath, const PieceSource &next, std::string &reason);
    // Takes over the prepared files of `other` (which is left empty): they are committed with
    // this transaction's, after them.
    void Take(Transaction &other);
    // Puts every prepared file in place. False with `reason` set on failure: then every file
    // holds its old content again (as far as the disk allows).
    bool Commit(std::string &reason);

  private:
    struct Pending {
        std::string target;  // the file that ends up holding the bytes (symbolic links followed)
        std::string temp;
        bool existed = false;  // the target existed when the content was prepared
        bool inPlace = false;  // copied into the target itself (it has other hard links)
        // Once placed: how the old content comes back.
        enum class Undo { None, Remove, Exchange, Backup, CopyBack } undo = Undo::None;
        std::string backup;   // Undo::Backup: the old file's second name
        std::string oldBytes; // Undo::CopyBack: the old content
    };
    bool Place(Pending &p, std::string &reason);
    void Unplace(Pending &p);
    std::vector<Pending> pending_;
    bool committed_ = false;
};
// Replaces one file: a transaction of one.
bool ReplaceFile(const std::string &nativePath, std::string_view bytes, std::string &reason);

// For tests: the steps of writing a file that can be made to fail: the first write, the last
// write (the flush), the sync, the close, and the step that puts the new file in place (the
// rename, or the copy into a file that has other hard links).
enum class Step { None, Write, Flush, Sync, Close, Rename };
// For tests: the time a save reaches `step` after passing it `after` times, it fails there with
// the system error `error` (an errno value). Step::None clears it. One failure is armed at a time.
void FailNextForTest(Step step, int error, int after = 0);
// For tests: the next copy into a file that has other hard links stops once `afterBytes` bytes
// of the new content are in place (past its length: once the copy is whole and synced, before its
// journal goes), as a kill might stop it: the copying process kills the saving process (`saver`),
// then itself (`copier`), with SIGKILL.
void StopCopyForTest(long long afterBytes, bool saver, bool copier);

// Holds a file while it is read: a shared lock on it, which the copy of a save into a file with
// other hard links waits for, and which waits for such a copy in turn. A journal a stopped copy
// left beside the file is rolled forward first, so that the file is read whole.
class ReadLock {
  public:
    explicit ReadLock(const std::string &nativePath);
    ~ReadLock();
    ReadLock(const ReadLock &) = delete;
    ReadLock &operator=(const ReadLock &) = delete;
    // "" or why a journal left beside the file could not be rolled forward (the file may be cut).
    const std::string &Failure() const { return failure_; }

  private:
    int fd_ = -1;
    std::string failure_;
};

}  // namespace host::safesave
