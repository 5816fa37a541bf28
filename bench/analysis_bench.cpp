// The content analysis of a 4000-post issue against merely reading the same
// .DBF bytes from a warm cache, in one run, with their ratio at the end. The
// issues are written with the issue writer into a scratch directory; their
// names are not 1997-01/02, so ordered insertion is on. The flags are read
// first (--help writes nothing); the issues go into a private directory of
// the system's temporary folder, removed at the end, on an error and on a
// signal that ends the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_posts.h"
#include "bench/scratch.h"
#include "bench/word_search_bench.h"
#include "browse/catalogue.h"
#include "issue/analysis.h"
#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/store.h"
#include "platform/files/dosfile.h"
#include "platform/headless.h"
#include "screen/edition.h"
#include "tools/lib/issue_writer.h"

namespace {

const char kShuffled[] = "1998-01";  // posts in arrival order: the ordering has work to do
const char kInOrder[] = "1998-02";   // posts already in category-and-number order

std::vector<SamplePost> bn_Posts(bool shuffled) {
  std::vector<SamplePost> posts;
  std::mt19937 rng(1998);
  for (int i = 0; i < kBenchPosts; ++i) {
    SamplePost p = BenchPost(i);
    p.topic = "Ein Thema, das fast die ganze Breite des Feldes nimmt";
    p.first_name = "Vorname";
    p.name = "Name";
    p.town = "Ort";
    p.text = std::string(300 + rng() % 1500, 'x');
    posts.push_back(p);
  }
  if (shuffled)
    std::shuffle(posts.begin(), posts.end(), rng);
  else
    std::stable_sort(posts.begin(), posts.end(), [](const SamplePost& a, const SamplePost& b) {
      return a.category != b.category ? a.category < b.category : a.number < b.number;
    });
  return posts;
}

void bn_Analyse(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    g_issue.current_issue_name = name;
    if (!AnalyseIssue()) state.SkipWithError("issue refused");
    benchmark::DoNotOptimize(g_issue.post_table[0]);
  }
}

// The same bytes through the same file layer, in pieces of the same size,
// and nothing done with them.
void bn_PlainRead(benchmark::State& state, const char* name) {
  std::vector<uint8_t> buffer(64 * 1024);
  for (auto _ : state) {
    DosFile f;
    if (DosOpenRead(std::string(name) + ".dbf", &f) != kDosOk) state.SkipWithError("no file");
    uint32_t size = 0, got = 0;
    DosFileSize(f, &size);
    for (uint32_t at = 0; at < size; at += got) {
      DosRead(f, buffer.data(), static_cast<uint32_t>(buffer.size()), &got);
      if (got == 0) break;
    }
    DosClose(f);
    benchmark::DoNotOptimize(buffer[0]);
  }
}

// The plain read plus the reader's decoding of every record into a header,
// and nothing else: the floor the analysis can reach with this reader.
void bn_ReadAndParse(benchmark::State& state, const char* name) {
  std::vector<uint8_t> buffer;
  std::vector<PostHeader> headers(kBenchPosts);
  for (auto _ : state) {
    DosFile f;
    if (DosOpenRead(std::string(name) + ".dbf", &f) != kDosOk) state.SkipWithError("no file");
    DbfHeader h{};
    uint32_t size = 0, got = 0;
    DosFileSize(f, &size);
    DbfReadHeader(f, &h);
    const uint32_t count = std::min<uint32_t>(DbfRecordCount(size, h), kBenchPosts);
    const uint32_t per_piece = 64 * 1024 / h.record_length;
    buffer.resize(per_piece * h.record_length);
    DosSeek(f, h.header_length);
    for (uint32_t r = 0; r < count; r += per_piece) {
      const uint32_t n = std::min(per_piece, count - r);
      DosRead(f, buffer.data(), n * h.record_length, &got);
      for (uint32_t i = 0; i < n; ++i)
        DbfParseRecord(buffer.data() + i * h.record_length, h.record_length, &headers[r + i]);
    }
    DosClose(f);
    benchmark::DoNotOptimize(headers[0]);
  }
}

}  // namespace

BENCHMARK_CAPTURE(bn_Analyse, shuffled, kShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_PlainRead, shuffled, kShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_ReadAndParse, shuffled, kShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_Analyse, in_order, kInOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_PlainRead, in_order, kInOrder)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::string names[6];
  const char* name_ptrs[6];
  int n = 0;
  for (const char* name : {kShuffled, kInOrder, kWordSearchIssue})
    for (const char* ext : {".DBF", ".DBT"}) {
      names[n] = std::string(name) + ext;
      name_ptrs[n] = names[n].c_str();
      ++n;
    }
  if (!MakeScratch("wirlo-bench", name_ptrs, n)) {
    std::fprintf(stderr, "analysis_bench: no scratch directory for the issues\n");
    return 1;
  }
  InstallHeadless();
  g_edition = &kMultiEdition;
  g_category_index = CategoryIndex;
  g_store.working_area.assign(kWorkingAreaBytes, 0);
  g_issue.post_table = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
  g_issue.max_posts = kMaxPostsCap;
  if (!WriteIssue(kShuffled, BuildIssue(bn_Posts(true)), ScratchDir()) ||
      !WriteIssue(kInOrder, BuildIssue(bn_Posts(false)), ScratchDir())) {
    std::fprintf(stderr, "analysis_bench: cannot write the issues into %s\n", ScratchDir());
    return 1;
  }
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(ScratchDir());

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* variant : {"shuffled", "in_order"}) {
    const double analyse = reporter.ns["bn_Analyse/" + std::string(variant)];
    const double read = reporter.ns["bn_PlainRead/" + std::string(variant)];
    if (analyse > 0 && read > 0)
      std::printf("%s: analysis / plain read = %.2f (target: at most 3)\n", variant, analyse / read);
  }
  const double parse = reporter.ns["bn_ReadAndParse/shuffled"];
  const double read = reporter.ns["bn_PlainRead/shuffled"];
  if (parse > 0 && read > 0) std::printf("read and decode / plain read = %.2f\n", parse / read);
  for (const char* word : {"rare", "absent"}) {
    const double search = reporter.ns["bn_WordSearch/" + std::string(word)];
    const double scan = reporter.ns["bn_PlainScan/" + std::string(word)];
    if (search > 0 && scan > 0)
      std::printf("%s word: word search / plain scan = %.2f (target: at most 2)\n", word, search / scan);
  }
  benchmark::Shutdown();

  std::filesystem::current_path(old_cwd);
  return 0;  // exit removes the scratch directory
}
