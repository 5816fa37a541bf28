// Printing one post: the printer test, E-WIRLO's printout byte by byte
// through the BIOS printer service with its error dialog and form-feed
// question, and EWIRLO's printout through the printer device. Owns g_print;
// reads g_text (current post header, line file) and g_issue (issue name),
// sets the printer time-out byte of g_printer.
#include "output/print.h"

#include <algorithm>
#include <string>

#include "issue/issue_state.h"
#include "issue/post_names.h"
#include "issue/prepare_text.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/text/keys.h"
#include "platform/print/printer.h"
#include "platform/program_end.h"
#include "platform/files/temp_files.h"
#include "screen/edition.h"
#include "screen/toolkit.h"

PrintState g_print{};

namespace {

// The BIOS time-out of the first port: short while printing, so that a
// printer that goes off line is noticed quickly, and shorter still for the
// test, so that a missing printer shows at once.
constexpr uint8_t kTestTimeOut = 1;
constexpr uint8_t kPrintTimeOut = 4;

constexpr char kFormFeed = '\x0C';
// E-WIRLO feeds the page once 58 lines are on it; EWIRLO counts from 1 after
// a feed and feeds beyond 57, so its later pages hold 57 lines.
constexpr unsigned kMultiPageLines = 58;
constexpr unsigned kSinglePageLimit = 57;

// The printer is not ready: retry (Enter, W) or give up (ESC, A). Keys
// typed while the printer was busy are thrown away first, so that none of
// them answers the dialog.
void PrinterErrorDialog() {
  const uint8_t word_attr = IsMonochrome() ? 0x70 : 0x76;
  OpenFrame(25, 8, 56, 13, U'┌'_cp, 0x5E, 0x5E);
  WriteAt(34, 9, 0x5E, "Druckerfehler");
  WriteAt(34, 10, 0x5E, std::string(13, '"'));
  WriteAt(29, 12, 0x7F, " A ");
  WriteAt(32, 12, word_attr, "bbrechen ");
  WriteAt(43, 12, 0x7F, " W ");
  WriteAt(46, 12, word_attr, "eiter ");
  FlushKeyboard();
  uint8_t key = 0;
  do key = ReadKey(KeyRule{.upper_case = true});
  while (key != keys::kEnter && key != keys::kEsc && key != 'A' && key != 'W');
  RestoreArea(25, 8, 56, 13);
  g_print.give_up = key == keys::kEsc || key == 'A';
}

// While the printer is not selected: the dialog, and on a retry the last
// character once more. After a status read that found the printer off,
// that is the character 0.
void CheckPrinterStatus(uint8_t status) {
  while ((status & kPrinterSelected) == 0) {
    PrinterErrorDialog();
    if (g_print.give_up) return;
    status = PrinterPrintChar(g_print.last_char_sent);
  }
}

// Every string starts with a status read. A retry after a status read that
// found the printer off sends the character 0, never a character the
// printer has already taken: the CR and LF of a line would otherwise repeat
// the line's last character on paper.
void SendString(std::string_view s) {
  g_print.last_char_sent = 0;
  CheckPrinterStatus(PrinterReadStatus());
  if (g_print.give_up) return;
  for (char c : s) {
    g_print.last_char_sent = static_cast<uint8_t>(c);
    CheckPrinterStatus(PrinterPrintChar(g_print.last_char_sent));
    if (g_print.give_up) return;
  }
}

// A give-up ends the printout, and with it the print job: a print command
// is stopped, nothing of the job is printed.
void pr_SendOrGiveUp(std::string_view s) {
  if (!g_print.print_enabled) return;
  SendString(s);
  if (g_print.give_up) {
    g_print.print_enabled = false;
    PrinterCancelJob();
  }
}

// Until what the printer layer has of the job has gone through: op, then
// on each W in the dialog retry; A gives the job up.
void pr_UntilThrough(int (*op)(), int (*retry)()) {
  g_printer.time_out = kPrintTimeOut;
  for (int rc = op(); rc != 0; rc = retry()) {
    PrinterErrorDialog();
    if (g_print.give_up) {
      g_print.print_enabled = false;
      PrinterCancelJob();
      break;
    }
  }
  g_printer.time_out = kPrinterDefaultTimeOut;
}

// The end of the print job: a job that does not go through within the
// time-out brings up the dialog; W tries again (a print command's job goes
// whole to a new run, one that is still working is waited for once more).
void pr_EndJob() { pr_UntilThrough(PrinterEndJob, PrinterRetryJob); }

void pr_Begin() {
  g_printer.time_out = kPrintTimeOut;
  g_print.last_char_sent = 0;
  g_print.give_up = false;
}

std::string pr_Topic(const PostHeader& h) { return std::string(Topic(h)); }

// A text line as it goes to the printer. As UTF-8 text (a print command,
// the spooler) the line feed that a CR LF leaves in column 2 goes out as the
// blank the screen shows, so that one text line is one printed line; a PC
// printer gets the bytes of the line file as they are.
std::string pr_TextLine(std::string_view line) {
  std::string out(line);
  if (PrinterSendsUtf8()) BlankLineFeedColumn(out);
  return out;
}

// The line file's lines, 80 characters each (the CR LF of every 82-byte
// line is left out), handed one by one to print_line until it says stop.
template <typename PrintLineFn>
void pr_EachLine(PrintLineFn print_line) {
  DosFile f;
  DosCheck(DosOpenRead(TempFilePath(TempFile::kLineFile), &f));
  constexpr uint32_t kChunkLines = 64;
  char buf[kChunkLines * kLineRecordBytes];
  bool go_on = true;
  while (go_on) {
    uint32_t got = 0;
    DosCheck(DosRead(f, buf, sizeof buf, &got));
    if (got == 0) break;
    for (uint32_t at = 0; at < got && go_on; at += kLineRecordBytes) {
      const uint32_t n = std::min<uint32_t>(got - at, kLineColumns);
      go_on = print_line(std::string_view(buf + at, n));
    }
  }
  DosCheck(DosClose(f));
}

void pr_PrintPostMulti(uint16_t post, bool from_viewer) {
  const PostHeader& h = g_text.current_post_header;
  const std::string& n = g_issue.current_issue_name;
  g_print.page_lines = 2;
  g_print.printed_line_total += 2;
  PrintString(" ZEK " + PrintedPostLabel(n, h));
  if (h.post_type == 'A') {
    // "1997-02" in three strings, each with its own status read.
    const std::string issue = ReferenceIssueName(h);
    PrintString("  " + std::string(Pseudonym(h)) + "   Antwort zu:  ");
    PrintString(issue.substr(0, 2));
    PrintString(issue.substr(2, 3));
    PrintString(issue.substr(5) + "-");
    PrintString(RightAligned(h.ref_category, 4) + "-");
    PrintLine(ZeroPad(h.ref_number, 3));
    PrintLine(" Thema:  " + pr_Topic(h) + "\n");
    g_print.page_lines = 3;
    g_print.printed_line_total += 1;
  } else {
    // The line feed and the line end give one empty line under the header.
    PrintLine((h.post_type == 'F' ? "  Frage  " : "  Info  ") + pr_Topic(h) + "\n");
  }
  if (!from_viewer) PrepareText(post);

  pr_EachLine([](std::string_view line) {
    PrintLine(pr_TextLine(line));
    ++g_print.page_lines;
    ++g_print.printed_line_total;
    if (g_print.page_lines >= kMultiPageLines || g_print.printed_line_total >= kMultiPageLines) {
      g_print.page_lines = 0;
      g_print.printed_line_total = 0;
      PrintString(std::string(1, kFormFeed));
    }
    return g_print.print_enabled;
  });

  if (g_print.page_lines > 0) {
    PrintLine("\n\n");
    g_print.printed_line_total += 2;
  }
  // The printout is on paper before the question, as on a printer that
  // prints as the bytes come: what the printer layer gathered goes now,
  // and a print command must have taken it (or the dialog comes now, not
  // at a later printout). "Druck  läuft" stays while the printer makes the
  // program wait.
  if (g_print.print_enabled) pr_UntilThrough(PrinterFlush, PrinterFlush);
  ClearRow(25, 0x0F);
  // Asked also after a give-up; nothing is sent then. J lets the page go,
  // and with it the print job; after N the next printout goes on on the
  // same page, in the same job, so the printer must still be there to take
  // it: a print command that has ended meanwhile brings up the dialog now.
  WriteAt(30, 25, "Seitenvorschub?  (J / N)");
  if (ReadYesNo()) {
    PrintString(std::string(1, kFormFeed));
    g_print.printed_line_total = 0;
    if (g_print.print_enabled) pr_EndJob();
  } else if (g_print.print_enabled) {
    pr_UntilThrough(PrinterFlush, PrinterFlush);
  }
}

void pr_Write(std::string_view s) { DosCheck(PrinterDeviceWrite(s)); }

void pr_PrintPostSingle(uint16_t post) {
  const PostHeader& h = Post(post);
  // The device writes wait for the printer as long as E-WIRLO's do.
  g_printer.time_out = kPrintTimeOut;
  g_print.page_lines = 2;
  pr_Write("ZEK " + PostLabel(g_issue.current_issue_name, h));
  if (h.post_type == 'A') {
    pr_Write("  Antwort zu:  " + ReferenceLabel(h) + "\r\n");
    pr_Write("Thema:  " + pr_Topic(h) + "\n\r\n");
    g_print.page_lines = 3;
  } else {
    pr_Write((h.post_type == 'F' ? "  Frage  " : "  Info  ") + pr_Topic(h) + "\n\r\n");
  }
  PrepareText(post);
  pr_EachLine([](std::string_view line) {
    pr_Write(pr_TextLine(line) + "\r\n");
    if (++g_print.page_lines > kSinglePageLimit) {
      g_print.page_lines = 1;
      pr_Write(std::string(1, kFormFeed));
    }
    return true;
  });
  if (g_print.page_lines > 1) pr_Write("\n\n\r\n");
  // Each printout is a print job of its own; a job that does not go
  // through is a write that failed.
  DosCheck(PrinterEndJob());
  g_printer.time_out = kPrinterDefaultTimeOut;
}

}  // namespace

