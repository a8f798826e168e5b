/*
 * Tests QtLinkOpener, which takes link text and either hands a QUrl to the open function it was
 * built with or writes one refusing line to the installed status log. Each test builds a program
 * folder in a temporary folder, with pages in help/, a page outside it and a link from help/ to
 * that page, and points AppPath at it. Web addresses pass on unchanged, existing .htm or .html
 * files inside help/ open as file URLs, and everything else is refused. Through ShellOpen it also
 * shows the window to return to, with the active window's caption, when asked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt_link_opener.h"
#include "rules/app_state.h"
#include "rules/shell_open.h"
#include "rules/status_log.h"

namespace {

class LinkOpening : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Program = Folder.path() + "/game";
        ASSERT_TRUE(QDir().mkpath(Program + "/help"));
        for (const char* name : {"/help/index.htm", "/help/help2.html", "/help/notes.txt",
                                 "/secret.htm"}) {
            QFile file(Program + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
        }
        // This link lies in help/ but points out of it, and it must still be refused.
        ASSERT_TRUE(QFile::link(Program + "/secret.htm", Program + "/help/escape.htm"));
        // AppPath is global, so its value is saved here and put back in TearDown for the tests
        // that follow.
        SavedAppPath = AppPath;
        AppPath = Program.toStdString();
        InstallStatusLog(&Log);
    }
    void TearDown() override {
        InstallStatusLog(nullptr);
        AppPath = SavedAppPath;
    }

    // Wraps the path in double quotes, the form the help page case passes through ConvertSlashes.
    std::string Quoted(const QString& path) { return "\"" + path.toStdString() + "\""; }

    QTemporaryDir Folder;
    QString Program;
    std::string SavedAppPath;
    RecordingStatusLog Log;
};

TEST_F(LinkOpening, WebAddressesPassUnchangedToTheOpener) {
    std::vector<QUrl> opened;
    QtLinkOpener opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    for (const char* address : {"http://www.example.com/", "https://club.example.org:8080/cgi?action=countrylink&which=12",
                                "HTTP://Example.com/Page.htm"}) {
        opened.clear();
        opener.Open(address, true);
        ASSERT_EQ(opened.size(), 1u) << address;
        EXPECT_EQ(opened[0], QUrl(address)) << address;
    }
    // QUrl lower-cases the scheme and host but keeps the case of the path.
    EXPECT_EQ(opened[0].toString(), "http://example.com/Page.htm");
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(LinkOpening, HelpPageOpensAsAFileUrlInsideTheProgramFolderWithoutQuotes) {
    std::vector<QUrl> opened;
    QtLinkOpener opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // As the callers build it: quotes around, slashes turned forward.
    std::string text = Quoted(Program + "/help/index.htm");
    ConvertSlashes(text, true);
    opener.Open(text, true);
    opener.Open(Program.toStdString() + "/help/help2.html", true);
    ASSERT_EQ(opened.size(), 2u);
    // Canonical, so a link anywhere in the temporary folder's own path does not break the
    // comparison.
    const QString helpFolder = QDir(Program + "/help").canonicalPath();
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), helpFolder + "/index.htm");
    EXPECT_EQ(opened[1].toLocalFile(), helpFolder + "/help2.html");
    // The quotes around the text are gone from the URL handed on.
    EXPECT_FALSE(opened[0].toString().contains('"'));
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(LinkOpening, AnythingElseIsRefusedWithAStatusLine) {
    int opened = 0;
    int fronts = 0;
    // Counts calls and reports success; no refused text may reach it.
    QtLinkOpener opener([&](const QUrl&) { return ++opened > 0; });
    opener.ShowFrontForm = [&](const QString&) { ++fronts; };
    const std::string program = Program.toStdString();
    const std::vector<std::string> refused = {
        "",
        "\"\"",
        "file:///etc/passwd",
        "file://" + program + "/help/index.htm",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "ftp://example.com/file",
        "www.example.com",
        "http://",
        "http://exa mple.com/",
        "http://example.com/\"; rm -rf ~",
        "http://example.com/\nsecond line",
        "/etc/passwd",
        program + "/secret.htm",
        program + "/help/../secret.htm",
        program + "/help/escape.htm",
        program + "/help/notes.txt",
        program + "/help/missing.htm",
        program + "/help",
        "help/index.htm",
        "\"" + program + "/help/index.htm",
    };
    for (const auto& text : refused) {
        Log.Lines.clear();
        opener.Open(text, true);
        // Exactly one status line per refused text, starting with the fixed prefix; rfind from
        // position 0 checks only the start.
        ASSERT_EQ(Log.Lines.size(), 1u) << text;
        EXPECT_EQ(Log.Lines[0].rfind("Revu: Refused to open", 0), 0u) << Log.Lines[0];
        // Even text holding a newline must not split the status line.
        EXPECT_EQ(Log.Lines[0].find('\n'), std::string::npos) << text;
    }
    EXPECT_EQ(opened, 0);
    // A refused link never brings up the return window either.
    EXPECT_EQ(fronts, 0);
}

TEST_F(LinkOpening, RemembersTheActiveCaptionAndShowsTheReturnWindowOnlyWhenAsked) {
    QWidget window;
    window.setWindowTitle("Zarvania");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    std::vector<QString> fronts;
    int opened = 0;
    bool browser = true;
    QtLinkOpener opener([&](const QUrl&) {
        ++opened;
        return browser;
    });
    opener.ShowFrontForm = [&](const QString& caption) { fronts.push_back(caption); };
    // Routes ShellOpen through this opener; it is uninstalled before the opener goes out of scope.
    InstallLinkOpener(&opener);
    ShellOpen("http://example.com/", false);
    // Only the call that asks for it shows the return window, with the caption of the window
    // active at the time.
    ShellOpen("http://example.com/", true);
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(fronts.size(), 1u);
    EXPECT_EQ(fronts[0], "Zarvania");
    EXPECT_EQ(opener.RememberedCaption, "Zarvania");
    EXPECT_TRUE(Log.Lines.empty());

    // No browser to start: the player is told, and no return window waits.
    browser = false;
    ShellOpen("http://example.com/page", true);
    InstallLinkOpener(nullptr);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(fronts.size(), 1u);
    // The failed open is logged with the address in quotes.
    ASSERT_EQ(Log.Lines.size(), 1u);
    EXPECT_NE(Log.Lines[0].find("No browser could open \"http://example.com/page\""), std::string::npos) << Log.Lines[0];
}

}  // namespace
