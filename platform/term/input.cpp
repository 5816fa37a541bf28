// Keyboard input: the terminal's bytes through the key decoder into the
// 15-key keyboard buffer; keys typed while it is full are dropped, as on the
// PC, so that a held-down key the program refuses does not pile up. Waits
// with poll, so that a lone ESC is decided after the escape delay and a
// resize or a continue after a stop is seen at once. Reads and writes g_term
// (decoder, keyboard buffer).
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/term/term_state.h"

namespace {

void inp_Decoded(const std::string& pc) {
  if (pc.empty()) return;
  LogBytes("  keys", pc);
  int dropped = KeyBufferPut(g_term.keyboard, pc);
  if (dropped > 0) LogLine("keyboard buffer full: %d keys dropped", dropped);
}

// Reads what the terminal has sent by now, all of it: keys typed beyond the
// buffer's room are dropped when they arrive, not kept back in the terminal
// for later. Returns false when the terminal has gone.
bool inp_ReadAll(std::string& pc) {
  for (int reads = 0; reads < 256; ++reads) {
    char buf[4096];
    ssize_t r = read(STDIN_FILENO, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) return true;
    if (r <= 0) return false;
    LogBytes("terminal sent", std::string_view(buf, static_cast<size_t>(r)));
    DecoderFeed(g_term.decoder, std::string_view(buf, static_cast<size_t>(r)), ClockNowMs(), pc);
    inp_Decoded(pc);
    pc.clear();
    struct pollfd more = {STDIN_FILENO, POLLIN, 0};
    if (static_cast<size_t>(r) < sizeof buf || poll(&more, 1, 0) <= 0) return true;
  }
  return true;
}

// Waits up to timeout_ms (-1: until something happens) for bytes, reads what
// there is and decodes it. Returns whether bytes came.
bool inp_Pump(int timeout_ms) {
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_term_wake_pipe[0], POLLIN, 0}};
  int n = poll(fds, g_term_wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
  std::string pc;
  bool got = false;
  if (n > 0 && (fds[1].revents & POLLIN) != 0) {
    char sink[64];
    while (read(g_term_wake_pipe[0], sink, sizeof sink) > 0) {
    }
  }
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    got = true;
    // The terminal has gone: end as on a hang-up.
    if (!inp_ReadAll(pc)) raise(SIGHUP);
  }
  DecoderTick(g_term.decoder, ClockNowMs(), pc);
  inp_Decoded(pc);
  return got;
}

}  // namespace

uint8_t InputReadKeyByte() {
  for (;;) {
    if (ResizeCheck()) ScreenPresent(kPresentKeyWait);
    if (g_term.size_ok && !KeyBufferEmpty(g_term.keyboard)) return KeyBufferTake(g_term.keyboard);
    inp_Pump(DecoderWaitMs(g_term.decoder, ClockNowMs()));
  }
}

bool InputKeyWaiting() {
  inp_Pump(0);
  // While the size screen stands, keys wait in the queue for the program.
  return g_term.size_ok && !KeyBufferEmpty(g_term.keyboard);
}

void InputFlushKeyboard() {
  // Reads what the terminal has sent and drops the keys; a sequence that has
  // only begun stays in the decoder, so its rest is not taken for letters.
  for (int i = 0; i < 16 && inp_Pump(0); ++i) {
  }
  KeyBufferClear(g_term.keyboard);
}
