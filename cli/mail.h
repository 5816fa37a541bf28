// The posts of the archive on their way into mail files (wirlo mbox and
// wirlo maildir): which posts the arguments name, and each of them made a
// message with the references of its walk back, on several threads, in
// units of consecutive posts that come back in archive order.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/chain.h"
#include "cli/cli.h"
#include "cli/message.h"

// The posts to write, in archive order (issue, then post table), each once.
// The ISSUE and LABEL arguments name them; none: every post of the archive.
// An argument that names an issue (ISSUE, ISSUE.DBF, FOLDER/ISSUE) is an
// issue, else a label; one that names neither is a problem.
std::vector<ChainPost> ChooseMailPosts(CliRun& run, const Archive& a, const ChainModel& m);

// The labels of the walk back from a post as < walks, the first post of
// the chain first, the post it answers last; an answer whose post is not
// in the archive ends the walk with that post's label, unless its reference
// is blank. The walk stops at a post it has already passed; of a walk
// longer than kLongestReferences, the first post and the last ones are kept.
constexpr std::size_t kLongestReferences = 32;
// own: the post's header (its issue is being written); records: for the
// headers of posts in other issues.
std::vector<std::string> MessageReferences(const ChainModel& m, ChainPost p, const PostHeader& own,
                                           ChainRecords& records);

// What the messages of one unit gave: the bytes to write in order, and
// problems to report.
struct MailUnit {
  std::string text;
  std::vector<std::string> problems;
};

// Makes every chosen post a message: format(message, unit) on a worker
// thread, emit(unit) on the calling thread in the order of the posts. An
// issue whose memo file cannot be read is a problem, and its posts are left
// out. Few issues are held in memory at once, read ahead by one thread.
void EachMessage(CliRun& run, const Archive& a, const ChainModel& m, const std::vector<ChainPost>& posts,
                 const std::function<void(const MessagePost&, MailUnit&)>& format,
                 const std::function<void(MailUnit&)>& emit);
