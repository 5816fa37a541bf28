// Printing one post on the first parallel printer: the printer test, the
// header and the text lines with form feeds, E-WIRLO's error dialog and
// form-feed question. The post list (D) and, during a chain walk, the viewer
// (D) start a printout here.
#pragma once
#include <cstdint>
#include <string_view>

struct PrintState {
  bool print_enabled;      // E-WIRLO: false once the user gave up; printing then does nothing
  uint8_t last_char_sent;  // E-WIRLO: what a retry sends again (0 after a status read)
  bool give_up;            // E-WIRLO: the answer of the last printer error dialog
  uint8_t page_lines;      // lines on the current page during one printout
  // E-WIRLO: lines since the last form feed, from post to post for the
  // whole run; 0 at program start.
  uint32_t printed_line_total;
};

extern PrintState g_print;

// What the post list and the viewer do on D: row 25 cleared in status_attr,
// the printer test, and when a printer is there "Druck  läuft" and the
// printout of post (an index of the current issue's post table; its header
// is the current post header), then row 25 cleared again. from_viewer: the
// viewer has already prepared the post's text.
void StartPrintout(uint16_t post, bool from_viewer, uint8_t status_attr);

// The printer test: true when a printer is there; otherwise the error box
// "K E I N   D R U C K E R  vorhanden !" and false. Sends nothing.
bool TestPrinter();

// The printout of one post. E-WIRLO sends it byte by byte through the BIOS
// printer service with the error dialog; EWIRLO writes it to the printer
// device, and a write that fails ends the program with the run-time error
// report.
void PrintPost(uint16_t post, bool from_viewer);

// The end of the program: the print job still open (E-WIRLO's pages shared
// across posts after N) gets one printer time-out to go through, else it is
// stopped. False when it did not go through.
bool FinishPrinting();

// E-WIRLO: a string, and a string with CR LF, through the error dialog.
void PrintString(std::string_view s);
void PrintLine(std::string_view s);
