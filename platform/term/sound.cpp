// The speaker on a terminal: the bell when a sound starts. A siren changes
// its tone three thousand times in a blink; the bell rings once for it.
// Reads and writes g_term (tone state, time of the last bell).
#include "platform/term/term_state.h"

namespace {
// Sounds closer together than this ring once.
constexpr uint64_t kBellGapMs = 200;
}  // namespace

void SoundStartTone(unsigned) {
  if (g_term.tone_on) return;
  g_term.tone_on = true;
  uint64_t now = ClockNowMs();
  if (g_term.last_bell_ms != 0 && now - g_term.last_bell_ms < kBellGapMs) return;
  g_term.last_bell_ms = now;
  TtyWrite("\a");
}

void SoundStopTone() { g_term.tone_on = false; }
