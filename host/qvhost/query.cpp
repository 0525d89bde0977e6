// qvhost's query command. It loads the plug-in module, opens the document (native ".fm" or plain
// ".xml"), compiles the expression with the call "ParseXPath", then asks "FindNextNode" until it
// answers 0, and prints each match as its element path ("/doc[1]/sec[2]/para[1]", "/@name"
// added for an attribute match; a match in another document is preceded by that document's path
// and a colon), with --values its value after a tab, or with --count only the number of matches.
// Exit status: 0 when something matched, 1 when nothing did, 2 for a bad command line, a module
// that does not load, an expression that does not compile (its error code and message on
// standard error) or a flow, start element or search that fails, 3 when the document cannot be
// opened, 4 when the output cannot be written. Without %APPDATA% the plug-in's settings go into a
// temporary folder of the command's own, removed at exit, on SIGINT, SIGTERM and SIGHUP and when
// the reader of the output goes away (SIGPIPE) too.
#include "query.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "client.h"
#include "docfile_api.h"
#include "element_path.h"
#include "model.h"
#include "paths.h"
#include "transcript.h"
#include "user.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: qvhost [--plugin MODULE] [--client-dir DIR] [--host-version 16.0|15.0] [--quiet]\n"
    "              query DOCUMENT EXPRESSION [--flow NAME] [--start PATH] [--values | --count]\n"
    "  prints each match of the XPath expression in the document as its element path\n"
    "  --flow NAME   search that flow only (default: no flow restriction)\n"
    "  --start PATH  the context element of a relative expression, as a path such as /doc[1]/sec[2]\n"
    "  --values      print each match's value after its path and a tab: the text of an element and\n"
    "                of everything in it, an attribute's value (tabs and line breaks become blanks)\n"
    "  --count       print only the number of matches\n"
    "  --            what follows is the document and the expression, even when it begins with -\n"
    "  exit status: 0 something matched, 1 nothing matched, 2 a bad command line, a module that\n"
    "  does not load, an expression that does not compile, or a flow or start element not found,\n"
    "  3 the document cannot be opened, 4 the output cannot be written; the message on standard\n"
    "  error\n"
    "  settings: the plug-in's settings folder is below %APPDATA% when it is set, else in a\n"
    "  temporary folder removed at exit (and when the query is ended by a signal)\n";

// Bound of the match loop (more matches than any document has nodes).
constexpr long kMatchLimit = 100000000;

int usage(const std::string &why) {
    std::cerr << "qvhost: " << why << "\n" << kUsage;
    return 2;
}

fs::path programFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

struct QueryArgs {
    std::string plugin, clientDir, document, expression, flow, start;
    bool values = false, count = false;
};

// Output goes to the standard output through write(2), so that a failure is seen with its cause.
// A reader that went away (EPIPE: `| head`) ends the query as SIGPIPE would, quietly, once the
// temporary settings are gone; any other failure is an error of its own (status 4).
constexpr int kOutputFailed = 4;
void endBySignal(int sig);
bool writeOut(const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0 && errno == EPIPE) endBySignal(SIGPIPE);
            std::cerr << "qvhost: cannot write the output: " << (n < 0 ? std::strerror(errno) : "nothing written") << "\n";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The plug-in's answer to one call string.
IntT call(const std::string &message) { return F_ApiCallClient("Quorvane", message.c_str()); }

// The transcript lines recorded since `from`, for an error message.
std::string shownSince(size_t from) {
    std::string out;
    const auto &lines = host::TranscriptLines();
    for (size_t i = from; i < lines.size(); ++i) out += "\n  " + lines[i];
    return out;
}

// Prints the error of an expression that does not compile, asked of the module by name.
void printCompileError(const std::string &module, const std::string &expression) {
    void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto errorOf = handle ? reinterpret_cast<IntT (*)(ConStringT, StringT *)>(dlsym(handle, "qv_XPathCompileError")) : nullptr;
    StringT message = nullptr;
    IntT code = errorOf ? errorOf(expression.c_str(), &message) : -1;
    if (code > 0)
        std::cerr << "qvhost: XPath error " << code << ": " << (message ? message : "") << "\n";
    else
        std::cerr << "qvhost: the expression does not compile\n";
    F_ApiDeallocateString(&message);
    if (handle) dlclose(handle);
}

// Hands attribute index i of an element to use(attribute) when the element has it.
template <typename Use>
void readAttribute(F_ObjHandleT doc, F_ObjHandleT elem, IntT i, Use &&use) {
    if (i < 0) return;
    F_AttributesT attrs = F_ApiGetAttributes(doc, elem);
    if (attrs.val && UIntT(i) < attrs.len) use(attrs.val[i]);
    F_ApiDeallocateAttributes(&attrs);
}

