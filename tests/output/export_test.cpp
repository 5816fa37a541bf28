#include "output/export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "platform/screen/console.h"
#include "platform/files/dosfile.h"
#include "screen/toolkit.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

std::string Padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

class ExportTest : public ScreenTest {
 protected:
  // One issue, one text per post (post i: info 5 + i of category 1000
  // unless given), memo blocks one text after the other.
  void Issue(const std::string& name, const std::vector<std::string>& texts,
             std::vector<PostHeader> posts = {}) {
    for (std::size_t i = posts.size(); i < texts.size(); ++i)
      posts.push_back(MakePost('I', 1000, static_cast<uint16_t>(5 + i), "Hans Dampf", "Drucker gesucht"));
    InstallIssueTexts(*dir(), name, texts, posts);
  }

  RunOutcome Export(uint16_t post, const std::string& keys) {
    g_text.current_post_header = Post(post);
    PushKeys(keys);
    return RunScreen([post] { ExportPost(post); });
  }

  // The names in the directory, the issue's memo file and the temporary
  // files of the text preparation left out.
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir()->path())) {
      const std::string n = e.path().filename().string();
      if (n.find(".DBT") == std::string::npos && n != "ZEIG" && n != "INT.ZEK") out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  void Background() {
    g_console.attr = 0x1B;
    ClearWindow();
  }
};

using Names = std::vector<std::string>;

// Issue 1997-03, category 1000, post 5: the dialog names the post and the
// file 03971000.005; J writes the post's lines, each 80 characters and
// CR LF, and nothing else, confirms, and a key takes the window away.
TEST_F(ExportTest, YesWritesTheLinesIntoTheNamedFile) {
  Issue("1997-03", {"Hallo Welt\r\nZweite Zeile\x1a"});
  Background();
  const std::string before = ScreenDump();
  ASSERT_EQ(Export(0, "").kind, RunOutcome::kWaitingForKey);
  ExpectScreen("export_dialog");
  EXPECT_TRUE(Files().empty()) << "nothing is written before the answer";

  ASSERT_EQ(Export(0, "J").kind, RunOutcome::kWaitingForKey);
  ExpectScreen("export_done");
  const std::string expected = Padded(" Hallo Welt", 80) + "\r\n" + Padded(" \nZweite Zeile", 80) + "\r\n";
  EXPECT_EQ(dir()->Read("03971000.005"), expected);
  EXPECT_EQ(dir()->Read("ZEIG"), expected) << "the line file belongs to the post too";
  EXPECT_EQ(g_text.prepared_post, 0);

  Background();  // the runs above stopped with the window open
  ASSERT_EQ(Export(0, "J" + ExtKey(0x48)).kind, RunOutcome::kReturned);
  EXPECT_TRUE(g_headless.keys.empty()) << "the wait took the extended key whole";
  EXPECT_EQ(ScreenDump(), before);
  EXPECT_EQ(Files(), Names{"03971000.005"});
  struct stat st {};
  ASSERT_EQ(stat("03971000.005", &st), 0);
  EXPECT_EQ(st.st_mode & 0044, 0044u) << "an ordinary file, readable like any other";
}

