// The clock: time of day in hundredths for the program, a monotonic clock for
// the back end's own timing, and real sleeps. No program state.
#include <errno.h>
#include <time.h>

#include "platform/term/term_state.h"

uint64_t ClockNowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t ClockTimeHundredths() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local;
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  auto day_secs = static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return day_secs * 100u + static_cast<uint32_t>(ts.tv_nsec / 10000000);
}

void ClockSleepMs(unsigned ms) {
  struct timespec want {
    static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L
  };
  while (nanosleep(&want, &want) != 0 && errno == EINTR) {
  }
}