// Adds the name of attribute index i of an element to out.
void addAttributeName(std::string &out, F_ObjHandleT doc, F_ObjHandleT elem, IntT i) {
    readAttribute(doc, elem, i, [&out](const F_AttributeT &attr) {
        if (attr.name) out += attr.name;
    });
}

// The element paths of each document matches come from, each made in linear time overall.
std::unordered_map<F_ObjHandleT, host::ElementPaths> &pathsOf() {
    static std::unordered_map<F_ObjHandleT, host::ElementPaths> paths;
    return paths;
}

// The element paths of the document matches come from: the last one asked for is kept at hand.
host::ElementPaths &pathsIn(F_ObjHandleT doc) {
    static F_ObjHandleT lastDoc = 0;
    static host::ElementPaths *last = nullptr;
    if (!last || doc != lastDoc) {
        last = &pathsOf().try_emplace(doc, doc).first->second;  // elements of an unordered_map stay put
        lastDoc = doc;
    }
    return *last;
}

// Adds the line of a match to out (without its line break): its path in its document, or the
// name of a flow a flow step matched.
void addMatchLine(std::string &out, F_ObjHandleT doc, F_ObjHandleT matchDoc, F_ObjHandleT match, IntT attr) {
    if (matchDoc && matchDoc != doc) {
        StringT path = F_ApiGetString(0, matchDoc, FP_Path);
        out += path ? path : "";
        out += ':';
        F_ApiDeallocateString(&path);
    }
    F_ObjHandleT inDoc = matchDoc ? matchDoc : doc;
    if (F_OBJ_KIND(match) == FO_Flow) {
        StringT name = F_ApiGetString(inDoc, match, FP_Name);
        out += "flow ";
        out += name ? name : "";
        F_ApiDeallocateString(&name);
        return;
    }
    pathsIn(inDoc).AppendPath(match, out);
    if (attr >= 0) {
        out += "/@";
        addAttributeName(out, inDoc, match, attr);
    }
}

// One line of a value: tabs (the host keeps one in its text as the byte 0x08) and line breaks
// become blanks, so that each match stays one line.
std::string oneLine(std::string text) {
    for (char &c : text)
        if (c == '\t' || c == '\x08' || c == '\n' || c == '\r') c = ' ';
    return text;
}

// A match's value: an attribute's value (its values joined by blanks), an element's text.
std::string matchValue(F_ObjHandleT doc, F_ObjHandleT matchDoc, F_ObjHandleT match, IntT attr) {
    F_ObjHandleT inDoc = matchDoc ? matchDoc : doc;
    std::string value;
    if (F_OBJ_KIND(match) == FO_Flow) return value;
    if (attr >= 0) {
        readAttribute(inDoc, match, attr, [&value](const F_AttributeT &a) {
            for (UIntT k = 0; a.values.val && k < a.values.len; ++k) {
                if (k) value += ' ';
                value += a.values.val[k] ? a.values.val[k] : "";
            }
        });
        return oneLine(value);
    }
    // A forced line break is an item of its own between the strings.
    F_TextItemsT items = F_ApiGetText(inDoc, match, FTI_String | FTI_LineEnd);
    for (UIntT k = 0; k < items.len; ++k) {
        if (items.val[k].dataType == FTI_LineEnd) value += ' ';
        else if (items.val[k].sdata) value += items.val[k].sdata;
    }
    F_ApiDeallocateTextItems(&items);
    return oneLine(value);
}

// A delimiter that the expression does not contain.
std::string delimiterFor(const std::string &expression) {
    std::string d = "---";
    while (expression.find(d) != std::string::npos) d += "\x1f";
    return d;
}