void PrintString(std::string_view s) {
  pr_Begin();
  pr_SendOrGiveUp(s);
  g_printer.time_out = kPrinterDefaultTimeOut;
}

void PrintLine(std::string_view s) {
  pr_Begin();
  pr_SendOrGiveUp(s);
  pr_SendOrGiveUp("\r");
  pr_SendOrGiveUp("\n");
  g_printer.time_out = kPrinterDefaultTimeOut;
}

bool TestPrinter() {
  g_printer.time_out = kTestTimeOut;
  const int rc = PrinterDeviceTest();
  g_printer.time_out = kPrinterDefaultTimeOut;
  if (rc != 0) {
    ShowError("      K E I N   D R U C K E R  vorhanden !");
    return false;
  }
  return true;
}

void PrintPost(uint16_t post, bool from_viewer) {
  if (g_edition->multi_issue)
    pr_PrintPostMulti(post, from_viewer);
  else
    pr_PrintPostSingle(post);
}

bool FinishPrinting() {
  g_printer.time_out = kPrintTimeOut;
  const bool ok = PrinterEndJob() == 0;
  if (!ok) PrinterCancelJob();
  g_printer.time_out = kPrinterDefaultTimeOut;
  return ok;
}

void StartPrintout(uint16_t post, bool from_viewer, uint8_t status_attr) {
  ClearRow(25, status_attr);
  if (!TestPrinter()) return;
  if (g_edition->multi_issue) g_print.print_enabled = true;
  WriteAt(34, 25, "Druck  läuft"_cp);
  PrintPost(post, from_viewer);
  ClearRow(25, status_attr);
}
