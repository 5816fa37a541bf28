#include "output/print.h"

#include <cstring>
#include <string>
#include <vector>

#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "platform/screen/console.h"
#include "platform/print/printer.h"
#include "screen/toolkit.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

const std::string kTopic = "Wohin mit dem Drucker?";
const std::string kEnd = "\r\n";

// A text of n lines "Zeile 1" .. "Zeile n", as the memo file holds it.
std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += (i > 1 ? "\r\n" : "") + std::string("Zeile ") + std::to_string(i);
  return s + "\x1a";
}

std::string Padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// Rows 1 to 24, characters and attributes (row 25 is the printout's).
std::string UpperRows() {
  std::string s;
  for (int y = 1; y <= 24; ++y) {
    s += RowText(y);
    for (int x = 1; x <= 80; ++x) s += static_cast<char>(AttrAt(x, y));
  }
  return s;
}

class PrintTest : public ScreenTest {
 protected:
  // Issue 1997-01, one post per text (post i: question 14 + i of category
  // 1000 unless given), memo blocks one text after the other.
  void Issue(const std::vector<std::string>& texts, std::vector<PostHeader> posts = {}) {
    for (std::size_t i = posts.size(); i < texts.size(); ++i)
      posts.push_back(MakePost('F', 1000, static_cast<uint16_t>(14 + i), "Hans Dampf", kTopic));
    InstallIssueTexts(*dir(), "1997-01", texts, posts);
  }

  // D on post, as the post list starts it: the current post header first.
  RunOutcome Print(uint16_t post, const std::string& keys = "", uint8_t status_attr = 0x1F) {
    g_text.current_post_header = Post(post);
    PushKeys(keys);
    return RunScreen([post, status_attr] { StartPrintout(post, false, status_attr); });
  }

  // The lines of the line file, each with its CR LF.
  std::vector<std::string> Lines() {
    const std::string z = dir()->Read("ZEIG");
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 82 <= z.size(); at += 82) out.push_back(z.substr(at, 82));
    return out;
  }

  std::string Join(std::size_t from, std::size_t to) {
    const auto lines = Lines();
    std::string s;
    for (std::size_t i = from; i < to; ++i) s += lines[i];
    return s;
  }

  static std::string QuestionHeader(int number) {
    return " ZEK 1997-01-1000-0" + std::to_string(number) + "  Frage  " + Padded(kTopic, 50) + "\n" + kEnd;
  }

  static const std::string& Printed() { return g_headless_printer.bytes; }
};

// A first printout of 60 lines: the header counts two lines, so the form
// feed follows the 56th text line; then 4 lines and the two end lines. N to
// the form-feed question sends nothing more.
TEST_F(PrintTest, SixtyLinesFeedThePageAfterTheFiftySixthLine) {
  Issue({Numbered(60)});
  ASSERT_EQ(Print(0, "N").kind, RunOutcome::kReturned);
  ASSERT_EQ(Lines().size(), 60u);
  EXPECT_EQ(Printed(), QuestionHeader(14) + Join(0, 56) + "\f" + Join(56, 60) + "\n\n" + kEnd);
  EXPECT_EQ(g_print.printed_line_total, 6u);
  EXPECT_EQ(g_headless_printer.tests, 1);
  // The time-out byte: 1 for the test, 4 while sending, 20 afterwards.
  EXPECT_EQ(g_headless_printer.test_time_out, 1);
  EXPECT_EQ(g_headless_printer.print_time_out, 4);
  EXPECT_EQ(g_printer.time_out, 20);
}

