// The table of wirlo's commands. A new command is a file of its own that
// defines its row (const CliCommand kNameCommand = {...}) and one line here.
#include "cli/commands.h"

#include <iterator>

extern const CliCommand kListCommand;
extern const CliCommand kGrepCommand;
extern const CliCommand kShowCommand;
extern const CliCommand kThreadCommand;
extern const CliCommand kExportCommand;
extern const CliCommand kSiteCommand;
extern const CliCommand kMboxCommand;
extern const CliCommand kMaildirCommand;

namespace {

const CliCommand* const kCliCommands[] = {
    &kListCommand, &kGrepCommand, &kShowCommand, &kThreadCommand, &kExportCommand, &kSiteCommand, &kMboxCommand,
    &kMaildirCommand,
};

}  // namespace

std::span<const CliCommand* const> CliCommands() { return kCliCommands; }

const CliCommand* FindCliCommand(std::string_view name) {
  for (const CliCommand* c : kCliCommands)
    if (name == c->name) return c;
  return nullptr;
}

std::string CliCommandNames(const char* last_joint) {
  std::string names;
  for (std::size_t k = 0; k < std::size(kCliCommands); ++k) {
    if (k > 0) names += k + 1 == std::size(kCliCommands) ? last_joint : ", ";
    names += kCliCommands[k]->name;
  }
  return names;
}
