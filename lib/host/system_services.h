// The plug-in's platform layer: starting programs and opening files, the copy, xcopy and mkdir
// commands, file tests and plain line files, the environment, the clock and stopwatch, and a
// few numeric functions. Besides the host, this is the only code that touches the operating
// system. Paths are Windows form; they reach real files through the host's file-path calls
// (drive Z: is the root, other drives mapped, names found regardless of case).
//
// Programs are started without a shell (posix_spawn) through a launcher that tests replace;
// the commands are done with std::filesystem. The clock and the random numbers can be replaced
// too, so that tests are exact.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fdk.h"

namespace qv::sys {
// The real path of a Windows-form path ("" when it cannot be resolved).
std::string NativePath(std::string_view windowsPath);
// The Windows form of a real path.
std::string WindowsPath(std::string_view nativePath);
// Whether two paths name one file: the same text ignoring case, or one existing file reached by
// two names (other separators or case, ".." steps, a link).
bool SameFile(std::string_view windowsPathA, std::string_view windowsPathB);
// What tells one content of a file from another without reading it: the file's device, inode,
// size, and its modification and change times to the nanosecond; "" when there is no such file.
std::string FileIdentity(std::string_view windowsPath);

// Starts a program with its arguments without waiting; 0 when it was started.
using Launcher = std::function<int(const std::string &program, const std::vector<std::string> &args)>;
// Replaces the launcher (an empty one restores posix_spawn).
void SetLauncher(Launcher launcher);
// The current time (seconds since 1970 UTC); an empty function restores the system clock.
void SetClock(std::function<std::time_t()> clock);
// A random number from 0 to RAND_MAX; an empty function restores std::rand.
void SetRandom(std::function<int()> random);
// Seeds the runtime's random numbers (std::rand) from sources that differ between sessions: the
// system's entropy, the clock and the process id. Called once when the plug-in starts, so that
// the unique IDs and random numbers one session draws are not those of the next.
void SeedRandom();
// The desktop's opener found on PATH ("" when none).
std::string DesktopOpener();

// Writing the plug-in's own files (the settings version, copies and backups of settings files):
// the new content goes to a temporary file beside the target, every write, the sync and the
// close are checked, and only then does it take the target's place, keeping the old file's
// permission bits and owner (a symbolic link is written through to the file it names; a file
// with other hard links gets the new content copied into it, so every name sees it). Any failure
// removes the temporary file, leaves the old file as it was and gives the cause. Only a regular
// file the user may write is ever replaced: a folder, a pipe, a device or a read-only file at the
// target is refused. Temporary files that a killed write of the same target left behind go
// before the next write of it. The copy into a hard-linked file goes through a journal beside
// it (the whole new content, under the name "NAME.qvcopy~PID.DEV.INO"): a copy stopped midway is
// finished from it at the next write of the file, or when FinishStoppedWrites is called before
// the file is read, so the file is never left torn.
enum class Existing {
    Replace,  // an existing target is replaced
    Keep,     // an existing target is never touched: the write fails (a backup takes a new name)
};
// Writes `bytes` as the file at the Windows-form path; true when it is in place, else false
// with `reason` set.
bool WriteFileSafely(std::string_view windowsPath, std::string_view bytes, Existing existing, std::string *reason);
// Copies a regular file to the Windows-form target path in the same way; the copy is in place
// only when it is whole. A new copy made with Existing::Keep (a backup) takes the permission
// bits of the file copied, and its owner where the process may give it (the superuser's backup
// of another user's file stays that user's), so that a file only its owner may read stays so in
// its backup and its owner can still read it.
bool CopyFileSafely(std::string_view fromWindowsPath, std::string_view toWindowsPath, Existing existing,
                    std::string *reason);
// Finishes a copy into the file at the Windows-form path that a killed write stopped midway (from
// its journal; see above), so that what is read next is the whole new content. True when nothing
// is left to finish; false, with the cause, when a journal could not be put in place (it stays).
bool FinishStoppedWrites(std::string_view windowsPath, std::string *reason);
// Whether nothing (no file, folder or link) stands at the Windows-form path.
bool PathIsFree(std::string_view windowsPath);
// Whether the user may read the file at the Windows-form path; false, with the cause, when it
// is missing, not a regular file or not readable for the user. Nothing of it is read.
bool MayRead(std::string_view windowsPath, std::string *reason);
// Whether a safe write may replace what stands at the Windows-form path: nothing, or a regular
// file the user may write. A read-only file is refused by its permission bits, so that it stays
// as it is whoever writes (access(2) calls every file writable for the superuser).
bool MayReplace(std::string_view windowsPath, std::string *reason);
// Whether two files hold the same bytes (false when either cannot be read).
bool SameContent(std::string_view windowsPathA, std::string_view windowsPathB);
// The cause of the last safe write or copy that failed ("" after one that worked).
std::string LastWriteFailure();
// For tests: the next safe write or copy to a file whose name ends with `nameEnd` fails at its
// first write with the system error `error` (an errno value). An empty name clears it.
void FailNextWriteForTest(std::string nameEnd, int error);
// For tests that run where permissions do not bind (as the superuser): until cleared, the read
// check (MayRead, and the open for reading of om_FileExists and om_FileIsWritable) or the write
// check (MayReplace, and so every safe write) of files whose name ends with `nameEnd` fails with
// the system error `error`. An empty name clears it.
enum class AccessCheck { Read, Write };
void FailAccessForTest(AccessCheck check, std::string nameEnd, int error);
// For tests, in a child process: the next copy into a hard-linked file whose name ends with
// `nameEnd` kills the process when half of the new content is in the file.
void StopCopyIntoLinkedFileForTest(std::string nameEnd);
}  // namespace qv::sys

