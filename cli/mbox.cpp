// wirlo mbox: the posts as one mailbox of the mboxrd form, to standard
// output or into a file that is written beside its place and put there
// only when it is whole.
#include <cstring>
#include <optional>
#include <string>

#include "cli/chain.h"
#include "cli/cli.h"
#include "cli/mail.h"
#include "cli/message.h"
#include "cli/parallel.h"
#include "platform/files/file_replace.h"
#include "platform/files/shown_name.h"

int RunMbox(CliRun& run) {
  // The chains are read on four threads: each holds a whole .DBF while it
  // reads it, and more only cost memory.
  std::optional<IssueThreads> threads(4);
  const Archive a = OpenArchive(run);
  ChainModel m;
  LoadChains(a, &m, [&](const std::string& problem) { run.Problem(problem); });
  const std::vector<ChainPost> posts = ChooseMailPosts(run, a, m);

  const std::string& path = run.o.output;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  FileReplacement file;
  int rc = kDosOk;
  if (!path.empty()) {
    if (name.empty() || name == "." || name == "..") {
      run.Problem(ShownName(path) + ": names a directory, not a file");
      return kCliError;
    }
    ReplaceRemoveAbandoned(dir);
    ReplaceGuardSignals();  // a signal that ends the run takes the hidden file with it
    rc = DosReplaceBegin(dir, name, &file);
    if (rc != kDosOk) {
      run.Problem(ShownName(path) + ": " + ReplaceFailure(file.cause, file.host_error, rc));
      return kCliError;
    }
  }
  // One thread writes the mailbox: six make the messages about as fast as
  // it writes them and leave it the processor.
  threads.emplace(6);
  EachMessage(
      run, a, m, posts,
      [](const MessagePost& msg, MailUnit& unit) {
        AppendMboxrdMessage(msg, &unit.text);
      },
      [&](MailUnit& unit) {
        if (path.empty()) std::fwrite(unit.text.data(), 1, unit.text.size(), run.out);
        else if (rc == kDosOk) rc = DosReplaceWrite(&file, unit.text.data(), static_cast<uint32_t>(unit.text.size()));
      });
  if (!path.empty()) {
    if (rc == kDosOk) rc = DosReplaceCommit(&file);
    if (rc != kDosOk) {
      DosReplaceAbandon(&file);
      run.Problem(ShownName(path) + ": " + ReplaceFailure(file.cause, file.host_error, rc));
      return kCliError;
    }
  }
  return posts.empty() ? kCliNone : kCliFound;
}

namespace {

enum : int { mb_kOutput = 'o' };

const CliOption kMboxOptions[] = {
    {.name = "output",
     .code = mb_kOutput,
     .value = "FILE",
     .help = "the mailbox into FILE, not to standard output (written beside\nit, put in place when whole)"},
};

std::string mb_Option(CliOptions& o, int code, const char* value) {
  if (code == mb_kOutput) o.output = value;
  if (o.output.empty()) return "-o wants a file";
  return "";
}

}  // namespace

extern const CliCommand kMboxCommand;  // a row of cli/commands.cpp
const CliCommand kMboxCommand = {
    .name = "mbox",
    .operands = "[-o FILE] [ISSUE...|LABEL...]",
    .summary = "the posts as one mailbox (mboxrd), every chain a thread",
    .options = kMboxOptions,
    .option = mb_Option,
    .run = RunMbox,
};
