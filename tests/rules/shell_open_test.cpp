/*
 * Checks that ShellOpen and LogStatus reach whichever opener or status log is installed, and that
 * ConvertSlashes rewrites separators in one direction only. Each seam test installs a recorder,
 * makes its calls, uninstalls with nullptr and only then inspects what was recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/shell_open.h"
#include "rules/status_log.h"

namespace {

TEST(ShellOpenSeam, ReachesTheInstalledOpenerWithTheReturnWindowWish) {
    RecordingLinkOpener opener;
    InstallLinkOpener(&opener);
    ShellOpen("http://example.com/", false);
    ShellOpen("\"/game/help/index.htm\"", true);
    // Uninstalling before the first ASSERT matters: a failed ASSERT returns early, and the
    // installed pointer would otherwise still name this local recorder after it is destroyed.
    InstallLinkOpener(nullptr);
    // ShowFront is recorded as the opposite of the second ShellOpen argument: false gives true and
    // true gives false.
    ASSERT_EQ(opener.Requests.size(), 2u);
    EXPECT_EQ(opener.Requests[0].FileOrAddress, "http://example.com/");
    EXPECT_TRUE(opener.Requests[0].ShowFront);
    EXPECT_EQ(opener.Requests[1].FileOrAddress, "\"/game/help/index.htm\"");
    EXPECT_FALSE(opener.Requests[1].ShowFront);
}

TEST(ConvertSlashes, TurnsSlashesOneWayAndLeavesTheRest) {
    struct Case {
        std::string Text;
        bool ToForward;
        std::string Expected;
    };
    for (const auto& c : {
             Case{"C:\\a\\b.htm", true, "C:/a/b.htm"},
             Case{"\"C:\\game\\help\\index.htm\"", true, "\"C:/game/help/index.htm\""},
             Case{"C:\\a\\b.htm", false, "C:\\a\\b.htm"},
             Case{"/a/b//c", false, "\\a\\b\\\\c"},
             Case{"no slashes at all", true, "no slashes at all"},
             Case{"", false, ""},
         }) {
        std::string text = c.Text;
        ConvertSlashes(text, c.ToForward);
        EXPECT_EQ(text, c.Expected) << c.Text;
    }
}

TEST(StatusLogSeam, LinesCarryTheTrimmedPrefix) {
    RecordingStatusLog log;
    InstallStatusLog(&log);
    LogStatus("Okay.", "Host: ");
    // Each line is the prefix with its spaces trimmed, then one space, then the text: " Revu:"
    // gives "Revu: Notifying Host...".
    LogStatus("Notifying Host...", " Revu:");
    InstallStatusLog(nullptr);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"Host: Okay.", "Revu: Notifying Host..."}));
}

}  // namespace
