// Owns g_host_printer: the printer behind LPT1 on this host. A path (a
// printer device such as /dev/lp0 or /dev/usb/lp0, or a plain file the
// printout is appended to) or a print command that gets the printout on its
// standard input, started without a shell. A command gets one job per run
// of pages: it is started by the first byte of a printout and ends after a
// form feed, when the user gives up, or when the program ends.
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dosfile.h"
#include "platform/printer.h"

extern char** environ;

HostPrinterState g_host_printer{HostPrinterState::kNone, {}, {}, -1, -1, false, false, {}};

namespace {

constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kReady = kPrinterSelected | kPrinterNotBusy;
constexpr uint8_t kOffLine = kPrinterIoError;
// How long the end of a job waits for the command to take in the rest, and
// how long the question to the spooler may take, in milliseconds.
constexpr int kJobEndWaitMs = 10000;
constexpr int kSpoolerAskMs = 3000;

HostPrinterState& H() { return g_host_printer; }

// A command word is runnable when it names an executable file, itself or
// in a directory of PATH.
bool hpr_Runnable(const std::string& word) {
  auto exec_file = [](const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  if (word.empty()) return false;
  if (word.find('/') != std::string::npos) return exec_file(word);
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  for (;;) {
    const std::size_t colon = dirs.find(':', from);
    std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (exec_file((dir.empty() ? "." : dir) + "/" + word)) return true;
    if (colon == std::string::npos) return false;
    from = colon + 1;
  }
}

// Starts argv with stdin and stdout on the given descriptors (-1: /dev/null)
// and stderr on /dev/null, so that nothing of it reaches our screen. It runs
// in a process group of its own, with the signals as a new program has them:
// a hang-up of our terminal does not take a job that is still printing.
int hpr_Spawn(const std::vector<std::string>& words, int in_fd, int out_fd, char* const* envp) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (in_fd >= 0)
    posix_spawn_file_actions_adddup2(&fa, in_fd, 0);
  else
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (out_fd >= 0)
    posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  else
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t at;
  posix_spawnattr_init(&at);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&at, &all);
  posix_spawnattr_setsigmask(&at, &none);
  posix_spawnattr_setpgroup(&at, 0);
  posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &fa, &at, argv.data(), envp);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&at);
  return rc == 0 ? pid : -1;
}