// E-WIRLO's pages run on from post to post: after N the second post's
// header follows the first post's end lines on the same page, and the job
// stays open; J feeds the page, ends the job (in the printout's time-out)
// and starts the count afresh.
TEST_F(PrintTest, PostsShareAPageUntilTheFormFeedQuestionIsAnsweredYes) {
  Issue({Numbered(10), Numbered(10)});
  ASSERT_EQ(Print(0, "N").kind, RunOutcome::kReturned);
  const std::string first = QuestionHeader(14) + Join(0, 10) + "\n\n" + kEnd;
  EXPECT_EQ(Printed(), first);
  EXPECT_EQ(g_print.printed_line_total, 14u);
  EXPECT_TRUE(g_headless_printer.job_ends.empty());

  ASSERT_EQ(Print(1, "J").kind, RunOutcome::kReturned);
  EXPECT_EQ(Printed(), first + QuestionHeader(15) + Join(0, 10) + "\n\n" + kEnd + "\f");
  EXPECT_EQ(g_print.printed_line_total, 0u);
  EXPECT_EQ(g_headless_printer.job_ends, std::vector<std::size_t>{Printed().size()});
  EXPECT_EQ(g_headless_printer.end_time_out, 4);
  EXPECT_EQ(g_printer.time_out, 20);
}

// A job that does not go through at its end (after J) brings up the
// dialog: W tries it again, as often as wanted, A or ESC gives it up. The
// dialog is answered only by keys typed after it opened.
TEST_F(PrintTest, FailedEndOfTheJobAsksInTheDialog) {
  struct Case {
    int failing_ends;
    std::vector<std::string> answers;  // one per dialog
    bool goes_through;
  };
  for (const Case& c : {Case{1, {"W"}, true}, Case{2, {"W", "\r"}, true}, Case{1, {"A"}, false},
                        Case{2, {"W", "\x1b"}, false}}) {
    SCOPED_TRACE(c.answers.back());
    InstallHeadless();
    Issue({Numbered(3)});
    g_headless_printer.failing_ends = c.failing_ends;
    for (const std::string& a : c.answers) PushKeysAfterFlush(a);
    ASSERT_EQ(Print(0, "J").kind, RunOutcome::kReturned);
    EXPECT_EQ(g_headless.flushes, static_cast<int>(c.answers.size()));
    EXPECT_EQ(g_headless_printer.end_attempts, static_cast<int>(c.answers.size()) + (c.goes_through ? 1 : 0));
    EXPECT_EQ(g_headless_printer.job_ends.size(), c.goes_through ? 1u : 0u);
    EXPECT_EQ(g_headless_printer.job_cancels.size(), c.goes_through ? 0u : 1u);
    EXPECT_EQ(Printed().back(), '\f');
  }
}

