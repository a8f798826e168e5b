#pragma once
// While it lives, no file the program writes can hold a byte: a write fails
// as on a full disk (the system's limit on a file's size, which binds root
// too). The file-size signal is ignored, so the write itself fails.
// Header only.
#include <sys/resource.h>

#include <csignal>

class FilesCannotGrow {
public:
    FilesCannotGrow() {
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        Limited = ::getrlimit(RLIMIT_FSIZE, &Saved) == 0;
        rlimit none = Saved;
        none.rlim_cur = 0;
        Limited = Limited && ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~FilesCannotGrow() {
        if (Limited) ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }
    FilesCannotGrow(const FilesCannotGrow&) = delete;
    FilesCannotGrow& operator=(const FilesCannotGrow&) = delete;

    bool Limited = false;

private:
    rlimit Saved{};
    void (*OldHandler)(int) = SIG_DFL;
};
