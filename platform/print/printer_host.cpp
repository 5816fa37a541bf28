// Owns g_host_printer and g_printer_job_group: the printer behind LPT1 on
// this host. A path (a printer device such as /dev/lp0 or /dev/usb/lp0, or
// a plain file the printout is appended to) or a print command that gets
// each print job on the standard input of a run of its own, started without
// a shell. The job's bytes are kept until it has gone through, so that a
// retry can send it whole to a new run. Before every wait on the printer the
// screen is brought up to date (g_platform). Reads g_dos_fault (failing opens
// and writes of tests).
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/platform.h"
#include "platform/print/printer.h"

extern char** environ;

HostPrinterState g_host_printer{};
volatile sig_atomic_t g_printer_job_group = 0;

namespace {

constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kReady = kPrinterSelected | kPrinterNotBusy;
constexpr uint8_t kOffLine = kPrinterIoError;
constexpr uint8_t kNotTaken = kOffLine | kPrinterTimedOut;
// How long the question to the spooler may take, in milliseconds.
constexpr int kSpoolerAskMs = 3000;
// Bytes gathered for a file or a command before they are written, at the
// next line end: a few kilobytes at a time cost the program no more than
// copying the printout would.
constexpr std::size_t kGatherBytes = 8192;
// How often a wait on a run looks whether it has ended, in milliseconds.
constexpr int kWaitSliceMs = 10;

HostPrinterState& H() { return g_host_printer; }

int hpr_TimeOutMs() { return (g_printer.time_out > 0 ? g_printer.time_out : 1) * 1000; }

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
  if (int code = 0; DosFaultHits(DosOp::kOpen, &code)) return code;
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


// The print charset: WIRLO_PRINT_CHARSET when set (the program has checked
// its value at start), else UTF-8 for a command (the spooler reads plain
// text as UTF-8) and code page 437 for a device or a file (as a PC printer
// takes it).
bool hpr_Utf8(HostPrinterState::Kind kind) {
  const char* v = std::getenv("WIRLO_PRINT_CHARSET");
  if (v != nullptr && std::strcmp(v, "utf-8") == 0) return true;
  if (v != nullptr && std::strcmp(v, "cp437") == 0) return false;
  return kind == HostPrinterState::kCommand;
}

// Whether the run has ended, without reaping it: its process group stays
// reserved until hpr_Reap, so that what the run left can be stopped safely.
bool hpr_Ended(int pid, int* exit_status) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    *exit_status = -1;
    return errno == ECHILD;
  }
  if (info.si_pid != pid) return false;
  *exit_status = info.si_code == CLD_EXITED ? info.si_status : -1;
  return true;
}

// Stops whatever the run's process group still holds, then reaps the run.
// A run that has not ended is asked to end and, when it does not at once,
// killed.
void hpr_Reap() {
  HostPrinterState& h = H();
  if (h.pid <= 0) return;
  int st = 0;
  if (!hpr_Ended(h.pid, &st)) {
    kill(-h.pid, SIGTERM);
    for (int i = 0; i < 20 && !hpr_Ended(h.pid, &st); ++i) usleep(kWaitSliceMs * 1000);
  }
  kill(-h.pid, SIGKILL);
  while (waitpid(h.pid, &st, 0) < 0 && errno == EINTR) {
  }
  g_printer_job_group = 0;
  h.pid = -1;
}

void hpr_CloseFds() {
  HostPrinterState& h = H();
  if (h.fd >= 0) close(h.fd);
  if (h.pipe_read >= 0) close(h.pipe_read);
  h.fd = h.pipe_read = -1;
}

// What the run left unread in its pipe.
int hpr_Unread() {
  int n = 0;
  return H().pipe_read >= 0 && ioctl(H().pipe_read, FIONREAD, &n) == 0 ? n : 0;
}

// The run failed: it is stopped, the job's bytes are kept for a retry.
void hpr_RunFailed() {
  hpr_Reap();
  hpr_CloseFds();
  H().job = HostPrinterState::kFailed;
}

// A new run of the command for the job; the job's bytes go to it from the
// first one.
bool hpr_StartRun() {
  HostPrinterState& h = H();
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return false;
  h.pid = hpr_Spawn(h.command, p[0], -1, environ);
  if (h.pid < 0) {
    close(p[0]);
    close(p[1]);
    return false;
  }
  g_printer_job_group = h.pid;
  fcntl(p[1], F_SETFL, O_NONBLOCK);
  h.fd = p[1];
  h.pipe_read = p[0];
  h.sent = 0;
  h.stalled = false;
  h.job = HostPrinterState::kOpen;
  return true;
}

