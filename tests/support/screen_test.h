// What the screen tests share: the headless platform installed fresh for
// every test, a scratch directory as the current directory, ways to run a
// piece of the program until it waits for a key that the script does not
// have, and readers of the cells.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/text/cp437.h"
#include "platform/headless.h"
#include "platform/program_end.h"
#include "platform/screen/vmem.h"
#include "screen/edition.h"

// How a run of program code ended.
struct RunOutcome {
  enum Kind { kReturned, kWaitingForKey, kEnded } kind;
  int exit_code;       // kEnded
  bool runtime_error;  // kEnded
};

// Runs fn until it returns, asks for a key the script does not have, or ends
// the program.
RunOutcome RunScreen(const std::function<void()>& fn);

// A scratch directory that is the current directory while it lives.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file of the given bytes (relative to the directory).
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
  std::string old_cwd_;
};

// Row y as UTF-8 text (every byte as its glyph), 80 characters.
std::string RowText(int y);
// Columns x .. x+n-1 of row y as UTF-8.
std::string TextAt(int x, int y, int n);
uint8_t AttrAt(int x, int y);
uint8_t CharAt(int x, int y);
// True when every cell of columns x .. x+n-1 of row y has attribute attr.
bool AttrRun(int x, int y, int n, uint8_t attr);
// The whole screen: 25 lines of text, then 25 lines of attributes in hex.
std::string ScreenDump();

// Compares the screen with tests/golden/NAME.txt; with WIRLO_UPDATE_GOLDEN=1
// in the environment it writes the file instead.
void ExpectScreen(const std::string& name);
// The same for any text: tests/golden/NAME.txt (NAME may hold a folder).
void ExpectGolden(const std::string& name, const std::string& text);

// Sounds heard since the platform was installed.
int SirenCount();    // each siren reaches 2000 Hz three times
int RefusalCount();  // each refusal beep rises through 495 Hz once

// The base fixture: headless platform, E-WIRLO edition, scratch directory.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ScratchDir* dir() { return dir_.get(); }
  void UseEdition(const Edition& e) { g_edition = &e; }

 private:
  std::unique_ptr<ScratchDir> dir_;
  std::map<int, std::string> open_at_start_;  // file descriptors open before the test
};