// What the dialog shows and which file it names, in each edition: E-WIRLO
// pads the category of the name to four digits, EWIRLO writes it as it is
// (and one blank behind the name). Answers name their reference, with "20"
// before a year below 90. A "/" of the issue name never reaches the file
// name.
TEST_F(ExportTest, DialogTextsAndFileNames) {
  struct Case {
    const Edition* edition;
    std::string issue;
    PostHeader post;
    std::string row9;
    std::string file;
  };
  const Case cases[] = {
      {&kMultiEdition, "1997-03", MakePost('I', 1000, 5, "A", "T"), "1997-03-1000-005   Info ",
       "03971000.005"},
      {&kSingleEdition, "1997-03", MakePost('I', 1000, 5, "A", "T"), "1997-03-1000-005   Info ",
       "03971000.005"},
      {&kMultiEdition, "1997-03", MakePost('F', 300, 42, "A", "T"), "1997-03-300-042   Frage ",
       "03970300.042"},
      {&kSingleEdition, "1997-03", MakePost('F', 300, 42, "A", "T"), "1997-03-300-042   Frage ",
       "0397300.042"},
      {&kMultiEdition, "1997-03", MakeAnswer(2100, 9, "A", 97, 2, 2100, 17),
       "1997-03-2100-009    Antwort zu:   1997-02-2100-017", "03972100.009"},
      {&kSingleEdition, "2003-11", MakeAnswer(1000, 1, "A", 3, 10, 300, 7),
       "2003-11-1000-001    Antwort zu:   2003-10-300-007", "11031000.001"},
      {&kMultiEdition, "ab/cd/ef", MakePost('I', 1000, 5, "A", "T"), "ab/cd/ef-1000-005   Info ",
       "_e_c1000.005"},
      {&kSingleEdition, "ab/cd/ef", MakePost('I', 2100, 17, "A", "T"), "ab/cd/ef-2100-017   Info ",
       "_e_c2100.017"},
      {&kMultiEdition, "97", MakePost('I', 1000, 5, "A", "T"), "97-1000-005   Info ", "1000.005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition->program_name) + " " + c.row9);
    InstallHeadless();
    UseEdition(*c.edition);
    const auto slash = c.issue.rfind('/');
    if (slash != std::string::npos)
      std::filesystem::create_directories(dir()->path() + "/" + c.issue.substr(0, slash));
    Issue(c.issue, {"Text\x1a"}, {c.post});
    ASSERT_EQ(Export(0, "").kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(16, 9, static_cast<int>(c.row9.size()) + 1), c.row9 + " ");
    const std::string label = "Textinhalt schreiben in ASCII-Datei:  " + c.file;
    EXPECT_EQ(TextAt(16, 12, static_cast<int>(label.size())), label);
    EXPECT_EQ(AttrAt(16 + static_cast<int>(label.size()), 12), c.edition->multi_issue ? 30 : 31)
        << "EWIRLO writes a blank behind the name";
    ASSERT_EQ(Export(0, "J ").kind, RunOutcome::kReturned);
    EXPECT_TRUE(dir()->Exists(c.file)) << "in the current directory";
    std::filesystem::remove(dir()->path() + "/" + c.file);
    EXPECT_EQ(Files(), slash == std::string::npos ? Names{} : Names{"ab"}) << "and nowhere else";
    if (slash != std::string::npos) std::filesystem::remove_all(dir()->path() + "/ab");
  }
}

// N and ESC write nothing and give the screen back; other keys are not an
// answer.
TEST_F(ExportTest, NoLeavesNoFileBehind) {
  Issue("1997-03", {"Text\x1a"});
  Background();
  const std::string before = ScreenDump();
  for (const std::string& keys : {std::string("n"), std::string("xN"), std::string("\x1b")}) {
    ASSERT_EQ(Export(0, keys).kind, RunOutcome::kReturned) << keys;
    EXPECT_EQ(ScreenDump(), before);
    EXPECT_TRUE(Files().empty());
  }
}

// In each edition: the file holds exactly the post's lines as the line file
// has them. A second export of the same post replaces the file, and does not
// read the memo file again (it is gone by then). Exporting post B while post
// A is the prepared one leaves B's lines in the line file.
TEST_F(ExportTest, ExportingAgainReplacesTheFileFromThePreparedLines) {
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    SCOPED_TRACE(e->program_name);
    InstallHeadless();
    UseEdition(*e);
    Issue("1997-03", {"Erster Text\r\nmit Zeile\x1a", "Zweiter Text\x1a"});
    dir()->Write("03971000.005", std::string(5000, 'x'));
    ASSERT_EQ(Export(0, "J ").kind, RunOutcome::kReturned);
    const std::string first = Padded(" Erster Text", 80) + "\r\n" +
                              Padded(e->multi_issue ? " \nmit Zeile" : " mit Zeile", 80) + "\r\n";
    EXPECT_EQ(dir()->Read("03971000.005"), first);
    EXPECT_EQ(dir()->Read("ZEIG"), first);

    std::filesystem::rename(dir()->path() + "/1997-03.DBT", dir()->path() + "/kept");
    dir()->Write("03971000.005", "changed by hand");
    ASSERT_EQ(Export(0, "J ").kind, RunOutcome::kReturned);
    EXPECT_EQ(dir()->Read("03971000.005"), first);
    std::filesystem::rename(dir()->path() + "/kept", dir()->path() + "/1997-03.DBT");

    ASSERT_EQ(Export(1, "J ").kind, RunOutcome::kReturned);
    const std::string second = Padded(" Zweiter Text", 80) + "\r\n";
    EXPECT_EQ(dir()->Read("03971000.006"), second);
    EXPECT_EQ(dir()->Read("ZEIG"), second);
    EXPECT_EQ(g_text.prepared_post, 1);
    EXPECT_EQ(g_text.line_count, 1);
    EXPECT_EQ(dir()->Read("03971000.005"), first) << "the first file is left as it was";
  }
}

