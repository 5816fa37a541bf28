// A tree of files written beside the one it replaces and put in its place
// at the end in one step, so that a run that fails or is killed leaves the
// old tree whole. A file whose bytes are those of the same file in the old
// tree is linked over from it instead of written: it keeps its inode and
// its time, and a later copy or mirror sees it unchanged.
//
// The new tree grows in a hidden ".NAME.wirlo-PID-XXXXXX" beside NAME; one
// left by a process killed outright is removed by the next run for NAME.
// An existing NAME is replaced only when it is empty or holds the marker
// file an earlier run wrote, so no directory of someone else's is ever
// taken for an old tree and removed.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

struct SiteTree {
  std::string dir;        // the tree's place, as given
  std::string final_dir;  // the same with symbolic links resolved, when it exists
  std::string build_dir;  // the hidden tree being written
  bool old_exists = false;
  std::set<std::string> dirs;   // directories made in the new tree
  uint32_t written = 0, kept = 0, removed = 0;
  bool finished = false;

  SiteTree() = default;
  // Going away unfinished is giving up: the new tree is removed.
  ~SiteTree();
  SiteTree(const SiteTree&) = delete;
  SiteTree& operator=(const SiteTree&) = delete;
};

// The marker file at the top of every tree (its text names the writer).
extern const char kSiteTreeMarker[];

// Starts a new tree for dir. False with *problem ("DIR: why") when dir
// exists and is no directory, is neither empty nor an earlier tree, or the
// new tree cannot be made beside it.
bool SiteTreeBegin(const std::string& dir, SiteTree* t, std::string* problem);

// Puts a file (a path relative to the tree, "a/b.html"; its directories are
// made) with these bytes into the new tree. False with *problem on a host
// error.
bool SiteTreePut(SiteTree* t, std::string_view rel, std::string_view bytes, std::string* problem);

// Puts the new tree in the place of the old one (which is then removed) and
// counts the files of the old tree that the new one no longer has. False
// with *problem when the switch failed; the old tree is then as it was.
bool SiteTreeFinish(SiteTree* t, std::string* problem);

// Gives up: the new tree is removed.
void SiteTreeAbandon(SiteTree* t);