// Writes what the target does not have yet, within the time-out; the screen
// is brought up to date first when the target makes us wait. A run that has
// ended cannot take more: the job failed. True when everything went.
bool hpr_Flush() {
  HostPrinterState& h = H();
  const bool command = h.kind == HostPrinterState::kCommand;
  int waited = 0;
  bool shown = false;
  while (h.sent < h.bytes.size()) {
    int st = 0;
    if (command && hpr_Ended(h.pid, &st)) {
      hpr_RunFailed();
      return false;
    }
    int fault = 0;
    const ssize_t w = DosFaultHits(DosOp::kWrite, &fault)
                          ? (errno = EIO, -1)
                          : write(h.fd, h.bytes.data() + h.sent, h.bytes.size() - h.sent);
    if (w > 0) {
      // The time-out is the printer's for each byte: a target that takes
      // bytes slowly is waited for as long as it goes on taking them.
      h.sent += static_cast<std::size_t>(w);
      waited = 0;
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN) {
      if (command) hpr_RunFailed();
      return false;
    }
    if (waited >= hpr_TimeOutMs()) {
      h.stalled = true;
      return false;
    }
    if (!shown) g_platform.present(kPresentWait);
    shown = true;
    pollfd pf{h.fd, POLLOUT, 0};
    poll(&pf, 1, kWaitSliceMs);
    waited += kWaitSliceMs;
  }
  h.stalled = false;
  if (!command) {
    h.bytes.clear();
    h.sent = 0;
  }
  return true;
}


// Waits until the run has read every byte written into its pipe, or has
// ended: the time-out runs from the last byte it read, so a run that reads
// slowly is waited for as long as it goes on reading. A run that has ended
// while its job is open failed, whatever its status: it cannot take what
// comes next (the rest of the job, or its end). Left unread for the
// time-out, the job is stalled: waited for once more on a retry. The first
// looks come quickly, as a run that reads at once has the bytes in a moment.
bool hpr_Settle() {
  HostPrinterState& h = H();
  if (h.job != HostPrinterState::kOpen) return h.job != HostPrinterState::kFailed;
  int unread = hpr_Unread();
  int waited = 0;
  bool shown = false;
  for (int slice_us = 250;; slice_us = std::min(2 * slice_us, kWaitSliceMs * 1000)) {
    int st = 0;
    if (hpr_Ended(h.pid, &st)) {
      hpr_RunFailed();
      return false;
    }
    const int now = hpr_Unread();
    if (now == 0) break;
    if (now < unread) waited = 0;
    unread = now;
    if (waited >= hpr_TimeOutMs() * 1000) {
      h.stalled = true;
      return false;
    }
    if (!shown) g_platform.present(kPresentWait);
    shown = true;
    usleep(static_cast<useconds_t>(slice_us));
    waited += slice_us;
  }
  h.stalled = false;
  return true;
}

// Whether the bytes gathered go out with byte c: at a form feed, at the
// end of a line once enough has come, and at once to a device.
bool hpr_FlushPoint(const HostPrinterState& h, uint8_t c) {
  const std::size_t pending = h.bytes.size() - h.sent;
  return h.device || c == kFormFeed || (c == kLineFeed && pending >= kGatherBytes) || pending >= 2 * kGatherBytes;
}

void hpr_Append(HostPrinterState& h, uint8_t c) {
  if (!h.utf8 || (c >= 0x20 && c < 0x7F))
    h.bytes.push_back(static_cast<char>(c));
  else
    AppendPrintBytes(h.bytes, c, true);
}

// Gathers byte c and, at a point of flushing, sends what is gathered. A
// byte of which nothing went is taken back: printing it again retries.
bool hpr_Take(HostPrinterState& h, uint8_t c) {
  const std::size_t before = h.bytes.size();
  hpr_Append(h, c);
  if (hpr_FlushPoint(h, c) && !hpr_Flush() && h.sent <= before) {
    h.bytes.resize(before);
    return false;
  }
  return true;
}

// A byte for a path: gathered (every byte for a device, whose driver tells
// its status byte by byte).
uint8_t hpr_PrintPath(uint8_t c) {
  HostPrinterState& h = H();
  if (h.fd < 0 && hpr_OpenPath() != 0) return kNotTaken;
  if (h.stalled && !hpr_Flush()) return kNotTaken;
  if (!hpr_Take(h, c)) return kNotTaken;
  if (!h.device) return kReady;
  const int status = hpr_DeviceStatus();
  return status >= 0 ? static_cast<uint8_t>(status) : kReady;
}

// A byte for the command's job: the first byte of a job starts a run, the
// first byte after a failed run sends the whole job to a new one. Gathered;
// the run's end shows at the next write.
uint8_t hpr_PrintCommand(uint8_t c) {
  HostPrinterState& h = H();
  if (h.job == HostPrinterState::kClosing) hpr_RunFailed();
  if (h.job == HostPrinterState::kIdle) h.bytes.clear();
  const bool new_run = h.job != HostPrinterState::kOpen;
  if (new_run && !hpr_StartRun()) {
    h.job = h.bytes.empty() ? HostPrinterState::kIdle : HostPrinterState::kFailed;
    return kNotTaken;
  }
  // What is only gathered waits for the next point of flushing; a new run
  // of a kept job gets it at once, and so does a run that stalled.
  if ((h.stalled || (new_run && !h.bytes.empty())) && !hpr_Flush()) return kNotTaken;
  return hpr_Take(h, c) ? kReady : kNotTaken;
}