// ---- programs and commands ----
IntT om_FileOpenInNotepad(ConStringT program, ConStringT parameters, ConStringT failureMessage);
IntT om_ShellOpen(ConStringT fileOrProgram, ConStringT parameters);
IntT om_FileShowInExplorer(ConStringT path);
IntT om_ShellRun(ConStringT commandLine);
// Copies a file like the copy command (into a folder under its own name, over an existing file),
// through the safe write: the copy takes the target's place only when whole. 0 when done; else 1
// with the cause in qv::sys::LastWriteFailure().
IntT om_FileCopyByShell(ConStringT source, ConStringT target);
IntT om_DirCopyByShell(ConStringT sourceFolder, ConStringT targetFolder);
IntT om_DirCreateByShell(ConStringT path);
// Opens one of the fixed programs with the parameters (1 the paint program, 2 the photo editor,
// 3 the diagram program) or, for 4, the fixed picture without them; through the path mapping and
// the program start, no shell. 1 when started, 0 when the program or picture is absent.
IntT om_ShellOpenFixedProgram(IntT which, ConStringT parameters);
void om_Beep(IntT frequency, IntT duration);

// ---- files and environment ----
IntT om_FileExists(ConStringT path);
IntT om_FileIsWritable(ConStringT path);
IntT om_FileIsRegular(ConStringT path);
// 1, after telling the user, when the path names something that is neither a regular file nor
// a folder (a pipe, a device, or a link to one): a reader must not open it. 0 otherwise.
IntT om_FileRefuseOtherKind(ConStringT path);
IntT om_FileReadLinesPlain(ConStringT path, F_StringsT *out);
// Replaces the file by the lines, each ended by CR LF, through the safe write: 1 when the new file
// is in place; 0 when it is not, the old file whole and the cause in qv::sys::LastWriteFailure().
IntT om_FileWriteLinesPlain(ConStringT path, const F_StringsT *lines);
// The variable's value; %APPDATA% and %windir% always have one (from the environment, else a
// folder of the user's home, in Z: form); another unset variable gives "".
StringT om_EnvGet(ConStringT name);
IntT om_FileModifiedStamp(ConStringT path);
// Deletes a file or an empty folder; 1 when it is gone.
IntT om_FileDelete(ConStringT path);

// ---- dates and time ----
IntT om_TimeSecondsSince2010(void);
IntT om_TimeDaysSince1970(void);
StringT om_TimeYear(IntT twoDigits);
StringT om_TimeMonth(IntT style);
StringT om_TimeDay(IntT style);
StringT om_TimeWeekdayName(IntT style);
StringT om_TimeHour(IntT style, IntT hours24);
StringT om_TimeMinute(IntT style);
StringT om_TimeSecond(IntT style);
StringT om_TimeAmPm(IntT style, IntT dots);

// ---- stopwatch ----
IntT om_TimerStart(void);
IntT om_TimerElapsed(IntT seconds);
IntT om_TimerMinutes(void);
IntT om_TimerSeconds(void);

// ---- numbers ----
RealT om_MathPi(void);
RealT om_MathSinDeg(RealT degrees);
RealT om_MathCosDeg(RealT degrees);
RealT om_MathPow(RealT base, RealT exponent);
RealT om_MathSqrt(RealT x);
RealT om_MathAbsDiff(RealT a, RealT b);
RealT om_MathRandom(IntT low, IntT high, IntT divisor);
