// A time limit for each test case. CTest runs a whole suite in one process,
// so its own limit bounds only the suite; this watchdog ends the program when
// one case outlives ZARVANIA_CASE_TIME_LIMIT seconds, naming the case. Without
// that variable (a test program started by hand, perhaps under a debugger)
// there is no limit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class CaseTimeLimit : public ::testing::EmptyTestEventListener {
public:
    explicit CaseTimeLimit(std::chrono::seconds limit) : Limit(limit) {}

    void OnTestProgramStart(const ::testing::UnitTest&) override {
        Watcher = std::thread([this] { Watch(); });
    }

    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard lock(Mutex);
        Running = std::string(info.test_suite_name()) + "." + info.name();
        Deadline = Clock::now() + Limit;
        Changed.notify_one();
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard lock(Mutex);
        Running.clear();
        Changed.notify_one();
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
            Changed.notify_one();
        }
        if (Watcher.joinable()) Watcher.join();
    }

private:
    void Watch() {
        std::unique_lock lock(Mutex);
        while (!Stopping) {
            if (Running.empty()) {
                Changed.wait(lock);
            } else if (Clock::now() < Deadline) {
                Changed.wait_until(lock, Deadline);
            } else {
                std::fprintf(stderr,
                             "[ TIMEOUT  ] %s ran longer than its limit of %lld s "
                             "(ZARVANIA_TIME_LIMIT_SCALE multiplies the limits for a slow machine)\n",
                             Running.c_str(), static_cast<long long>(Limit.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    const std::chrono::seconds Limit;
    std::mutex Mutex;
    std::condition_variable Changed;
    std::string Running;
    Clock::time_point Deadline;
    bool Stopping = false;
    std::thread Watcher;
};

// Installed before main, so it serves the programs with GoogleTest's main as
// well as those with the Qt one.
[[maybe_unused]] const bool Installed = [] {
    const char* text = std::getenv("ZARVANIA_CASE_TIME_LIMIT");
    const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    if (seconds <= 0) return false;
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseTimeLimit(std::chrono::seconds(seconds)));
    return true;
}();

}  // namespace