// Waits for the run to end, its input closed: up to the time-out after the
// last byte it read, so a run that is still reading the end of a long job
// is waited for as long as it goes on reading. It went through when it took
// every byte and exited 0.
bool hpr_AwaitRun() {
  HostPrinterState& h = H();
  if (h.fd >= 0) {
    close(h.fd);
    h.fd = -1;
  }
  h.job = HostPrinterState::kClosing;
  int st = 0;
  bool shown = false;
  int unread = hpr_Unread();
  for (int waited = 0; !hpr_Ended(h.pid, &st); waited += kWaitSliceMs) {
    const int now = hpr_Unread();
    if (now < unread) waited = 0;
    unread = now;
    if (waited >= hpr_TimeOutMs()) return false;  // not ended in time: kept for a retry
    if (!shown) g_platform.present(kPresentWait);
    shown = true;
    usleep(kWaitSliceMs * 1000);
  }
  if (st != 0 || hpr_Unread() > 0) {
    hpr_RunFailed();
    return false;
  }
  hpr_Reap();
  hpr_CloseFds();
  h.job = HostPrinterState::kIdle;
  h.bytes.clear();
  h.sent = 0;
  return true;
}

int hh_Test() {
  HostPrinterState& h = H();
  // The open job goes on, and so do the bytes a file has not taken yet.
  if (h.job != HostPrinterState::kIdle || !h.bytes.empty()) return 0;
  hpr_ClosePath();
  hpr_Resolve();
  h.stalled = false;
  h.bytes.clear();
  h.sent = 0;
  h.utf8 = hpr_Utf8(h.kind);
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

uint8_t hh_Print(uint8_t c) {
  switch (H().kind) {
    case HostPrinterState::kPath:
      return hpr_PrintPath(c);
    case HostPrinterState::kCommand:
      return hpr_PrintCommand(c);
    default:
      return kNotTaken;
  }
}

uint8_t hh_Status() {
  HostPrinterState& h = H();
  switch (h.kind) {
    case HostPrinterState::kPath: {
      if (hpr_OpenPath() != 0) return kOffLine;
      const int status = hpr_DeviceStatus();
      if (status >= 0) return static_cast<uint8_t>(status);
      return h.stalled ? kOffLine : kReady;
    }
    case HostPrinterState::kCommand: {
      // A status read comes before more bytes: a run that has ended while
      // its job is open cannot take them, whatever its status.
      int st = 0;
      if (h.job == HostPrinterState::kOpen && hpr_Ended(h.pid, &st)) hpr_RunFailed();
      return h.job == HostPrinterState::kFailed || h.stalled ? kOffLine : kReady;
    }
    default:
      return kOffLine;
  }
}

bool hh_Flush() {
  HostPrinterState& h = H();
  // A job whose run failed goes whole to a new run: flushing again retries.
  const bool command = h.kind == HostPrinterState::kCommand;
  if (command && h.job == HostPrinterState::kFailed && !hpr_StartRun()) return false;
  if (h.fd < 0) return h.bytes.size() == h.sent;
  // A command's run has the bytes once it has read them.
  return hpr_Flush() && (!command || hpr_Settle());
}

bool hh_EndJob() {
  HostPrinterState& h = H();
  if (h.kind == HostPrinterState::kPath) {
    if (h.fd >= 0 && !hpr_Flush()) return false;
    hpr_ClosePath();
    h.bytes.clear();
    h.sent = 0;
    return true;
  }
  if (h.job == HostPrinterState::kIdle) return true;
  if (h.job == HostPrinterState::kFailed) return false;
  if (h.job == HostPrinterState::kOpen && !hpr_Flush()) return false;
  return hpr_AwaitRun();
}

bool hh_RetryJob() {
  HostPrinterState& h = H();
  if (h.kind == HostPrinterState::kCommand && h.job == HostPrinterState::kFailed && !hpr_StartRun()) return false;
  return hh_EndJob();
}

void hh_CancelJob() {
  HostPrinterState& h = H();
  if (h.kind == HostPrinterState::kCommand) {
    hpr_Reap();
    hpr_CloseFds();
  } else {
    hpr_ClosePath();
  }
  h.job = HostPrinterState::kIdle;
  h.stalled = false;
  h.bytes.clear();
  h.sent = 0;
}

bool hh_Utf8() { return H().utf8; }

}  // namespace

void AppendPrintBytes(std::string& out, uint8_t c, bool utf8) {
  if (!utf8 || c == '\r' || c == '\n' || c == '\t' || c == kFormFeed) {
    out.push_back(static_cast<char>(c));
  } else if (c != 0) {
    AppendUtf8(out, kCp437Glyph[c]);
  }
}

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

PrinterHooks HostPrinterHooks() {
  return PrinterHooks{hh_Test, hh_Print, hh_Status, hh_Flush, hh_EndJob, hh_RetryJob, hh_CancelJob, hh_Utf8};
}

void InstallHostPrinter() {
  hh_CancelJob();
  g_host_printer = HostPrinterState{};
  g_printer = PrinterState{HostPrinterHooks(), kPrinterDefaultTimeOut};
}
