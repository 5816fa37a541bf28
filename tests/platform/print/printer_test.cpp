#include "platform/print/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/screen_test.h"

namespace {

uint8_t Service(uint8_t ah, uint8_t al, uint16_t port = 0) {
  return static_cast<uint8_t>(
      CallPrinterService(Regs{.ax = static_cast<uint16_t>(ah << 8 | al), .dx = port}).ax >> 8);
}

bool Selected(uint8_t status) { return (status & kPrinterSelected) != 0; }

using PrinterServiceTest = ScreenTest;

// The headless printer through the BIOS service: it takes bytes until it
// goes off line, refuses status reads and bytes while off (each refusal
// counted), and is on line again after the refusals it was given.
TEST_F(PrinterServiceTest, HeadlessPrinterGoesOffLineAndComesBack) {
  EXPECT_TRUE(Selected(Service(2, 0)));
  HeadlessPrinterOffline(2, 3);
  EXPECT_TRUE(Selected(Service(0, 'a')));
  EXPECT_TRUE(Selected(Service(0, 'b')));
  EXPECT_FALSE(Selected(Service(2, 0)));
  EXPECT_FALSE(Selected(Service(0, 'c')));
  EXPECT_FALSE(Selected(Service(0, 'c')));
  EXPECT_TRUE(Selected(Service(0, 'c')));
  EXPECT_TRUE(Selected(Service(2, 0)));
  EXPECT_EQ(g_headless_printer.bytes, "abc");
  EXPECT_EQ(g_headless_printer.refusals, 3);
  // Only the first port has a printer; the device writes stop at the first
  // refused byte.
  EXPECT_FALSE(Selected(Service(0, 'x', 1)));
  EXPECT_EQ(g_headless_printer.bytes, "abc");
  HeadlessPrinterOffline(5, -1);
  EXPECT_EQ(PrinterDeviceWrite("defgh"), kDosDeviceWriteFault);
  EXPECT_EQ(g_headless_printer.bytes, "abcde");
  g_headless_printer.present = false;
  EXPECT_NE(PrinterDeviceTest(), 0);
}

TEST(SplitCommandWordsTest, BlanksSeparateQuotesHold) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* in;
    Words out;
  };
  for (const Case& c : {Case{"lp", {"lp"}}, Case{"  lp   -d office ", {"lp", "-d", "office"}},
                        Case{"lp -d 'Office Laser'", {"lp", "-d", "Office Laser"}},
                        Case{"sh -c \"cat > \\\"a b\\\"\"", {"sh", "-c", "cat > \"a b\""}},
                        Case{"a\\ b 'c\\d' \"\"", {"a b", "c\\d", ""}}, Case{"$HOME;rm", {"$HOME;rm"}},
                        Case{"", {}}, Case{" \t ", {}}})
    EXPECT_EQ(SplitCommandWords(c.in), c.out) << c.in;
}

// The host printer, as LPT1 sets it up. Each test runs in a scratch
// directory with LPT1 set, and gives the environment back.
class HostPrinterTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    const char* old = std::getenv("LPT1");
    had_ = old != nullptr;
    if (had_) old_ = old;
    InstallHostPrinter();
  }
  void TearDown() override {
    PrinterCancelJob();
    InstallHeadlessPrinter();
    unsetenv("WIRLO_PRINT_CHARSET");
    if (had_)
      setenv("LPT1", old_.c_str(), 1);
    else
      unsetenv("LPT1");
    ScreenTest::TearDown();
  }
  static void Lpt1(const std::string& v) { setenv("LPT1", v.c_str(), 1); }
  // Prints bytes; false as soon as one leaves the printer not selected.
  static bool PrintAll(const std::string& s) {
    for (char c : s)
      if (!Selected(Service(0, static_cast<uint8_t>(c)))) return false;
    return true;
  }
  // The files job.* that the job command below writes, one per job.
  std::vector<std::string> Jobs() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir()->path()))
      if (e.path().filename().string().rfind("job.", 0) == 0) out.push_back(dir()->Read(e.path().filename()));
    std::sort(out.begin(), out.end());
    return out;
  }
  // A print command that writes each job into a file of its own.
  static constexpr const char* kJobCommand = "|sh -c 'cat > job.$$'";
  // Whether anything of the process group still runs (a zombie that waits
  // for init to reap it runs no more).
  static bool GroupAlive(int pgid) {
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
      std::ifstream f(e.path() / "stat");
      std::string stat;
      if (!std::getline(f, stat)) continue;
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(stat.substr(close + 2));
      char state = 0;
      int ppid = 0, pgrp = 0;
      if (rest >> state >> ppid >> pgrp && pgrp == pgid && state != 'Z') return true;
    }
    return false;
  }
  // Whether the group is gone once the kill has reached every member: a
  // process sent SIGKILL runs no more user code, but on a loaded machine it
  // can take the scheduler a moment to end it. Waits at most 5 s.
  static bool GroupEnds(int pgid) {
    for (int i = 0; i < 500; ++i) {
      if (!GroupAlive(pgid)) return true;
      usleep(10000);
    }
    return false;
  }
  // Whether the run has ended (left for the printer to reap), within 60 s.
  static bool RunEnds(int pid) {
    for (int i = 0; i < 6000; ++i) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return true;
      usleep(10000);
    }
    return false;
  }
  // n bytes of printout, in lines of 80 characters and CR LF.
  static std::string Lines(std::size_t n) {
    std::string s;
    while (s.size() < n) s += std::string(80, static_cast<char>('a' + s.size() / 82 % 26)) + "\r\n";
    return s.substr(0, n);
  }

 private:
  bool had_ = false;
  std::string old_;
};

