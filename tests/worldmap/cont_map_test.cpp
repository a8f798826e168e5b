#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "rules/app_state.h"
#include "worldmap/cont_map.h"

TEST(ContMapWindow, ShowsOffscreenAndClosingSetsAppClosing) {
    AppClosing = false;
    ContMap window;
    // Ending the program here would end every later event loop of this test
    // program at once.
    int ended = -1;
    window.EndProgram = [&ended](int code) { ended = code; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(QApplication::platformName(), "offscreen");
    EXPECT_EQ(window.windowTitle(), "Zarvania - World Map");
    window.close();
    EXPECT_TRUE(AppClosing);
    EXPECT_EQ(ended, 0);
    AppClosing = false;
}
