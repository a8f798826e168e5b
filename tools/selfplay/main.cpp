// zarvania-selfplay: whole games of computer generals without any window.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "computer/self_play.h"
#include "rules/app_state.h"

int main(int argc, char** argv) {
    // The world data lies beside the program, in its resource folder.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    AppPath = error ? std::filesystem::current_path().string() : self.parent_path().string();
    return RunSelfPlay(argc, argv, std::cout, std::cerr);
}
