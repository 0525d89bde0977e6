// Opening documents of large vocabularies through the host (F_ApiOpen): distinct element names
// without a DTD, element declarations, one attribute list, native definitions with formats of
// their own, each at 20,000 and 200,000 names. Each round runs in a fresh copy of the process
// after an untimed open (qvbench::InFreshProcess); its time is the thread's CPU time of the open.
// Prints both times and the growth over ten times the names (a lookup that walks the names
// would make it about a hundred), and for the XML shapes libxml2's parse alone (xmlReadFile) of the
// same files: its growth is the floor, since the open parses with it (its dictionary and hash
// tables outgrow the processor's caches as the names do, so neither grows ten times exactly).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench/retag_documents.h"
#include "bench/vocabulary_documents.h"
#include "fdk.h"
#include "host/src/model.h"
#include "host/src/paths.h"

namespace {

using qvbench::ThreadMillis;
using qvbench::Vocabulary;

constexpr int kNames = 20000;

// A folder of the documents written so far, removed at exit.
struct Folder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_vocabulary_bench_" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(dir); }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string File(Vocabulary v, int n) {
        auto p = dir / ("v" + std::to_string(static_cast<int>(v)) + "_" + std::to_string(n) + qvbench::VocabularyExtension(v));
        if (!std::filesystem::exists(p)) std::ofstream(p, std::ios::binary) << qvbench::VocabularyDocument(v, n);
        return p.string();
    }
};

Folder &TheFolder() {
    static Folder folder;
    return folder;
}

// The CPU time of one open of the shape's document of n names (huge when it failed).
qvbench::Timed OpenRound(Vocabulary v, int n) {
    const std::string path = host::WindowsPath(TheFolder().File(v, n));
    return qvbench::InFreshProcess([&] {
        qvbench::Timed r;
        F_PropValsT params = F_ApiGetOpenDefaultParams();
        params.val[F_ApiGetPropIndex(&params, FS_MakeVisible)].propVal.ival = 0;
        double t0 = ThreadMillis();
        F_ObjHandleT doc = F_ApiOpen(path.c_str(), &params, nullptr);
        if (doc) r.ms = ThreadMillis() - t0;
        F_ApiDeallocatePropVals(&params);
        if (doc) F_ApiClose(doc, 1);
        host::ResetSession();
        return r;
    });
}

// The CPU time of libxml2's parse of the same XML file (huge when it failed).
qvbench::Timed ParseRound(Vocabulary v, int n) {
    const std::string path = TheFolder().File(v, n);
    return qvbench::InFreshProcess([&] {
        qvbench::Timed r;
        double t0 = ThreadMillis();
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
        if (doc) r.ms = ThreadMillis() - t0;
        xmlFreeDoc(doc);
        return r;
    });
}

void BM_OpenVocabulary(benchmark::State &state, Vocabulary v, const char *label) {
    const bool xml = v != Vocabulary::NativeDefinitions;
    double ms1 = 1e300, ms10 = 1e300, x1 = 1e300, x10 = 1e300;
    for (auto _ : state) {
        ms1 = std::min(ms1, OpenRound(v, kNames).ms);
        ms10 = std::min(ms10, OpenRound(v, kNames * 10).ms);
        if (!xml) continue;
        x1 = std::min(x1, ParseRound(v, kNames).ms);
        x10 = std::min(x10, ParseRound(v, kNames * 10).ms);
    }
    state.counters["ms_20k"] = ms1;
    state.counters["ms_200k"] = ms10;
    state.counters["growth_10x"] = ms10 / ms1;
    std::printf("open %s, 20,000 / 200,000: %.1f ms / %.1f ms, growth over 10x: %.1fx", label, ms1, ms10, ms10 / ms1);
    if (xml) {
        state.counters["libxml2_growth_10x"] = x10 / x1;
        std::printf(" (libxml2's parse %.1f ms / %.1f ms, %.1fx)", x1, x10, x10 / x1);
    }
    std::printf("\n");
}

BENCHMARK_CAPTURE(BM_OpenVocabulary, ElementNames, Vocabulary::ElementNames, "element names")
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenVocabulary, ElementDeclarations, Vocabulary::ElementDeclarations, "element declarations")
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenVocabulary, NativeDefinitions, Vocabulary::NativeDefinitions, "native definitions")
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenVocabulary, AttributeList, Vocabulary::AttributeList, "attribute list")
    ->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
