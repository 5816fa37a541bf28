// Owns g_printer (the installed printer and the BIOS time-out byte) and
// g_headless_printer. The BIOS printer service and the DOS printer device
// on top of the printer hooks, and the headless printer of the tests.
#include "platform/print/printer.h"

PrinterState g_printer{HeadlessPrinterHooks(), kPrinterDefaultTimeOut};
HeadlessPrinter g_headless_printer{};

namespace {

// The status of a printer that is on line and idle.
constexpr uint8_t kReady = kPrinterSelected | kPrinterNotBusy;
// The status of one that is switched off or off line: the BIOS sees an I/O
// error and no select line.
constexpr uint8_t kOffLine = kPrinterIoError;

uint8_t prn_Ah(const Regs& r) { return static_cast<uint8_t>(r.ax >> 8); }

Regs prn_Answer(Regs r, uint8_t status) {
  r.ax = static_cast<uint16_t>((status << 8) | (r.ax & 0xFF));
  return r;
}

// The headless printer's answer to one request: on line, or off line and
// counting the refusal (it comes back once it has refused enough).
bool hp_OnLine() {
  HeadlessPrinter& p = g_headless_printer;
  if (p.offline_at < 0 || static_cast<long>(p.bytes.size()) < p.offline_at) return true;
  if (p.refusals_left == 0) {
    p.offline_at = -1;
    return true;
  }
  ++p.refusals;
  if (p.refusals_left > 0) --p.refusals_left;
  return false;
}

int hp_Test() {
  ++g_headless_printer.tests;
  g_headless_printer.test_time_out = g_printer.time_out;
  return g_headless_printer.present ? 0 : kDosDeviceWriteFault;
}

uint8_t hp_Print(uint8_t c) {
  g_headless_printer.print_time_out = g_printer.time_out;
  if (!g_headless_printer.present || !hp_OnLine()) return kOffLine | kPrinterTimedOut;
  g_headless_printer.bytes.push_back(static_cast<char>(c));
  return kReady;
}

uint8_t hp_Status() { return g_headless_printer.present && hp_OnLine() ? kReady : kOffLine; }

// An end that is set to fail fails again on its retry, until the failures
// given are used up.
bool hp_EndJob() {
  HeadlessPrinter& p = g_headless_printer;
  ++p.end_attempts;
  p.end_time_out = g_printer.time_out;
  if (p.failing_ends > 0) {
    --p.failing_ends;
    return false;
  }
  p.job_ends.push_back(p.bytes.size());
  return true;
}

// Every byte is on paper at once; a flush set to fail fails again on its
// retry, until the failures given are used up.
bool hp_Flush() {
  HeadlessPrinter& p = g_headless_printer;
  ++p.flush_calls;
  if (p.good_flushes > 0) {
    --p.good_flushes;
    return true;
  }
  if (p.failing_flushes == 0) return true;
  --p.failing_flushes;
  return false;
}

bool hp_Utf8() { return g_headless_printer.utf8; }

void hp_CancelJob() { g_headless_printer.job_cancels.push_back(g_headless_printer.bytes.size()); }

}  // namespace

Regs CallPrinterService(Regs r) {
  if (r.dx != 0) return prn_Answer(r, kPrinterTimedOut);
  switch (prn_Ah(r)) {
    case 0x00:
      return prn_Answer(r, PrinterPrintChar(static_cast<uint8_t>(r.ax & 0xFF)));
    case 0x02:
      return prn_Answer(r, PrinterReadStatus());
    default:
      return r;
  }
}

int PrinterDeviceTest() { return g_printer.hooks.test(); }

int PrinterDeviceWrite(std::string_view bytes) {
  for (char c : bytes) {
    const uint8_t status = g_printer.hooks.print(static_cast<uint8_t>(c));
    if ((status & kPrinterSelected) == 0 || (status & kPrinterTimedOut) != 0) return kDosDeviceWriteFault;
  }
  return 0;
}

int PrinterFlush() { return g_printer.hooks.flush() ? 0 : kDosDeviceWriteFault; }
int PrinterEndJob() { return g_printer.hooks.end_job() ? 0 : kDosDeviceWriteFault; }
int PrinterRetryJob() { return g_printer.hooks.retry_job() ? 0 : kDosDeviceWriteFault; }
void PrinterCancelJob() { g_printer.hooks.cancel_job(); }

PrinterHooks HeadlessPrinterHooks() {
  return PrinterHooks{hp_Test, hp_Print, hp_Status, hp_Flush, hp_EndJob, hp_EndJob, hp_CancelJob, hp_Utf8};
}

void InstallHeadlessPrinter() {
  g_headless_printer = HeadlessPrinter{};
  g_printer = PrinterState{HeadlessPrinterHooks(), kPrinterDefaultTimeOut};
}

void HeadlessPrinterOffline(long at_byte, int refusals) {
  g_headless_printer.offline_at = at_byte;
  g_headless_printer.refusals_left = refusals;
}