// Waits up to ms for the process to end; true with its status when it did.
bool hpr_WaitFor(int pid, int ms, int* status) {
  for (int waited = 0;; waited += 10) {
    const pid_t r = waitpid(pid, status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return r == pid;
    if (waited >= ms) return false;
    usleep(10000);
  }
}

void hpr_ReapStragglers() {
  auto& list = H().unreaped;
  for (std::size_t i = 0; i < list.size();) {
    int st = 0;
    if (waitpid(list[i], &st, WNOHANG) != 0)
      list.erase(list.begin() + static_cast<long>(i));
    else
      ++i;
  }
}

// Whether the print spooler has a default printer: "lpstat -d" names one.
bool hpr_SpoolerDefault() {
  if (!hpr_Runnable("lp") || !hpr_Runnable("lpstat")) return false;
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return false;
  // The answer is read in English, whatever language the user has.
  std::vector<std::string> env_store;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_store.emplace_back(*e);
  env_store.emplace_back("LC_ALL=C");
  std::vector<char*> envp;
  for (std::string& s : env_store) envp.push_back(s.data());
  envp.push_back(nullptr);
  const int pid = hpr_Spawn({"lpstat", "-d"}, -1, p[1], envp.data());
  close(p[1]);
  std::string answer;
  if (pid > 0) {
    pollfd pf{p[0], POLLIN, 0};
    int left = kSpoolerAskMs;
    char buf[256];
    while (left > 0 && poll(&pf, 1, 100) >= 0) {
      left -= 100;
      if ((pf.revents & (POLLIN | POLLHUP)) == 0) continue;
      const ssize_t n = read(p[0], buf, sizeof buf);
      if (n <= 0) break;
      answer.append(buf, static_cast<std::size_t>(n));
    }
    // One that has not ended a second after its answer (or after the time
    // it was given) is ours to stop.
    int st = 0;
    if (!hpr_WaitFor(pid, 1000, &st)) {
      kill(pid, SIGKILL);
      hpr_WaitFor(pid, 1000, &st);
    }
  }
  close(p[0]);
  return answer.find("system default destination:") != std::string::npos;
}

void hpr_Resolve() {
  HostPrinterState& h = H();
  h.command.clear();
  h.path.clear();
  const char* v = std::getenv("LPT1");
  if (v != nullptr && *v == '|') {
    h.command = SplitCommandWords(v + 1);
    h.kind = h.command.empty() ? HostPrinterState::kNone : HostPrinterState::kCommand;
  } else if (v != nullptr && *v != '\0') {
    h.kind = HostPrinterState::kPath;
    h.path = v;
  } else if (hpr_SpoolerDefault()) {
    h.kind = HostPrinterState::kCommand;
    h.command = {"lp"};
  } else {
    h.kind = HostPrinterState::kPath;
    h.path = "/dev/lp0";
  }
}

void hpr_ClosePath() {
  if (H().kind == HostPrinterState::kPath && H().fd >= 0) {
    close(H().fd);
    H().fd = -1;
  }
}

// Opens the path target for appending. A plain file is created when it is
// not there; nothing is ever created under /dev, where a missing device
// means that there is no printer.
int hpr_OpenPath() {
  HostPrinterState& h = H();
  if (h.fd >= 0) return 0;
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  if (h.path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  const int fd = open(h.path.c_str(), flags, 0644);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kDosFileNotFound : kDosAccessDenied;
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return kDosAccessDenied;
  }
  h.fd = fd;
  h.device = S_ISCHR(st.st_mode);
  return 0;
}

// The status byte of a printer device from its driver, as the BIOS would
// show it (the driver gives the port's lines; the BIOS inverts the error and
// acknowledge lines). -1 when the driver cannot tell (not a printer driver).
int hpr_DeviceStatus() {
  int lines = 0;
  if (!H().device || H().fd < 0 || ioctl(H().fd, LPGETSTATUS, &lines) != 0) return -1;
  return ((lines & 0xF8) ^ 0x48) & 0xFF;
}

// Writes one byte within the BIOS time-out. A pipe whose reader has gone
// answers EPIPE; the signal it would raise is held and dropped here, so a
// print command that exits early cannot end the program.
bool hpr_WriteByte(int fd, uint8_t c) {
  sigset_t pipe_sig, old;
  sigemptyset(&pipe_sig);
  sigaddset(&pipe_sig, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_sig, &old);
  bool ok = false;
  for (;;) {
    const ssize_t w = write(fd, &c, 1);
    if (w == 1) {
      ok = true;
      break;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd pf{fd, POLLOUT, 0};
      if (poll(&pf, 1, g_printer.time_out * 1000) > 0) continue;
      break;  // timed out
    }
    if (w < 0 && errno == EPIPE) {
      const timespec now{0, 0};
      sigtimedwait(&pipe_sig, nullptr, &now);
    }
    break;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

bool hpr_StartJob() {
  HostPrinterState& h = H();
  hpr_ReapStragglers();
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return false;
  h.pid = hpr_Spawn(h.command, p[0], -1, environ);
  close(p[0]);
  if (h.pid < 0) {
    close(p[1]);
    return false;
  }
  fcntl(p[1], F_SETFL, O_NONBLOCK);
  h.fd = p[1];
  return true;
}

// Ends the job: the command sees the end of its input and gets a while to
// hand the printout on. True when it ended well. One that takes longer is
// left to finish and reaped later.
bool hpr_EndJob() {
  HostPrinterState& h = H();
  if (h.pid < 0) return true;
  close(h.fd);
  h.fd = -1;
  int st = 0;
  const bool ended = hpr_WaitFor(h.pid, kJobEndWaitMs, &st);
  if (!ended) h.unreaped.push_back(h.pid);
  h.pid = -1;
  return !ended || (WIFEXITED(st) && WEXITSTATUS(st) == 0);
}

// A job whose command has already ended while we still had bytes for it
// failed: it took in less than the printout.
bool hpr_JobGone() {
  HostPrinterState& h = H();
  int st = 0;
  if (h.pid < 0 || waitpid(h.pid, &st, WNOHANG) != h.pid) return false;
  close(h.fd);
  h.fd = -1;
  h.pid = -1;
  return true;
}

int hh_Test() {
  HostPrinterState& h = H();
  if (h.pid >= 0 && !hpr_JobGone()) return 0;  // a run of pages is still open
  hpr_ClosePath();
  hpr_Resolve();
  h.failed = false;
  switch (h.kind) {
    case HostPrinterState::kCommand:
      return hpr_Runnable(h.command[0]) ? 0 : kDosFileNotFound;
    case HostPrinterState::kPath: {
      if (int rc = hpr_OpenPath(); rc != 0) return rc;
      const int status = hpr_DeviceStatus();
      return status >= 0 && (status & kPrinterSelected) == 0 ? kDosDeviceWriteFault : 0;
    }
    default:
      return kDosFileNotFound;
  }
}

uint8_t hh_Status();

uint8_t hh_Print(uint8_t c) {
  HostPrinterState& h = H();
  if (h.kind == HostPrinterState::kPath) {
    h.failed = hpr_OpenPath() != 0 || !hpr_WriteByte(h.fd, c);
    return h.failed ? kOffLine | kPrinterTimedOut : hh_Status();
  }
  if (h.kind != HostPrinterState::kCommand) return kOffLine | kPrinterTimedOut;
  if (h.pid < 0) {
    // A form feed without a job has no page to eject; it would only make a
    // job of one empty page.
    if (c == kFormFeed) return kReady;
    if (!hpr_StartJob()) {
      h.failed = true;
      return kOffLine | kPrinterTimedOut;
    }
  }
  h.failed = hpr_JobGone() || !hpr_WriteByte(h.fd, c);
  if (h.failed) {
    hpr_EndJob();
    return kOffLine | kPrinterTimedOut;
  }
  if (c == kFormFeed) h.failed = !hpr_EndJob();
  return h.failed ? kOffLine : kReady;
}

uint8_t hh_Status() {
  HostPrinterState& h = H();
  switch (h.kind) {
    case HostPrinterState::kPath: {
      if (hpr_OpenPath() != 0) return kOffLine;
      const int status = hpr_DeviceStatus();
      if (status >= 0) return static_cast<uint8_t>(status);
      return h.failed ? kOffLine : kReady;
    }
    case HostPrinterState::kCommand:
      if (hpr_JobGone()) h.failed = true;
      return h.failed ? kOffLine : kReady;
    default:
      return kOffLine;
  }
}

bool hh_EndJob() {
  HostPrinterState& h = H();
  const bool ok = h.kind != HostPrinterState::kCommand || hpr_EndJob();
  hpr_ClosePath();
  h.failed = false;
  return ok;
}

}  // namespace

std::vector<std::string> SplitCommandWords(std::string_view s) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      else if (c == '\\' && quote == '"' && i + 1 < s.size())
        word += s[++i];
      else
        word += c;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      in_word = true;
      if (c == '\'' || c == '"')
        quote = c;
      else if (c == '\\' && i + 1 < s.size())
        word += s[++i];
      else
        word += c;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

PrinterHooks HostPrinterHooks() { return PrinterHooks{hh_Test, hh_Print, hh_Status, hh_EndJob}; }

void InstallHostPrinter() {
  if (g_host_printer.pid >= 0 || g_host_printer.fd >= 0) hh_EndJob();
  g_host_printer = HostPrinterState{HostPrinterState::kNone, {}, {}, -1, -1, false, false, {}};
  g_printer = PrinterState{HostPrinterHooks(), kPrinterDefaultTimeOut};
}
