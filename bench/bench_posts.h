// The posts of the benchmarks' issues: 4000 posts over the catalogue's 112
// categories, the way a large issue fills them.
#pragma once

#include "tools/lib/issue_writer.h"

constexpr int kBenchPosts = 4000;

// Post i: type I, F and A in turn, in category i mod 112 of the catalogue,
// number 1 + i / 112 there, signed "Leser i". Topic, address and text are
// left to the benchmark.
SamplePost BenchPost(int i);
