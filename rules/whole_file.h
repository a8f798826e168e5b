#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Whole binary files: read at once and checked for their exact length, or
// written through a temporary file renamed over the old one. On failure
// `fault` says why in words that follow "the file ... cannot be used:", e.g.
// "it is missing" or "it is 12 bytes long, not 14".

// Reads the file at `path`, which must be a regular file of exactly `size`
// bytes, into `bytes`. Never creates anything.
bool ReadFileExactly(const std::string& path, std::size_t size, std::vector<std::uint8_t>& bytes, std::string& fault);

// Writes `bytes` to `path` + ".tmp" and renames it over `path`, so a failed
// write leaves the old file as it was (and no temporary file behind).
bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes, std::string& fault);
