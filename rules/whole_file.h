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

// Who may read a file written through a temporary file: whoever could read
// the file it replaces (for a new file, what the umask allows), or its
// owner alone, whatever the old file allowed.
enum class FileAccess { AsReplaced, OwnerOnly };

// New content for one file, in two steps. Write puts it whole into a
// temporary file of a unique name in the same folder, created exclusively
// (so no planted file or link is ever written through), given its mode
// before anything is written and flushed to disk; Commit renames it over
// the file. Dropped without a commit, it removes its temporary file, so a
// failed save leaves the old file, or none where there was none, and
// nothing else.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    bool Write(const std::string& path, std::span<const std::uint8_t> bytes, std::string& fault,
               FileAccess access = FileAccess::AsReplaced);
    bool Commit(std::string& fault);

private:
    void Discard();

    std::string Path_;
    std::string Temporary_;
};

// Writes `bytes` over `path` through a PendingFile, so a failed write leaves
// the old file as it was, and makes none where there was none.
bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes, std::string& fault,
                        FileAccess access = FileAccess::AsReplaced);

// One file of a set written together.
struct FileContent {
    std::string Path;
    std::vector<std::uint8_t> Bytes;
};

// Replaces the files together: either all take their new content or all
// keep their old one (a file that did not exist stays absent). Every new
// content is written and flushed first; the old contents are kept aside;
// only then are the files renamed, and a rename that fails puts back the
// files already replaced. On failure `failed` is the index of the file at
// fault and `fault` says why.
bool WriteFilesReplacing(const std::vector<FileContent>& files, std::size_t& failed, std::string& fault);
