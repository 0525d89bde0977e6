// The platform layer: program launches (through a test launcher), the copy, xcopy and mkdir
// commands, the environment, dates on a fixed clock, the stopwatch and numbers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include "lib/host/system_services.h"
#include "paths.h"
#include "support/list_helpers.h"
#include "support/scoped_env.h"
#include "transcript.h"

using namespace qvtest;
namespace fs = std::filesystem;

namespace {

struct Launch {
    std::string program;
    Strs args;
};

// Records every program start instead of starting it.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qv_sys_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        host::MapDrive('P', dir_.string());
        qv::sys::SetLauncher([this](const std::string &program, const std::vector<std::string> &args) {
            launches_.push_back({program, args});
            return 0;
        });
    }
    void TearDown() override {
        qv::sys::SetLauncher(nullptr);
        qv::sys::SetClock(nullptr);
        qv::sys::SetRandom(nullptr);
        host::ClearDriveMappings();
        fs::remove_all(dir_);
    }
    void Write(const fs::path &p, const std::string &text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    ScopedEnv env_{"APPDATA", "windir", "PATH", "TZ", "QV_SURELY_UNSET"};
    fs::path dir_;
    std::vector<Launch> launches_;
};

// Sets the clock to a local time given in UTC (TZ is set to UTC for the test).
void SetTime(int year, int month, int day, int hour, int minute, int second) {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    std::time_t t = timegm(&tm);
    qv::sys::SetClock([t] { return t; });
}

}  // namespace

TEST_F(Services, NotepadUsesTheConfiguredProgramElseTheWindowsFolderElseTheOpener) {
    Write(dir_ / "editor", "");
    Write(dir_ / "prefs.txt", "");
    EXPECT_EQ(om_FileOpenInNotepad("P:\\editor", "P:\\prefs.txt", "no editor"), 1);
    ASSERT_EQ(launches_.size(), 1u);
    EXPECT_EQ(launches_[0].program, (dir_ / "editor").string());
    EXPECT_EQ(launches_[0].args, (Strs{(dir_ / "prefs.txt").string()}));

    // No program given: the Windows folder's Notepad.
    Write(dir_ / "win" / "system32" / "notepad.exe", "");
    ::setenv("windir", "P:\\win", 1);
    launches_.clear();
    EXPECT_EQ(om_FileOpenInNotepad("", "P:\\prefs.txt", "no editor"), 1);
    ASSERT_EQ(launches_.size(), 1u);
    EXPECT_EQ(launches_[0].program, (dir_ / "win" / "system32" / "notepad.exe").string());

    // Nothing found and no desktop opener: the failure message, nothing started.
    ::setenv("windir", "P:\\none", 1);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir_.c_str(), 1);
    launches_.clear();
    host::ClearTranscript();
    EXPECT_EQ(om_FileOpenInNotepad("P:\\missing.exe", "P:\\prefs.txt", "No text editor found."), 0);
    EXPECT_TRUE(launches_.empty());
    bool shown = false;
    for (const std::string &l : host::TranscriptLines()) shown |= l.find("No text editor found.") != std::string::npos;
    EXPECT_TRUE(shown);

    // A desktop opener on PATH is used when no editor exists.
    Write(dir_ / "bin" / "xdg-open", "");
    fs::permissions(dir_ / "bin" / "xdg-open", fs::perms::owner_all);
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    EXPECT_EQ(om_FileOpenInNotepad("", "P:\\prefs.txt", "No text editor found."), 1);
    ASSERT_EQ(launches_.size(), 1u);
    EXPECT_EQ(launches_[0].program, (dir_ / "bin" / "xdg-open").string());
    EXPECT_EQ(om_ShellOpen("P:\\prefs.txt", ""), 1);
    EXPECT_EQ(launches_.back().args, (Strs{(dir_ / "prefs.txt").string()}));
    EXPECT_EQ(om_ShellOpen("P:\\absent.txt", ""), 0);
    ::setenv("PATH", path.c_str(), 1);
    ::unsetenv("windir");
}

