// A path whose steps reach the same nodes over and over, //p/following::*/preceding::*/following::p,
// run as the query command runs it (one call per match until none is left) on a document of 2,000
// and one of 6,000 sibling p, with the growth between them. Each step walks the axis from every
// node the step before it gave: a step is walked from each context once per call and spent at once
// when it meets that context again, so the time grows with the square of the p (the following::*
// step alone gives n * n / 2 candidates), where each combination of nodes used to be walked (n^4).
// Each size runs in a fresh process with the document built before the clock starts; the best of
// the rounds counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/retag_documents.h"
#include "model.h"
#include "tests/support/xml_tree.h"
#include "xpath/xpath.h"

namespace {

using qvbench::InFreshProcess;
using qvbench::Millis;
using qvbench::Timed;

constexpr int kSmall = 2000, kBig = 6000;
const char kExpression[] = "//p/following::*/preceding::*/following::p";

std::string SiblingParagraphs(int n) {
    std::string s = "<doc>";
    for (int i = 0; i < n; ++i) s += "<p>Text " + std::to_string(i) + "</p>";
    return s + "</doc>";
}

Timed Walk(int n) {
    return InFreshProcess([&] {
        om_XPathInitEngine(100000, 5000, 1 << 30);
        host::ResetSession();
        F_ObjHandleT doc = qvtest::BuildDocument(SiblingParagraphs(n), "Z:\\tmp\\bench.fm");
        Timed t;
        t.ms = Millis([&] {
            IntT s = om_XPathCompile(kExpression, 0);
            om_XPathResetSequence(s, 1);
            while (om_FindNextNodeWithXpath(doc, s, 0, 0, nullptr, nullptr)) ++t.count;
        });
        host::ResetSession();
        return t;
    });
}

void BM_XPathRepeatedContexts(benchmark::State &state) {
    double small = 1e300, big = 1e300;
    size_t matches = 0;
    for (auto _ : state) {
        Timed a = Walk(kSmall), b = Walk(kBig);
        small = std::min(small, a.ms);
        big = std::min(big, b.ms);
        matches = b.count;
    }
    state.SetLabel(kExpression);
    state.counters["matches"] = double(matches);
    state.counters["ms_2000"] = small;
    state.counters["ms_6000"] = big;
    state.counters["growth_3x"] = big / small;
    std::printf("%s: %d p %.0f ms, %d p %.0f ms (%zu matches); growth over 3x %.1fx\n", kExpression, kSmall, small,
                kBig, big, matches, big / small);
}
BENCHMARK(BM_XPathRepeatedContexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
