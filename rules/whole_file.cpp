#include "rules/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

bool ReadFileExactly(const std::string& path, std::size_t size, std::vector<std::uint8_t>& bytes, std::string& fault) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        fault = "it is missing";
        return false;
    }
    if (error) {
        fault = "it cannot be examined (" + error.message() + ")";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        fault = "it is not a file";
        return false;
    }
    const std::uintmax_t actual = fs::file_size(path, error);
    if (error) {
        fault = "its size cannot be read (" + error.message() + ")";
        return false;
    }
    if (actual != size) {
        fault = "it is " + std::to_string(actual) + " bytes long, not " + std::to_string(size);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(size, 0);
    // The peek catches a file that grew after its size was read.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) ||
        in.peek() != std::ifstream::traits_type::eof()) {
        fault = "it cannot be read whole";
        return false;
    }
    return true;
}

namespace {

std::string Folder(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// What failed, and the system's reason when it gave one.
std::string SystemFault(const char* what, int error) {
    return error == 0 ? std::string(what) : std::string(what) + " (" + std::strerror(error) + ")";
}
std::string SystemFault(const char* what) { return SystemFault(what, errno); }

// The permissions of the file being replaced, or the usual ones for a new file.
mode_t ModeFor(const std::string& path) {
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Makes a rename in `folder` durable; a failure here loses nothing already
// written, so it is not reported.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PendingFile::~PendingFile() { Discard(); }

void PendingFile::Discard() {
    if (!Temporary_.empty()) ::unlink(Temporary_.c_str());
    Temporary_.clear();
}

bool PendingFile::Write(const std::string& path, std::span<const std::uint8_t> bytes, std::string& fault,
                        FileAccess access) {
    Discard();
    Path_ = path;
    // mkstemp creates the file exclusively under a fresh name: an existing
    // file or link of that name makes it pick another, never open it.
    std::string hidden = ".";
    hidden += fs::path(path).filename().string();
    hidden += ".XXXXXX";
    std::string name = (fs::path(Folder(path)) / hidden).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        fault = SystemFault("it cannot be written");
        return false;
    }
    Temporary_ = name;
    const mode_t mode = access == FileAccess::OwnerOnly ? mode_t{0600} : ModeFor(path);
    errno = 0;
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed) {
        fault = SystemFault("it cannot be written", error);
        Discard();
        return false;
    }
    return true;
}

bool PendingFile::Commit(std::string& fault) {
    if (Temporary_.empty()) {
        fault = "it cannot be written";
        return false;
    }
    if (::rename(Temporary_.c_str(), Path_.c_str()) != 0) {
        fault = SystemFault("it cannot be replaced");
        Discard();
        return false;
    }
    Temporary_.clear();
    SyncFolder(Folder(Path_));
    return true;
}

bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes, std::string& fault,
                        FileAccess access) {
    PendingFile file;
    return file.Write(path, bytes, fault, access) && file.Commit(fault);
}

bool WriteFilesReplacing(const std::vector<FileContent>& files, std::size_t& failed, std::string& fault) {
    const std::size_t count = files.size();
    std::vector<std::unique_ptr<PendingFile>> fresh(count);
    // The old content of each regular file, written aside too, so a replaced
    // file can be put back; a file that did not exist is removed instead.
    std::vector<std::unique_ptr<PendingFile>> old(count);
    std::vector<bool> absent(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        failed = i;
        fresh[i] = std::make_unique<PendingFile>();
        if (!fresh[i]->Write(files[i].Path, files[i].Bytes, fault)) return false;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(files[i].Path, error);
        absent[i] = status.type() == fs::file_type::not_found;
        // Anything else than a file (a folder, say) is not ours to keep; the
        // rename over it fails or replaces it, as for a single file.
        if (status.type() != fs::file_type::regular) continue;
        std::vector<std::uint8_t> bytes;
        const auto size = fs::file_size(files[i].Path, error);
        old[i] = std::make_unique<PendingFile>();
        if (error || !ReadFileExactly(files[i].Path, static_cast<std::size_t>(size), bytes, fault) ||
            !old[i]->Write(files[i].Path, bytes, fault)) {
            fault = "its old content cannot be kept aside";
            return false;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (fresh[i]->Commit(fault)) continue;
        failed = i;
        for (std::size_t j = 0; j < i; ++j) {
            std::string ignored;
            if (old[j]) {
                old[j]->Commit(ignored);
            } else if (absent[j]) {
                ::unlink(files[j].Path.c_str());
            }
        }
        return false;
    }
    return true;
}