TEST_F(Services, CopyXcopyAndMkdirWithoutAShell) {
    Write(dir_ / "src" / "a.txt", "A");
    Write(dir_ / "src" / "deep" / "b.txt", "B");
    fs::create_directories(dir_ / "src" / "empty");
    EXPECT_EQ(om_FileCopyByShell("P:\\src\\a.txt", "P:\\copy.txt"), 0);
    EXPECT_TRUE(fs::exists(dir_ / "copy.txt"));
    EXPECT_EQ(om_FileCopyByShell("P:\\src\\a.txt", "P:\\src\\deep"), 0);  // into a folder
    EXPECT_TRUE(fs::exists(dir_ / "src" / "deep" / "a.txt"));
    EXPECT_NE(om_FileCopyByShell("P:\\src\\nothing.txt", "P:\\x.txt"), 0);
    EXPECT_EQ(om_DirCopyByShell("P:\\src", "P:\\dst"), 0);
    EXPECT_TRUE(fs::exists(dir_ / "dst" / "deep" / "b.txt"));
    EXPECT_TRUE(fs::is_directory(dir_ / "dst" / "empty"));
    EXPECT_NE(om_DirCopyByShell("P:\\nowhere", "P:\\dst2"), 0);
    EXPECT_EQ(om_DirCreateByShell("P:\\m1\\m2"), 0);
    EXPECT_TRUE(fs::is_directory(dir_ / "m1" / "m2"));
    EXPECT_NE(om_DirCreateByShell("P:\\m1"), 0);  // exists already
    EXPECT_EQ(om_ShellRun("copy \"P:\\src\\a.txt\" \"P:\\run copy.txt\""), 0);
    EXPECT_TRUE(fs::exists(dir_ / "run copy.txt"));
    EXPECT_EQ(om_ShellRun("xcopy \"P:\\src\\*\" \"P:\\dst3\" /E /Y"), 0);
    EXPECT_TRUE(fs::exists(dir_ / "dst3" / "a.txt"));
    EXPECT_EQ(om_ShellRun("mkdir \"P:\\made\""), 0);
    EXPECT_TRUE(fs::is_directory(dir_ / "made"));
    EXPECT_NE(om_ShellRun(""), 0);
}

