// wirlo run in-process as a shell would start it: the words after the
// program's name in; its status and what it wrote on its two streams out.
#pragma once
#include <string>
#include <vector>

struct WirloRun {
  int status;
  std::string out, err;
};

// The words of `first` (program options such as --charset=utf-8 or -C DIR
// that every run of a test file shares), then those of `args`.
WirloRun RunWirloMain(const std::vector<std::string>& args, const std::vector<std::string>& first = {});
