// Directories and whole files by host path, for output that is no DOS file:
// the folders of a Maildir and the messages in them. Every answer is 0 or
// the host's errno, for a message with its reason (strerror).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Makes the directory (its parent must exist); one that is there already
// is no error, anything else of that name is ENOTDIR.
int HostMakeDirectory(const std::string& path);

// The names in a directory, "." and ".." left out, in no order.
int HostDirectoryNames(const std::string& path, std::vector<std::string>* names);

// Whether the regular file at path holds exactly these bytes (false when
// it cannot be read).
bool HostFileHolds(const std::string& path, std::string_view bytes);

// Writes a file that must not exist yet, all of the bytes, then closes it.
// On an error nothing of it is left.
int HostWriteNewFile(const std::string& path, std::string_view bytes);

// Renames from to to, replacing to; on an error from is removed.
int HostRenameOver(const std::string& from, const std::string& to);

// The marker of a file being written whole before it is renamed: its name
// ends in ".wirlo-PID" (the writing process).
std::string HostWritingName(std::string_view name);
// Removes this user's regular files in directory whose name ends in the
// marker with the pid of a process that has gone: what a run that was
// killed while it wrote left behind.
void HostRemoveWritingLeftovers(const std::string& directory);
