// wirlo_peak_rss PROGRAM ARGS...: runs the program and writes to file
// descriptor 3 how it ended and its peak resident size, as wait4 reports
// them: "STATUS SIGNAL PEAK_KB" (STATUS -1 when a signal ended it). The
// kernel counts into a process's peak the pages of the process it was
// forked from, so a child forked from the test process would carry the
// test's own size; forked from this small program, it carries next to
// nothing. Exits 0 when it could report, 127 when the program did not run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2 || fcntl(3, F_SETFD, FD_CLOEXEC) != 0) return 127;
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) return 127;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%d %d %ld\n", code, sig, ru.ru_maxrss);
  return n > 0 && write(3, line, static_cast<std::size_t>(n)) == n ? 0 : 127;
}
