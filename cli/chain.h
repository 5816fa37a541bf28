// The question and answer chains of a whole archive, for the commands that
// follow them (thread, and those that write a post's references or link a
// post to its neighbours). Every issue's post table is read once; of each
// post only what the chains need is kept, so the archive's chains fit in a
// few bytes a post:
//
// - the post an answer answers, found as E-WIRLO's < finds it: the first
//   post of that category and number in the issue its reference names (an
//   issue of that name in the answer's own folder, else the first of that
//   name in the archive);
// - the answers of a post, found as > finds them: every post whose
//   reference names it, in its issue and the later ones, in issue and table
//   order;
// - the root of a post's chain, back as < walks: to the post it answers, on
//   as long as that post is an answer, stopping at a post the walk has been
//   at (references that run in a circle).
//
// A post of the archive is a ChainPost: its place among all posts, issue
// after issue in archive order and within an issue in the order of its post
// table (the table LoadIssue makes), so post = first[issue] + index.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/archive.h"
#include "issue/dbf.h"
#include "issue/post_header.h"
#include "platform/files/file_bytes.h"

using ChainPost = uint32_t;
constexpr ChainPost kNoChainPost = 0xFFFFFFFF;

struct ChainNode {
  uint16_t category, number;
  uint16_t record;  // its record in the .DBF
  uint8_t type;     // the post type byte
  uint8_t pad;
  ChainPost up;  // the post it refers to, for any post type; kNoChainPost when none of the archive
};

struct ChainModel {
  const Archive* archive = nullptr;
  std::vector<char> read;         // by issue: 1 when its posts are in the model
  std::vector<ChainPost> first;   // by issue, its first post; one more entry: the number of posts
  std::vector<ChainNode> nodes;   // every post
  std::vector<ChainPost> by_up;   // the posts that refer to a post of the archive, by that post, then in order
  std::vector<ChainPost> by_number;  // each issue's posts by category, number, place

  int IssueOf(ChainPost p) const;
  uint16_t IndexOf(ChainPost p) const { return static_cast<uint16_t>(p - first[static_cast<std::size_t>(IssueOf(p))]); }
  const ChainNode& Node(ChainPost p) const { return nodes[p]; }
};

// Reads every issue of the archive; each one that cannot be read is given
// to problem (its reason, in issue order) and has no posts in the model.
void LoadChains(const Archive& a, ChainModel* m, const std::function<void(const std::string&)>& problem);

// The post of the issue at that place of its table.
ChainPost ChainPostAt(const ChainModel& m, int issue, uint16_t index);
// The first post of the issue (in table order) with that category and
// number, as a label names it; kNoChainPost when there is none.
ChainPost ChainFind(const ChainModel& m, int issue, uint16_t category, uint16_t number);

// Whether the post is an answer to the walk: any type but question (F) and
// info (I), damaged ones included, as < takes them.
bool ChainIsAnswer(const ChainModel& m, ChainPost p);
// The post an answer answers; kNoChainPost for a question or info, or when
// the post it refers to is not in the archive (ChainIsAnswer tells which).
ChainPost ChainAnswered(const ChainModel& m, ChainPost p);
// Its answers as > finds them, in issue and table order.
std::vector<ChainPost> ChainAnswers(const ChainModel& m, ChainPost p);
// Back from the post as < walks: the post reached. *missing (when given) is
// set when the walk ended at an answer whose post is not in the archive.
ChainPost ChainRoot(const ChainModel& m, ChainPost p, bool* missing = nullptr);

// The thread of a post, as wirlo thread shows it: from ChainRoot(start),
// depth first, every answer under each post (ChainAnswers), each post once.
// The posts the walk back passed stand under the post they answer even
// where > would not find them (an answer to a later issue, a ring of
// references across issues), so the start and its answers are always in
// the thread. each(post, depth) for every post in order; depth 0 is the
// root. No recursion: a chain of any depth is walked in a list.
void ChainThread(const ChainModel& m, ChainPost start, const std::function<void(ChainPost, int)>& each);

// Every chain of the archive, each post in exactly one: the posts hang
// under the post they answer (ChainAnswered); a ring of answers is cut
// before its first post in archive order, which becomes a root. each(post,
// depth) depth first, the roots in archive order and the answers under a
// post in archive order; a post's chain is the run from its depth-0 post to
// the next one.
void EachChain(const ChainModel& m, const std::function<void(ChainPost, int)>& each);

// The post's header and date (YYYY-MM-DD or empty) read again from its
// issue's .DBF, for a post the model names (the model keeps no texts).
// block_count is not known here and left 0. False with *problem the
// reason when the file cannot be read. A reader keeps the last issue's
// file open for the next post.
struct ChainRecords {
  int issue = -1;
  FilePieces file;
  DbfHeader header{};
};
bool ChainHeader(const ChainModel& m, ChainRecords& r, ChainPost p, PostHeader* h, std::string* date,
                 std::string* problem);
