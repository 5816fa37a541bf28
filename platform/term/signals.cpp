// Signals: every way the process dies restores the terminal first. Ending
// signals (TERM, HUP, INT, QUIT) and crashes (SEGV, ABRT, BUS, FPE) restore
// and then die of the same signal, so the parent sees what happened; the
// temporary files stay. SIGTSTP gives the terminal back while stopped,
// SIGCONT takes it again, SIGWINCH asks for the new size. Everything done in
// a handler is async-signal-safe: write, tcsetattr, sigaction, raise.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/term/term_state.h"

volatile sig_atomic_t g_term_resized = 0;
volatile sig_atomic_t g_term_repaint = 0;
int g_term_wake_pipe[2] = {-1, -1};

namespace {

constexpr int kAllSignals[] = {SIGTERM, SIGHUP, SIGINT,  SIGQUIT, SIGSEGV,  SIGABRT,
                               SIGBUS,  SIGFPE, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE};
struct sigaction sig_old[sizeof kAllSignals / sizeof kAllSignals[0]];

void sig_Wake() {
  if (g_term_wake_pipe[1] >= 0) {
    char b = 1;
    ssize_t ignored = write(g_term_wake_pipe[1], &b, 1);
    (void)ignored;
  }
}

void sig_Default(int sig) {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void sig_Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void sig_Ending(int sig) {
  TtyEmergencyRestore();
  sig_Default(sig);
  sig_Unblock(sig);
  raise(sig);
  // A fault signal comes back when the handler returns and the instruction
  // runs again; the others end the process at raise. Should neither happen:
  _exit(128 + sig);
}

void sig_Stop(int) {
  TtyEmergencyRestore();
  sig_Default(SIGTSTP);
  sig_Unblock(SIGTSTP);
  raise(SIGTSTP);  // stops here until SIGCONT
}

void sig_Continue(int) {
  // Back from a stop (ours or SIGSTOP): the shell had the terminal meanwhile.
  struct sigaction sa {};
  sa.sa_handler = sig_Stop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  TtyEmergencyReenter();
  g_term_repaint = 1;
  sig_Wake();
}

void sig_Resize(int) {
  g_term_resized = 1;
  sig_Wake();
}

}  // namespace

void SignalsInstall() {
  if (g_term_wake_pipe[0] < 0 && pipe(g_term_wake_pipe) == 0) {
    for (int fd : g_term_wake_pipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (size_t i = 0; i < sizeof kAllSignals / sizeof kAllSignals[0]; ++i) {
    int sig = kAllSignals[i];
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    // Resizes and stops must not break off the others' restore half-way.
    sigaddset(&sa.sa_mask, SIGWINCH);
    sigaddset(&sa.sa_mask, SIGTSTP);
    sigaddset(&sa.sa_mask, SIGCONT);
    sa.sa_handler = sig_Ending;
    if (sig == SIGTSTP) sa.sa_handler = sig_Stop;
    if (sig == SIGCONT) sa.sa_handler = sig_Continue;
    if (sig == SIGWINCH) {
      sa.sa_handler = sig_Resize;
      sa.sa_flags = SA_RESTART;
    }
    // A write to a terminal that has gone must not kill us before the end.
    if (sig == SIGPIPE) sa.sa_handler = SIG_IGN;
    sigaction(sig, &sa, &sig_old[i]);
  }
}

void SignalsRestore() {
  for (size_t i = 0; i < sizeof kAllSignals / sizeof kAllSignals[0]; ++i)
    sigaction(kAllSignals[i], &sig_old[i], nullptr);
}
