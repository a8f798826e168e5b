#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "rules/app_state.h"
#include "worldmap/cont_map.h"

TEST(ContMapWindow, ShowsOffscreenAndClosingSetsAppClosing) {
    AppClosing = false;
    ContMap window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(QApplication::platformName(), "offscreen");
    EXPECT_EQ(window.windowTitle(), "Zarvania - World Map");
    window.close();
    EXPECT_TRUE(AppClosing);
    AppClosing = false;
}