// A plain file: the printout is appended byte for byte, form feeds and all;
// the printer test sends nothing.
TEST_F(HostPrinterTest, FileTargetAppendsEveryByte) {
  dir()->Write("out.prn", "before|");
  Lpt1(dir()->path() + "/out.prn");
  EXPECT_EQ(PrinterDeviceTest(), 0);
  EXPECT_EQ(dir()->Read("out.prn"), "before|");
  EXPECT_TRUE(Selected(Service(2, 0)));
  EXPECT_TRUE(PrintAll(std::string("a\x0c\x08\x81\r\n", 6)));
  PrinterEndJob();
  EXPECT_EQ(PrinterDeviceWrite("\x0c"
                               "z"),
            0);
  PrinterEndJob();
  EXPECT_EQ(dir()->Read("out.prn"), "before|" + std::string("a\x0c\x08\x81\r\n", 6) + "\x0cz");
  // Lines are gathered and go out in pieces, at a form feed, at a flush and
  // at the end of the job, every byte as it was printed.
  const std::string lines = Lines(30000);
  EXPECT_TRUE(PrintAll(lines));
  EXPECT_EQ(PrinterFlush(), 0);
  EXPECT_EQ(dir()->Read("out.prn"), "before|" + std::string("a\x0c\x08\x81\r\n", 6) + "\x0cz" + lines);
}

// Targets that are not there: the test fails, and nothing is created in
// their place (least of all under /dev).
TEST_F(HostPrinterTest, MissingTargetsFailTheTest) {
  for (const std::string& v :
       {std::string("/dev/wirlo-no-such-printer"), dir()->path() + "/no/such/dir/out.prn",
        std::string("|wirlo-no-such-command -x"), std::string("|"), std::string("|  "), dir()->path()}) {
    SCOPED_TRACE(v);
    Lpt1(v);
    EXPECT_NE(PrinterDeviceTest(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists("/dev/wirlo-no-such-printer"));
}

// A command gets one run per print job: started by the first byte, ended
// by the end of the job; the form feeds between the pages stay inside it.
// The printer test starts nothing and keeps a job that is open.
TEST_F(HostPrinterTest, CommandGetsOneRunPerJob) {
  Lpt1(kJobCommand);
  EXPECT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(Selected(Service(2, 0)));
  // No run was started: there is no process group of one to wait for.
  EXPECT_EQ(g_printer_job_group, 0) << "no run from the test or a status read";
  EXPECT_TRUE(Jobs().empty());

  EXPECT_TRUE(PrintAll("page 1\r\n\x0cpage 2\r\n\x0c"));
  EXPECT_EQ(PrinterDeviceTest(), 0) << "a test while a job is open keeps it";
  EXPECT_TRUE(PrintAll("rest"));
  EXPECT_EQ(PrinterEndJob(), 0);
  EXPECT_TRUE(PrintAll("second\x0c"));
  EXPECT_EQ(PrinterEndJob(), 0);
  EXPECT_EQ(PrinterEndJob(), 0) << "no job: nothing to end";
  EXPECT_EQ(Jobs(), (std::vector<std::string>{"page 1\r\n\x0cpage 2\r\n\x0crest", "second\x0c"}));
}

// Commands that do not take the job: each is a failed write, seen during
// the printout (the byte not taken, or a status read) or at the end of the
// job, within the time-out (1 s here) for those that hang; the screen is
// brought up to date before the program waits, and giving up leaves nothing
// of the run's process group behind.
TEST_F(HostPrinterTest, CommandsThatDoNotTakeTheJobFail) {
  struct Case {
    const char* lpt1;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"|true", 8200},
      {"|false", 8200},
      {"|head -c 100", 8200},                                 // exits 0 with bytes unread
      {"|sleep 30", 8200},                                    // never reads: the end times out
      {"|sleep 30", 90000},                                   // never reads: a write times out
      {"|sh -c 'cat > /dev/null; sleep 30'", 8200},           // reads all, then hangs
      {"|sh -c 'cat > /dev/null; exit 3'", 8200},             // non-zero
      {"|sh -c 'cat > /dev/null; kill -9 $$'", 8200},         // killed
      {"|sh -c 'sleep 30 & cat > /dev/null; exit 1'", 8200},  // leaves a child running
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lpt1) + " " + std::to_string(c.bytes));
    Lpt1(c.lpt1);
    ASSERT_EQ(PrinterDeviceTest(), 0);
    g_printer.time_out = 1;
    const int presents = g_headless.presents;
    EXPECT_TRUE(Selected(Service(0, 'x')));
    const int group = g_printer_job_group;
    EXPECT_GT(group, 0);
    bool seen = !PrintAll(Lines(c.bytes)) || !Selected(Service(2, 0));
    if (!seen) seen = PrinterEndJob() != 0;
    EXPECT_TRUE(seen);
    if (std::string(c.lpt1).find("sleep 30") == 1) {
      EXPECT_GT(g_headless.presents, presents) << "the screen before the wait";
    }
    PrinterCancelJob();
    EXPECT_TRUE(GroupEnds(group));
    EXPECT_EQ(g_printer_job_group, 0);
    g_printer.time_out = kPrinterDefaultTimeOut;
  }
}