// An export file that cannot be written: the error box names the cause, a
// key takes it and the dialog away, and the screen is as before; the old
// file stays whole and no part of the new one is left. In each edition.
// Other failures end the program with the run-time error report.
TEST_F(ExportTest, FailuresShowTheCauseKeepTheOldFileAndLeaveNoPartialFile) {
  struct Case {
    const char* what;
    DosFault fault;
    std::string message;  // "" for the run-time error report
    int code;
    mode_t mode;  // of the old file; 0: a directory has its name
  };
  const Case cases[] = {
      {"full disk", DosFault{DosOp::kWrite, 0, kDosDiskWriteError}, "Export unmöglich: Datenträger voll!", 0,
       0644},
      {"directory not writable", DosFault{DosOp::kCreate, 0, kDosAccessDenied},
       "Export unmöglich: keine Schreibberechtigung!", 0, 0644},
      {"closing fails", DosFault{DosOp::kClose, 1, kDosDiskWriteError}, "Export unmöglich: Datenträger voll!",
       0, 0644},
      {"directory of the name", DosFault{}, "Export unmöglich: Verzeichnis gleichen Namens!", 0, 0},
      {"write-protected file", DosFault{}, "Export unmöglich: keine Schreibberechtigung!", 0, 0444},
      {"path gone", DosFault{DosOp::kCreate, 0, kDosPathNotFound}, "", kDosPathNotFound, 0644},
  };
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e->program_name) + ": " + c.what);
      InstallHeadless();
      UseEdition(*e);
      Issue("1997-03", {std::string(3000, 'w') + "\x1a"});
      const bool as_directory = c.mode == 0;
      if (as_directory) {
        std::filesystem::create_directory(dir()->path() + "/03971000.005");
        dir()->Write("03971000.005/inside", "old contents");
      } else {
        dir()->Write("03971000.005", "old contents");
        chmod((dir()->path() + "/03971000.005").c_str(), c.mode);
      }
      const std::string kept = as_directory ? "03971000.005/inside" : "03971000.005";
      // The text is prepared beforehand, so that the failure hits the export
      // file (the line file is closed after reading it, then the export file).
      g_text.current_post_header = Post(0);
      ASSERT_EQ(RunScreen([] { PrepareText(0); }).kind, RunOutcome::kReturned);
      Background();
      const std::string before = ScreenDump();
      g_dos_fault = c.fault;
      const RunOutcome shown = Export(0, "J");
      g_dos_fault = DosFault{};
      if (c.message.empty()) {
        ASSERT_EQ(shown.kind, RunOutcome::kEnded);
        EXPECT_TRUE(shown.runtime_error);
        EXPECT_EQ(shown.exit_code, c.code);
      } else {
        ASSERT_EQ(shown.kind, RunOutcome::kWaitingForKey);
        const auto letters = std::count_if(c.message.begin(), c.message.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
        EXPECT_EQ(TextAt(17, 16, static_cast<int>(letters)), c.message);
        EXPECT_EQ(TextAt(19, 18, 8), " Fehler ") << "the error box, over the dialog";
        SetWindow(1, 1, 80, 25);  // the run stopped inside the error box
        Background();
        g_dos_fault = c.fault;
        const RunOutcome after = Export(0, "J ");
        g_dos_fault = DosFault{};
        ASSERT_EQ(after.kind, RunOutcome::kReturned);
        EXPECT_EQ(ScreenDump(), before) << "the list as it was";
      }
      EXPECT_EQ(dir()->Read(kept), "old contents");
      EXPECT_EQ(Files(), Names{"03971000.005"});
      std::filesystem::remove_all(dir()->path() + "/03971000.005");
    }
  }
}

TEST_F(ExportTest, SingleEditionDialogAndConfirmation) {
  UseEdition(kSingleEdition);
  Issue("1997-02", {"Text\x1a"}, {MakeAnswer(2100, 3, "Erna", 97, 1, 1000, 8)});
  Background();
  ASSERT_EQ(Export(0, "y").kind, RunOutcome::kWaitingForKey);
  ExpectScreen("export_done_single");
  // EWIRLO reads one key byte after the confirmation: the scan code of an
  // extended key is left for the next read.
  ASSERT_EQ(Export(0, "\r" + ExtKey(0x48)).kind, RunOutcome::kReturned);
  EXPECT_EQ(g_headless.keys.size(), 1u);
}

}  // namespace
