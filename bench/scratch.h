// What the benchmark programs share: the private scratch directory of a
// run under the system's temporary folder, with the files the benchmark
// writes there (removed at the end of the run and on a signal that ends
// it), and the reporter that keeps the times for the ratios beside a peer.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

constexpr int kScratchFilesMax = 8;

// Makes the directory (prefix-XXXXXX) and names its files; false when it
// cannot be made.
bool MakeScratch(const char* prefix, const char* const* names, int count);
const char* ScratchDir();
// The path of the i-th file named to MakeScratch.
const char* ScratchFile(int i);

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