int runQuery(const QueryArgs &a) {
    std::string error;
    std::error_code ec;
    std::string dir = a.clientDir.empty() ? "" : fs::absolute(a.clientDir, ec).string();
    // The plug-in's start-up questions (a first start, an upgrade) are answered Yes.
    for (int i = 0; i < 2; ++i) {
        host::UserAnswer yes;
        yes.kind = "alert";
        yes.value = "yes";
        host::QueueAnswer(yes);
    }
    bool loaded = host::LoadClientModule(a.plugin, dir, &error) != nullptr;
    host::ClearAnswers();
    if (!loaded) {
        std::cerr << "qvhost: " << error << "\n";
        return 2;
    }
    size_t shown = host::TranscriptLines().size();
    // The document is named as the shell gave it: a path of this machine, not the host's form.
    F_ObjHandleT doc = host::OpenDocumentAt(a.document, true);
    if (!doc) {
        std::cerr << "qvhost: cannot open " << a.document << shownSince(shown) << "\n";
        return 3;
    }
    F_ObjHandleT flow = 0;
    if (!a.flow.empty()) {
        flow = host::FindFlow(doc, a.flow);
        if (!flow) {
            std::cerr << "qvhost: the document has no flow \"" << a.flow << "\"\n";
            return 2;
        }
    }
    F_ObjHandleT start = 0;
    if (!a.start.empty()) {
        start = host::ElementAtPath(doc, a.start, flow);
        if (!start) {
            std::cerr << "qvhost: no element at " << a.start << "\n";
            return 2;
        }
    }
    std::string d = delimiterFor(a.expression);
    if (d != "---") call("ChangeCallDelimiter" + d);
    IntT seq = call("ParseXPath" + d + a.expression);
    if (seq == 3) {
        printCompileError(a.plugin, a.expression);
        return 2;
    }
    if (seq <= 100) {
        std::cerr << "qvhost: the plug-in did not compile the expression (answer " << seq << ")\n";
        return 2;
    }
    std::string s = std::to_string(seq);
    std::string find = "FindNextNode" + d + s + d + std::to_string(doc) + d + std::to_string(start) + d +
                       (flow ? std::to_string(flow) : "0");
    const std::string attrMatch = "RetrieveAttrMatch" + d + s, docMatch = "RetrieveDocMatch" + d + s;
    // Only the attribute axis matches attributes, and only the fm... axes reach other files; a
    // parameter may stand for either. An expression whose text names none of them needs one
    // call per match instead of three.
    std::string lower = a.expression;
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool askAttr = lower.find_first_of("@$") != std::string::npos || lower.find("attribute") != std::string::npos;
    const bool askDoc = lower.find('$') != std::string::npos || lower.find("fm") != std::string::npos;
    std::string out;
    long n = 0;
    for (; n < kMatchLimit; ++n) {
        IntT m = call(find);
        if (m == 0) break;
        if (m < 100) {
            if (!writeOut(out)) return kOutputFailed;
            std::cerr << "qvhost: the search stopped (answer " << m << ")\n";
            return 2;
        }
        if (a.count) continue;
        IntT attr = askAttr || a.values ? call(attrMatch) - 100 : -1;
        F_ObjHandleT mdoc = askDoc ? F_ObjHandleT(call(docMatch)) : doc;
        addMatchLine(out, doc, mdoc, F_ObjHandleT(m), attr);
        if (a.values) out += '\t' + matchValue(doc, mdoc, F_ObjHandleT(m), attr);
        out += '\n';
        if (out.size() > (1 << 16)) {
            if (!writeOut(out)) return kOutputFailed;
            out.clear();
        }
    }
    if (a.count) out = std::to_string(n) + "\n";
    if (!writeOut(out)) return kOutputFailed;
    if (n == 0) std::cerr << "qvhost: nothing matches " << a.expression << "\n";
    return n > 0 ? 0 : 1;
}

// Makes a temporary settings folder for one query and has %APPDATA% name it; its path, or "" when
// none could be made.
std::string temporarySettings() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "qvhost-query.XXXXXX").string();
    if (ec) pattern = "/tmp/qvhost-query.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) return "";
    std::string dir = buffer.data();
    ::setenv("APPDATA", dir.c_str(), 1);
    return dir;
}

// The process that runs the query while the one that made its temporary settings folder waits
// to remove it (0: none).
volatile sig_atomic_t gQueryProcess = 0;

// Ends the process by `sig` as its default action would (the shell sees the signal).
void endBySignal(int sig) {
    std::cout.flush();
    std::cerr.flush();
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
    std::_Exit(128 + sig);
}

// The signal handler of the waiting process: the signal goes on to the query.
void passOn(int sig) {
    if (gQueryProcess > 0) ::kill(static_cast<pid_t>(gQueryProcess), sig);
}

