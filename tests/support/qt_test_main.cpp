// Test main of the programs that need Qt: windows on the offscreen platform,
// sound on the dummy driver, whoever starts the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
// QCoreApplication::exit with no loop running leaves every later event loop
// returning at once, so each modal window of the tests after it closes
// before it shows. The test that did it is named and the run stops there,
// instead of failing tests further on that pass alone.
class EventLoopGuard : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop] { loop.exit(0); });
        if (loop.exec() == 0) return;
        std::fprintf(stderr, "%s.%s ended the application's event loop; no later test can run a modal window\n",
                     test.test_suite_name(), test.name());
        std::_Exit(EXIT_FAILURE);
    }
};
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EventLoopGuard);
    return RUN_ALL_TESTS();
}
