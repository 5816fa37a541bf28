// The content analysis of a 4000-post issue against merely reading the same
// .DBF bytes from a warm cache, in one run, with their ratio at the end. The
// issues are written with the issue writer into a scratch directory; their
// names are not 1997-01/02, so ordered insertion is on.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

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

constexpr int kPosts = 4000;
const char kShuffled[] = "1998-01";  // posts in arrival order: the ordering has work to do
const char kInOrder[] = "1998-02";   // posts already in category-and-number order

std::vector<SamplePost> bn_Posts(bool shuffled) {
  std::vector<SamplePost> posts;
  std::mt19937 rng(1998);
  for (int i = 0; i < kPosts; ++i) {
    SamplePost p;
    p.type = "IFA"[i % 3];
    p.category = CategoryAt(1 + i % 112);
    p.number = static_cast<uint16_t>(1 + i / 112);
    p.pseudonym = "Leser " + std::to_string(i);
    p.topic = "Ein Thema, das fast die ganze Breite des Feldes nimmt";
    p.first_name = "Vorname";
    p.name = "Name";
    p.town = "Ort";
    p.text = std::string(300 + rng() % 1500, 'x');
    posts.push_back(p);
  }
  if (shuffled) std::shuffle(posts.begin(), posts.end(), rng);
  else std::stable_sort(posts.begin(), posts.end(), [](const SamplePost& a, const SamplePost& b) {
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
  std::vector<PostHeader> headers(kPosts);
  for (auto _ : state) {
    DosFile f;
    if (DosOpenRead(std::string(name) + ".dbf", &f) != kDosOk) state.SkipWithError("no file");
    DbfHeader h{};
    uint32_t size = 0, got = 0;
    DosFileSize(f, &size);
    DbfReadHeader(f, &h);
    const uint32_t count = std::min<uint32_t>(DbfRecordCount(size, h), kPosts);
    const uint32_t per_piece = 64 * 1024 / h.record_length;
    buffer.resize(per_piece * h.record_length);
    DosSeek(f, h.header_length);
    for (uint32_t r = 0; r < count; r += per_piece) {
      const uint32_t n = std::min(per_piece, count - r);
      DosRead(f, buffer.data(), n * h.record_length, &got);
      for (uint32_t i = 0; i < n; ++i) DbfParseRecord(buffer.data() + i * h.record_length, h.record_length, &headers[r + i]);
    }
    DosClose(f);
    benchmark::DoNotOptimize(headers[0]);
  }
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
  char tmpl[] = "/tmp/wirlo-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(tmpl);

  InstallHeadless();
  g_edition = &kMultiEdition;
  g_category_index = CategoryIndex;
  g_store.working_area.assign(kWorkingAreaBytes, 0);
  g_issue.post_table = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
  g_issue.max_posts = kMaxPostsCap;
  if (!WriteIssue(kShuffled, BuildIssue(bn_Posts(true))) || !WriteIssue(kInOrder, BuildIssue(bn_Posts(false))))
    return 1;

  benchmark::Initialize(&argc, argv);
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
  benchmark::Shutdown();

  std::filesystem::current_path(old_cwd);
  std::filesystem::remove_all(tmpl);
  return 0;
}
