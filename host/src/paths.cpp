// Windows-form paths over the host's file system: drive mapping and case-blind lookup.
#include "paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace host {
namespace {

// Twenty-six slots, A at 0 to Z at 25. MapDrive never writes slot 25, so Z: stays the real root.
// The static local is built on first use.
std::array<std::string, 26> &Drives() {
    static std::array<std::string, 26> drives;
    return drives;
}

// Takes either case, so 'c' and 'C' both give 2. Anything outside the letters gives -1, for
// example '1'.
int DriveIndex(char letter) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return (up >= 'A' && up <= 'Z') ? up - 'A' : -1;
}

// Compares byte by byte with the C locale's case rules, so two UTF-8 names that differ only in the
// case of a non-ASCII letter do not match.
bool SameIgnoringCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Appends one component to a real path, taking an existing entry of another case when the
// exact name is missing.
fs::path AppendComponent(const fs::path &base, const std::string &name) {
    // An empty base is looked up in the current folder but joined as a bare name. On an iteration
    // error, or with no match, the exact name is returned. Among several case variants, the first
    // one listed wins.
    fs::path exact = base / name;
    std::error_code ec;
    if (name == "." || name == ".." || fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(base.empty() ? fs::path(".") : base, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (SameIgnoringCase(entry, name)) return base / entry;
    }
    return exact;
}

}  // namespace

void MapDrive(char letter, const std::string &folder) {
    int i = DriveIndex(letter);
    // Z: is refused here so that it always means the real root.
    if (i < 0 || i == 'Z' - 'A') return;
    Drives()[i] = folder;
}

void ClearDriveMappings() {
    // Stops before slot 25, which MapDrive never fills.
    for (int i = 0; i < 25; ++i) Drives()[i].clear();
}

std::string NativePath(const std::string &windowsPath) {
    std::string p = windowsPath;
    std::replace(p.begin(), p.end(), '\\', '/');
    fs::path base;
    size_t pos = 0;
    // For example, "c:\Docs\A.TXT" becomes "c:/Docs/A.TXT", with drive index 2. An unmapped C:
    // gives "". A mapped C: starts from its folder, and the walk goes on after "c:".
    if (p.size() >= 2 && p[1] == ':' && DriveIndex(p[0]) >= 0) {
        int drive = DriveIndex(p[0]);
        if (drive == 'Z' - 'A') {
            base = "/";
        } else {
            if (Drives()[drive].empty()) return "";
            base = Drives()[drive];
        }
        pos = 2;
    } else if (!p.empty() && p[0] == '/') {
        base = "/";
        pos = 1;
    }
    // Components are looked up while the path exists; below a missing one nothing can exist, and
    // the rest is joined as written (a long path costs time in proportion to its length).
    bool probing = true;
    std::string rest;
    // Using "<=" lets the last component, which has no slash after it, be read. Empty components
    // from doubled or trailing slashes are skipped.
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string component = p.substr(pos, next - pos);
        if (component.empty()) {
        } else if (probing) {
            base = AppendComponent(base, component);
            std::error_code ec;
            probing = fs::exists(base, ec);
        } else {
            rest += '/';
            rest += component;
        }
        pos = next + 1;
    }
    std::string out = base.string();
    // Each piece of rest begins with '/'. For example, base "/home/u" and rest "/new/a.fm" give
    // "/home/u/new/a.fm". After a base of "/", the leading slash is dropped.
    if (!rest.empty()) out += out.empty() || out.back() == '/' ? rest.substr(1) : rest;
    if (out.empty()) out = ".";
    return out;
}

std::string FullNativePath(const std::string &windowsPath) {
    const std::string &p = windowsPath;
    // "C:foo" counts as driven, not relative. An empty path goes straight to NativePath, which
    // gives ".".
    bool relative = !p.empty() && p[0] != '/' && p[0] != '\\' && !(p.size() >= 2 && p[1] == ':' && DriveIndex(p[0]) >= 0);
    if (!relative) return NativePath(p);
    std::string slashed = p;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::error_code ec;
    fs::path full = fs::absolute(slashed, ec);
    // If the current folder cannot be read, the relative path is resolved as written.
    return ec ? NativePath(p) : NativePath(full.lexically_normal().string());
}

std::string WindowsPath(const std::string &nativePath) {
    std::string native = nativePath;
    int best = -1;
    size_t bestLen = 0;
    // For example, with C: at "/home/u" and D: at "/home/u/docs", the path "/home/u/docs/a.fm"
    // becomes "D:\a.fm". The '/' test keeps "/home/user" out of "/home/u". When two folders are
    // equally long, the later letter wins.
    for (int i = 0; i < 25; ++i) {
        std::string folder = Drives()[i];
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder.empty() || folder.size() < bestLen) continue;
        if (native == folder || (native.size() > folder.size() && native.compare(0, folder.size(), folder) == 0 &&
                                 native[folder.size()] == '/')) {
            best = i;
            bestLen = folder.size();
        }
    }
    std::string rest;
    std::string drive;
    if (best >= 0) {
        drive = std::string(1, static_cast<char>('A' + best)) + ":";
        rest = native.substr(bestLen);
    } else if (!native.empty() && native[0] == '/') {
        drive = "Z:";
        rest = native;
    } else {
        rest = native;
    }
    std::replace(rest.begin(), rest.end(), '/', '\\');
    // A drive's own folder maps to its root, for example "D:\".
    if (!drive.empty() && rest.empty()) rest = "\\";
    return drive + rest;
}

bool Within(const std::string &file, const std::string &folder) {
    if (folder.empty()) return false;
    std::string f = folder.back() == '/' ? folder : folder + "/";
    // The appended slash keeps "/a/bc" out of "/a/b". The folder itself also gives false, since
    // the file must be longer.
    return file.size() > f.size() && file.compare(0, f.size(), f) == 0;
}

}  // namespace host
