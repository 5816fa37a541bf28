#include "platform/printer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/screen_test.h"

namespace {

uint8_t Service(uint8_t ah, uint8_t al, uint16_t port = 0) {
  return static_cast<uint8_t>(
      CallPrinterService(Regs{static_cast<uint16_t>(ah << 8 | al), 0, 0, port, 0}).ax >> 8);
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
    PrinterEndJob();
    InstallHeadlessPrinter();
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

// A command gets one job per run of pages: started by the first byte,
// ended after a form feed or by the end of the job. The printer test starts
// nothing, and a form feed with no job open makes no empty job.
TEST_F(HostPrinterTest, CommandTargetMakesOneJobPerRunOfPages) {
  Lpt1(kJobCommand);
  EXPECT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(Selected(Service(2, 0)));
  EXPECT_TRUE(PrintAll("\x0c"));
  usleep(50000);
  EXPECT_TRUE(Jobs().empty()) << "no job from the test, the status read or a lone form feed";

  EXPECT_TRUE(PrintAll("page 1\x0cpage 2\x0c"));
  EXPECT_TRUE(PrintAll("rest"));
  EXPECT_EQ(PrinterDeviceTest(), 0) << "a test while a job is open keeps it";
  PrinterEndJob();
  EXPECT_EQ(Jobs(), (std::vector<std::string>{"page 1\x0c", "page 2\x0c", "rest"}));
}

// A command that exits before it has the whole printout, or ends its job
// with a failure, leaves the printer not selected; the next byte starts a
// new job.
TEST_F(HostPrinterTest, CommandThatFailsDeselectsThePrinter) {
  Lpt1("|true");
  EXPECT_EQ(PrinterDeviceTest(), 0);
  bool refused = false;
  for (int i = 0; i < 2000 && !refused; ++i) {
    refused = !PrintAll("x");
    if (!refused) usleep(1000);
  }
  EXPECT_TRUE(refused) << "the command's end is noticed";
  EXPECT_FALSE(Selected(Service(2, 0)));
  PrinterEndJob();

  Lpt1("|sh -c 'cat > job.$$; exit 3'");
  EXPECT_EQ(PrinterDeviceTest(), 0);
  EXPECT_TRUE(PrintAll("one"));
  EXPECT_FALSE(Selected(Service(0, 0x0c))) << "the job's failure shows at its end";
  EXPECT_FALSE(Selected(Service(2, 0)));
  EXPECT_TRUE(PrintAll("two"));
  EXPECT_TRUE(Selected(Service(2, 0)));
  EXPECT_EQ(PrinterEndJob(), kDosDeviceWriteFault) << "the end of a job tells of its failure";
  EXPECT_EQ(Jobs(), (std::vector<std::string>{"one\x0c", "two"}));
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
