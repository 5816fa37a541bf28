// wirlo show and wirlo export: posts named by label, as the viewer shows
// them, or into the export file the readers write.
#include <cstring>
#include <string>

#include "cli/cli.h"
#include "issue/post_lookup.h"
#include "issue/post_names.h"
#include "issue/prepare_text.h"
#include "cli/memo_scan.h"
#include "output/export_file.h"
#include "platform/files/shown_name.h"

// Resolves one label in steps, each needing the one before: the label is parsed, its issue found
// in the archive, that issue's table and dates loaded, the post looked up by category and number,
// and the memo file opened. The first step that fails reports through run.Problem and returns
// false, and *out may then be partly filled, so it is to be used only after true. On success
// out->index is a place in out->loaded.table and out->memo is open for reading that post's text.
bool FindLabel(CliRun& run, const Archive& a, const std::string& label, LabelledPost* out) {
  PostName name;
  if (!ParseLabel(label, &name)) {
    run.Problem(ShownName(label) + ": not a post label (ISSUE-CATEGORY-NUMBER, as 1997-03-1000-005)");
    return false;
  }
  std::string problem;
  out->issue = LabelIssue(a, name.issue, &problem);
  // A negative issue means none was settled on, and problem then holds the reason; the check must
  // come before the cast to size_t below.
  if (out->issue < 0) {
    run.Problem(ShownName(label) + ": " + problem);
    return false;
  }
  const ArchiveIssue& is = a.issues[static_cast<std::size_t>(out->issue)];
  // Only the dates are asked for here, not the memo: the text is read later through out->memo, for
  // the one post wanted.
  if (!LoadIssue(is, {.dates = true}, &out->loaded, &problem)) {
    run.Problem(problem);
    return false;
  }
  const auto count = static_cast<uint16_t>(out->loaded.table.size());
  out->index = FindPostIn(out->loaded.table.data(), count, name.category, name.number);
  if (out->index == kNoPostFound) {
    run.Problem(ShownName(label) + ": issue " + ShownName(a.issues[static_cast<std::size_t>(out->issue)].label) +
                " has no post " + PostNumberText(name));
    return false;
  }
  // Opened last, so a label whose post does not exist never gets as far as the memo file.
  if (int err = OpenFilePieces(is.dbt_path, &out->memo)) {
    run.Problem(FileProblem(is.dbt_path, err, out->memo.why));
    return false;
  }
  return true;
}

namespace {

// Each post the LABEL arguments name, with its issue and its open memo
// file; true when there was one.
template <typename Each>
bool sh_EachLabel(CliRun& run, const Archive& a, Each each) {
  bool any = false;
  for (const std::string& label : LabelOperands(run)) {
    // New for each label, so nothing a failed lookup left half filled reaches the next one.
    LabelledPost lp;
    // FindLabel has already reported the reason; the remaining labels are still worked on.
    if (!FindLabel(run, a, label, &lp)) continue;
    const PostHeader& p = lp.loaded.table[lp.index].h;
    // The call stands left of the || so that it runs for every label; the other way round, the
    // first success would keep all later posts from being handled.
    any = each(a.issues[static_cast<std::size_t>(lp.issue)], p, lp.loaded.dates[p.record_index], lp.memo) || any;
  }
  return any;
}

// The line between two posts.
constexpr const char* kShowSeparator =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4";  // 79 of â

// The post's header as a mail reader shows one: label, type, pseudonym,
// date, the whole topic, and for an answer the post it answers.
std::string sh_Header(const ArchiveIssue& is, const PostHeader& p, const std::string& date, const TextForm& form) {
  std::string type(PostTypeWord(p.post_type));
  if (type.empty()) type = TypeByte(p.post_type);
  std::string topic(Trimmed(Topic(p)));
  // A topic that is empty or only blanks gives way to the title made from the issue name and the
  // header.
  if (topic.empty()) topic = Trimmed(ViewerTitle(is.name, p));
  std::string h = "Beitrag: " + ShownHostName(ArchiveLabel(is, p), form) + "\n";
  h += "Art:     " + Shown(type, form) + "\n";
  h += "Von:     " + Shown(Trimmed(Pseudonym(p)), form) + "\n";
  h += "Datum:   " + (date.empty() ? std::string("-") : date) + "\n";
  h += "Thema:   " + Shown(topic, form) + "\n";
  if (p.post_type == 'A') h += "Antwort zu " + ShownHostName(ArchiveReferenceLabel(p), form) + "\n";
  return h + "\n";
}

}  // namespace

