// The first parallel printer: the BIOS printer service (interrupt 17h), the
// printer time-out byte of the BIOS data area and the DOS printer device
// LPT1, on whatever stands in for the printer. A small record of hooks
// reaches it: the host printer (platform/printer_host.cpp: a device, a
// plain file or a print command, as LPT1 in the environment names it) in
// the programs, the headless printer below in tests.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios.h"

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

struct PrinterHooks {
  // Whether the printer can be reached, as the test write of a backspace
  // finds out: 0 or a DOS error number. It sends nothing and starts no
  // print job.
  int (*test)();
  // Prints one byte and answers the status byte after it; a byte the
  // printer did not take leaves the selected bit clear.
  uint8_t (*print)(uint8_t c);
  // The status byte now.
  uint8_t (*status)();
  // A run of pages is complete (the user gave up, the printout ended, the
  // program ends): a print command's job is closed. Bytes printed after it
  // start a new job. False when the job ended with a failure.
  bool (*end_job)();
};

struct PrinterState {
  PrinterHooks hooks;
  // BIOS data area 0040:0078: how long, in seconds here, the printer may
  // take for one byte before the service answers "timed out".
  uint8_t time_out;
};

extern PrinterState g_printer;

// Interrupt 17h on the first port (DX = 0): AH = 0 prints AL, AH = 2 reads
// the status; both answer the status in AH. Other ports have no printer
// (timed out, not selected).
Regs CallPrinterService(Regs in);

// The DOS device LPT1 in raw mode. The test write of the printer test (0 or
// a DOS error), and the writes of ordinary text output: every byte through
// the printer, 0 when all were taken, else kDosDeviceWriteFault.
int PrinterDeviceTest();
int PrinterDeviceWrite(std::string_view bytes);
// The end of a run of pages: 0, or kDosDeviceWriteFault when the print
// command's job failed.
int PrinterEndJob();

// The headless printer: records every byte it takes. It can be absent (the
// printer test fails), and it can go off line once a given number of bytes
// has been taken: from then on it refuses every byte and every status read
// says "not selected", until it has refused the given number of requests
// (status reads and bytes) and is on line again.
struct HeadlessPrinter {
  bool present;
  std::string bytes;                  // every byte taken, in order
  long offline_at;                    // -1: never; else off line once bytes.size() reaches it
  int refusals_left;                  // while off line: requests still refused (-1: for ever)
  int refusals;                       // requests refused so far
  std::vector<std::size_t> job_ends;  // bytes.size() at every end of a job
  int tests;                          // printer tests asked
  uint8_t test_time_out;              // the BIOS time-out during the last test
  uint8_t print_time_out;             // ... and while the last byte was printed
};

extern HeadlessPrinter g_headless_printer;

PrinterHooks HeadlessPrinterHooks();
// A present, on-line headless printer with nothing printed, installed.
void InstallHeadlessPrinter();
// Makes the headless printer go off line once `at_byte` bytes are taken and
// come on line again after refusing `refusals` requests (-1: never).
void HeadlessPrinterOffline(long at_byte, int refusals);

// The host printer (platform/printer_host.cpp), installed by the programs.
// LPT1 in the environment says where the printout goes: "|command words"
// (the printout on the command's standard input, one command a job), or a
// path (a printer device, or a file the printout is appended to). Unset:
// "lp" when the print spooler names a default printer, else /dev/lp0.
struct HostPrinterState {
  enum Kind : uint8_t { kNone, kPath, kCommand } kind;
  std::string path;                  // kPath
  std::vector<std::string> command;  // kCommand: the words, command first
  int fd;                            // the open path, or the pipe to the job
  int pid;                           // the job's process, -1 while no job runs
  bool device;                       // the path is a character device
  bool failed;                       // the last byte was not taken
  std::vector<int> unreaped;         // ended jobs still finishing their work
};

extern HostPrinterState g_host_printer;

PrinterHooks HostPrinterHooks();
void InstallHostPrinter();

// The words of an LPT1 command: blanks separate them; '...' and "..." quote
// (a backslash escapes the next character outside single quotes). No shell
// sees them: nothing is expanded.
std::vector<std::string> SplitCommandWords(std::string_view s);
