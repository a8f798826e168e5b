#include "rules/whole_file.h"

#include <filesystem>
#include <fstream>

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

bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes, std::string& fault) {
    const std::string temporary = path + ".tmp";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffer; a failure there is a failed write too.
        out.close();
        if (!out) {
            fault = "it cannot be written";
            if (fs::is_regular_file(temporary, error)) fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        fault = "it cannot be replaced (" + error.message() + ")";
        fs::remove(temporary, error);
        return false;
    }
    return true;
}
