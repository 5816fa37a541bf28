// Writes the bundled sample archive (issues 1997-01 to 1997-03) into a
// directory, or one big issue for the benchmark:
//   mksamples DIR
//   mksamples --big NAME COUNT DIR
//   mksamples --mail-edges DIR   (the posts that are hard to write as mail)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/lib/mail_edges.h"
#include "tools/lib/samples.h"

int main(int argc, char** argv) {
  if (argc == 2 && argv[1][0] != '-') {
    for (const auto& [name, files] : BuildSampleArchive()) {
      if (!WriteIssue(name, files, argv[1])) {
        std::fprintf(stderr, "mksamples: cannot write %s into %s\n", name.c_str(), argv[1]);
        return 1;
      }
    }
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--mail-edges") {
    for (const auto& [name, files] : BuildMailEdgeArchive()) {
      if (!WriteIssue(name, files, argv[2])) {
        std::fprintf(stderr, "mksamples: cannot write %s into %s\n", name.c_str(), argv[2]);
        return 1;
      }
    }
    return 0;
  }
  if (argc == 5 && std::string(argv[1]) == "--big") {
    char* end = nullptr;
    const unsigned long count = std::strtoul(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0' || count == 0 || count > 100000) {
      std::fprintf(stderr, "mksamples: COUNT must be a number from 1 to 100000\n");
      return 2;
    }
    if (!WriteIssue(argv[2], BuildBigIssue(argv[2], static_cast<uint32_t>(count)), argv[4])) {
      std::fprintf(stderr, "mksamples: cannot write %s into %s\n", argv[2], argv[4]);
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "usage: mksamples DIR\n       mksamples --big NAME COUNT DIR\n       mksamples --mail-edges DIR\n");
  return 2;
}
