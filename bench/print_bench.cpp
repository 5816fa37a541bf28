// Printing a post of 4000 lines into a file named by LPT1, as E-WIRLO
// prints it (every byte through the printer service), beside cat
// copying the same bytes, in one run; the ratios at the end. The line file
// and the printouts go into a private directory of the system's temporary
// folder (bench/scratch.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/scratch.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/post_header.h"
#include "output/print.h"
#include "platform/headless.h"
#include "platform/print/printer.h"
#include "screen/edition.h"

extern char** environ;

namespace {

constexpr int kLines = 4000;

// The scratch files: the line file, the printout, cat's copy.
const char* const kFiles[] = {"ZEIG", "drucker.prn", "kopie.prn"};
const char* LineFile() { return ScratchFile(0); }
const char* Printout() { return ScratchFile(1); }
const char* CatCopy() { return ScratchFile(2); }

// The line file of a post of kLines lines: German text with umlauts, 80
// columns and CR LF each.
bool pb_WriteLineFile() {
  std::FILE* f = std::fopen(LineFile(), "wb");
  if (f == nullptr) return false;
  for (int i = 0; i < kLines; ++i) {
    char line[83];
    std::snprintf(line, sizeof line, " Zeile %4d: Gr\x81\xE1" "e aus der Leserecke, \x84 \x94 \x81 und ein Rahmen \xC4\xC4\xC4", i);
    std::string s(line);
    s.resize(80, ' ');
    s += "\r\n";
    std::fwrite(s.data(), 1, s.size(), f);
  }
  return std::fclose(f) == 0;
}

void pb_Print(benchmark::State& state, const Edition* edition) {
  g_edition = edition;
  for (auto _ : state) {
    state.PauseTiming();
    unlink(Printout());
    InstallHostPrinter();
    g_print.print_enabled = true;
    g_print.printed_line_total = 0;
    PushKeys("N");
    state.ResumeTiming();
    if (PrinterDeviceTest() != 0) state.SkipWithError("no printer");
    PrintPost(0, true);
    FinishPrinting();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(Printout())));
}

// cat copying the printout that the last print made, as a shell would run it.
void pb_Cat(benchmark::State& state) {
  for (auto _ : state) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, CatCopy(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string cat = "cat", from = Printout();
    char* argv[] = {cat.data(), from.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "cat", &fa, nullptr, argv, environ) != 0) state.SkipWithError("no cat");
    posix_spawn_file_actions_destroy(&fa);
    int st = 0;
    waitpid(pid, &st, 0);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(Printout())));
}

}  // namespace

BENCHMARK_CAPTURE(pb_Print, e_wirlo, &kMultiEdition)->Unit(benchmark::kMillisecond);
BENCHMARK(pb_Cat)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!MakeScratch("wirlo-print-bench", kFiles, 3)) {
    std::fprintf(stderr, "print_bench: no scratch directory\n");
    return 1;
  }
  if (!pb_WriteLineFile()) return 1;

  InstallHeadless();
  std::filesystem::current_path(ScratchDir());  // the line file where the printout reads it
  setenv("LPT1", Printout(), 1);
  g_issue.current_issue_name = "1997-01";
  g_text.current_post_header = PostHeader{};
  g_text.current_post_header.post_type = 'I';
  g_text.current_post_header.category = 1000;
  g_text.current_post_header.post_number = 1;

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cat = reporter.ns["pb_Cat"];
  if (cat > 0) {
    const double print = reporter.ns["pb_Print/e_wirlo"];
    if (print > 0) std::printf("printout of %d lines into a file: %.1f x cat\n", kLines, print / cat);
  }
  return 0;
}