// A retry sends the whole job again to a new run: after a run that failed
// at the end (retry_job), and after one that stopped reading in the middle
// (printing the byte that was not taken again). A run still working at the
// end is waited for once more.
TEST_F(HostPrinterTest, RetrySendsTheWholeJobToANewRun) {
  const std::string job = "Seite 1\r\n\x0cSeite 2\r\n";
  Lpt1("|sh -c 'cat > job.$$; [ -e ran ] || { touch ran; exit 1; }'");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(PrintAll(job));
  EXPECT_EQ(PrinterEndJob(), kDosDeviceWriteFault);
  EXPECT_EQ(PrinterEndJob(), kDosDeviceWriteFault) << "an end does not send it again";
  EXPECT_EQ(PrinterRetryJob(), 0);
  EXPECT_EQ(Jobs(), (std::vector<std::string>{job, job}));

  std::filesystem::remove(dir()->path() + "/ran");
  for (const auto& e : std::filesystem::directory_iterator(dir()->path()))
    if (e.path().filename().string().rfind("job.", 0) == 0) std::filesystem::remove(e.path());
  Lpt1("|sh -c '[ -e ran ] && exec cat > job.$$; touch ran; head -c 3 > job.$$'");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  bool refused = false;
  std::string sent;
  int first_run = 0;
  for (char ch : Lines(20000)) {
    // Once the first run has its first bytes, it is let end before the
    // printout goes on, however slowly it starts.
    if (first_run == 0 && g_host_printer.sent >= 3) {
      first_run = g_printer_job_group;
      ASSERT_TRUE(RunEnds(first_run));
    }
    uint8_t st = Service(0, static_cast<uint8_t>(ch));
    for (int i = 0; i < 3 && !Selected(st); ++i) {
      refused = true;
      st = Service(0, static_cast<uint8_t>(ch));  // W
    }
    ASSERT_TRUE(Selected(st));
    sent += ch;
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(PrinterEndJob(), 0);
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[0] == sent || jobs[1] == sent) << "the second run has the whole job";

  Lpt1("|sh -c 'cat > /dev/null; sleep 1'");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  g_printer.time_out = 1;
  EXPECT_TRUE(PrintAll("x"));
  int rc = PrinterEndJob();
  for (int i = 0; i < 60 && rc != 0; ++i) rc = PrinterRetryJob();
  EXPECT_EQ(rc, 0) << "waited for once more";
  g_printer.time_out = kPrinterDefaultTimeOut;

  // A run that fails before the job is flushed: flushing again (W before
  // the form-feed question) sends the whole job to a new run.
  std::filesystem::remove(dir()->path() + "/ran");
  for (const auto& e : std::filesystem::directory_iterator(dir()->path()))
    if (e.path().filename().string().rfind("job.", 0) == 0) std::filesystem::remove(e.path());
  Lpt1("|sh -c '[ -e ran ] && exec cat > job.$$; touch ran; exit 1'");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(PrintAll("S"));
  ASSERT_TRUE(RunEnds(g_printer_job_group));
  EXPECT_TRUE(PrintAll("eite 1")) << "gathered: nothing goes to the run before a point of flushing";
  ASSERT_FALSE(Selected(Service(2, 0))) << "the first run failed";
  EXPECT_EQ(PrinterFlush(), 0);
  EXPECT_EQ(PrinterEndJob(), 0);
  EXPECT_EQ(Jobs(), (std::vector<std::string>{"Seite 1"}));
}

