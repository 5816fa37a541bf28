// The two ways out of the program, as exceptions caught by main.
#include "platform/program_end.h"

void EndProgram(int exit_code) { throw ProgramEnd{exit_code, false}; }

void RunTimeError(int dos_error) { throw ProgramEnd{dos_error, true}; }
