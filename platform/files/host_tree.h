// The directories of an archive walked, subdirectories included: what a
// program that reads a whole archive from the shell needs of the host.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// An entry found by ListHostTree.
struct HostTreeEntry {
  std::string dir;   // the directory below the starting one: "" for it, else "a/b/"
  std::string name;  // the entry's name in it
  bool is_regular;   // a regular file (after following a symbolic link)
  unsigned type;     // its file type bits (S_IFMT of stat), 0 when it could not be looked at
  int error;         // why it could not be looked at (errno of stat: a dangling link, a loop)
};

// The entries of dir whose names match a DOS pattern ("*.DBF", without
// regard to case), every kind of entry, directories too; with `recursive`
// those of every subdirectory too (a directory whose name matches is both
// found and entered). Symbolic links to directories are
// followed, but every directory is entered once, so a link that leads back
// up ends nowhere. Sorted by directory, then name. Directories that cannot
// be read go into *unreadable.
std::vector<HostTreeEntry> ListHostTree(const std::string& dir, std::string_view pattern, bool recursive,
                                        std::vector<std::string>* unreadable);

// The path of an entry found from dir: dir and the relative path joined
// ("." and "a/x" give "a/x", "d" and "a/x" give "d/a/x").
std::string HostTreePath(const std::string& dir, std::string_view name);

