// The posts the benchmarks build their issues from.
#include "bench/bench_posts.h"

#include <string>

#include "browse/catalogue.h"

SamplePost BenchPost(int i) {
  SamplePost p;
  p.type = "IFA"[i % 3];
  p.category = CategoryAt(1 + i % 112);
  p.number = static_cast<uint16_t>(1 + i / 112);
  p.pseudonym = "Leser " + std::to_string(i);
  return p;
}