// What the printer has gathered must have gone through before the
// form-feed question, and after N the printer must still be there to take
// the next printout on the same page: a flush that fails brings up the
// dialog at once, before the question or on N, not at a later printout. W
// flushes again, as often as the printer keeps failing; A gives the job up
// (the question still comes, and nothing more is flushed).
TEST_F(PrintTest, FailedFlushAsksBeforeTheQuestionAndOnN) {
  struct Case {
    const char* what;
    int good_flushes;  // before the failing ones
    int failing_flushes;
    std::string typed;                 // typed ahead: the question's answer when the dialog comes on N
    std::vector<std::string> answers;  // typed once each dialog has opened
    int flush_calls;
    bool given_up;
  };
  const Case cases[] = {
      {"fails before the question, W", 0, 1, "", {"WN"}, 3, false},
      {"fails every time, W three times, then A", 0, 4, "", {"W", "W", "W", "AN"}, 4, true},
      {"fails on N, W", 1, 1, "N", {"W"}, 3, false},
      {"fails on N, A", 1, 1, "N", {"A"}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallHeadless();
    Issue({Numbered(3)});
    g_headless_printer.good_flushes = c.good_flushes;
    g_headless_printer.failing_flushes = c.failing_flushes;
    for (const std::string& a : c.answers) PushKeysAfterFlush(a);
    ASSERT_EQ(Print(0, c.typed).kind, RunOutcome::kReturned);
    EXPECT_EQ(g_headless.flushes, static_cast<int>(c.answers.size())) << "one dialog per answer";
    EXPECT_EQ(g_headless_printer.flush_calls, c.flush_calls);
    EXPECT_EQ(g_headless_printer.job_cancels.size(), c.given_up ? 1u : 0u);
    EXPECT_EQ(g_print.print_enabled, !c.given_up);
    EXPECT_TRUE(g_headless_printer.job_ends.empty()) << "N keeps the job open";
    EXPECT_EQ(Printed(), QuestionHeader(14) + Join(0, 3) + "\n\n" + kEnd);
  }

  // The dialog stands before the question is written, with "Druck  läuft"
  // still on row 25.
  InstallHeadless();
  Issue({Numbered(3)});
  g_headless_printer.failing_flushes = 1;
  ASSERT_EQ(Print(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(34, 9, 13), "Druckerfehler");
  EXPECT_EQ(TextAt(34, 25, 12), "Druck  läuft");
  EXPECT_EQ(RowText(25).find("Seitenvorschub"), std::string::npos);
}

// Through a print command or the spooler (UTF-8 text) the line feed that a
// CR LF leaves in column 2 goes out as the blank the screen shows, so that a
// text line is one printed line; a PC printer (code page 437) gets the line
// file's bytes. EWIRLO's lines hold no such line feed.
TEST_F(PrintTest, LineFeedOfColumnTwoIsABlankInUtf8) {
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    for (bool utf8 : {false, true}) {
      SCOPED_TRACE(std::string(e->program_name) + (utf8 ? " utf-8" : " cp437"));
      InstallHeadlessPrinter();
      UseEdition(*e);
      Issue({Numbered(3)});
      g_headless_printer.utf8 = utf8;
      ASSERT_EQ(Print(0, "N").kind, RunOutcome::kReturned);
      const auto lines = Lines();
      ASSERT_EQ(lines.size(), 3u);
      const bool multi = e == &kMultiEdition;
      EXPECT_EQ(lines[1][1] == '\n', multi) << "the line file keeps the byte";
      std::string text;
      for (std::string line : lines) {
        if (utf8 && line[1] == '\n') line[1] = ' ';
        text += line;
      }
      EXPECT_NE(Printed().find(text), std::string::npos);
      EXPECT_EQ(Printed().find(" \nZeile") != std::string::npos, multi && !utf8);
    }
  }
}

// A 120-line info as the first printout: E-WIRLO feeds after the 56th and
// the 114th line (pages after the first hold 58), EWIRLO after the 56th and
// the 113th (its count starts again at 1).
TEST_F(PrintTest, LongPostFeedsPagesByEachEditionsCount) {
  struct Case {
    const Edition* edition;
    std::vector<std::size_t> lines_before_feeds;
  };
  for (const Case& c : {Case{&kMultiEdition, {56, 114}}, Case{&kSingleEdition, {56, 113}}}) {
    SCOPED_TRACE(c.edition->program_name);
    InstallHeadlessPrinter();
    UseEdition(*c.edition);
    Issue({Numbered(120)}, {MakePost('I', 1000, 3, "Hans Dampf", kTopic)});
    ASSERT_EQ(Print(0, "N").kind, RunOutcome::kReturned);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 120u);
    const std::string& p = Printed();
    std::size_t at = p.find(lines[0]);
    ASSERT_NE(at, std::string::npos);
    std::vector<std::size_t> feeds;
    std::size_t text_lines = 0;
    while (at < p.size()) {
      if (p[at] == '\f') {
        feeds.push_back(text_lines);
        ++at;
      } else if (text_lines < lines.size() && p.compare(at, 82, lines[text_lines]) == 0) {
        ++text_lines;
        at += 82;
      } else {
        EXPECT_EQ(p.substr(at), "\n\n\r\n") << "only the end lines follow the text";
        break;
      }
    }
    EXPECT_EQ(text_lines, 120u);
    EXPECT_EQ(feeds, c.lines_before_feeds);
  }
}