// The end of a job waits for a run that is still reading for as long as it
// goes on reading: the time-out (2 s here) runs from the last byte it read.
// This run takes a line every 0.2 s, longer than the time-out in all.
TEST_F(HostPrinterTest, EndWaitsForARunThatIsStillReading) {
  Lpt1("|sh -c 'n=0; while IFS= read -r l; do n=$((n+1)); sleep 0.2; done; echo $n > lines'");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  g_printer.time_out = 2;
  EXPECT_TRUE(PrintAll(Lines(82 * 15)));
  EXPECT_EQ(PrinterEndJob(), 0);
  EXPECT_EQ(dir()->Read("lines"), "15\n");
  g_printer.time_out = kPrinterDefaultTimeOut;
}

// A flush waits until the run has read what it was sent, or has ended: a
// run that ends without reading fails at that flush, whenever it ends, and
// so does each new run a retry starts; a run that starts reading late is
// waited for. A run that ends while its job is open (killed, or exited 0
// before the end of the job) has failed at the next flush or status read,
// and a retry sends the whole job to a new run.
TEST_F(HostPrinterTest, FlushAndStatusSeeTheRunsEnd) {
  auto runs = [this] {
    const std::string log = dir()->Exists("runs") ? dir()->Read("runs") : "";
    std::vector<std::string> pids;
    std::istringstream in(log);
    for (std::string pid; in >> pid;) pids.push_back(pid);
    return pids;
  };
  const std::string page = "Seite 1\r\n";

  Lpt1("|sh -c 'echo $$ >> runs; sleep 0.2; exit 1'");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(PrintAll(page));
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(PrinterFlush(), kDosDeviceWriteFault) << "run " << i;
    EXPECT_EQ(runs().size(), i);
  }
  PrinterCancelJob();

  Lpt1("|sh -c 'sleep 0.5; exec cat > job.$$'");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(PrintAll(page));
  EXPECT_EQ(PrinterFlush(), 0) << "a run that reads late is waited for";
  EXPECT_EQ(PrinterEndJob(), 0);
  EXPECT_EQ(Jobs(), std::vector<std::string>{page});

  std::filesystem::remove(dir()->path() + "/runs");
  Lpt1("|sh -c 'echo $$ >> runs; exec cat > job.$$'");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(PrintAll(page));
  EXPECT_EQ(PrinterFlush(), 0);
  const int group = g_printer_job_group;
  ASSERT_GT(group, 0);
  kill(-group, SIGKILL);
  ASSERT_TRUE(RunEnds(group));
  EXPECT_EQ(PrinterFlush(), kDosDeviceWriteFault) << "killed while the job was open";
  EXPECT_EQ(PrinterFlush(), 0) << "the whole job to a new run";
  EXPECT_EQ(PrinterEndJob(), 0);
  ASSERT_EQ(runs().size(), 2u);
  EXPECT_EQ(dir()->Read("job." + runs()[1]), page);

  Lpt1("|true");
  ASSERT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(PrintAll("x"));
  ASSERT_TRUE(RunEnds(g_printer_job_group));
  EXPECT_FALSE(Selected(Service(2, 0))) << "exited 0 with the job open";
  PrinterCancelJob();
}

// A file that stops taking bytes (here a FIFO whose reader reads nothing)
// times out instead of hanging the program.
TEST_F(HostPrinterTest, FileThatStopsTakingBytesTimesOut) {
  const std::string fifo = dir()->path() + "/lpt.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Lpt1(fifo);
  ASSERT_EQ(PrinterDeviceTest(), 0);
  g_printer.time_out = 1;
  EXPECT_FALSE(PrintAll(Lines(200000)));
  EXPECT_FALSE(Selected(Service(2, 0)));
  EXPECT_NE(PrinterEndJob(), 0);
  PrinterCancelJob();
  close(reader);
  g_printer.time_out = kPrinterDefaultTimeOut;
}

