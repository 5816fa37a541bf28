// Owns g_headless, the state of the headless platform used by the tests.
// Installing it resets g_vmem, g_console, g_machine and the printer.
#include "platform/headless.h"

#include "platform/screen/console.h"
#include "platform/print/printer.h"
#include "platform/screen/vmem.h"

// Replaces keyboard, display, clock and speaker with hooks that read and change g_headless, so a
// test scripts the input beforehand and reads the counters afterwards. InstallHeadless must run
// before keys are pushed, since it replaces the whole state.
HeadlessState g_headless{{}, 12 * 360000u, 1, {}, 0, 0, 0, {}, 0};

namespace {

uint8_t hl_ReadKeyByte() {
  if (g_headless.keys.empty()) throw KeysExhausted{};
  uint8_t b = g_headless.keys.front();
  g_headless.keys.pop_front();
  return b;
}

bool hl_KeyWaiting() { return !g_headless.keys.empty(); }
// The waiting keys are cleared before the next after_flush string is pushed, or that string would
// be lost too.
void hl_FlushKeyboard() {
  ++g_headless.flushes;
  g_headless.keys.clear();
  if (g_headless.after_flush.empty()) return;
  PushKeys(g_headless.after_flush.front());
  g_headless.after_flush.pop_front();
}
void hl_Present(uint8_t) { ++g_headless.presents; }

// Steps before returning, so the first read after noon gives 4320001; 8639999 plus 1 wraps to 0 at
// midnight.
uint32_t hl_Time() {
  g_headless.clock = (g_headless.clock + g_headless.clock_step) % 8640000u;
  return g_headless.clock;
}

// Returns at once. The clock gets whole hundredths: 25 ms adds 2, while slept_ms keeps all 25.
void hl_Sleep(unsigned ms) {
  g_headless.slept_ms += ms;
  g_headless.clock = (g_headless.clock + ms / 10) % 8640000u;
}

void hl_StartTone(unsigned hz) { g_headless.tones.push_back(hz); }
void hl_StopTone() { ++g_headless.stop_tones; }

}  // namespace

PlatformHooks HeadlessHooks() {
  return PlatformHooks{hl_ReadKeyByte, hl_KeyWaiting, hl_FlushKeyboard, hl_Present,
                       hl_Time,        hl_Sleep,      hl_StartTone,      hl_StopTone};
}

void InstallHeadless() {
  g_headless = HeadlessState{.clock = 12 * 360000u, .clock_step = 1};  // noon, a hundredth a read
  g_platform = HeadlessHooks();
  g_machine = DefaultMachineAnswers();
  ResetVideoMemory();
  ResetConsole();
  InstallHeadlessPrinter();
}

void PushKeys(std::string_view bytes) {
  for (char c : bytes) g_headless.keys.push_back(static_cast<uint8_t>(c));
}

void PushKeysAfterFlush(std::string_view bytes) { g_headless.after_flush.emplace_back(bytes); }

// Built from a character list because a C string would end at the leading 0.
std::string ExtKey(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