// The header of each type in each edition: E-WIRLO prints the pseudonym
// before "Antwort zu:" and the categories in four columns; EWIRLO leaves
// the pseudonym and the leading blanks out. A reference year below 90 is
// of the 2000s.
TEST_F(PrintTest, HeadersOfEachTypeInEachEdition) {
  PostHeader answer = MakeAnswer(2100, 17, "Hans Dampf", 96, 5, 300, 8);
  std::memcpy(answer.topic, "Re: Drucker", 11);
  const std::string topic = Padded("Re: Drucker", 50);
  const PostHeader answer_2005 = MakeAnswer(300, 7, "Erna", 5, 12, 1000, 123);
  const PostHeader info = MakePost('I', 300, 1, "Erna", "Kurz");
  struct Case {
    const Edition* edition;
    PostHeader post;
    std::string header;
  };
  const Case cases[] = {
      {&kMultiEdition, answer,
       " ZEK 1997-01-2100-017  " + Padded("Hans Dampf", 24) +
           "   Antwort zu:  1996-05- 300-008\r\n Thema:  " + topic + "\n\r\n"},
      {&kSingleEdition, answer,
       "ZEK 1997-01-2100-017  Antwort zu:  1996-05-300-008\r\nThema:  " + topic + "\n\r\n"},
      {&kMultiEdition, answer_2005,
       " ZEK 1997-01- 300-007  " + Padded("Erna", 24) +
           "   Antwort zu:  2005-12-1000-123\r\n Thema:  " + Padded("", 50) + "\n\r\n"},
      {&kSingleEdition, answer_2005,
       "ZEK 1997-01-300-007  Antwort zu:  2005-12-1000-123\r\nThema:  " + Padded("", 50) + "\n\r\n"},
      {&kMultiEdition, info, " ZEK 1997-01- 300-001  Info  " + Padded("Kurz", 50) + "\n\r\n"},
      {&kSingleEdition, info, "ZEK 1997-01-300-001  Info  " + Padded("Kurz", 50) + "\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition->program_name) + " " + c.header);
    InstallHeadlessPrinter();
    UseEdition(*c.edition);
    Issue({"Text\x1a"}, {c.post});
    ASSERT_EQ(Print(0, "N").kind, RunOutcome::kReturned);
    EXPECT_EQ(Printed(), c.header + Lines()[0] + "\n\n\r\n");
  }
}

// ESC in the error dialog in the middle of the text: no further byte, the
// job ends, the form-feed question still comes (J then sends nothing but
// starts the count afresh), and the next D prints normally again.
TEST_F(PrintTest, GivingUpInTheMiddleStopsThePrintoutButAsksTheQuestion) {
  Issue({Numbered(30)});
  const std::size_t in_line_five = QuestionHeader(14).size() + 4 * 82 + 10;
  HeadlessPrinterOffline(static_cast<long>(in_line_five), -1);
  PushKeysAfterFlush("\x1b");
  ASSERT_EQ(Print(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(30, 25, 24), "Seitenvorschub?  (J / N)");
  EXPECT_EQ(Printed().size(), in_line_five);
  EXPECT_EQ(g_headless_printer.refusals, 1);
  EXPECT_EQ(g_headless_printer.job_cancels, std::vector<std::size_t>{in_line_five});
  EXPECT_TRUE(g_headless_printer.job_ends.empty());
  EXPECT_FALSE(g_print.print_enabled);

  InstallHeadlessPrinter();
  HeadlessPrinterOffline(static_cast<long>(in_line_five), -1);
  PushKeysAfterFlush("\x1bJ");
  ASSERT_EQ(Print(0).kind, RunOutcome::kReturned);
  EXPECT_TRUE(g_headless.keys.empty()) << "the question read the J";
  EXPECT_EQ(Printed().size(), in_line_five);
  EXPECT_EQ(g_headless_printer.refusals, 1) << "nothing was sent after the give-up";
  EXPECT_EQ(g_print.printed_line_total, 0u);

  InstallHeadlessPrinter();
  ASSERT_EQ(Print(0, "N").kind, RunOutcome::kReturned);
  EXPECT_EQ(Printed(), QuestionHeader(14) + Join(0, 30) + "\n\n" + kEnd);
}

// The printer is off before the header: the status read fails and the
// dialog opens; W while it is still off opens it again; W once it is on
// sends the character 0, then the header. A key typed ahead (the A) never
// answers the dialog: the keyboard is flushed before it reads.
TEST_F(PrintTest, PrinterOffBeforeTheHeaderRetriesWithTheCharacterZero) {
  Issue({Numbered(3)});
  HeadlessPrinterOffline(0, 2);
  PushKeysAfterFlush("W");
  PushKeysAfterFlush("WN");
  ASSERT_EQ(Print(0, "A").kind, RunOutcome::kReturned);
  EXPECT_EQ(g_headless.flushes, 2);
  EXPECT_EQ(g_headless_printer.refusals, 2);
  EXPECT_EQ(Printed(), std::string(1, '\0') + QuestionHeader(14) + Join(0, 3) + "\n\n" + kEnd);
}

// Which keys answer the dialog: Enter and W retry, ESC and A give up, in
// either case; anything else is read and dropped. A retry after a failed
// status read sends 0, never a character the printer already has.
TEST_F(PrintTest, ErrorDialogKeys) {
  struct Case {
    std::string keys;
    bool gives_up;
  };
  for (const Case& c : {Case{"\r", false}, Case{"w", false}, Case{"W", false}, Case{"\x1b", true},
                        Case{"a", true}, Case{"A", true}, Case{"xJN" + ExtKey(0x48) + "a", true}}) {
    SCOPED_TRACE(c.keys);
    InstallHeadless();
    HeadlessPrinterOffline(1, 1);
    PushKeysAfterFlush(c.keys);
    g_print.print_enabled = true;
    ASSERT_EQ(RunScreen([] { PrintLine("ab"); }).kind, RunOutcome::kReturned);
    EXPECT_EQ(Printed(), c.gives_up ? "a" : std::string("ab\r\n"));
    EXPECT_EQ(g_print.print_enabled, !c.gives_up);
    EXPECT_EQ(g_printer.time_out, 20);
  }
}

TEST_F(PrintTest, ErrorDialogScreen) {
  for (bool mono : {false, true}) {
    InstallHeadless();
    if (mono) g_machine.equipment_word = 0x0036;
    Issue({Numbered(3)});
    g_console.attr = 0x1B;
    ClearWindow();
    HeadlessPrinterOffline(5, -1);
    const std::string before = UpperRows();
    ASSERT_EQ(Print(0).kind, RunOutcome::kWaitingForKey);
    if (!mono) {
      ExpectScreen("printer_error_dialog");
      continue;
    }
    // Monochrome: the words are black on grey instead of grey on grey.
    EXPECT_TRUE(AttrRun(29, 12, 3, 127));
    EXPECT_TRUE(AttrRun(32, 12, 9, 112));
    EXPECT_TRUE(AttrRun(46, 12, 6, 112));
    // After the answer the window's area is as before (row 25 aside, which
    // the printout uses).
    PushKeysAfterFlush("AN");
    InstallHeadlessPrinter();
    HeadlessPrinterOffline(5, -1);
    g_console.attr = 0x1B;
    ClearWindow();
    ASSERT_EQ(Print(0).kind, RunOutcome::kReturned);
    EXPECT_EQ(UpperRows(), before);
  }
}

// The end of the program ends the job still open in the printout's
// time-out; one that does not go through is stopped.
TEST_F(PrintTest, FinishPrintingEndsOrStopsTheOpenJob) {
  EXPECT_TRUE(FinishPrinting());
  EXPECT_EQ(g_headless_printer.end_time_out, 4);
  g_headless_printer.failing_ends = 1;
  EXPECT_FALSE(FinishPrinting());
  EXPECT_EQ(g_headless_printer.end_attempts, 2) << "no retry";
  EXPECT_EQ(g_headless_printer.job_cancels.size(), 1u);
  EXPECT_EQ(g_printer.time_out, 20);
}

// No printer: the error box, nothing sent or prepared, the caller goes on.
TEST_F(PrintTest, NoPrinterShowsTheErrorBoxAndPrintsNothing) {
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    SCOPED_TRACE(e->program_name);
    InstallHeadless();
    UseEdition(*e);
    Issue({Numbered(3)});
    g_headless_printer.present = false;
    ASSERT_EQ(Print(0).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(17, 16, 42), "      K E I N   D R U C K E R  vorhanden !");
    EXPECT_EQ(SirenCount(), 1);
    ASSERT_EQ(Print(0, " ").kind, RunOutcome::kReturned);
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(g_headless_printer.test_time_out, 1);
    EXPECT_EQ(g_printer.time_out, 20);
    EXPECT_FALSE(g_print.print_enabled);
    EXPECT_FALSE(dir()->Exists("ZEIG"));
  }
}

// EWIRLO: a printout that goes through ends its job, the writes and the
// end in the printout's time-out; a write the printer does not take, or a
// job that does not go through, ends the program with the run-time error
// report.
TEST_F(PrintTest, SingleEditionEndsTheJobOrTheProgram) {
  UseEdition(kSingleEdition);
  Issue({Numbered(5)});
  ASSERT_EQ(Print(0).kind, RunOutcome::kReturned);
  EXPECT_EQ(g_headless_printer.job_ends, std::vector<std::size_t>{Printed().size()});
  EXPECT_EQ(g_headless_printer.print_time_out, 4);
  EXPECT_EQ(g_headless_printer.end_time_out, 4);
  EXPECT_EQ(g_printer.time_out, 20);

  InstallHeadlessPrinter();
  g_headless_printer.failing_ends = 1;
  const RunOutcome at_end = Print(0);
  ASSERT_EQ(at_end.kind, RunOutcome::kEnded);
  EXPECT_EQ(at_end.exit_code, kDosDeviceWriteFault);

  InstallHeadlessPrinter();
  HeadlessPrinterOffline(100, -1);
  const RunOutcome o = Print(0);
  ASSERT_EQ(o.kind, RunOutcome::kEnded);
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.exit_code, kDosDeviceWriteFault);
  EXPECT_EQ(Printed().size(), 100u);
}

