// What the fuzz targets that work on files share: a scratch directory of
// their own, the whole-file writes and reads, and the issue pair cut from
// one input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The target's scratch directory, "$TMPDIR/wirlo-NAME-fuzz-XXXXXX" (/tmp
// when TMPDIR is unset or empty), made on first use and removed with everything in it when the fuzzer exits.
const std::string& FuzzScratchDir(const char* name);

// The scratch directory is the current directory only while an input runs:
// between inputs the directory the fuzzer was started in is current again,
// because libFuzzer reads and writes its corpus by the paths it was given.
void FuzzEnterScratch(const char* name);
void FuzzLeaveScratch();

// The file at path holds exactly these bytes afterwards.
void FuzzWriteFile(const std::string& path, std::span<const uint8_t> bytes);
// The whole file; empty when it cannot be read.
std::string FuzzReadFile(const std::string& path);

// One input as an issue pair: a 32-bit little-endian length, that many
// bytes of .DBF (or as many as there are), the rest as .DBT. An input
// shorter than 4 bytes is a .DBF alone with an empty .DBT.
struct FuzzIssuePair {
  std::span<const uint8_t> dbf, dbt;
};
FuzzIssuePair SplitIssuePair(const uint8_t* data, size_t size);
