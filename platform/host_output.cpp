// Standard output: isatty, the environment, popen for the pager.
#include "platform/host_output.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

bool HostIsTerminal(std::FILE* f) { return isatty(fileno(f)) == 1; }

// concurrency-mt-unsafe: read before any thread of the run starts.
const char* HostSetting(const char* name) { return std::getenv(name); }  // NOLINT(concurrency-mt-unsafe)

std::FILE* StartPager(const std::string& command) {
  (void)std::fflush(stdout);  // an error stays in the stream, for the end
  const std::string line = "LESS=\"${LESS-FRX}\"; export LESS; " + command;
  std::FILE* pager = popen(line.c_str(), "w");
  if (pager != nullptr) (void)std::signal(SIGPIPE, SIG_IGN);  // cannot fail for SIGPIPE
  return pager;
}

void EndPager(std::FILE* pager) { (void)pclose(pager); }  // the pager's own status is the user's business
