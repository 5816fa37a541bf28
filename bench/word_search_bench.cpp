// The word search over all categories of a 4000-post issue, for a word that
// a few posts hold and for one that none holds, against a plain scan of the
// same .DBT bytes for the word (chunked reads and memmem, as grep -c does
// it), in the same run. main prints the ratios.
#include "bench/word_search_bench.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_posts.h"
#include "issue/analysis.h"
#include "issue/issue_state.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "search/criteria.h"
#include "search/selection.h"
#include "search/word_search.h"
#include "tools/lib/issue_writer.h"

const char kWordSearchIssue[] = "1999-04";

namespace {

const char kRareWord[] = "Nadelöhr";        // in 4 of the 4000 texts
const char kAbsentWord[] = "Quarzuhrwerk";  // in none

const char* const kVocabulary[] = {
    "Drucker",    "Modem", "Treiber", "Speicher", "Diskette", "Festplatte",  "Programm", "Fehler", "Maus",
    "Tastatur",   "und",   "der",     "die",      "das",      "nicht",       "mit",      "auf",    "ist",
    "ein",        "eine",  "habe",    "wurde",    "Problem",  "Lösung",      "Version",  "Update", "Rechner",
    "Bildschirm", "Karte", "Sound",   "Spiel",    "Datei",    "Verzeichnis", "Befehl",   "DOS",    "Windows",
};

// Texts of 300 to 1800 bytes in lines of about 70 characters; the rare word
// goes into four posts spread over the issue.
std::vector<SamplePost> wsb_Posts() {
  std::vector<SamplePost> posts;
  std::mt19937 rng(1999);
  for (int i = 0; i < kBenchPosts; ++i) {
    SamplePost p = BenchPost(i);
    p.topic = "Ein Thema";
    const std::size_t length = 300 + rng() % 1500;
    std::string line;
    while (p.text.size() + line.size() < length) {
      line += kVocabulary[rng() % std::size(kVocabulary)];
      line += ' ';
      if (line.size() > 70) {
        p.text += line + "\r\n";
        line.clear();
      }
    }
    if (i % 1000 == 500) p.text += std::string("Ein ") + Cp437FromUtf8(kRareWord) + "\r\n";
    posts.push_back(p);
  }
  return posts;
}

void wsb_Prepare(benchmark::State& state) {
  if (!std::filesystem::exists(std::string(kWordSearchIssue) + ".DBT") &&
      !WriteIssue(kWordSearchIssue, BuildIssue(wsb_Posts())))
    state.SkipWithError("cannot write the issue");
  g_issue.current_issue_name = kWordSearchIssue;
  if (!AnalyseIssue()) state.SkipWithError("issue refused");
}

void bn_WordSearch(benchmark::State& state, const char* word) {
  wsb_Prepare(state);
  g_criteria = SearchCriteria{};
  g_criteria.all_categories = true;
  g_criteria.no_criteria = true;
  g_criteria.word = Cp437FromUtf8(word);
  for (auto _ : state) {
    BuildSelection();
    WordSearch();
    benchmark::DoNotOptimize(g_selection.found_count);
  }
  state.counters["found"] = g_selection.found_count;
}

void bn_PlainScan(benchmark::State& state, const char* word) {
  wsb_Prepare(state);
  const std::string w = Cp437FromUtf8(word);
  std::vector<char> buffer(96 * 1024 + w.size());
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    DosFile f;
    if (DosOpenRead(std::string(kWordSearchIssue) + ".DBT", &f) != kDosOk) state.SkipWithError("no file");
    // Each chunk keeps the last L - 1 bytes of the one before, so that a
    // word across two chunks is counted once.
    std::size_t kept = 0;
    for (;;) {
      uint32_t got = 0;
      DosRead(f, buffer.data() + kept, static_cast<uint32_t>(buffer.size() - kept), &got);
      if (got == 0) break;
      const std::size_t have = kept + got;
      const char* at = buffer.data();
      const char* end = buffer.data() + have;
      while (const void* hit = memmem(at, static_cast<std::size_t>(end - at), w.data(), w.size())) {
        ++hits;
        at = static_cast<const char*>(hit) + w.size();
      }
      kept = std::min(have, w.size() - 1);
      std::memmove(buffer.data(), end - kept, kept);
    }
    DosClose(f);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["found"] = static_cast<double>(hits);
}

}  // namespace

BENCHMARK_CAPTURE(bn_WordSearch, rare, kRareWord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_PlainScan, rare, kRareWord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_WordSearch, absent, kAbsentWord)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_PlainScan, absent, kAbsentWord)->Unit(benchmark::kMicrosecond);
