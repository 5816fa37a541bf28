// Signals: every way the process dies restores the terminal first. Every
// signal whose default action ends the process (TERM, HUP, INT, QUIT, the
// user and timer signals, the resource limits XCPU and XFSZ, the real-time
// signals) and every crash (SEGV, ABRT, BUS, FPE, ILL, TRAP, SYS) restores
// and then dies of the same signal, so the parent sees what happened; the
// run directory with the temporary files goes with it, and so do the hidden
// file of an export being written and the run of a print command that is
// still going. SIGTSTP gives the terminal back while stopped,
// SIGCONT takes it again, SIGWINCH asks for the new size. Everything done in
// a handler is async-signal-safe: write, tcsetattr, unlink, rmdir,
// sigaction, raise.
#include <fcntl.h>
#include <cerrno>
#include <signal.h>
#include <unistd.h>

#include "platform/files/file_replace.h"
#include "platform/print/printer.h"
#include "platform/files/run_dir.h"
#include "platform/term/term_state.h"

volatile sig_atomic_t g_term_resized = 0;
volatile sig_atomic_t g_term_repaint = 0;
int g_term_wake_pipe[2] = {-1, -1};

namespace {

// The signals with a handler of their own, besides the real-time ones (their
// numbers are known only at run time). SIGKILL and SIGSTOP cannot be caught.
constexpr int kNamedSignals[] = {SIGTERM,   SIGHUP,  SIGINT,   SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGIO,    SIGPWR,  SIGXCPU, SIGXFSZ, SIGSEGV,
                                 SIGABRT,   SIGBUS,  SIGFPE,   SIGILL,  SIGTRAP, SIGSYS,  SIGSTKFLT,
                                 SIGTSTP,   SIGCONT, SIGWINCH, SIGPIPE};
struct sigaction sig_old[NSIG];
bool sig_saved[NSIG];

// Called from handlers: the write must not change the errno of the code
// the signal broke into.
void sig_Wake() {
  if (g_term_wake_pipe[1] >= 0) {
    const int saved_errno = errno;
    char b = 1;
    ssize_t ignored = write(g_term_wake_pipe[1], &b, 1);
    (void)ignored;
    errno = saved_errno;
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
  RunDirRemove();
  ReplaceRemoveTemporary();
  // A print job's command goes with us: no job is left running.
  if (g_printer_job_group > 0) kill(-g_printer_job_group, SIGKILL);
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

void sig_Install(int sig) {
  if (sig <= 0 || sig >= NSIG) return;
  struct sigaction sa {};
  // A signal the program was started with ignored (nohup, a background job
  // of a shell without job control) stays ignored.
  if (sigaction(sig, nullptr, &sig_old[sig]) == 0 && sig_old[sig].sa_handler == SIG_IGN && sig != SIGTSTP &&
      sig != SIGCONT && sig != SIGWINCH && sig != SIGPIPE)
    return;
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
  sig_saved[sig] = sigaction(sig, &sa, &sig_old[sig]) == 0;
}

}  // namespace

void SignalsInstall() {
  if (g_term_wake_pipe[0] < 0 && pipe(g_term_wake_pipe) == 0) {
    for (int fd : g_term_wake_pipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (int sig : kNamedSignals) sig_Install(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sig_Install(sig);
}

void SignalsRestore() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!sig_saved[sig]) continue;
    sigaction(sig, &sig_old[sig], nullptr);
    sig_saved[sig] = false;
  }
}