// While printing runs, row 25 says so in the caller's attribute; after it,
// the row is cleared in that attribute for the caller's key line.
TEST_F(PrintTest, StatusRowDuringAndAfterThePrintout) {
  Issue({Numbered(3)});
  HeadlessPrinterOffline(5, -1);
  ASSERT_EQ(Print(0, "", 0x3F).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(34, 25, 12), "Druck  läuft");
  EXPECT_TRUE(AttrRun(34, 25, 12, 0x3F));

  InstallHeadlessPrinter();
  ASSERT_EQ(Print(0, "N", 0x3F).kind, RunOutcome::kReturned);
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_TRUE(AttrRun(1, 25, 80, 0x3F));
}

// From the viewer the text is already in the line file: it is printed as it
// is, without preparing it again.
TEST_F(PrintTest, FromTheViewerTheLineFileIsPrintedAsItIs) {
  Issue({Numbered(3)});
  dir()->Write("ZEIG", Padded(" vom Betrachter", 80) + kEnd);
  g_text.current_post_header = Post(0);
  PushKeys("N");
  ASSERT_EQ(RunScreen([] { StartPrintout(0, true, 15); }).kind, RunOutcome::kReturned);
  EXPECT_EQ(Printed(), QuestionHeader(14) + Padded(" vom Betrachter", 80) + kEnd + "\n\n" + kEnd);
}

}  // namespace
