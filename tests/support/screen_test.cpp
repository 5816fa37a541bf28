/*
 * Runs screens without a real terminal and gives tests the means to look at the result. ScreenTest
 * resets the headless machine and the program state around each test and puts it into a scratch
 * directory of its own; RunScreen turns the exceptions that stop a screen into a plain outcome.
 * The reading helpers work on video memory with columns and rows from 1, and ScreenDump feeds the
 * golden comparison. Open file descriptors are compared before and after each fixture test and
 * over the whole run.
 */
#include "support/screen_test.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "browse/chains.h"
#include "browse/post_list.h"
#include "browse/toc.h"
#include "browse/viewer.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/store.h"
#include "platform/screen/console.h"
#include "platform/files/dosfile.h"
#include "platform/memory/xms.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "search/selection.h"
#include "shell/lifecycle.h"
#include "shell/program_state.h"

// Running out of pushed keys is how a screen that waits for input gets back to the test: the
// exception unwinds it, and what it has drawn stays in video memory. Other exceptions pass
// through.
RunOutcome RunScreen(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const KeysExhausted&) {
    return {RunOutcome::kWaitingForKey, 0, false};
  } catch (const ProgramEnd& e) {
    return {RunOutcome::kEnded, e.exit_code, e.runtime_error};
  }
  return {RunOutcome::kReturned, 0, false};
}

ScratchDir::ScratchDir() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/wirlo-test-XXXXXX";
  // mkdtemp replaces the six X in tmpl by the name it chose, so tmpl is the real path from here
  // on.
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  // Made absolute before the directory changes, since TMPDIR may be relative.
  path_ = std::filesystem::absolute(tmpl).string();
  old_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

// Goes back first, so that the process does not stay in a deleted directory. The error codes keep
// a failure from throwing out of the destructor.
ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::current_path(old_cwd_, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream f(path_ + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Does not follow symbolic links, so a link whose target is gone still counts as existing.
bool ScratchDir::Exists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::symlink_status(path_ + "/" + name, ec).type() != std::filesystem::file_type::not_found;
}

// Stops at the right edge: 5 cells from column 78 give only 3. The result is UTF-8, so a frame
// character takes several bytes although it is one cell.
std::string TextAt(int x, int y, int n) {
  std::string bytes;
  for (int i = 0; i < n && x + i <= kScreenCols; ++i) bytes.push_back(static_cast<char>(VideoCell(x + i, y).ch));
  return Utf8FromCp437(bytes);
}

std::string RowText(int y) { return TextAt(1, y, kScreenCols); }
uint8_t AttrAt(int x, int y) { return VideoCell(x, y).attr; }
uint8_t CharAt(int x, int y) { return VideoCell(x, y).ch; }

// Unlike TextAt it does not stop at column 80, so the caller must keep the run inside the row.
bool AttrRun(int x, int y, int n, uint8_t attr) {
  for (int i = 0; i < n; ++i)
    if (VideoCell(x + i, y).attr != attr) return false;
  return true;
}

// 25 lines of text followed by 25 lines of attributes, two hex digits a cell, so a golden file
// shows a change of colour as well as one of text.
std::string ScreenDump() {
  std::string out;
  for (int y = 1; y <= kScreenRows; ++y) out += RowText(y) + "\n";
  char hex[4];
  for (int y = 1; y <= kScreenRows; ++y) {
    for (int x = 1; x <= kScreenCols; ++x) {
      std::snprintf(hex, sizeof hex, "%02X", VideoCell(x, y).attr);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

void ExpectScreen(const std::string& name) { ExpectGolden(name, ScreenDump()); }

void ExpectGolden(const std::string& name, const std::string& now) {
  std::string file = std::string(WIRLO_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
  const char* update = std::getenv("WIRLO_UPDATE_GOLDEN");
  // In update mode the present output becomes the golden file and nothing is compared, so the test
  // passes whatever is on the screen.
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << now;
    return;
  }
  std::ifstream f(file, std::ios::binary);
  // The assertion leaves only this function; the calling test is marked as failed but goes on.
  ASSERT_TRUE(f.good()) << "no golden file " << file << " (run with WIRLO_UPDATE_GOLDEN=1)";
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), now) << "differs from " << file;
}

int SirenCount() {
  // Three tones of 2000 make one siren, and an unfinished one is dropped: 7 tones count as 2.
  return static_cast<int>(std::count(g_headless.tones.begin(), g_headless.tones.end(), 2000u)) / 3;
}

int RefusalCount() {
  return static_cast<int>(std::count(g_headless.tones.begin(), g_headless.tones.end(), 495u));
}

namespace {

// The file descriptors the process has open, each with what it points at.
std::map<int, std::string> OpenFiles() {
  std::map<int, std::string> open;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const int fd = std::atoi(e.path().filename().c_str());
    std::error_code link_ec;
    // A descriptor may be closed between listing and reading; the error code then leaves an empty
    // target instead of throwing.
    open[fd] = std::filesystem::read_symlink(e.path(), link_ec).string();
  }
  // The listing's own descriptor is gone by now.
  for (auto it = open.begin(); it != open.end();)
    it = fcntl(it->first, F_GETFD) == -1 ? open.erase(it) : std::next(it);
  return open;
}

// The same check over the whole run, for the tests that do not use the
// screen fixture: whatever they opened is closed by the end.
class OpenFilesAtEnd : public ::testing::Environment {
 public:
  void SetUp() override { open_at_start_ = OpenFiles(); }
  void TearDown() override {
    for (const auto& [fd, target] : OpenFiles())
      if (!open_at_start_.contains(fd))
        ADD_FAILURE() << "file left open at the end: fd " << fd << " " << target;
  }

 private:
  std::map<int, std::string> open_at_start_;
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kOpenFilesAtEnd =
    ::testing::AddGlobalTestEnvironment(new OpenFilesAtEnd);

}  // namespace

void ScreenTest::SetUp() {
  // Taken before anything is set up, as the baseline TearDown compares with.
  open_at_start_ = OpenFiles();
  InstallHeadless();
  g_edition = &kMultiEdition;
  g_dos_fault = DosFault{};
  g_dos_counts = DosCallCounts{};
  XmsReset();
  ResetProgramState();
  dir_ = std::make_unique<ScratchDir>();
}

void ScreenTest::TearDown() {
  // What the test left in the program state goes as it would at the next
  // start; after that no file of the test may still be open.
  ResetProgramState();
  // Only after the program state is reset, so that files it held are released before their
  // directory is removed. This also restores the working directory.
  dir_.reset();
  g_dos_fault = DosFault{};
  for (const auto& [fd, target] : OpenFiles())
    if (!open_at_start_.contains(fd)) ADD_FAILURE() << "file left open: fd " << fd << " " << target;
}
