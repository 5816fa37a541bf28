// The table of wirlo's commands against what is written about them
// elsewhere: the man page's synopsis and options, and the bash completion,
// which must offer the same commands and long options.
#include "cli/commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream f(std::string(WIRLO_SOURCE_DIR) + "/" + path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// roff writes a minus as "\-".
std::string Roff(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// The long options a row takes, as the completion offers them: "--name",
// or "--name=" for one with a value. A second spelling (no help) is not
// offered.
std::set<std::string> LongOptions(std::span<const CliOption> options) {
  std::set<std::string> names;
  for (const CliOption& o : options)
    if (o.help != nullptr) names.insert(std::string("--") + o.name + (o.value != nullptr ? "=" : ""));
  return names;
}

// What the completion offers for the words typed (the last one is
// completed), by the completion script itself in bash.
std::vector<std::string> Completed(const std::string& words) {
  const std::string script = "source '" WIRLO_SOURCE_DIR "/cli/wirlo.bash-completion'; COMP_WORDS=(" + words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _wirlo; printf '%s\\n' \"${COMPREPLY[@]}\"";
  // No archive is read for options: PATH need not hold wirlo.
  std::string cmd = "bash -c '";
  for (const char c : script) cmd += c == '\'' ? std::string("'\\''") : std::string(1, c);
  cmd += "' 2>&1";
  std::vector<std::string> got;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return got;
  char line[512];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    std::string s = line;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    if (!s.empty()) got.push_back(s);
  }
  pclose(p);
  return got;
}

std::set<std::string> Starting(const std::vector<std::string>& words, const std::string& prefix, bool with) {
  std::set<std::string> out;
  for (const std::string& w : words)
    if (w.starts_with(prefix) == with) out.insert(w);
  return out;
}

TEST(CliCommandsTest, TheCompletionOffersTheCommandsAndTheLongOptionsOfEach) {
  std::set<std::string> commands;
  for (const CliCommand* c : CliCommands()) commands.insert(c->name);
  EXPECT_EQ(Starting(Completed("wirlo ''"), "-", false), commands);
  for (const CliCommand* c : CliCommands()) {
    SCOPED_TRACE(c->name);
    std::set<std::string> want = LongOptions(c->options);
    want.insert({"--recursive", "--help"});  // taken after the command too
    EXPECT_EQ(Starting(Completed(std::string("wirlo -C . ") + c->name + " --"), "--", true), want);
  }
  // The options of the program before the command.
  const std::set<std::string> program = Starting(Completed("wirlo --"), "--", true);
  for (const char* o : {"--directory=", "--recursive", "--json", "--help", "--version"})
    EXPECT_EQ(program.count(o), 1u) << o;
}

TEST(CliCommandsTest, TheManPageHasEveryCommandInItsSynopsisAndEveryOption) {
  const std::string page = ReadSource("man/wirlo.1.in");
  ASSERT_FALSE(page.empty());
  const std::size_t from = page.find(".SH SYNOPSIS\n");
  const std::size_t to = page.find("\n.SH ", from + 1);
  ASSERT_NE(from, std::string::npos);
  // Each synopsis line: ".B wirlo", the program's options, ".B COMMAND".
  std::vector<std::string> in_synopsis;
  std::istringstream lines(page.substr(from, to - from));
  std::string line, before;
  while (std::getline(lines, line)) {
    if (before == ".RI [ OPTION ...]" && line.starts_with(".B ")) in_synopsis.push_back(line.substr(3));
    before = line;
  }
  std::vector<std::string> table;
  for (const CliCommand* c : CliCommands()) table.push_back(c->name);
  EXPECT_EQ(in_synopsis, table);
  for (const CliCommand* c : CliCommands()) {
    SCOPED_TRACE(c->name);
    const std::string name = c->name;
    EXPECT_TRUE(page.find("\n.BR " + name + " ") != std::string::npos ||
                page.find("\n.BI " + name + " ") != std::string::npos)
        << "no entry under COMMANDS";
    for (const CliOption& o : c->options) {
      if (o.help != nullptr) {
        EXPECT_NE(page.find(Roff(std::string("--") + o.name)), std::string::npos) << o.name;
      }
    }
  }
}

// --help lists every command of the table with its operands.
TEST(CliCommandsTest, HelpListsEveryCommand) {
  std::vector<std::string> words{"wirlo", "--help"};
  std::vector<char*> argv{words[0].data(), words[1].data(), nullptr};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_EQ(WirloMain(2, argv.data(), out, err), kCliFound);
  std::rewind(out);
  std::string help;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) help.append(buf, n);
  EXPECT_EQ(std::fclose(out), 0);
  EXPECT_EQ(std::fclose(err), 0);
  for (const CliCommand* c : CliCommands()) {
    EXPECT_NE(help.find(std::string("\n  ") + c->name + " " + c->operands), std::string::npos) << c->name;
    for (const CliOption& o : c->options) {
      if (o.help != nullptr) {
        EXPECT_NE(help.find(std::string("--") + o.name), std::string::npos) << o.name;
      }
    }
  }
}

}  // namespace
