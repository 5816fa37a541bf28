// EWIRLO, the single-issue reader.
#include "platform/term/term.h"
#include "shell/program.h"

int main(int argc, char** argv) { return RunProgram(kSingleEdition, argc, argv, {TermStart, TermStop}); }
