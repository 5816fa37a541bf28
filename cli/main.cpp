// wirlo, the archive of the forum from the shell.
#include <cstdio>

#include "cli/cli.h"

int main(int argc, char** argv) { return WirloMain(argc, argv, stdout, stderr); }
