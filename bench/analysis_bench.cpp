// The content analysis of a 4000-post issue against merely reading the same
// .DBF bytes from a warm cache, in one run, with their ratio at the end. The
// issues are written with the issue writer into a scratch directory; their
// names are not 1997-01/02, so ordered insertion is on. The flags are read
// first (--help writes nothing); the issues go into a private directory of
// the system's temporary folder, removed at the end, on an error and on a
// signal that ends the run.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_posts.h"
#include "bench/word_search_bench.h"
#include "browse/catalogue.h"
#include "issue/analysis.h"
#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/store.h"
#include "platform/dosfile.h"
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

// The scratch directory and the paths of everything written into it, kept
// as plain strings so that a signal handler can remove them.
constexpr int kScratchFiles = 6;
char bn_scratch_dir[4096];
char bn_scratch_files[kScratchFiles][4200];

void bn_RemoveScratch() {
  if (bn_scratch_dir[0] == '\0') return;
  for (const char* f : bn_scratch_files) unlink(f);
  rmdir(bn_scratch_dir);
  bn_scratch_dir[0] = '\0';
}

// Only unlink and rmdir here: both are safe in a signal handler.
void bn_RemoveScratchOnSignal(int sig) {
  bn_RemoveScratch();
  signal(sig, SIG_DFL);
  raise(sig);
}

bool bn_MakeScratch() {
  std::error_code ec;
  std::string tmpl = (std::filesystem::temp_directory_path(ec) / "wirlo-bench-XXXXXX").string();
  if (ec || tmpl.size() >= sizeof bn_scratch_dir) return false;
  std::strcpy(bn_scratch_dir, tmpl.c_str());
  if (mkdtemp(bn_scratch_dir) == nullptr) {
    bn_scratch_dir[0] = '\0';
    return false;
  }
  int i = 0;
  for (const char* name : {kShuffled, kInOrder, kWordSearchIssue})
    for (const char* ext : {".DBF", ".DBT"})
      std::snprintf(bn_scratch_files[i++], sizeof bn_scratch_files[0], "%s/%s%s", bn_scratch_dir, name, ext);
  std::atexit(bn_RemoveScratch);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) signal(sig, bn_RemoveScratchOnSignal);
  return true;
}

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark.
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && ns.count(r.run_name.str()) == 0)
        ns[r.run_name.str()] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        ns[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK_CAPTURE(bn_Analyse, shuffled, kShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_PlainRead, shuffled, kShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_ReadAndParse, shuffled, kShuffled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_Analyse, in_order, kInOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bn_PlainRead, in_order, kInOrder)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  if (!bn_MakeScratch()) {
    std::fprintf(stderr, "analysis_bench: no scratch directory for the issues\n");
    return 1;
  }
  InstallHeadless();
  g_edition = &kMultiEdition;
  g_category_index = CategoryIndex;
  g_store.working_area.assign(kWorkingAreaBytes, 0);
  g_issue.post_table = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
  g_issue.max_posts = kMaxPostsCap;
  if (!WriteIssue(kShuffled, BuildIssue(bn_Posts(true)), bn_scratch_dir) ||
      !WriteIssue(kInOrder, BuildIssue(bn_Posts(false)), bn_scratch_dir)) {
    std::fprintf(stderr, "analysis_bench: cannot write the issues into %s\n", bn_scratch_dir);
    return 1;
  }
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(bn_scratch_dir);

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
