// The first parallel printer: the BIOS printer service (interrupt 17h), the
// printer time-out byte of the BIOS data area and the DOS printer device
// LPT1, on whatever stands in for the printer. A small record of hooks
// reaches it: the host printer (platform/print/printer_host.cpp: a device, a
// plain file or a print command, as LPT1 in the environment names it) in
// the programs, the headless printer below in tests.
#pragma once
#include <signal.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/bios.h"

// Bits of the status byte the BIOS printer service answers with in AH.
constexpr uint8_t kPrinterTimedOut = 0x01;
constexpr uint8_t kPrinterIoError = 0x08;
constexpr uint8_t kPrinterSelected = 0x10;  // on line: the only bit the program looks at
constexpr uint8_t kPrinterOutOfPaper = 0x20;
constexpr uint8_t kPrinterAcknowledge = 0x40;
constexpr uint8_t kPrinterNotBusy = 0x80;

// What a write to the printer device answers when the printer does not take
// a byte: DOS's critical error "device write fault", as the run-time error
// report shows it.
constexpr int kDosDeviceWriteFault = 160;

// The BIOS time-out of the first port (0040:0078) as the BIOS leaves it.
constexpr uint8_t kPrinterDefaultTimeOut = 20;

// A print job is one printout: every byte from the first one printed after
// the last end of a job until the next end. A printer device or a file just
// takes the bytes; a print command gets one run per job and must take every
// byte and exit 0 for the job to go through.
struct PrinterHooks {
  // Whether the printer can be reached, as the test write of a backspace
  // finds out: 0 or a DOS error number. It sends nothing and starts no
  // print job; a job that is open stays open.
  int (*test)();
  // Prints one byte and answers the status byte after it; a byte the
  // printer did not take (not within the time-out, or the job failed)
  // leaves the selected bit clear, and printing it again retries: after a
  // failed job that sends the whole job once more, to a new run.
  uint8_t (*print)(uint8_t c);
  // The status byte now.
  uint8_t (*status)();
  // What the printer layer has gathered of the job goes out now, within the
  // time-out (a file or a command gets the bytes in pieces of a few
  // kilobytes and at every form feed), and a command's run has taken it:
  // the flush waits, up to the time-out after the last byte it took, until
  // the run has read every byte or has ended. A run that has ended while
  // its job is open has failed, whatever its status: it cannot take what
  // comes next. False when the bytes did not go or the run failed; flushing
  // again retries (a failed run's job goes whole to a new run).
  bool (*flush)();
  // Ends the job: the rest goes out, and a command must end well within the
  // time-out. True when the job went through. A job that failed, or did not
  // end in time, is kept for retry_job or cancel_job.
  bool (*end_job)();
  // After an end that failed: a job that failed goes whole to a new run and
  // is ended again; one that has not ended in time is waited for once more.
  bool (*retry_job)();
  // Gives the job up: its command and everything it started are stopped,
  // its bytes dropped.
  void (*cancel_job)();
  // Whether the printout goes out as UTF-8 text (a print command, the
  // spooler) rather than as the code page 437 bytes a PC printer takes.
  bool (*utf8)();
};

struct PrinterState {
  PrinterHooks hooks;
  // BIOS data area 0040:0078: how long, in seconds here, the printer may
  // take for a byte (or a job for its end) before the service answers
  // "not selected".
  uint8_t time_out;
};

extern PrinterState g_printer;

// Interrupt 17h on the first port (DX = 0): AH = 0 prints AL, AH = 2 reads
// the status; both answer the status in AH. Other ports have no printer
// (timed out, not selected).
Regs CallPrinterService(Regs in);
// Its functions 0 and 2 on the first port, the status byte as the answer,
// without going through the registers (the printout calls them per byte).
inline uint8_t PrinterPrintChar(uint8_t c) { return g_printer.hooks.print(c); }
inline uint8_t PrinterReadStatus() { return g_printer.hooks.status(); }

