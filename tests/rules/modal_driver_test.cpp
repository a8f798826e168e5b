/*
 * Checks that the modal prompts go through whichever driver InstallModalDriver set. Each test
 * scripts a ScriptedModalDriver's answers, then reads back what AskQuery, ShowMessageBox and
 * AskOkCancel recorded, along with the QueryAnswer and QueryCloseAllowed globals they leave
 * behind.
 */
#include "rules/modal_driver.h"

#include <gtest/gtest.h>

namespace {
struct ModalDriverTest : ::testing::Test {
    ScriptedModalDriver driver;
    // The driver is a fixture member, so it is installed before each test and replaced by nullptr
    // afterwards; otherwise a later prompt would reach a destroyed driver.
    void SetUp() override { InstallModalDriver(&driver); }
    void TearDown() override { InstallModalDriver(nullptr); }
};

TEST_F(ModalDriverTest, AskQueryLeavesTheScriptedAnswersInQueryAnswer) {
    driver.Answers = {0, -1};
    EXPECT_EQ(AskQuery("Abandon Current Game?", "Yes", "Cancel"), 0);
    EXPECT_EQ(QueryAnswer, 0);
    EXPECT_EQ(AskQuery("Abandon Current Game?", "Yes", "Cancel"), -1);
    EXPECT_EQ(QueryAnswer, -1);
    EXPECT_EQ(QueryCloseAllowed, -1);
    ASSERT_EQ(driver.Queries.size(), 2u);
    EXPECT_EQ(driver.Queries[0], (QueryRequest{"Abandon Current Game?", "Yes", "Cancel", false}));
}

TEST_F(ModalDriverTest, OneButtonNoticesAlwaysAnswerTheFirstButtonAndKeepTheScript) {
    driver.Answers = {0};
    // A one-button notice returns -1 without consuming the scripted 0, which is why the script
    // still holds one answer and the next two-button query receives it.
    EXPECT_EQ(AskQuery("With no further opposition, ZARVAN!", "Hey!"), -1);
    EXPECT_EQ(driver.Answers.size(), 1u);
    EXPECT_EQ(AskQuery("Abandon Current Game?", "Yes", "Cancel"), 0);
}

TEST_F(ModalDriverTest, TheBoxIsGuardedWhileOpen) {
    static std::int16_t seen = 1;
    // seen starts at 1, so the check against 0 fails if the callback never ran while the box was
    // open; after the box closes, QueryCloseAllowed reads -1, as the first test shows.
    driver.WhileOpen = [] { seen = QueryCloseAllowed; };
    AskQuery("Exit the game?", "Yes", "Cancel");
    EXPECT_EQ(seen, 0);
    ShowMessageBox("Invalid Saved Game Name.");
    ASSERT_EQ(driver.Messages.size(), 1u);
    EXPECT_EQ(driver.Messages[0].Text, "Invalid Saved Game Name.");
}
TEST_F(ModalDriverTest, OkCancelQuestionsAnswerFromTheirOwnScriptAndDefaultToCancel) {
    driver.OkCancelAnswers = {true};
    EXPECT_TRUE(AskOkCancel("Overwrite it?", "File Exists"));
    // The one scripted true is used up by the first question, so the second gets false; both
    // questions are still recorded as messages with their titles.
    EXPECT_FALSE(AskOkCancel("Overwrite it?", "File Exists"));
    EXPECT_EQ(driver.Messages.size(), 2u);
    EXPECT_EQ(driver.Messages[0].Title, "File Exists");
}
}  // namespace
