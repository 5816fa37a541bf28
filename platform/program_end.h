// How the program ends. Nothing deep in the program calls exit(): every end
// throws a ProgramEnd that unwinds to main, which restores the terminal and
// returns the exit code. In tests the same throw comes back to the test.
#pragma once

struct ProgramEnd {
  int exit_code;
  bool runtime_error;  // "Runtime error N" is reported after the terminal is restored
};

// The end after the caller has done its clean-up (exit path, store error).
[[noreturn]] void EndProgram(int exit_code);

// The run-time error report: an unexpected file error ends the program at
// once, without clean-up; the exit code is the DOS error number.
[[noreturn]] void RunTimeError(int dos_error);

// Ends with the run-time error report unless dos_error is 0.
inline void DosCheck(int dos_error) {
  if (dos_error != 0) RunTimeError(dos_error);
}