// The DOS device LPT1 in raw mode. The test write of the printer test (0 or
// a DOS error), and the writes of ordinary text output: every byte through
// the printer, 0 when all were taken, else kDosDeviceWriteFault.
int PrinterDeviceTest();
int PrinterDeviceWrite(std::string_view bytes);
// Hands on what is gathered: 0, or kDosDeviceWriteFault.
int PrinterFlush();
// The end of the print job, its retry after a failed end (0, or
// kDosDeviceWriteFault when the job did not go through) and its cancel.
int PrinterEndJob();
int PrinterRetryJob();
void PrinterCancelJob();
inline bool PrinterSendsUtf8() { return g_printer.hooks.utf8(); }

// The headless printer: records every byte it takes. It can be absent (the
// printer test fails), and it can go off line once a given number of bytes
// has been taken: from then on it refuses every byte and every status read
// says "not selected", until it has refused the given number of requests
// (status reads and bytes) and is on line again.
struct HeadlessPrinter {
  bool present = true;
  std::string bytes;                  // every byte taken, in order
  long offline_at = -1;               // -1: never; else off line once bytes.size() reaches it
  int refusals_left = -1;             // while off line: requests still refused (-1: for ever)
  int refusals = 0;                   // requests refused so far
  std::vector<std::size_t> job_ends;  // bytes.size() at every end of a job that went through
  std::vector<std::size_t> job_cancels;  // ... and at every cancel
  int failing_ends = 0;               // ends (and retries) still to fail
  int good_flushes = 0;               // flushes that go through before the failing ones
  int failing_flushes = 0;            // flushes still to fail after those
  int flush_calls = 0;                // flushes asked
  bool utf8 = false;                  // takes the printout as UTF-8 text
  int end_attempts = 0;               // ends and retries asked
  int tests = 0;                      // printer tests asked
  uint8_t test_time_out = 0;          // the BIOS time-out during the last test
  uint8_t print_time_out = 0;         // ... and while the last byte was printed
  uint8_t end_time_out = 0;           // ... and at the last end of a job
};

extern HeadlessPrinter g_headless_printer;

PrinterHooks HeadlessPrinterHooks();
// A present, on-line headless printer with nothing printed, installed.
void InstallHeadlessPrinter();
// Makes the headless printer go off line once `at_byte` bytes are taken and
// come on line again after refusing `refusals` requests (-1: never).
void HeadlessPrinterOffline(long at_byte, int refusals);

// The host printer (platform/print/printer_host.cpp), installed by the programs.
// LPT1 in the environment says where the printout goes: "|command words"
// (each print job on the standard input of a run of the command), or a path
// (a printer device, or a file the printout is appended to). Unset: "lp"
// when the print spooler names a default printer, else /dev/lp0. A command
// gets the text in UTF-8, a path the code page 437 bytes;
// WIRLO_PRINT_CHARSET (cp437, utf-8) chooses for any target.
struct HostPrinterState {
  enum Kind : uint8_t { kNone, kPath, kCommand } kind = kNone;
  enum Job : uint8_t { kIdle, kOpen, kClosing, kFailed } job = kIdle;
  std::string path;                  // kPath
  std::vector<std::string> command;  // kCommand: the words, command first
  bool utf8 = false;                 // bytes go out as UTF-8
  int fd = -1;                       // the open path, or the pipe into the run
  int pipe_read = -1;                // the pipe's other end, kept to see what the run left unread
  int pid = -1;                      // the run of the command, -1 while none
  bool device = false;               // the path is a character device
  bool stalled = false;              // the last write did not go through in time
  std::string bytes;                 // the job as it goes out (a path: what is not yet written)
  std::size_t sent = 0;              // how much of it the target (the current run) has
};

extern HostPrinterState g_host_printer;

// The process group of the run now going, for the signal handlers that end
// the program: they stop it (0: none).
extern volatile sig_atomic_t g_printer_job_group;

PrinterHooks HostPrinterHooks();
void InstallHostPrinter();

// The words of an LPT1 command: blanks separate them; '...' and "..." quote
// (a backslash escapes the next character outside single quotes). No shell
// sees them: nothing is expanded.
std::vector<std::string> SplitCommandWords(std::string_view s);

// The bytes a print target gets for one code page 437 byte: in UTF-8 CR,
// LF, tab and form feed stay, the byte 0 (which a printer ignores) is left
// out, and every other byte is the glyph the screen shows for it.
void AppendPrintBytes(std::string& out, uint8_t c, bool utf8);
