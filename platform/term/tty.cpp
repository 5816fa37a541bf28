// The only file that changes the terminal's modes: raw mode on and off, the
// byte output, and the restore that the signal handlers run. Reads g_term.
#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/term/term_state.h"

namespace {

// The restore for the signal handlers lives in plain static storage, built
// beforehand, so that the handler only calls write and tcsetattr.
char tty_restore[512];
size_t tty_restore_len = 0;
char tty_reenter[512];
size_t tty_reenter_len = 0;

void tty_WriteAll(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; nothing left to show
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

size_t tty_Copy(char* dst, size_t cap, std::string_view a, std::string_view b) {
  size_t n = 0;
  for (char c : a)
    if (n < cap) dst[n++] = c;
  for (char c : b)
    if (n < cap) dst[n++] = c;
  return n;
}

}  // namespace

bool TtySaveModes() { return tcgetattr(STDIN_FILENO, &g_term.saved) == 0; }

bool TtyEnterRaw() {
  struct termios t = g_term.saved;
  // No signals, flow control, CR translation or echo from keys: Ctrl+C, Ctrl+Z,
  // Ctrl+S and Ctrl+Q reach the program as key bytes.
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  g_term.raw = t;
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &t) != 0) return false;
  TtyWrite(g_term.enter_seq);
  return true;
}

void TtyLeaveRaw() {
  TtyWrite(g_term.leave_seq);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_term.saved);
}

void TtyWrite(std::string_view bytes) { tty_WriteAll(bytes.data(), bytes.size()); }

void TtyPrepareEmergencyRestore() {
  // CAN first: it cancels an escape sequence the program was half-way through
  // writing when the signal came.
  tty_restore_len = tty_Copy(tty_restore, sizeof tty_restore, "\x18", g_term.leave_seq);
  tty_reenter_len = tty_Copy(tty_reenter, sizeof tty_reenter, "\x18", g_term.enter_seq);
}

void TtyEmergencyRestore() {
  int saved_errno = errno;
  tty_WriteAll(tty_restore, tty_restore_len);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_term.saved);
  errno = saved_errno;
}

void TtyEmergencyReenter() {
  int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_term.raw);
  tty_WriteAll(tty_reenter, tty_reenter_len);
  errno = saved_errno;
}
