// The plug-in's platform layer: programs, the copy/xcopy/mkdir commands, file tests, plain line
// files, the environment, the clock, the stopwatch, numbers and the safe write of the plug-in's
// own files. See system_services.h.
#include "lib/host/system_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "lib/strings/heapstr.h"
#include "lib/strings/listconv.h"
#include "lib/strings/search.h"
#include "lib/run_state.h"

extern char **environ;

namespace fs = std::filesystem;

namespace qv::sys {
namespace {

bool InjectedCheck(AccessCheck check, const std::string &path);

Launcher &CurrentLauncher() {
    static Launcher launcher;
    return launcher;
}
std::function<std::time_t()> &CurrentClock() {
    static std::function<std::time_t()> clock;
    return clock;
}
std::function<int()> &CurrentRandom() {
    static std::function<int()> random;
    return random;
}

// Starts the program (found on PATH when it names no folder) without a shell.
int Spawn(const std::string &program, const std::vector<std::string> &args, pid_t *pid) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> cargv;
    for (std::string &a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    return posix_spawnp(pid, program.c_str(), nullptr, nullptr, cargv.data(), environ);
}

int DefaultLaunch(const std::string &program, const std::vector<std::string> &args) {
    pid_t pid;
    return Spawn(program, args, &pid);
}

// Restores FA_errno around host calls the platform layer makes for itself.
struct KeepErrno {
    IntT saved = FA_errno;
    ~KeepErrno() { FA_errno = saved; }
};

std::string ConvertPath(std::string_view path, IntT fromPlatform, IntT toPlatform) {
    if (path.empty()) return {};
    KeepErrno keep;
    FilePathT *fp = F_PathNameToFilePath(std::string(path).c_str(), nullptr, fromPlatform);
    if (!fp) return {};
    StringT out = F_FilePathToPathName(fp, toPlatform);
    F_FilePathFree(fp);
    std::string result(View(out));
    om_StrFree(&out);
    return result;
}

}  // namespace

std::string NativePath(std::string_view windowsPath) { return ConvertPath(windowsPath, FDefaultPath, FNativePath); }

std::string WindowsPath(std::string_view nativePath) { return ConvertPath(nativePath, FNativePath, FDefaultPath); }

std::string FileIdentity(std::string_view windowsPath) {
    std::string native = NativePath(windowsPath);
    struct stat st;
    if (native.empty() || ::stat(native.c_str(), &st) != 0) return "";
    std::string out;
    for (long long n : {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                        static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                        static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
                        static_cast<long long>(st.st_ctim.tv_nsec)})
        out.append(std::to_string(n)).push_back(' ');
    return out;
}

bool SameFile(std::string_view windowsPathA, std::string_view windowsPathB) {
    if (F_StrICmp(std::string(windowsPathA).c_str(), std::string(windowsPathB).c_str()) == 0) return true;
    std::string a = NativePath(windowsPathA), b = NativePath(windowsPathB);
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

void SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }
void SetClock(std::function<std::time_t()> clock) { CurrentClock() = std::move(clock); }
void SetRandom(std::function<int()> random) { CurrentRandom() = std::move(random); }

void SeedRandom() {
    unsigned seed = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                    (static_cast<unsigned>(::getpid()) << 16);
    try {
        std::random_device entropy;
        seed ^= entropy();
    } catch (const std::exception &) {
        // No entropy source: the clock and the process id still differ between sessions.
    }
    std::srand(seed);
}

std::string DesktopOpener() {
    const char *path = std::getenv("PATH");
    for (const std::string &dir : Split(path ? path : "", ":")) {
        if (dir.empty()) continue;
        fs::path candidate = fs::path(dir) / "xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

}  // namespace qv::sys

namespace {

using qv::View;
using qv::sys::NativePath;

int Launch(const std::string &program, const std::vector<std::string> &args) {
    auto &launcher = qv::sys::CurrentLauncher();
    return launcher ? launcher(program, args) : qv::sys::DefaultLaunch(program, args);
}

std::time_t Now() {
    auto &clock = qv::sys::CurrentClock();
    return clock ? clock() : std::time(nullptr);
}

// The parameters of a program as its arguments: words at blanks, "..." keeping blanks.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word.push_back(c);
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// Windows-form file arguments become real paths; other arguments stay as they are.
std::vector<std::string> NativeArgs(std::vector<std::string> args) {
    for (std::string &a : args)
        if (a.size() >= 2 && a[1] == ':') {
            std::string native = NativePath(a);
            if (!native.empty()) a = native;
        }
    return args;
}

bool Exists(const std::string &native) {
    std::error_code ec;
    return !native.empty() && fs::exists(native, ec);
}

bool CanOpen(ConStringT path, const char *mode) {
    std::string native = NativePath(View(path));
    std::error_code ec;
    // Only a regular file is opened: opening a pipe waits for a writer, a device never ends.
    if (native.empty() || !fs::is_regular_file(native, ec)) return false;
    // A test's file the user may not read cannot be opened for reading, whoever runs the test.
    if (qv::sys::InjectedCheck(qv::sys::AccessCheck::Read, native)) return false;
    std::FILE *f = std::fopen(native.c_str(), mode);
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Copies a file like the copy command: into a folder under its own name, over an existing file;
// the copy takes the target's place only when it is whole.
int CopyFile(ConStringT source, ConStringT target) {
    std::string from = NativePath(View(source)), to = NativePath(View(target));
    std::error_code ec;
    std::string targetPath(View(target));
    if (!from.empty() && !to.empty() && fs::is_directory(to, ec)) {
        if (!targetPath.ends_with('\\')) targetPath += '\\';
        targetPath += fs::path(from).filename().string();
    }
    return qv::sys::CopyFileSafely(View(source), targetPath, qv::sys::Existing::Replace, nullptr) ? 0 : 1;
}

// Copies a folder's contents like xcopy /E /Y: every file and subfolder, empty ones included,
// over existing files.
int CopyFolder(const std::string &from, const std::string &to) {
    std::error_code ec;
    if (from.empty() || to.empty() || !fs::is_directory(from, ec)) return 4;
    fs::create_directories(to, ec);
    if (ec) return 4;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return ec ? 4 : 0;
}

// Makes a folder like mkdir: missing parents too; an existing folder is a failure.
int MakeFolder(const std::string &path) {
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return 1;
    fs::create_directories(path, ec);
    return ec ? 1 : 0;
}

std::string UserHome() {
    const char *home = std::getenv("HOME");
    return (home && *home) ? home : "/tmp";
}

// A variable that holds a folder: its value in Windows form, or the fallback folder.
std::string FolderVariable(const char *value, const std::string &fallback) {
    std::string v = value ? value : "";
    if (v.empty()) v = fallback;
    if (!v.empty() && v[0] == '/') v = qv::sys::WindowsPath(v);
    return v;
}

constexpr const char *kTimeError = "_!plugin_error!_";

// The local time now; false when it cannot be had.
bool LocalNow(std::tm *tm) {
    std::time_t t = Now();
    return localtime_r(&t, tm) != nullptr;
}

StringT TwoDigitsOrPlain(int value, IntT style, bool zeroPad) {
    if (style == 1) return qv::NewHeapString(zeroPad && value < 10 ? "0" + std::to_string(value) : std::to_string(value));
    if (style == 2) return qv::NewHeapString(std::to_string(value));
    return qv::NewHeapString("error");
}

// A date part of the local time, or the time error text.
template <typename Part>
StringT TimePart(Part part) {
    std::tm tm{};
    if (!LocalNow(&tm)) return qv::NewHeapString(kTimeError);
    return part(tm);
}

struct Stopwatch {
    IntT start = 0;
    IntT elapsed = 0;
};
Stopwatch &Watch() {
    static Stopwatch watch;
    return watch;
}

constexpr RealT kPi = 3.14159265;
constexpr int kRandomDrawLimit = 100000;

}  // namespace

IntT om_FileOpenInNotepad(ConStringT program, ConStringT parameters, ConStringT failureMessage) {
    StringT windir = om_EnvGet("windir");
    std::string folder(View(windir));
    om_StrFree(&windir);
    std::vector<std::string> candidates{std::string(View(program)), folder + "\\NOTEPAD.EXE",
                                        folder + "\\system32\\notepad.exe", folder + "\\system64\\notepad.exe"};
    std::string found;
    for (const std::string &c : candidates)
        if (!c.empty() && om_FileExists(c.c_str())) {
            found = NativePath(c);
            break;
        }
    if (found.empty()) found = qv::sys::DesktopOpener();
    if (found.empty() && !View(failureMessage).empty()) {
        F_ApiAlert(failureMessage, FF_ALERT_CONTINUE_WARN);
        return 0;
    }
    if (found.empty()) found = NativePath(candidates.back());
    return !found.empty() && Launch(found, NativeArgs(Words(View(parameters)))) == 0 ? 1 : 0;
}

IntT om_ShellOpen(ConStringT fileOrProgram, ConStringT parameters) {
    std::string native = NativePath(View(fileOrProgram));
    if (!Exists(native)) return 0;
    std::error_code ec;
    if (fs::is_regular_file(native, ec) && ::access(native.c_str(), X_OK) == 0)
        return Launch(native, NativeArgs(Words(View(parameters)))) == 0 ? 1 : 0;
    std::string opener = qv::sys::DesktopOpener();
    if (opener.empty()) return 0;
    return Launch(opener, {native}) == 0 ? 1 : 0;
}

IntT om_ShellOpenFixedProgram(IntT which, ConStringT parameters) {
    static const char *const kFixed[] = {
        "C:\\WINDOWS\\system32\\mspaint.exe",
        "C:\\Program Files\\Photo Editor\\PhotoEditor.exe",
        "C:\\Program Files\\Microsoft Office\\Visio11\\VISIO.EXE",
        "C:\\temp\\delete\\bike.jpg",
    };
    if (which < 1 || which > 4) return 0;
    return om_ShellOpen(kFixed[which - 1], which == 4 ? "" : parameters);
}

IntT om_FileShowInExplorer(ConStringT path) {
    std::string native = NativePath(View(path));
    std::string opener = qv::sys::DesktopOpener();
    if (!Exists(native) || opener.empty()) return 0;
    return Launch(opener, {fs::path(native).parent_path().string()}) == 0 ? 1 : 0;
}

// Runs a command line without a shell: copy, xcopy and mkdir are done here; any other command
// is a program started with the line's words as its arguments, waited for. Returns its status.
IntT om_ShellRun(ConStringT commandLine) {
    std::vector<std::string> words = Words(View(commandLine));
    if (words.empty()) return 1;
    std::string verb = qv::FoldCase(words[0]);
    if (verb == "copy" && words.size() >= 3) return om_FileCopyByShell(words[1].c_str(), words[2].c_str());
    if (verb == "xcopy" && words.size() >= 3) {
        std::string src = words[1];
        if (src.ends_with("\\*")) src.resize(src.size() - 2);
        return om_DirCopyByShell(src.c_str(), words[2].c_str());
    }
    if ((verb == "mkdir" || verb == "md") && words.size() >= 2) return om_DirCreateByShell(words[1].c_str());
    std::string program = words[0].size() >= 2 && words[0][1] == ':' ? NativePath(words[0]) : words[0];
    std::vector<std::string> args = NativeArgs(std::vector<std::string>(words.begin() + 1, words.end()));
    pid_t pid;
    if (program.empty() || qv::sys::Spawn(program, args, &pid) != 0) return 1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

IntT om_FileCopyByShell(ConStringT source, ConStringT target) { return CopyFile(source, target); }

IntT om_DirCopyByShell(ConStringT sourceFolder, ConStringT targetFolder) {
    return CopyFolder(NativePath(View(sourceFolder)), NativePath(View(targetFolder)));
}

IntT om_DirCreateByShell(ConStringT path) { return MakeFolder(NativePath(View(path))); }

void om_Beep(IntT, IntT) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

IntT om_FileExists(ConStringT path) { return CanOpen(path, "r") ? 1 : 0; }

IntT om_FileIsWritable(ConStringT path) { return CanOpen(path, "r+") ? 1 : 0; }

IntT om_FileIsRegular(ConStringT path) {
    std::string native = NativePath(View(path));
    std::error_code ec;
    return !native.empty() && fs::is_regular_file(native, ec) ? 1 : 0;
}

IntT om_FileRefuseOtherKind(ConStringT path) {
    std::string native = NativePath(View(path));
    std::error_code ec;
    if (native.empty() || !fs::exists(native, ec) || fs::is_regular_file(native, ec) || fs::is_directory(native, ec))
        return 0;
    std::string text = "--Quorvane message--\n\nThe file:\n\n" + std::string(View(path)) +
                       "\n\n...is not a regular file (it may be a pipe or a device), so it was not read.";
    F_ApiAlert(text.c_str(), FF_ALERT_CONTINUE_WARN);
    return 1;
}

IntT om_FileReadLinesPlain(ConStringT path, F_StringsT *out) {
    qv::StoreStrings(out, {});
    std::string native = NativePath(View(path));
    std::error_code ec;
    if (native.empty() || om_FileRefuseOtherKind(path) || !fs::is_regular_file(native, ec)) return 0;
    std::ifstream in(native, std::ios::binary);
    if (!in) return 0;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qv::StoreStrings(out, qv::SplitLines(bytes, true));
    return 1;
}

// Replaces the file by the lines, each ended by CR LF, through the safe write: a failure keeps the
// old file whole (its cause in qv::sys::LastWriteFailure) and gives 0.
IntT om_FileWriteLinesPlain(ConStringT path, const F_StringsT *lines) {
    std::string bytes;
    for (const std::string &line : qv::ReadStrings(lines)) bytes.append(line).append("\r\n");
    return qv::sys::WriteFileSafely(View(path), bytes, qv::sys::Existing::Replace, nullptr) ? 1 : 0;
}

StringT om_EnvGet(ConStringT name) {
    std::string n(View(name));
    const char *value = n.empty() ? nullptr : std::getenv(n.c_str());
    std::string folded = qv::FoldCase(n);
    if (folded == "appdata") return qv::NewHeapString(FolderVariable(value, UserHome() + "/.config"));
    if (folded == "windir") return qv::NewHeapString(FolderVariable(value, UserHome()));
    return qv::NewHeapString(value ? value : "");
}

IntT om_FileModifiedStamp(ConStringT path) {
    std::string native = NativePath(View(path));
    struct stat st;
    if (native.empty() || ::stat(native.c_str(), &st) != 0) return 0;
    std::tm tm{};
    if (!gmtime_r(&st.st_mtime, &tm)) return 0;
    long long stamp = tm.tm_min * 60LL + tm.tm_sec + tm.tm_mday * 3600LL + tm.tm_mon * 108000LL + tm.tm_year * 1296000LL;
    return static_cast<IntT>(stamp);
}

IntT om_FileDelete(ConStringT path) {
    std::string native = NativePath(View(path));
    std::error_code ec;
    if (native.empty()) return 0;
    fs::remove(native, ec);
    return !ec && !fs::exists(native, ec) ? 1 : 0;
}

IntT om_TimeSecondsSince2010(void) { return static_cast<IntT>(static_cast<long long>(Now()) - 1262304000LL); }

IntT om_TimeDaysSince1970(void) { return static_cast<IntT>(static_cast<long long>(Now()) / 86400); }

StringT om_TimeYear(IntT twoDigits) {
    return TimePart([&](const std::tm &tm) {
        std::string year = std::to_string(tm.tm_year + 1900);
        return qv::NewHeapString(twoDigits ? year.substr(std::min<size_t>(2, year.size())) : year);
    });
}

StringT om_TimeMonth(IntT style) {
    static constexpr const char *kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    return TimePart([&](const std::tm &tm) {
        if (style == 3) return qv::NewHeapString(kMonths[tm.tm_mon]);
        if (style == 4) return qv::NewHeapString(std::string(kMonths[tm.tm_mon]).substr(0, 3));
        return TwoDigitsOrPlain(tm.tm_mon + 1, style, true);
    });
}

StringT om_TimeDay(IntT style) {
    return TimePart([&](const std::tm &tm) { return TwoDigitsOrPlain(tm.tm_mday, style, true); });
}

StringT om_TimeWeekdayName(IntT style) {
    static constexpr const char *kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return TimePart([&](const std::tm &tm) {
        if (style == 3) return qv::NewHeapString(kDays[tm.tm_wday]);
        if (style == 4) return qv::NewHeapString(std::string(kDays[tm.tm_wday]).substr(0, 3));
        return qv::NewHeapString("error");
    });
}

StringT om_TimeHour(IntT style, IntT hours24) {
    return TimePart([&](const std::tm &tm) {
        int hour = (!hours24 && tm.tm_hour > 12) ? tm.tm_hour - 12 : tm.tm_hour;
        return TwoDigitsOrPlain(hour, style, true);
    });
}

StringT om_TimeMinute(IntT style) {
    return TimePart([&](const std::tm &tm) { return TwoDigitsOrPlain(tm.tm_min, style, true); });
}

StringT om_TimeSecond(IntT style) {
    return TimePart([&](const std::tm &tm) { return TwoDigitsOrPlain(tm.tm_sec, style, true); });
}

StringT om_TimeAmPm(IntT style, IntT dots) {
    return TimePart([&](const std::tm &tm) {
        bool am = tm.tm_hour <= 12;
        std::string text = dots ? (am ? "a.m." : "p.m.") : (am ? "am" : "pm");
        if (style == 5) text = dots ? (am ? "A.M." : "P.M.") : (am ? "AM" : "PM");
        return qv::NewHeapString(text);
    });
}

IntT om_TimerStart(void) {
    Watch().start = om_TimeSecondsSince2010();
    Watch().elapsed = 0;
    return Watch().start;
}

IntT om_TimerElapsed(IntT seconds) {
    Watch().elapsed = seconds ? seconds : om_TimeSecondsSince2010() - Watch().start;
    return Watch().elapsed;
}

IntT om_TimerMinutes(void) { return Watch().elapsed / 60; }

IntT om_TimerSeconds(void) { return Watch().elapsed - om_TimerMinutes() * 60; }

RealT om_MathPi(void) { return kPi; }
RealT om_MathSinDeg(RealT degrees) { return std::sin(degrees * kPi / 180.0); }
RealT om_MathCosDeg(RealT degrees) { return std::cos(degrees * kPi / 180.0); }
RealT om_MathPow(RealT base, RealT exponent) { return std::pow(base, exponent); }
RealT om_MathSqrt(RealT x) { return std::sqrt(x); }
RealT om_MathAbsDiff(RealT a, RealT b) { return std::fabs(a - b); }

// Low when low is not below high, or when high is below 1 (no number can be drawn then);
// otherwise a whole number from max(low, 1) to high (drawn as rand modulo high plus 1, again while
// below low), divided by the divisor when it is not 0.
RealT om_MathRandom(IntT low, IntT high, IntT divisor) {
    if (low >= high || high < 1) return low;
    RealT value = low;
    auto &random = qv::sys::CurrentRandom();
    for (int draws = 0; draws < kRandomDrawLimit; ++draws) {
        unsigned r = static_cast<unsigned>(random ? random() : std::rand());
        long long v = static_cast<long long>(r % static_cast<unsigned>(high)) + 1;
        if (v >= low) {
            value = static_cast<RealT>(v);
            break;
        }
    }
    return divisor ? value / divisor : value;
}

namespace {
// The stopwatch a run starts and reads.
[[maybe_unused]] const bool resetStopwatch = om_RunStateRegister("stopwatch", RunStateKind::Run, [] {
    Watch() = Stopwatch{};
});
}  // namespace

// ---- writing the plug-in's own files safely: a temporary file beside the target, every write,
// the sync and the close checked, then the rename ----

namespace qv::sys {
namespace {

std::string &LastFailure() {
    static std::string failure;
    return failure;
}

struct TestFault {
    std::string nameEnd;
    int error = 0;
};
// The tests' failures: of the next write, and of the read and write checks.
struct TestFaults {
    TestFault write, readCheck, writeCheck, stopCopy;
};
TestFaults &Faults() {
    static TestFaults faults;
    return faults;
}

bool Armed(const TestFault &f, const std::string &path) { return !f.nameEnd.empty() && path.ends_with(f.nameEnd); }

// Whether the test's failure of the next write is armed for this target; it fires once, with
// errno set.
bool Injected(const std::string &target) {
    TestFault &f = Faults().write;
    if (!Armed(f, target)) return false;
    errno = f.error;
    f = TestFault{};
    return true;
}

// Whether the test's failure of a read or write check is armed for this file; it stays armed
// until cleared, with errno set each time.
bool InjectedCheck(AccessCheck check, const std::string &path) {
    const TestFault &f = check == AccessCheck::Read ? Faults().readCheck : Faults().writeCheck;
    if (!Armed(f, path)) return false;
    errno = f.error;
    return true;
}

bool Fail(std::string *reason, const std::string &text) {
    if (reason) *reason = text;
    LastFailure() = text;
    return false;
}
bool FailErrno(std::string *reason, int error) { return Fail(reason, std::strerror(error)); }

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path ends at once its symbolic links are followed (it need not exist).
bool FollowLinks(const std::string &path, std::string *target, std::string *reason) {
    *target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        ssize_t n = ::readlink(target->c_str(), link.data(), link.size());
        if (n < 0) return FailErrno(reason, errno);
        link.resize(static_cast<size_t>(n));
        *target = !link.empty() && link[0] == '/' ? link : FolderOf(*target) + "/" + link;
    }
    return FailErrno(reason, ELOOP);
}

// Whether the permission bits make the file read-only for this user: the bits decide for the
// superuser and the file's owner, so that a file marked read-only stays as it is whoever writes.
bool ReadOnlyForUser(const std::string &path, const struct stat &st) {
    uid_t me = ::geteuid();
    if (me == 0 || st.st_uid == me) return (st.st_mode & S_IWUSR) == 0;
    return ::access(path.c_str(), W_OK) != 0;
}

// The refusal of a file that stands at `target` (links followed) and may not be replaced; true
// when it may.
bool Replaceable(const std::string &target, std::string *reason) {
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? true : FailErrno(reason, errno);
    if (S_ISDIR(st.st_mode)) return Fail(reason, "it is a folder");
    if (!S_ISREG(st.st_mode)) return Fail(reason, "it is not a regular file");
    if (InjectedCheck(AccessCheck::Write, target)) return FailErrno(reason, errno);
    if (ReadOnlyForUser(target, st)) return Fail(reason, "the file is read-only");
    return true;
}

// The temporary files of writes of `target` begin with this: its own name, then ".qvwrite~",
// then the writing process's id and a number.
std::string TemporaryPrefix(const std::string &target) { return target + ".qvwrite~"; }

// Whether `rest` begins with the id of a process that no longer runs (or of this one), then a
// dot; what follows the dot goes to *after.
bool OfStoppedWriter(std::string_view rest, bool ownCounts, std::string_view *after) {
    long pid = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && pid < 100000000)
        pid = pid * 10 + (rest[digits++] - '0');
    if (digits == 0 || digits >= rest.size() || rest[digits] != '.') return false;
    *after = rest.substr(digits + 1);
    if (ownCounts && pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The name of `target` within its folder.
std::string NameOf(const std::string &target) {
    size_t slash = target.find_last_of('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

// Removes the temporary files that writes of `target` left when they were killed: those of a
// process that no longer runs. (Their content was never put in place: the old file is whole.)
void RemoveStaleTemporaries(const std::string &target) {
    std::string prefix = NameOf(TemporaryPrefix(target));
    DIR *dir = ::opendir(FolderOf(target).c_str());
    if (!dir) return;
    while (const dirent *entry = ::readdir(dir)) {
        std::string_view name = entry->d_name, after;
        if (name.starts_with(prefix) && OfStoppedWriter(name.substr(prefix.size()), false, &after))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The journal of a copy into a file with other hard links: the whole new content, synced, under
// the name "NAME.qvcopy~PID.DEV.INO" (the writing process, and the device and inode of the file
// it is for). It stands beside the file from before the copy begins until the copy is whole, so
// that a copy stopped midway (its process killed) is finished from it, never left torn.
std::string JournalPrefix(const std::string &target) { return target + ".qvcopy~"; }
std::string Identity(const struct stat &st) {
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + "." +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

void SyncFolder(const std::string &folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool ReadWhole(const std::string &path, std::string *out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t w = ::write(fd, bytes.data(), bytes.size());
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        if (w == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(w));
    }
    return true;
}

// Puts `content` into the open file in place: from its start, cut to its size, synced.
bool PutInPlace(int fd, std::string_view content) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, content) &&
           ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
}

// Copies the whole content of `from` into the existing `target` in place, cut to its size and
// synced; on failure the old content is written back (*restored tells whether it was). False
// with the cause.
bool CopyInto(const std::string &from, const std::string &target, std::string *reason, bool *restored) {
    *restored = true;  // nothing of the target changed yet
    std::string bytes, oldBytes;
    if (!ReadWhole(from, &bytes) || !ReadWhole(target, &oldBytes)) return FailErrno(reason, errno ? errno : EIO);
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return FailErrno(reason, errno);
    if (Armed(Faults().stopCopy, target)) {  // the test's kill midway through the copy
        (void)PutInPlace(fd, std::string_view(bytes).substr(0, bytes.size() / 2));
        ::raise(SIGKILL);
    }
    if (!PutInPlace(fd, bytes)) {
        int error = errno ? errno : EIO;
        *restored = PutInPlace(fd, oldBytes);
        ::close(fd);
        return FailErrno(reason, error);
    }
    if (::close(fd) != 0) return FailErrno(reason, errno);
    return true;
}

// Finishes the copies into `target` that stopped midway: each journal of a stopped process (or of
// this one) written for the file that is now `target` is copied into it, oldest first, and then
// goes. A journal of a file no longer at this name is left as it is. False, with the cause, when
// a journal could not be put in place (it stays for the next time).
bool FinishStoppedCopies(const std::string &target, std::string *reason) {
    struct stat ts;
    if (::stat(target.c_str(), &ts) != 0 || !S_ISREG(ts.st_mode)) return true;
    const std::string folder = FolderOf(target), prefix = NameOf(JournalPrefix(target)), identity = Identity(ts);
    std::vector<std::pair<struct timespec, std::string>> journals;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            std::string_view name = entry->d_name, after;
            struct stat js;
            if (name.starts_with(prefix) && OfStoppedWriter(name.substr(prefix.size()), true, &after) &&
                after == identity && ::fstatat(::dirfd(dir), entry->d_name, &js, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(js.st_mode))
                journals.emplace_back(js.st_mtim, folder + "/" + entry->d_name);
        }
        ::closedir(dir);
    }
    std::sort(journals.begin(), journals.end(), [](const auto &a, const auto &b) {
        return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec < b.first.tv_sec : a.first.tv_nsec < b.first.tv_nsec;
    });
    for (const auto &[when, journal] : journals) {
        std::string bytes;
        int fd = -1;
        bool done = ReadWhole(journal, &bytes) && (fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC)) >= 0 &&
                    PutInPlace(fd, bytes);
        int error = errno ? errno : EIO;
        if (fd >= 0 && ::close(fd) != 0 && done) {
            done = false;
            error = errno;
        }
        if (!done) return FailErrno(reason, error);
        ::unlink(journal.c_str());
        SyncFolder(folder);
    }
    return true;
}

// Content handed over in pieces: each call stores the next one; an empty one ends it. False
// (with errno set) when the content cannot be had.
using PieceSource = std::function<bool(std::string *piece)>;

// What a new file takes: the permission bits `mode` (less the process's umask) and, where the
// process may give it, the owner of `like` (none: the process's own). A replaced file keeps its
// own bits and owner.
struct NewFile {
    mode_t mode = 0666;
    const struct stat *like = nullptr;
};

bool WriteSafely(std::string_view windowsPath, const PieceSource &next, Existing existing, std::string *reason,
                 NewFile newFile = {}) {
    LastFailure().clear();
    std::string native = NativePath(windowsPath);
    if (native.empty()) return Fail(reason, "the path names no file");
    std::string target;
    if (!FollowLinks(native, &target, reason)) return false;
    struct stat old;
    bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return Fail(reason, "it is not a regular file");
    if (existed && existing == Existing::Keep) return FailErrno(reason, EEXIST);
    if (existed && !Replaceable(target, reason)) return false;
    struct stat folder;
    if (::stat(FolderOf(target).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return FailErrno(reason, ENOENT);
    // A copy into this file that stopped midway is finished before anything else is written.
    if (existed && !FinishStoppedCopies(target, reason)) return false;
    RemoveStaleTemporaries(target);

    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryPrefix(target) + std::to_string(::getpid()) + "." + std::to_string(++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    existed ? (old.st_mode & 07777) | S_IWUSR : newFile.mode);
        if (fd < 0 && errno != EEXIST) return FailErrno(reason, errno);
    }
    if (fd < 0) return FailErrno(reason, EEXIST);
    auto abandon = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return FailErrno(reason, error);
    };
    if (existed) {
        // The owner first (a change of owner may clear set-id bits), then the mode as it was.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)!::fchown(fd, old.st_uid, old.st_gid);
        if (::fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno);
    } else if (const struct stat *like = newFile.like; like && (like->st_uid != ::geteuid() || like->st_gid != ::getegid())) {
        (void)!::fchown(fd, like->st_uid, like->st_gid);
    }
    if (Injected(target)) return abandon(errno);
    std::string piece;
    for (;;) {
        piece.clear();
        if (!next(&piece)) return abandon(errno ? errno : EIO);
        if (piece.empty()) break;
        if (!WriteAll(fd, piece)) return abandon(errno);
    }
    if (::fsync(fd) != 0) return abandon(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon(errno);

    if (existing == Existing::Replace && existed && old.st_nlink > 1) {
        // A file with other hard links: the new content is copied into it, so that every name
        // sees it. The whole new content first takes its journal's name, so that a copy stopped
        // midway is finished from it; should the copy fail, the old content goes back and the
        // journal goes (where the old content could not go back, it stays to be finished).
        std::string journal = JournalPrefix(target) + std::to_string(::getpid()) + "." + Identity(old);
        if (::rename(temp.c_str(), journal.c_str()) != 0) return abandon(errno);
        SyncFolder(FolderOf(target));
        bool restored = true;
        bool copied = CopyInto(journal, target, reason, &restored);
        if (copied || restored) {
            ::unlink(journal.c_str());
            SyncFolder(FolderOf(target));
        }
        return copied;
    }
    if (existing == Existing::Replace) {
        if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
    } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without the no-replace rename: a second name fails as well when the
        // target exists.
        if (errno != EINVAL && errno != ENOSYS) return abandon(errno);
        if (::link(temp.c_str(), target.c_str()) != 0) return abandon(errno);
        ::unlink(temp.c_str());
    }
    SyncFolder(FolderOf(target));
    return true;
}

}  // namespace

bool WriteFileSafely(std::string_view windowsPath, std::string_view bytes, Existing existing, std::string *reason) {
    bool given = false;
    return WriteSafely(
        windowsPath,
        [&](std::string *piece) {
            if (!given) piece->assign(bytes);
            given = true;
            return true;
        },
        existing, reason);
}

bool CopyFileSafely(std::string_view fromWindowsPath, std::string_view toWindowsPath, Existing existing,
                    std::string *reason) {
    LastFailure().clear();
    std::string from = NativePath(fromWindowsPath);
    struct stat st;
    if (from.empty() || ::stat(from.c_str(), &st) != 0) return FailErrno(reason, ENOENT);
    if (!S_ISREG(st.st_mode)) return Fail(reason, "the file to copy is not a regular file");
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FailErrno(reason, errno);
    bool ok = WriteSafely(
        toWindowsPath,
        [in](std::string *piece) {
            piece->resize(size_t(1) << 16);
            for (;;) {
                ssize_t n = ::read(in, piece->data(), piece->size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return false;
                piece->resize(static_cast<size_t>(n));
                return true;
            }
        },
        // A copy beside the file (a backup) is no more open to others than the file itself, and
        // stays its owner's.
        existing, reason, existing == Existing::Keep ? NewFile{st.st_mode & 0777, &st} : NewFile{});
    ::close(in);
    return ok;
}

bool SameContent(std::string_view windowsPathA, std::string_view windowsPathB) {
    auto read = [](std::string_view windowsPath, std::string *bytes) {
        std::string native = NativePath(windowsPath);
        struct stat st;
        if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char block[65536];
        ssize_t n;
        while ((n = ::read(fd, block, sizeof block)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) bytes->append(block, static_cast<size_t>(n));
        ::close(fd);
        return n == 0;
    };
    std::string a, b;
    return read(windowsPathA, &a) && read(windowsPathB, &b) && a == b;
}

bool PathIsFree(std::string_view windowsPath) {
    std::string native = NativePath(windowsPath);
    struct stat st;
    return !native.empty() && ::lstat(native.c_str(), &st) != 0 && errno == ENOENT;
}

bool MayRead(std::string_view windowsPath, std::string *reason) {
    std::string native = NativePath(windowsPath);
    struct stat st;
    if (native.empty() || ::stat(native.c_str(), &st) != 0) return FailErrno(reason, native.empty() ? ENOENT : errno);
    if (S_ISDIR(st.st_mode)) return Fail(reason, "it is a folder");
    if (!S_ISREG(st.st_mode)) return Fail(reason, "it is not a regular file");
    if (InjectedCheck(AccessCheck::Read, native) || ::access(native.c_str(), R_OK) != 0)
        return FailErrno(reason, errno);
    return true;
}

bool MayReplace(std::string_view windowsPath, std::string *reason) {
    std::string native = NativePath(windowsPath), target;
    if (native.empty()) return Fail(reason, "the path names no file");
    return FollowLinks(native, &target, reason) && Replaceable(target, reason);
}

std::string LastWriteFailure() { return LastFailure(); }

bool FinishStoppedWrites(std::string_view windowsPath, std::string *reason) {
    std::string native = NativePath(windowsPath), target;
    if (native.empty()) return true;
    return FollowLinks(native, &target, reason) && FinishStoppedCopies(target, reason);
}

void StopCopyIntoLinkedFileForTest(std::string nameEnd) { Faults().stopCopy = TestFault{std::move(nameEnd), 0}; }

void FailNextWriteForTest(std::string nameEnd, int error) { Faults().write = TestFault{std::move(nameEnd), error}; }

void FailAccessForTest(AccessCheck check, std::string nameEnd, int error) {
    (check == AccessCheck::Read ? Faults().readCheck : Faults().writeCheck) = TestFault{std::move(nameEnd), error};
}

}  // namespace qv::sys
