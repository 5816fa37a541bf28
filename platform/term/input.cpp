// Keyboard input: the terminal's bytes through the key decoder into the
// keyboard buffer. Keys that came while the program was busy get the PC's
// 15 places and the rest are dropped, so that a held-down key the program
// refuses does not pile up; a burst that comes while it waits for a key (a
// word typed or pasted at once) gets the room of the longest field, and a
// bracketed paste all of the buffer. While the window is too small every key
// is dropped, and Ctrl+C ends the program. Waits with poll, so that a lone
// ESC is decided after the escape delay and a resize or a continue after a
// stop is seen at once. Reads and writes g_term (decoder, keyboard buffer).
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/term/term_state.h"

namespace {

// The exit status of Ctrl+C on the size screen: as a shell reports SIGINT.
constexpr int kInterruptExit = 128 + SIGINT;
// The exit status when the terminal has gone: as a shell reports SIGHUP.
constexpr int kHangUpExit = 128 + SIGHUP;
constexpr uint8_t kCtrlC = 3;

void inp_Decoded(const std::string& pc, int room) {
  if (pc.empty()) return;
  LogBytes("  keys", pc);
  int dropped = KeyBufferPut(g_term.keyboard, pc, room);
  if (dropped > 0) LogLine("keyboard buffer full: %d keys dropped", dropped);
}

// Reads what the terminal has sent by now, all of it: keys beyond the
// buffer's room are dropped when they arrive, not kept back in the terminal
// for later. Returns false when the terminal has gone.
bool inp_ReadAll(std::string& pc, int room) {
  for (int reads = 0; reads < 256; ++reads) {
    char buf[4096];
    ssize_t r = read(STDIN_FILENO, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) return true;
    if (r <= 0) return false;
    LogBytes("terminal sent", std::string_view(buf, static_cast<size_t>(r)));
    DecoderFeed(g_term.decoder, std::string_view(buf, static_cast<size_t>(r)), ClockNowMs(), pc);
    inp_Decoded(pc, room);
    pc.clear();
    struct pollfd more = {STDIN_FILENO, POLLIN, 0};
    if (static_cast<size_t>(r) < sizeof buf || poll(&more, 1, 0) <= 0) return true;
  }
  return true;
}

// The terminal has gone (end of file or EIO from it): the program ends the
// orderly way, as on a hang-up. SIGHUP alone would not do: a program started
// with it ignored (nohup, trap '' HUP) would only ever poll again.
[[noreturn]] void inp_TerminalGone() {
  LogLine("the terminal has gone: the end");
  EndProgram(kHangUpExit);
}

// Waits up to timeout_ms (-1: until something happens) for bytes, reads what
// there is and decodes it, with room for that many keys. Returns whether
// bytes came.
bool inp_Pump(int timeout_ms, int room) {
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
    if (!inp_ReadAll(pc, room)) inp_TerminalGone();
  }
  DecoderTick(g_term.decoder, ClockNowMs(), pc);
  inp_Decoded(pc, room);
  return got;
}

// While the size screen stands the program cannot be seen: keys typed then
// are dropped, not kept to act blind once the window grows, and Ctrl+C ends
// the program the orderly way.
void inp_DropWhileTooSmall() {
  if (g_term.size_ok) return;
  bool interrupt = false;
  while (!KeyBufferEmpty(g_term.keyboard)) {
    const bool is_scan = g_term.keyboard.scan_next;
    if (KeyBufferTake(g_term.keyboard) == kCtrlC && !is_scan) interrupt = true;
  }
  if (interrupt) {
    LogLine("Ctrl+C on the size screen: the end");
    EndProgram(kInterruptExit);
  }
}

}  // namespace

uint8_t InputReadKeyByte() {
  // What came while the program was busy, first, by the PC's rule.
  inp_Pump(0, kKeyBufferKeys);
  for (;;) {
    // Keys read while the size screen stood go before the size is asked
    // again: those typed before a resize never act on the new screen.
    inp_DropWhileTooSmall();
    if (ResizeCheck()) ScreenPresent(kPresentKeyWait);
    if (g_term.size_ok && !KeyBufferEmpty(g_term.keyboard)) return KeyBufferTake(g_term.keyboard);
    inp_Pump(DecoderWaitMs(g_term.decoder, ClockNowMs()), kKeyBurstKeys);
  }
}

bool InputKeyWaiting() {
  inp_Pump(0, kKeyBufferKeys);
  inp_DropWhileTooSmall();
  return g_term.size_ok && !KeyBufferEmpty(g_term.keyboard);
}

void InputFlushKeyboard() {
  // Reads what the terminal has sent and drops the keys; a sequence that has
  // only begun stays in the decoder, so its rest is not taken for letters.
  for (int i = 0; i < 16 && inp_Pump(0, kKeyBufferKeys); ++i) {
  }
  KeyBufferClear(g_term.keyboard);
}
