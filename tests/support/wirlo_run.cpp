// The in-process run of wirlo the command-line tests share: its streams are
// temporary files, read back whole once the run has ended.
#include "support/wirlo_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "cli/cli.h"

namespace {

std::string wr_Slurp(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  EXPECT_EQ(std::fclose(f), 0);
  return s;
}

}  // namespace

WirloRun RunWirloMain(const std::vector<std::string>& args, const std::vector<std::string>& first) {
  std::vector<std::string> words{"wirlo"};
  words.insert(words.end(), first.begin(), first.end());
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = WirloMain(static_cast<int>(words.size()), argv.data(), out, err);
  return {status, wr_Slurp(out), wr_Slurp(err)};
}