// Runs the query with its settings in a temporary folder of its own, in a process of its own,
// and ends as that process ended (its status, or the signal that ended it) once the folder is
// removed: the folder goes only when nothing can write into it any more, whenever a signal comes.
// The signals that end a query (Ctrl-C, a kill, a closed terminal) are passed on to it; one the
// query was started to ignore (nohup, a background job) stays ignored. Without a process to be
// had, the query runs here and the folder goes at its end.
[[noreturn]] void runWithTemporarySettings(const QueryArgs &a) {
    sigset_t ending, before;
    sigemptyset(&ending);
    std::vector<int> passed;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
            sigaddset(&ending, sig);
            passed.push_back(sig);
        }
    }
    // Held from before the folder is made until the query's process is known.
    sigprocmask(SIG_BLOCK, &ending, &before);
    const std::string settings = temporarySettings();
    const pid_t parent = ::getpid();
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = settings.empty() ? -1 : ::fork();
    if (child <= 0) {
        if (child == 0) {
            // The query ends with the process that waits for it (a SIGKILL of that one included).
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) std::_Exit(128 + SIGKILL);
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        int status = runQuery(a);
        std::cout.flush();
        std::cerr.flush();
        if (child < 0 && !settings.empty()) {
            std::error_code ec;
            fs::remove_all(settings, ec);
        }
        std::_Exit(status);
    }
    gQueryProcess = child;
    struct sigaction handler {};
    handler.sa_handler = passOn;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    for (int sig : passed) sigaction(sig, &handler, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    // The query's process is waited for without taking it away, so that its id is never
    // another's while a signal may be passed on to it.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    gQueryProcess = 0;
    int waited = 0;
    while (::waitpid(child, &waited, 0) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    fs::remove_all(settings, ec);
    if (WIFSIGNALED(waited)) endBySignal(WTERMSIG(waited));
    std::_Exit(WIFEXITED(waited) ? WEXITSTATUS(waited) : 1);
}

}  // namespace

bool ParseHostVersion(const std::string &text, IntT *major, IntT *minor) {
    size_t dot = text.find('.');
    std::string a = text.substr(0, dot), b = dot == std::string::npos ? "0" : text.substr(dot + 1);
    auto digits = [](const std::string &s) {
        return !s.empty() && s.size() < 4 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(a) || !digits(b)) return false;
    *major = std::stoi(a);
    *minor = std::stoi(b);
    return (*major == 16 || *major == 15);
}

int QueryCommandIfAsked(int argc, char **argv) {
    QueryArgs a;
    a.plugin = (programFolder() / "Quorvane_FM2020.so").string();
    std::string version;
    // The options before "query" (those of a session that apply to a query too).
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--plugin" || arg == "--client-dir" || arg == "--host-version") && i + 1 < argc) {
            (arg == "--plugin" ? a.plugin : arg == "--client-dir" ? a.clientDir : version) = argv[++i];
        } else if (arg == "--quiet") {  // a query shows no transcript in any case
        } else {
            break;
        }
    }
    if (i >= argc || std::string(argv[i]) != "query") return -1;
    std::vector<std::string> words;
    bool optionsEnd = false;
    for (++i; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnd || arg.size() < 2 || arg[0] != '-' || (arg[1] != '-' && arg != "-h")) {
            words.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::cout.flush();
            return std::cout ? 0 : kOutputFailed;
        } else if (arg == "--flow" || arg == "--start") {
            if (i + 1 >= argc) return usage(arg + " needs a value");
            (arg == "--flow" ? a.flow : a.start) = argv[++i];
        } else if (arg == "--values") {
            a.values = true;
        } else if (arg == "--count") {
            a.count = true;
        } else {
            return usage("unknown option \"" + arg + "\" for query");
        }
    }
    if (words.size() < 2) return usage("query needs a document and an expression");
    if (words.size() > 2) return usage("unexpected word \"" + words[2] + "\" after the expression");
    if (a.values && a.count) return usage("--values and --count do not go together");
    a.document = words[0];
    a.expression = words[1];
    if (a.expression.find_first_not_of(" \t\r\n") == std::string::npos)
        return usage("the expression is empty");
    if (!version.empty()) {
        IntT major = 0, minor = 0;
        if (!ParseHostVersion(version, &major, &minor))
            return usage("the host version is 16.0 or 15.0, not \"" + version + "\"");
        host::TheSession().versionMajor = major;
        host::TheSession().versionMinor = minor;
    }
    // Output that can go nowhere is refused before any work (a file opened later could take the
    // closed descriptor's number and receive the matches).
    if (::fcntl(STDOUT_FILENO, F_GETFL) == -1) {
        std::cerr << "qvhost: cannot write the output: the standard output is closed\n";
        return kOutputFailed;
    }
    // A write to a reader that went away fails with EPIPE, which writeOut handles.
    ::signal(SIGPIPE, SIG_IGN);
    const char *appdata = std::getenv("APPDATA");
    if (!appdata || !*appdata) runWithTemporarySettings(a);
    int status = runQuery(a);
    // The answer is complete: the process ends here, without taking the session's documents
    // apart object by object (millions of elements for a large file) only to give the memory back.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}