int RunShow(CliRun& run) {
  const Archive a = OpenArchive(run);
  bool first = true;
  const TextForm& form = run.o.form;
  const bool any = sh_EachLabel(run, a, [&](const ArchiveIssue& is, const PostHeader& p, const std::string& date,
                                            FilePieces& memo) {
    // The lines are gathered in full before anything is written, so a read error leaves no half
    // object in the output.
    if (form.json) {
      // One object a post: the header's fields and the lines as show writes them.
      std::vector<std::string> lines;
      const int err = EachViewerLine(memo, p, [&](const std::string& line) { lines.push_back(line); });
      if (err != 0) {
        run.Problem(FileProblem(is.dbt_path, err, memo.why));
        return false;
      }
      JsonLine j;
      j.Host("label", ArchiveLabel(is, p)).Host("issue", is.label).Host("file", is.dbf_path).Utf8OrNull("date", date);
      j.Text("type", TypeByte(p.post_type)).Text("pseudonym", Trimmed(Pseudonym(p))).Text("topic", Trimmed(Topic(p)));
      // The key is there in either case, null for a post that is no answer.
      if (p.post_type == 'A') j.Host("answers", ArchiveReferenceLabel(p));
      else j.Null("answers");
      run.Write(j.TextList("lines", lines).End());
      return true;
    }
    std::string text = first ? "" : Shown(kShowSeparator, form) + "\n";
    text += sh_Header(is, p, date, form);
    // The lines go out as they come, in pieces of a few KB.
    const int err = EachViewerLine(memo, p, [&](const std::string& line) {
      text += Shown(line, run.o.form) + "\n";
      // Once 16384 bytes or more have gathered they are written and the buffer starts again, so a
      // long post is not held whole in memory. A read error after that leaves the written part
      // standing.
      if (text.size() >= 16384) {
        run.Write(text);
        text.clear();
      }
    });
    // Set before the error check, because pieces of this post may already be out when its reading
    // fails.
    first = false;
    if (err != 0) {
      run.Problem(FileProblem(is.dbt_path, err, memo.why));
      return false;
    }
    run.Write(text);
    return true;
  });
  // One post shown to its end is enough for kCliFound, even when other labels failed.
  return any ? kCliFound : kCliNone;
}

int RunExport(CliRun& run) {
  const Archive a = OpenArchive(run);
  // The current directory becomes an empty dir, so the path printed below is the bare file name
  // without "./".
  const std::string dir = run.o.to_dir == "." ? "" : run.o.to_dir;
  ReplaceRemoveAbandoned(dir);
  ReplaceGuardSignals();
  const bool any = sh_EachLabel(run, a, [&](const ArchiveIssue& is, const PostHeader& p, const std::string&,
                                            FilePieces& memo) {
    // E-WIRLO's lines and name: what its E writes for this post.
    std::string bytes;
    // Every line, the last included, ends in CR LF: the lines "a" and "b" make 6 bytes. The
    // content is complete before WriteExportBytes is called, so a read error writes no file for
    // this post.
    if (int err = EachPostLine(memo, p, [&](std::string_view line) { (bytes += line) += "\r\n"; })) {
      run.Problem(FileProblem(is.dbt_path, err, memo.why));
      return false;
    }
    const ExportResult r = WriteExportBytes(dir, ExportFileName(is.name, p, true), bytes);
    // The slash is added only where it is wanted: "out" and "out/" both give "out/" and the file
    // name. The name is taken from the result of the write, not from the name asked for.
    const std::string path = dir.empty() ? r.file : dir + (dir.ends_with('/') ? "" : "/") + r.file;
    if (r.cause != ReplaceCause::kNone) {
      run.Problem(ShownName(path) + ": " + ReplaceFailure(r.cause, r.host_error, r.dos_error));
      return false;
    }
    run.Write(ShownHostName(path, run.o.form) + "\n");
    return true;
  });
  return any ? kCliFound : kCliNone;
}

namespace {

// Ties the row in kExportOptions to the test in sh_ExportOption; both must use the same code.
enum : int { sh_kTo = kCliLongOnly };
const CliOption kExportOptions[] = {
    {.name = "to", .code = sh_kTo, .value = "DIR", .help = "the files go into DIR, not the current directory"},
};

std::string sh_ExportOption(CliOptions& o, int code, const char* value) {
  if (code == sh_kTo) o.to_dir = value;
  return "";
}

}  // namespace

// A const object at namespace scope is local to its source file unless declared extern first;
// without this line the command table could not link to it.
extern const CliCommand kShowCommand;  // a row of cli/commands.cpp
const CliCommand kShowCommand = {
    .name = "show",
    .operands = "LABEL...",
    .summary = "a post as the viewer shows it",
    .min_operands = 1,
    .operands_wanted = "show wants a LABEL",
    .run = RunShow,
    .paged = [](const CliOptions&) { return true; },
};

extern const CliCommand kExportCommand;  // a row of cli/commands.cpp
const CliCommand kExportCommand = {
    .name = "export",
    .operands = "[--to DIR] LABEL...",
    .summary = "the post's export file, as the readers write it",
    .options = kExportOptions,
    .min_operands = 1,
    .operands_wanted = "export wants a LABEL",
    .option = sh_ExportOption,
    .run = RunExport,
};
