// wirlo's standard output as the host gives it: whether it is a terminal,
// and a pager put in front of it, as git pages its long output.
#pragma once
#include <cstdio>
#include <string>

// Whether the stream is a terminal.
bool HostIsTerminal(std::FILE* f);

// The value of an environment variable, or nullptr when it is not set.
const char* HostSetting(const char* name);

// Starts the pager command through sh -c with LESS=FRX in its environment
// unless LESS is set: less then ends by itself when the text fits the
// screen, shows colours and leaves the screen as it was. The stream to
// write into, or nullptr when it could not be started. SIGPIPE is ignored
// from then on, so that a pager left early ends the writes with EPIPE.
std::FILE* StartPager(const std::string& command);
// Closes the stream and waits for the pager to end.
void EndPager(std::FILE* pager);
