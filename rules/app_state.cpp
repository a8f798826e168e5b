/*
 * Holds the program folder and closing flag, and names a file by its path from the program folder
 * when it lies below it.
 */
#include "rules/app_state.h"

#include "rules/fixed_text.h"

std::string AppPath;
bool AppClosing = false;

std::string ProgramFileName(const std::string& path) {
    std::string folder = AppPath;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder += '/';
    const bool inside = folder.size() > 1 && path.size() > folder.size() && path.starts_with(folder);
    return Utf8ToLatin1(inside ? std::string_view(path).substr(folder.size()) : std::string_view(path));
}
