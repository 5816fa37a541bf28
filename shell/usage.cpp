// The --help text: usage, keys in short, exit codes, settings; the
// --version line. Reads the edition record only.
#include "shell/usage.h"

// Builds the --help and --version texts as plain strings and leaves the output to the caller:
// prg_ParseArgs writes them to stdout, and prg_Written turns a failed write into status 74. The
// help grows in one string from top to bottom, with the multi-issue flag choosing between wordings
// or adding lines, so the order of the appends is the order on the page. Both are answered before
// the settings are checked or the terminal is started, so --help works even with a bad setting.
std::string UsageText(const Edition& e) {
  // A std::string, because the + chains below join it to literals, which two plain char pointers
  // could not do.
  const std::string name = e.command_name;
  const bool multi = e.multi_issue;
  std::string s;
  s += "Usage: " + name + " [-C DIR] [ISSUE]\n";
  s += "       " + name + " -h | --help | -V | --version\n\n";
  s += multi ? "Reads up to 16 issues of the ZEK reader forum at once.\n"
             : "Reads one issue of the ZEK reader forum at a time.\n";
  s += "Each issue is a dBASE III pair ISSUE.DBF / ISSUE.DBT in the current directory,\n";
  s += "for example 1997-01.DBF and 1997-01.DBT; ISSUE is its name, 1997-01, or the\n";
  s += "name of either file (1997-01.DBF).\n";
  // The editions differ because lc_MainLoopMulti draws the title screen only when no issue is
  // named, while lc_MainLoopSingle draws it before it looks at the name.
  s += multi ? "Named on the command line, the issue is read at once, without the title menu.\n"
             : "Named on the command line, the issue is opened at once after the title screen.\n";
  // prg_EnterDirectories splits at the last slash, after -C has been applied, so a relative
  // directory part counts from DIR. A name ending in a slash gives only the directory and no
  // issue.
  s += "ISSUE may have a directory part (~/zek/1997-03): the program then works in that\n";
  s += "directory with the base name.\n";
  s += "  -C DIR, --directory=DIR  read the issues in DIR as if started there\n";
  s += "Exports (E) are written into the directory the program was started in, also\n";
  s += "with -C or an ISSUE with a directory part; an export file of the same name is\n";
  s += "replaced and keeps its permissions.\n";
  // Left without a newline: the next append ends the line in either edition.
  s += "The issue files are only read. The temporary files INT.ZEK, ZEIG";
  s += multi ? " and H_DAT\n" : "\n";
  s += "are written into a private directory made for the run,\n";
  s += "$TMPDIR/" + name + "-PID-XXXXXX ($TMPDIR unset: /tmp), removed when the program\n";
  s += "ends or a signal ends it.\n\n";

  s += "Keys in short:\n";
  s += "  Title menu      1 start, 2 notes on the program, 9 end\n";
  s += multi ? "  Issue choice    cursor keys move, Enter chooses or drops an issue, ESC done\n"
             : "  Issue choice    cursor keys move, Enter opens the issue\n";
  s += "  Contents        cursor keys choose a category, Enter lists its posts,\n";
  s += multi ? "                  Left/Right switch between the loaded issues, ESC to the menu\n"
             : "                  ESC back to the title menu\n";
  s += "  Post list       Up/Down, PgUp/PgDn, Home/End, Ctrl+Home/End move; Enter or L\n";
  s += "                  reads the post, S searches, ESC back\n";
  s += "                  D prints the post, E exports its text into a file in the\n";
  s += "                  start directory (03971000.005: issue 1997-03, 1000-005)\n";
  s += "                  ? shows the sender's card, F1 help on the keys\n";
  if (multi) {
    s += "                  < follows an answer back to the post it answers, and on\n";
    s += "                  through the loaded issues; > shows every answer to the post\n";
    s += "                  in this and the later loaded issues; during these walks the\n";
    s += "                  viewer also prints (D) and exports (E)\n";
  }
  s += "  Search          pseudonym, topic, word: Enter ends a field (alone: none),\n";
  s += "                  ESC ends the entry and searches; J/N answer the questions\n";
  // One output line in three pieces; the newline comes with the last.
  s += "  Text            Up/Down scroll";
  s += multi ? ", I switches the colours" : "";
  s += ", ESC back\n";
  s += "\n";

  s += "Exit status:\n";
  s += "  0   the orderly end: menu item 9, or no usable issue in the directory\n";
  if (multi) s += "  5   the extended memory store failed while the program ran\n";
  // N is the exit_code of a ProgramEnd marked runtime_error, which RunProgram returns unchanged.
  // Memory that runs out ends the same way, as 8.
  s += "  N   \"Runtime error N\": a file operation failed; N is the DOS error number\n";
  s += "      (2 = file not found, 5 = access denied, 8 = not enough memory,\n";
  s += "      101 = disk write error ...), and a line on standard error names the\n";
  s += "      file and what failed;\n";
  if (!multi) s += "      160 = the printer did not take the printout;\n";
  s += "      the run directory with the temporary files is kept (the next start\n";
  s += "      removes it)\n";
  // 64, 66 and 74 repeat kUsageExit, kNoDirectoryExit and kWriteErrorExit of shell/program.cpp; a
  // change there has to be made here too.
  s += "  64  an option the program does not know, or a setting below with a value\n";
  s += "      it does not know (a usage line on standard error)\n";
  s += "  66  the directory of -C or of ISSUE cannot be entered\n";
  s += "  69  not started in a terminal (standard input and output must be one),\n";
  s += "      or a terminal without a usable terminfo entry\n";
  s += "  73  the run directory for the temporary files cannot be made\n";
  s += "  74  this help or the version could not be written\n";
  // For example SIGTERM, number 15, gives 143. SIGINT, number 2, gives 130, the same status as the
  // Ctrl+C case below.
  s += "  128+signal  ended by a signal (SIGTERM, SIGHUP, SIGINT, SIGXFSZ ..., any but\n";
  s += "      SIGKILL); the terminal is restored and the run directory removed\n";
  s += "  130 Ctrl+C on the notice that the window is too small\n\n";

  s += "Settings:\n";
  s += "  TERM      the terminal type; the screen needs 80 x 25 cells and colours\n";
  s += "  NO_COLOR  when set to anything non-empty, the screen is shown as on a\n";
  s += "            monochrome display\n";
  // The values named here and for WIRLO_PRINT_CHARSET must match kSettings in shell/settings.cpp:
  // SettingsValid compares them exactly, case included, and any other non-empty value ends the
  // start with 64. An empty variable counts as unset.
  s += "  WIRLO_COLOURS  vga (the default): the VGA's colours where the terminal has\n";
  s += "            direct colour (COLORTERM=truecolor) or 256 colours (also an xterm\n";
  s += "            with XTERM_VERSION); terminal: its own ANSI colours, as themed\n";
  s += "  ESCDELAY  milliseconds to wait after a lone ESC for the rest of a key (25)\n";
  s += "  TMPDIR    where the run directory is made (/tmp)\n";
  s += "  WIRLO_TERM_LOG  a file to append a log of the terminal layer to\n";
  s += "  LPT1      where printouts go: a path (a printer device such as /dev/lp0 or\n";
  s += "            /dev/usb/lp0, or a file the bytes are appended to), or |COMMAND\n";
  s += "            (run without a shell, one run a printout, which gets it on its\n";
  s += "            standard input, e.g. \"|lp -d office\"); unset: lp when lpstat -d\n";
  s += "            names a default printer, else /dev/lp0. A run must read all and\n";
  s += "            exit 0 within about 4 s of the end, else the printer has failed.\n";
  s += "  WIRLO_PRINT_CHARSET  cp437 or utf-8: the bytes a printout goes out in;\n";
  s += "            unset: UTF-8 for a command, code page 437 for a device or a file\n";
  return s;
}

// Puts the command name and WIRLO_VERSION first, then the edition's own name and version in
// brackets. The first operand is made a std::string so that the whole chain joins as strings.
std::string VersionText(const Edition& e) {
  return std::string(e.command_name) + " " + WIRLO_VERSION + " (" + e.program_name + " " + e.version + ")\n";
}