// The bytes of each target: a command gets UTF-8, a device or a file code
// page 437, unless WIRLO_PRINT_CHARSET says otherwise; in UTF-8 every byte
// but CR, LF, tab and form feed is the screen's glyph, and 0 is left out.
TEST_F(HostPrinterTest, CharsetOfEachTarget) {
  struct Byte {
    uint8_t c;
    const char* utf8;
  };
  for (const Byte& b : {Byte{'a', "a"}, Byte{0x81, "ü"}, Byte{0x8E, "Ä"}, Byte{0xE1, "ß"}, Byte{0xC4, "─"},
                        Byte{0xC9, "╔"}, Byte{0x01, "☺"}, Byte{0x1B, "←"}, Byte{0x7F, "⌂"}, Byte{0x08, "◘"},
                        Byte{'\r', "\r"}, Byte{'\n', "\n"}, Byte{'\t', "\t"}, Byte{0x0C, "\x0c"}, Byte{0, ""}}) {
    std::string u, c;
    AppendPrintBytes(u, b.c, true);
    AppendPrintBytes(c, b.c, false);
    EXPECT_EQ(u, b.utf8) << int(b.c);
    EXPECT_EQ(c, std::string(1, static_cast<char>(b.c))) << int(b.c);
  }
  const std::string post =
      "Gr\x81\xE1"
      "e \xC4\xC4 \x8E\r\n\x0c";
  const std::string utf8 = "Grüße ── Ä\r\n\x0c";
  struct Case {
    bool command;
    const char* charset;  // nullptr: unset
    std::string bytes;
  };
  for (const Case& c : {Case{true, nullptr, utf8}, Case{false, nullptr, post}, Case{true, "cp437", post},
                        Case{false, "utf-8", utf8}, Case{true, "", utf8}}) {
    SCOPED_TRACE(std::string(c.command ? "command " : "file ") + (c.charset ? c.charset : "unset"));
    if (c.charset != nullptr)
      setenv("WIRLO_PRINT_CHARSET", c.charset, 1);
    else
      unsetenv("WIRLO_PRINT_CHARSET");
    std::filesystem::remove(dir()->path() + "/out.prn");
    Lpt1(c.command ? "|sh -c 'cat > out.prn'" : dir()->path() + "/out.prn");
    ASSERT_EQ(PrinterDeviceTest(), 0);
    EXPECT_TRUE(PrintAll(post));
    EXPECT_EQ(PrinterEndJob(), 0);
    EXPECT_EQ(dir()->Read("out.prn"), c.bytes);
  }
}

// The command runs without a shell: the words of LPT1 are never expanded or
// interpreted, whatever they hold.
TEST_F(HostPrinterTest, CommandWordsAreNotInterpreted) {
  Lpt1("|touch made;touch-not-run $(touch also-not-run)");
  EXPECT_EQ(PrinterDeviceTest(), 0);
  PrintAll("x");  // touch reads no input: it may be gone before the byte
  PrinterEndJob();
  EXPECT_TRUE(dir()->Exists("made;touch-not-run"));
  EXPECT_TRUE(dir()->Exists("$(touch"));
  EXPECT_FALSE(dir()->Exists("also-not-run"));
  EXPECT_FALSE(dir()->Exists("made"));
}

// LPT1 unset: the spooler's default printer through lp when lpstat -d
// names one (asked in English, whatever the user's language), else
// /dev/lp0. Stand-ins for lp and lpstat on the PATH play the spooler.
TEST_F(HostPrinterTest, UnsetGoesToTheSpoolersDefaultPrinter) {
  unsetenv("LPT1");
  const char* old_path = std::getenv("PATH");
  const std::string path = old_path != nullptr ? old_path : "/usr/bin:/bin";
  const std::string bin = dir()->path() + "/bin";
  std::filesystem::create_directory(bin);
  auto script = [&](const std::string& name, const std::string& body) {
    dir()->Write("bin/" + name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
  };
  script("lp", "cat > job.$$\n");
  script("lpstat",
         "[ \"$LC_ALL\" = C ] || exit 1\n"
         "if [ -e no-default ]; then echo 'no system default destination'; "
         "else echo 'system default destination: office'; fi\n");
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);

  EXPECT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(PrintAll("Seite"));
  EXPECT_EQ(PrinterEndJob(), 0);
  EXPECT_EQ(Jobs(), std::vector<std::string>{"Seite"});

  dir()->Write("no-default", "");
  const int rc = PrinterDeviceTest();
  if (!std::filesystem::exists("/dev/lp0")) {
    EXPECT_NE(rc, 0) << "on to /dev/lp0, which is not there";
  }
  EXPECT_EQ(g_host_printer.kind, HostPrinterState::kPath);
  EXPECT_EQ(g_host_printer.path, "/dev/lp0");
  setenv("PATH", path.c_str(), 1);
  unsetenv("LC_ALL");
}

}  // namespace
