// E-WIRLO, the multi-issue reader.
#include "platform/term/term.h"
#include "shell/program.h"

int main(int argc, char** argv) { return RunProgram(kMultiEdition, argc, argv, {TermStart, TermStop}); }
