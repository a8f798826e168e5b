// A host that plays one game after another comes back to the same memory
// after each. The assembled program hosts a game of two from the screen, a
// scripted joiner takes general 2 and surrenders to the host, who wins,
// disconnects and hosts the next, ten times in one program. After each
// game the test counts what the program holds: its objects (windows,
// timers, connections) and the heap in use as the allocator counts it,
// beside the resident memory, and prints them. Two things are meant to
// grow and are left out of the count: the status log, which holds at most
// 12,000 characters and is then cut to its last 4,000 (each game adds some
// forty lines), and the pictures Qt keeps to paint faster, up to its
// cache's limit. Beyond them the objects come back to the same count after
// every game from the second on, and the heap to where it stood but for
// what the allocator keeps for reuse.
#include <gtest/gtest.h>

#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "program_next_game.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARVANIA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZARVANIA_ASAN 1
#endif
#ifdef ZARVANIA_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {
using namespace next_game_test;

// What the program holds after a game.
struct Held {
    long ResidentKilobytes = 0;
    long HeapWithLog = 0;  // in use, as the allocator counts it
    long HeapBytes = 0;  // the same, without the log and Qt's picture cache
    int Objects = 0;
};

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

long HeapInUse() {
#ifdef ZARVANIA_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

// Every object of the program, its windows and everything they own, by
// class.
std::map<std::string, int> ObjectsByClass() {
    std::map<std::string, int> count;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        ++count[window->metaObject()->className()];
        for (const QObject* child : window->findChildren<QObject*>()) ++count[child->metaObject()->className()];
    }
    return count;
}

// What one count has that the other has not.
std::string Unlike(const std::map<std::string, int>& a, const std::map<std::string, int>& b) {
    std::string out;
    std::map<std::string, int> all = a;
    for (const auto& [name, n] : b) all.try_emplace(name, 0);
    for (const auto& [name, n] : all) {
        const auto i = a.find(name);
        const auto j = b.find(name);
        const int x = i == a.end() ? 0 : i->second;
        const int y = j == b.end() ? 0 : j->second;
        if (x != y) out += " " + name + " " + std::to_string(x) + " against " + std::to_string(y) + ";";
    }
    return out;
}

class ProgramHostsGameAfterGame : public ProgramHostsAgain {
protected:
    // Everything the event loop still owes the game goes first; the status
    // log is emptied, and Qt's cache of painted pictures too. The program's
    // objects by class come in `objects`; the test keeps nothing of its own
    // in the heap meanwhile.
    Held Settled(std::map<std::string, int>& objects) {
        QTest::qWait(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Held held;
        held.ResidentKilobytes = ResidentKilobytes();
        held.HeapWithLog = HeapInUse();
        Window->TextWindow->clear();
        QPixmapCache::clear();
        held.HeapBytes = HeapInUse();
        objects = ObjectsByClass();
        for (const auto& [name, n] : objects) held.Objects += n;
        return held;
    }
};

TEST_F(ProgramHostsGameAfterGame, ComesBackToTheSameMemoryAfterEachGame) {
    constexpr int Games = 10;
    EnterInternetModeAsHost();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Held> after;
    after.reserve(Games);
    std::map<std::string, int> second;
    std::string unlike;
    for (int game = 1; game <= Games; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        Answerer.Seen.clear();
        // A game takes its minutes: the joiner's logon under the same name
        // from the same address is within its rates again.
        Pacer.Clock += 10 * 60;
        HostTheFirstGame({1, 2});
        ASSERT_FALSE(HasFatalFailure());
        EndTheFirstGame(Ending::Won);
        ASSERT_FALSE(HasFatalFailure());
        Joiner.reset();
        std::map<std::string, int> objects;
        after.push_back(Settled(objects));
        if (game == 2) second = std::move(objects);
        if (game > 2 && unlike.empty()) unlike = Unlike(objects, second);
    }
    std::string table = "game  resident kB  heap in use  without the log  objects\n";
    for (std::size_t k = 0; k < after.size(); ++k) {
        char row[128];
        std::snprintf(row, sizeof row, "%4zu  %11ld  %11ld  %15ld  %7d\n", k + 1, after[k].ResidentKilobytes,
                      after[k].HeapWithLog, after[k].HeapBytes, after[k].Objects);
        table += row;
    }
    std::printf("%s", table.c_str());
    RecordProperty("MemoryAfterEachGame", table);
    // From the second game on, a game leaves nothing behind.
    for (std::size_t k = 2; k < after.size(); ++k)
        EXPECT_EQ(after[k].Objects, after[1].Objects) << "after game " << k + 1 << ":" << unlike << "\n" << table;
    // The allocator counts as in use the pieces it keeps freed for reuse,
    // some kilobytes a game until its stores are full; a game that left a
    // window or a table behind would add far more.
    const long grown = after.back().HeapBytes - after[1].HeapBytes;
    EXPECT_LT(grown, 256 * 1024) << "the heap grew by " << grown << " bytes over " << Games - 2 << " games\n"
                                 << table;
}

}  // namespace
