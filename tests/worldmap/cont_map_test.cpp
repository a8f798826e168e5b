/*
 * Opens the world map window on the offscreen platform and then closes it, with a scripted box
 * that answers Yes (-1). Closing has to ask exactly one question whose false button reads Cancel,
 * set AppClosing, and call the EndProgram hook with code 0. The hook is replaced by a recorder so
 * the test process keeps running.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

#include "rules/app_state.h"
#include "rules/modal_driver.h"
#include "worldmap/cont_map.h"

TEST(ContMapWindow, ShowsOffscreenAndClosingAskedYesSetsAppClosingAndEndsTheProgram) {
    AppClosing = false;
    ScriptedModalDriver boxes;
    boxes.Answers = {-1};
    InstallModalDriver(&boxes);
    ContMap window;
    // The real end leaves the application's event loop for good.
    std::vector<int> ends;
    window.EndProgram = [&ends](int code) { ends.push_back(code); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(QApplication::platformName(), "offscreen");
    EXPECT_EQ(window.windowTitle(), "Zarvania - World Map");
    window.close();
    EXPECT_TRUE(AppClosing);
    EXPECT_EQ(ends, std::vector<int>{0});
    ASSERT_EQ(boxes.Queries.size(), 1u);
    EXPECT_EQ(boxes.Queries[0].FalseCaption, "Cancel");
    InstallModalDriver(nullptr);
    AppClosing = false;
}