namespace {

std::string Read(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in the folder that are not among `expected` (a temporary file left behind).
Strs Strays(const fs::path &dir, const Strs &expected) {
    Strs out;
    for (const auto &e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
    }
    return out;
}

// Runs `work` in a child process whose files cannot grow beyond `bytes` (SIGXFSZ ignored, so a
// write past the limit fails with EFBIG, as on a full disk); the child's exit status.
int WithFileSizeLimit(rlim_t bytes, const std::function<int()> &work) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

// The plug-in's own files are written to a temporary file and put in place only when whole: a
// write that fails (a real file-size limit, an injected full disk) keeps the old file and names
// the cause; a backup never replaces a file; only regular files are replaced.
TEST_F(Services, SafeWritesKeepTheOldFileOnEveryFailure) {
    Write(dir_ / "Quorvane.version", "3\r\n20\r\n");
    List list({"3", "44", "  ", "**WARNING! Do not modify this file!"});
    const F_StringsT &lines = list.l;
    const std::string written = "3\r\n44\r\n  \r\n**WARNING! Do not modify this file!\r\n";
    const Strs names{"Quorvane.version"};

    // Room for one byte only: the writer that truncated in place left "3".
    EXPECT_EQ(WithFileSizeLimit(1, [&] { return om_FileWriteLinesPlain("P:\\Quorvane.version", &lines); }), 0);
    EXPECT_EQ(Read(dir_ / "Quorvane.version"), "3\r\n20\r\n");
    EXPECT_EQ(Strays(dir_, names), Strs{});

    qv::sys::FailNextWriteForTest("Quorvane.version", ENOSPC);
    EXPECT_EQ(om_FileWriteLinesPlain("P:\\Quorvane.version", &lines), 0);
    EXPECT_EQ(qv::sys::LastWriteFailure(), "No space left on device");
    EXPECT_EQ(Read(dir_ / "Quorvane.version"), "3\r\n20\r\n");
    EXPECT_EQ(Strays(dir_, names), Strs{});

    ::chmod((dir_ / "Quorvane.version").c_str(), 0640);
    EXPECT_EQ(om_FileWriteLinesPlain("P:\\Quorvane.version", &lines), 1);
    EXPECT_EQ(Read(dir_ / "Quorvane.version"), written);
    EXPECT_EQ(fs::status(dir_ / "Quorvane.version").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A copy cut by the limit never takes the target's place, nor leaves a part of it.
    std::string big(12885, 'x');
    Write(dir_ / "big.fm", big);
    Write(dir_ / "mine.fm", "mine");
    for (const char *target : {"P:\\copy.fm", "P:\\mine.fm"}) {
        EXPECT_NE(WithFileSizeLimit(8192, [&] { return om_FileCopyByShell("P:\\big.fm", target); }), 0) << target;
        EXPECT_EQ(Strays(dir_, {"Quorvane.version", "big.fm", "mine.fm"}), Strs{}) << target;
    }
    EXPECT_EQ(Read(dir_ / "mine.fm"), "mine");
    EXPECT_EQ(om_FileCopyByShell("P:\\big.fm", "P:\\mine.fm"), 0);
    EXPECT_EQ(Read(dir_ / "mine.fm"), big);

    // A backup never replaces an existing file; a pipe or a folder is never replaced.
    Write(dir_ / "backup.fm", "first");
    std::string why;
    EXPECT_FALSE(qv::sys::CopyFileSafely("P:\\mine.fm", "P:\\backup.fm", qv::sys::Existing::Keep, &why));
    EXPECT_EQ(why, "File exists");
    EXPECT_EQ(Read(dir_ / "backup.fm"), "first");
    EXPECT_TRUE(qv::sys::CopyFileSafely("P:\\backup.fm", "P:\\backup_2.fm", qv::sys::Existing::Keep, &why));
    EXPECT_EQ(Read(dir_ / "backup_2.fm"), "first");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    fs::create_directories(dir_ / "folder");
    for (const char *target : {"P:\\pipe", "P:\\folder"}) {
        EXPECT_FALSE(qv::sys::WriteFileSafely(target, "x", qv::sys::Existing::Replace, &why)) << target;
        EXPECT_EQ(why, "it is not a regular file") << target;
    }
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
    EXPECT_TRUE(qv::sys::PathIsFree("P:\\nothing.fm"));
    EXPECT_FALSE(qv::sys::PathIsFree("P:\\pipe"));
}

// A safe write keeps what a save keeps: every hard link sees the new content, the owner stays
// (and a backup takes the owner of the file it keeps), a read-only file is refused whoever writes, and the temporary file a killed write left goes
// at the next write of that file (one of a process still running stays).
TEST_F(Services, SafeWritesKeepLinksAndOwnerAndRefuseReadOnlyFiles) {
    Write(dir_ / "Quorvane.version", "old");
    ASSERT_EQ(::link((dir_ / "Quorvane.version").c_str(), (dir_ / "linked.version").c_str()), 0);
    const std::string stale = "Quorvane.version.qvwrite~99999999.1";
    const std::string running = "Quorvane.version.qvwrite~" + std::to_string(::getpid()) + ".999999";
    Write(dir_ / stale, "cut");
    Write(dir_ / running, "in progress");
    std::string why;
    ASSERT_TRUE(qv::sys::WriteFileSafely("P:\\Quorvane.version", "new", qv::sys::Existing::Replace, &why)) << why;
    EXPECT_EQ(Read(dir_ / "Quorvane.version"), "new");
    EXPECT_EQ(Read(dir_ / "linked.version"), "new");
    EXPECT_EQ(fs::hard_link_count(dir_ / "Quorvane.version"), 2u);
    EXPECT_FALSE(fs::exists(dir_ / stale));
    EXPECT_TRUE(fs::exists(dir_ / running));
    fs::remove(dir_ / running);
    EXPECT_EQ(Strays(dir_, {"Quorvane.version", "linked.version"}), Strs{});

    if (::geteuid() == 0) {  // only the superuser can give a file to another user
        Write(dir_ / "owned.txt", "old");
        ASSERT_EQ(::chown((dir_ / "owned.txt").c_str(), 65534, 65534), 0);
        ASSERT_TRUE(qv::sys::WriteFileSafely("P:\\owned.txt", "new", qv::sys::Existing::Replace, &why)) << why;
        struct stat st;
        ASSERT_EQ(::stat((dir_ / "owned.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(Read(dir_ / "owned.txt"), "new");
        // A backup of it is that user's too, so that they can read it.
        ASSERT_TRUE(qv::sys::CopyFileSafely("P:\\owned.txt", "P:\\owned.bak", qv::sys::Existing::Keep, &why)) << why;
        ASSERT_EQ(::stat((dir_ / "owned.bak").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(Read(dir_ / "owned.bak"), "new");
        fs::remove(dir_ / "owned.bak");
    }

    // Read-only by its bits (the superuser too), or the write check failing as for another
    // user's file: refused, the file as it was.
    Write(dir_ / "readonly.txt", "mine");
    ::chmod((dir_ / "readonly.txt").c_str(), 0444);
    EXPECT_FALSE(qv::sys::WriteFileSafely("P:\\readonly.txt", "new", qv::sys::Existing::Replace, &why));
    EXPECT_EQ(why, "the file is read-only");
    EXPECT_EQ(qv::sys::LastWriteFailure(), "the file is read-only");
    EXPECT_FALSE(qv::sys::MayReplace("P:\\readonly.txt", &why));
    EXPECT_EQ(Read(dir_ / "readonly.txt"), "mine");
    Write(dir_ / "theirs.txt", "theirs");
    qv::sys::FailAccessForTest(qv::sys::AccessCheck::Write, "theirs.txt", EACCES);
    EXPECT_EQ(om_FileCopyByShell("P:\\readonly.txt", "P:\\theirs.txt"), 1);
    EXPECT_EQ(qv::sys::LastWriteFailure(), "Permission denied");
    qv::sys::FailAccessForTest(qv::sys::AccessCheck::Write, "", 0);
    EXPECT_EQ(Read(dir_ / "theirs.txt"), "theirs");
    EXPECT_TRUE(qv::sys::MayReplace("P:\\theirs.txt", &why));
    EXPECT_TRUE(qv::sys::MayReplace("P:\\nothing.txt", &why));

    // The read check looks without reading.
    EXPECT_TRUE(qv::sys::MayRead("P:\\theirs.txt", &why));
    qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, "theirs.txt", EACCES);
    EXPECT_FALSE(qv::sys::MayRead("P:\\theirs.txt", &why));
    EXPECT_EQ(why, "Permission denied");
    qv::sys::FailAccessForTest(qv::sys::AccessCheck::Read, "", 0);
    EXPECT_FALSE(qv::sys::MayRead("P:\\nothing.txt", &why));
}

// A copy into a hard-linked file that is killed midway leaves the file torn, with the whole new
// content in its journal beside it: the copy is finished from the journal before the file is read
// or written again (a later write then wins), so no name ever keeps the torn content. A journal
// of a process still running, or of a file no longer at that name, is left alone.
TEST_F(Services, ACopyIntoALinkedFileKilledMidwayIsFinishedFromItsJournal) {
    const std::string oldText(3000, 'o'), newText(2000, 'n');
    const Strs names{"Quorvane.version", "linked.version"};
    auto killedWrite = [&] {
        Write(dir_ / "Quorvane.version", oldText);
        fs::remove(dir_ / "linked.version");
        fs::create_hard_link(dir_ / "Quorvane.version", dir_ / "linked.version");
        pid_t pid = ::fork();
        if (pid == 0) {
            qv::sys::StopCopyIntoLinkedFileForTest("Quorvane.version");
            std::string why;
            qv::sys::WriteFileSafely("P:\\Quorvane.version", newText, qv::sys::Existing::Replace, &why);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::string torn = Read(dir_ / "linked.version");
        EXPECT_NE(torn, oldText);
        EXPECT_NE(torn, newText);
        EXPECT_EQ(Strays(dir_, names).size(), 1u);
    };

    std::string why;
    killedWrite();
    EXPECT_TRUE(qv::sys::FinishStoppedWrites("P:\\Quorvane.version", &why)) << why;
    EXPECT_EQ(Read(dir_ / "Quorvane.version"), newText);
    EXPECT_EQ(Read(dir_ / "linked.version"), newText);
    EXPECT_EQ(Strays(dir_, names), Strs{});

    killedWrite();
    ASSERT_TRUE(qv::sys::WriteFileSafely("P:\\Quorvane.version", "later", qv::sys::Existing::Replace, &why)) << why;
    EXPECT_TRUE(qv::sys::FinishStoppedWrites("P:\\Quorvane.version", &why));
    EXPECT_EQ(Read(dir_ / "linked.version"), "later");
    EXPECT_EQ(Strays(dir_, names), Strs{});

    // Not finished: the journal of a copy still running, and one written for another file.
    struct stat st;
    ASSERT_EQ(::stat((dir_ / "Quorvane.version").c_str(), &st), 0);
    const std::string identity = std::to_string(st.st_dev) + "." + std::to_string(st.st_ino);
    const std::string running = "Quorvane.version.qvcopy~" + std::to_string(::getppid()) + "." + identity;
    const std::string other = "Quorvane.version.qvcopy~99999999." + std::to_string(st.st_dev) + ".1";
    Write(dir_ / running, "running");
    Write(dir_ / other, "other");
    EXPECT_TRUE(qv::sys::FinishStoppedWrites("P:\\Quorvane.version", &why));
    EXPECT_EQ(Read(dir_ / "linked.version"), "later");
    Strs left = Strays(dir_, names);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Strs{running, other}));
}

TEST_F(Services, EnvironmentFoldersAlwaysHaveAValue) {
    ::unsetenv("APPDATA");
    std::string appdata = Take(om_EnvGet("APPDATA"));
    EXPECT_EQ(appdata.substr(0, 3), "Z:\\");
    ::setenv("APPDATA", dir_.c_str(), 1);
    EXPECT_EQ(Take(om_EnvGet("APPDATA")), "P:\\");  // a real path in the host's Windows form
    ::setenv("APPDATA", "C:\\Users\\u\\AppData\\Roaming", 1);
    EXPECT_EQ(Take(om_EnvGet("APPDATA")), "C:\\Users\\u\\AppData\\Roaming");
    ::unsetenv("APPDATA");
    ::unsetenv("windir");
    EXPECT_FALSE(Take(om_EnvGet("windir")).empty());
    ::unsetenv("QV_SURELY_UNSET");
    EXPECT_EQ(Take(om_EnvGet("QV_SURELY_UNSET")), "");
}

TEST_F(Services, DatesOnAFixedClock) {
    struct Clock {
        int year, month, day, hour, minute, second;
    };
    const Clock morning{2026, 3, 7, 12, 30, 5}, afternoon{2026, 3, 7, 13, 5, 0}, midnight{2026, 3, 7, 0, 10, 0};
    struct Case {
        Clock clock;
        std::function<StringT()> read;
        const char *want;
    };
    const Case cases[] = {
        {morning, [] { return om_TimeAmPm(5, 0); }, "AM"},
        {morning, [] { return om_TimeAmPm(1, 1); }, "a.m."},
        {morning, [] { return om_TimeHour(2, 0); }, "12"},
        {morning, [] { return om_TimeYear(1); }, "26"},
        {morning, [] { return om_TimeYear(0); }, "2026"},
        {morning, [] { return om_TimeMonth(1); }, "03"},
        {morning, [] { return om_TimeMonth(2); }, "3"},
        {morning, [] { return om_TimeMonth(3); }, "March"},
        {morning, [] { return om_TimeMonth(4); }, "Mar"},
        {morning, [] { return om_TimeMonth(7); }, "error"},
        {morning, [] { return om_TimeDay(1); }, "07"},
        {morning, [] { return om_TimeWeekdayName(3); }, "Saturday"},
        {morning, [] { return om_TimeWeekdayName(4); }, "Sat"},
        {morning, [] { return om_TimeMinute(1); }, "30"},
        {morning, [] { return om_TimeSecond(1); }, "05"},
        {morning, [] { return om_TimeSecond(2); }, "5"},
        {afternoon, [] { return om_TimeAmPm(5, 1); }, "P.M."},
        {afternoon, [] { return om_TimeHour(2, 0); }, "1"},
        {afternoon, [] { return om_TimeHour(1, 1); }, "13"},
        {midnight, [] { return om_TimeHour(2, 0); }, "0"},
    };
    for (const Case &c : cases) {
        SetTime(c.clock.year, c.clock.month, c.clock.day, c.clock.hour, c.clock.minute, c.clock.second);
        EXPECT_EQ(Take(c.read()), c.want) << c.clock.hour << ":" << c.clock.minute << " wants " << c.want;
    }
    SetTime(2010, 1, 2, 0, 0, 0);
    EXPECT_EQ(om_TimeSecondsSince2010(), 86400);
    EXPECT_EQ(om_TimeDaysSince1970(), 14611);
}

TEST_F(Services, Stopwatch) {
    SetTime(2020, 1, 1, 0, 0, 0);
    IntT start = om_TimerStart();
    EXPECT_EQ(start, 315532800);
    SetTime(2020, 1, 1, 0, 2, 5);
    EXPECT_EQ(om_TimerElapsed(0), 125);
    EXPECT_EQ(om_TimerMinutes(), 2);
    EXPECT_EQ(om_TimerSeconds(), 5);
    EXPECT_EQ(om_TimerElapsed(59), 59);
    EXPECT_EQ(om_TimerMinutes(), 0);
}

TEST_F(Services, Numbers) {
    EXPECT_DOUBLE_EQ(om_MathPi(), 3.14159265);
    EXPECT_NEAR(om_MathSinDeg(90), 1.0, 1e-9);
    EXPECT_NEAR(om_MathCosDeg(180), -1.0, 1e-9);
    EXPECT_DOUBLE_EQ(om_MathPow(2, 10), 1024);
    EXPECT_DOUBLE_EQ(om_MathSqrt(81), 9);
    EXPECT_DOUBLE_EQ(om_MathAbsDiff(3, 7.5), 4.5);
    // Low not below high gives low itself, not divided.
    EXPECT_DOUBLE_EQ(om_MathRandom(5, 5, 0), 5);
    EXPECT_DOUBLE_EQ(om_MathRandom(6, 6, 2), 6);
    EXPECT_DOUBLE_EQ(om_MathRandom(9, 4, 3), 9);
    std::vector<int> draws = {0, 1, 2, 5};  // rand % 6 + 1: 1, 2, 3 (the first at or above 3)
    size_t next = 0;
    qv::sys::SetRandom([&] { return draws[next++ % draws.size()]; });
    EXPECT_DOUBLE_EQ(om_MathRandom(3, 6, 0), 3);
    EXPECT_DOUBLE_EQ(om_MathRandom(3, 6, 2), 3);  // 6 / 2
    qv::sys::SetRandom(nullptr);
    for (int i = 0; i < 200; ++i) {
        RealT v = om_MathRandom(3, 6, 0);
        EXPECT_TRUE(v >= 3 && v <= 6);
    }
    EXPECT_DOUBLE_EQ(om_MathRandom(-5, 0, 0), -5);  // nothing can be drawn
    EXPECT_DOUBLE_EQ(om_MathRandom(-6, 0, 2), -6);
}
