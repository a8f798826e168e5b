/*
 * Checks that BoxStatusLog adds each status line to the world text box and, while the continent
 * map is open, a copy to the count-map box, cutting held text so the box stays near twelve
 * thousand characters. Recording sinks capture the text and count repaints. The last test runs the
 * same log over real QPlainTextEdit boxes through QtTextBoxSink. The fixture resets the global
 * CountMapOpen flag around every test and clears the installed log, so no test inherits an open
 * map or a log that has already been destroyed.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <string>

#include "netplay/box_status_log.h"
#include "platform/text_box_sink.h"
#include "rules/window_state.h"

namespace {

class BoxStatusLogTest : public ::testing::Test {
protected:
    // CountMapOpen is global and several tests set it to -1, so it is zeroed both before and after
    // each test.
    void SetUp() override { CountMapOpen = 0; }
    void TearDown() override {
        CountMapOpen = 0;
        // The free LogToCountMap reaches whatever log was installed, and Log is destroyed with the
        // fixture, so the installed pointer is cleared here.
        InstallBoxStatusLog(nullptr);
    }
    RecordingTextSink World;
    RecordingTextSink CountMap;
    // World and CountMap are declared above Log, so they are constructed before Log takes their
    // addresses.
    BoxStatusLog Log{&World, &CountMap};
};

// One limit case: how many characters the box already holds, how long the new line is, and a
// function that builds the expected box text from both.
struct LimitCase {
    const char* Name;
    std::size_t Held;
    std::size_t LineLength;  // of the whole line, "Revu: " included
    std::string (*Expected)(const std::string& held, const std::string& line);
};

class StatusLogLimits : public BoxStatusLogTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(StatusLogLimits, KeepsTheBoxWithinTwelveThousandCharacters) {
    const LimitCase& c = GetParam();
    std::string held;
    // The filler cycles through a to z, so a cut at the wrong position gives a different tail and
    // fails the comparison.
    for (std::size_t i = 0; i < c.Held; ++i) held += static_cast<char>('a' + i % 26);
    World.Text = held;
    // "Revu: " is six characters, so subtracting six makes the whole logged line exactly
    // LineLength long.
    const std::string message(c.LineLength - 6, 'm');
    Log.LogStatus(message, "Revu:");
    EXPECT_EQ(World.Text, c.Expected(held, "Revu: " + message));
    EXPECT_GE(World.Repaints, 1);
}

// exactlyFull: 11000 held plus a 1000-character line is 12000, which is not over, so nothing is
// cut. oneOver: 12001 is over, so only the last 4000 held characters stay (substr from 7000).
// lineAlone: 3000 plus 9500 is over even after the cut, so only the line remains, with no leading
// break. emptyBox: the line still begins with a break.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLogLimits,
    ::testing::Values(
        LimitCase{"exactlyFull", 11000, 1000,
                  [](const std::string& held, const std::string& line) { return held + "\r\n" + line; }},
        LimitCase{"oneOver", 11000, 1001,
                  [](const std::string& held, const std::string& line) { return held.substr(7000) + "\r\n" + line; }},
        LimitCase{"lineAlone", 3000, 9500, [](const std::string&, const std::string& line) { return line; }},
        LimitCase{"emptyBox", 0, 20, [](const std::string&, const std::string& line) { return "\r\n" + line; }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The prefix is trimmed and then followed by one blank, so "  Revu: " becomes "Revu: " and an
// empty prefix leaves a lone blank before "bare". Every line, the first included, starts with
// "\r\n".
TEST_F(BoxStatusLogTest, LineIsTheTrimmedPrefixABlankAndTheMessage) {
    Log.LogStatus("Okay.", "Host:");
    Log.LogStatus("Notifying Host...", "  Revu: ");
    Log.LogStatus("bare", "");
    EXPECT_EQ(World.Text, "\r\nHost: Okay.\r\nRevu: Notifying Host...\r\n bare");
}

// A copy goes to the count-map box only while CountMapOpen is nonzero, and that box is never
// repainted on this path. The free LogToCountMap reaches the installed log and appends the chat
// text as it is, with no prefix.
TEST_F(BoxStatusLogTest, ContinentMapGetsACopyOnlyWhileOpen) {
    CountMap.Text = "Chat Display\r\n";
    Log.LogStatus("before", "Revu:");
    CountMapOpen = -1;
    Log.LogStatus("while open", "Revu:");
    CountMapOpen = 0;
    Log.LogStatus("after", "Revu:");
    EXPECT_EQ(CountMap.Text, "Chat Display\r\n\r\nRevu: while open");
    EXPECT_EQ(CountMap.Repaints, 0);

    InstallBoxStatusLog(&Log);
    const std::string chat = "Ann: \r\nhello";
    LogToCountMap(chat);
    EXPECT_EQ(CountMap.Text, "Chat Display\r\n\r\nRevu: while open\r\nAnn: \r\nhello");
    // The caller's string is still intact after the call.
    EXPECT_EQ(chat, "Ann: \r\nhello");
}

// 11000 held plus 1001 new is over the limit, so the last 4000 characters, a break and the new
// text are kept. "short" plus 12001 is still over after the cut, so only the new text stays.
TEST_F(BoxStatusLogTest, ContinentMapBoxFollowsTheSameLimits) {
    CountMap.Text = std::string(11000, 'c');
    Log.LogToCountMap(std::string(1001, 'x'));
    // Built in place: GCC 12 takes a chain of temporaries for an overflow.
    std::string kept(4000, 'c');
    kept += "\r\n";
    kept.append(1001, 'x');
    EXPECT_EQ(CountMap.Text, kept);
    CountMap.Text = "short";
    Log.LogToCountMap(std::string(12001, 'y'));
    EXPECT_EQ(CountMap.Text, std::string(12001, 'y'));
}

// Null sinks are passed over, even with the map marked open.
TEST_F(BoxStatusLogTest, MissingBoxesAreSkipped) {
    BoxStatusLog log(nullptr, nullptr);
    CountMapOpen = -1;
    EXPECT_NO_THROW(log.LogStatus("nobody sees this", "Revu:"));
    EXPECT_NO_THROW(log.LogToCountMap("nor this"));
}

// Forty lines are more than a 60-pixel-high box can show, so the box has to scroll for the last
// line to be visible.
TEST(BoxStatusLogOnWidgets, LineIsLastAndVisibleInARealTextBox) {
    QPlainTextEdit worldBox;
    worldBox.setReadOnly(true);
    worldBox.resize(300, 60);
    worldBox.show();
    QPlainTextEdit countBox;
    countBox.setPlainText("Chat Display\n");
    QtTextBoxSink world(&worldBox);
    QtTextBoxSink count(&countBox);
    BoxStatusLog log(&world, &count);
    // The map is open during the loop, so the count box receives a copy of every line.
    CountMapOpen = -1;
    for (int i = 0; i < 40; ++i) log.LogStatus("Line " + std::to_string(i), "Revu:");
    CountMapOpen = 0;

    const QString text = worldBox.toPlainText();
    EXPECT_TRUE(text.endsWith("\nRevu: Line 39"));
    EXPECT_FALSE(text.endsWith('\n'));
    // The cursor sits at the end, and the scroll bar is at its maximum, which leaves the newest
    // line in view.
    EXPECT_EQ(worldBox.textCursor().position(), text.size());
    const QScrollBar* bar = worldBox.verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    // QPlainTextEdit stores a line break as one "\n", so the logged "\r\n" shows as a single
    // newline after the box's own text.
    EXPECT_TRUE(countBox.toPlainText().startsWith("Chat Display\n\nRevu: Line 0"));
    // Line breaks count as two characters, as they do in the recording box.
    EXPECT_EQ(world.Length(), static_cast<std::size_t>(text.size() + text.count('\n')));

    // Cutting keeps the last 4000 characters with their line breaks.
    log.LogStatus(std::string(11000, 'z'), "Revu:");
    EXPECT_TRUE(worldBox.toPlainText().endsWith("Revu: " + QString(11000, 'z')));
    // After the cut, the box holds at most the 4000 kept characters, a two-character break and the
    // 11006-character line.
    EXPECT_LE(world.Length(), 4000u + 2 + 11006);
}

}  // namespace
