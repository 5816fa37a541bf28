// wirlo maildir: the posts as a Maildir, one file a message in DIR/cur,
// each written in DIR/tmp first and renamed into place when whole. A
// message's file is named after its post, so that a second run over the
// same posts finds its files again: one that holds the message already is
// left as it is, one that holds another text is replaced under the name it
// has now (a mail reader adds its flags to the name, or moves it from new
// to cur), a new one goes into cur.
#include <cstring>
#include <string>
#include <system_error>
#include <unordered_map>

#include "cli/chain.h"
#include "cli/cli.h"
#include "cli/mail.h"
#include "cli/message.h"
#include "platform/files/host_files.h"
#include "platform/files/shown_name.h"

namespace {

// The part of a message's file name before the Maildir's ":2,": the label,
// every byte that a file name in a Maildir cannot hold ("/", ":", and any
// but letters, digits and -_.+=,) written as %XX.
std::string md_Base(std::string_view label) {
  std::string base;
  for (char ch : label) {
    const auto c = static_cast<uint8_t>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-_+=,", ch) != nullptr) {
      base += ch;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      base += '%';
      base += kHex[c >> 4];
      base += kHex[c & 15];
    }
  }
  return base + ".zek";
}

std::string md_Join(const std::string& dir, std::string_view name) {
  return dir + (dir.ends_with('/') ? "" : "/") + std::string(name);
}

}  // namespace

int RunMaildir(CliRun& run) {
  CliOptions o = run.o;
  const std::string dir = o.args.front();
  o.args.erase(o.args.begin());
  CliRun issues_run{o, run.out, run.err};
  const Archive a = OpenArchive(issues_run);
  ChainModel m;
  LoadChains(a, &m, [&](const std::string& problem) { issues_run.Problem(problem); });
  const std::vector<ChainPost> posts = ChooseMailPosts(issues_run, a, m);
  run.failed = run.failed || issues_run.failed;

  for (const std::string& d : {dir, md_Join(dir, "tmp"), md_Join(dir, "new"), md_Join(dir, "cur")})
    if (const int err = HostMakeDirectory(d)) {
      run.Problem(ShownName(d) + ": " + std::generic_category().message(err));
      return kCliError;
    }
  // The files of earlier runs, by the part of their name before the info.
  std::unordered_map<std::string, std::string> found;
  for (const char* sub : {"cur", "new"}) {
    std::vector<std::string> names;
    if (const int err = HostDirectoryNames(md_Join(dir, sub), &names)) {
      run.Problem(ShownName(md_Join(dir, sub)) + ": " + std::generic_category().message(err));
      return kCliError;
    }
    for (const std::string& n : names)
      if (n.ends_with(".zek") || n.find(".zek:") != std::string::npos)
        found.emplace(n.substr(0, n.find(':')), md_Join(md_Join(dir, sub), n));
  }
  const std::string tmp = md_Join(dir, "tmp"), cur = md_Join(dir, "cur");
  HostRemoveWritingLeftovers(tmp);
  EachMessage(
      issues_run, a, m, posts,
      [&](const MessagePost& msg, MailUnit& unit) {
        thread_local std::string message;
        message.clear();
        AppendMessage(msg, &message);
        const std::string base = md_Base(msg.label);
        const auto old = found.find(base);
        if (old != found.end() && HostFileHolds(old->second, message)) return;
        const std::string target = old != found.end() ? old->second : md_Join(cur, base + ":2,");
        const std::string temp = md_Join(tmp, HostWritingName(base));
        int err = HostWriteNewFile(temp, message);
        if (err == 0) err = HostRenameOver(temp, target);
        if (err != 0) unit.problems.push_back(ShownName(target) + ": " + std::generic_category().message(err));
      },
      [](MailUnit&) {});
  run.failed = run.failed || issues_run.failed;
  return posts.empty() ? kCliNone : kCliFound;
}

extern const CliCommand kMaildirCommand;  // a row of cli/commands.cpp
const CliCommand kMaildirCommand = {
    .name = "maildir",
    .operands = "DIR [ISSUE...|LABEL...]",
    .summary = "the posts as a Maildir in DIR, one file a message;\nwhat a run wrote before and is unchanged stays",
    .min_operands = 1,
    .operands_wanted = "maildir wants a DIR",
    .run = RunMaildir,
};
