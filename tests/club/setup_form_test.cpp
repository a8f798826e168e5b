/*
 * Drives the club setup dialog with Qt test clicks and key presses, and checks how it reads and
 * writes the shared settings globals and the host setup file. The fixture first sets the globals
 * to known values that differ from the defaults. It also routes message boxes to a scripted
 * driver, so a refusal can be read back as text instead of blocking. Each test opens a fresh
 * SetupForm. Okay is expected to copy the boxes into GamePort, ClubPort, NetTimeout, ClubAddress
 * and ClubDomain and to save the file, while Cancel leaves both alone. TearDown destroys the form
 * before it removes the driver the form reports through.
 */
#include "club/setup_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

#include "club_fixture.h"
#include "dialogs/modal_box_fixture.h"
#include "netplay/host_setup.h"
#include "platform/push_button.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"

namespace {

// This is the exact text expected only when a port changes while InternetMode is 1. It is compared
// word for word, so it must match the form's own text.
const char kPortMessage[] =
    "You'll need set XJV to 'Local Game' Mode, then back for port change to take effect.";

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// The box is cleared first so the typed text replaces the old value instead of adding to it.
// keyClicks goes through the box's own key handling, so any filter on the box applies, unlike
// setText.
void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

// Reads the rows in order, so a test sees the list as the box shows it, sorted and without the
// empty entry the stored list begins with.
QStringList Rows(const QComboBox& box) {
    QStringList rows;
    for (int row = 0; row < box.count(); ++row) rows << box.itemText(row);
    return rows;
}

class ClubSetupDialog : public ClubFixture {
protected:
    // These values differ from the defaults (2084, 77, 45), so restore and rule checks can tell a
    // kept value from a reset one. The address carries spaces that the form must trim. The name
    // list is unsorted and starts with an empty entry, which the form must sort and leave out.
    void SetUp() override {
        ClubFixture::SetUp();
        InstallModalDriver(&Boxes);
        GamePort = 3000;
        ClubPort = 78;
        NetTimeout = 30;
        ClubAddress = " 10.0.0.1 ";
        ClubDomain = "beta.example";
        ClubDomainList = {"", "gamma.example", "alpha.example", "beta.example"};
    }
    void TearDown() override {
        Form.reset();
        InstallModalDriver(nullptr);
        ClubFixture::TearDown();
    }

    // Replaces any earlier form, so a test may open twice in a row. Waiting for exposure makes the
    // clicks land on a shown window.
    SetupForm& Open() {
        Form = std::make_unique<SetupForm>();
        Form->show();
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    // The form stays owned by the fixture after Okay or Cancel, so visibility is how a test tells
    // that the dialog finished.
    bool Closed() const { return !Form->isVisible(); }
    std::string File() const { return ReadAll(HostSetupPath()); }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : Boxes.Messages) texts.push_back(message.Text);
        return texts;
    }

    ScriptedModalDriver Boxes;
    std::unique_ptr<SetupForm> Form;
};

}  // namespace

TEST_F(ClubSetupDialog, LoadShowsTheSettingsAndTheSortedNameList) {
    SetupForm& form = Open();
    EXPECT_EQ(form.TextPort->text(), "3000");
    EXPECT_EQ(form.TextNamePort->text(), "78");
    EXPECT_EQ(form.TextSendTime->text(), "30");
    EXPECT_EQ(form.TextIP->text(), "10.0.0.1");
    EXPECT_EQ(Rows(*form.TextNameServer),
              (QStringList{"alpha.example", "beta.example", "gamma.example"}));
    // The selection is found after sorting: beta.example is row 1 of alpha, beta, gamma, not its
    // place in the stored list.
    EXPECT_EQ(form.TextNameServer->currentIndex(), 1);
    EXPECT_EQ(form.TextNameServer->currentText(), "beta.example");
    EXPECT_EQ(form.GamePortEdit, 3000);
    EXPECT_EQ(form.NamePortEdit, 78);
    EXPECT_EQ(Sound.Waves, std::vector<int>{103});
}

// Restore fills only the boxes. Nothing reaches the globals or the disk before Okay, so Cancel
// afterwards must leave GamePort, ClubDomain, the four-entry list and the absent file untouched.
TEST_F(ClubSetupDialog, RestoreDefaultsFillsTheBoxesAndCancelKeepsEverything) {
    SetupForm& form = Open();
    Click(form.ComReset);
    EXPECT_EQ(form.TextPort->text(), "2084");
    EXPECT_EQ(form.TextNamePort->text(), "77");
    EXPECT_EQ(form.TextSendTime->text(), "45");
    EXPECT_EQ(form.TextIP->text(), "");
    EXPECT_EQ(form.TextNameServer->currentText(), QString(DefaultClubHost));
    EXPECT_EQ(form.TextNameServer->itemText(form.TextNameServer->currentIndex()),
              QString(DefaultClubHost));
    // The three listed names plus the default host make four rows. The default host is put in the
    // box, though not into ClubDomainList.
    EXPECT_EQ(form.TextNameServer->count(), 4);
    Click(form.ComCancel);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(GamePort, 3000);
    EXPECT_EQ(ClubDomain, "beta.example");
    EXPECT_EQ(ClubDomainList.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(HostSetupPath()));
}

TEST_F(ClubSetupDialog, OkayWritesTheHostSetupFileAndAddsANewNameOnce) {
    SetupForm& form = Open();
    Type(form.TextPort, "2090");
    Type(form.TextNamePort, "40000");  // every port fits
    Type(form.TextSendTime, "90");
    Type(form.TextIP, " 10.0.0.9 ");
    form.TextNameServer->setEditText(" delta.example ");
    Click(form.ComOkay);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(GamePort, 2090);
    EXPECT_EQ(ClubPort, 40000);
    EXPECT_EQ(NetTimeout, 90);
    EXPECT_EQ(ClubAddress, "10.0.0.9");
    EXPECT_EQ(ClubDomain, "delta.example");
    // In the file, the two ports and the time-out are each written with a leading space, followed
    // by the chosen name, the trimmed address and then every non-empty name in sorted order, each
    // ending in CR LF. delta.example appears both as the choice and as a new list entry.
    EXPECT_EQ(File(),
              " 2090\r\n 40000\r\n 90\r\ndelta.example\r\n10.0.0.9\r\n"
              "alpha.example\r\nbeta.example\r\ndelta.example\r\ngamma.example\r\n");

    // Again with a name already listed: no second row.
    SetupForm& again = Open();
    // The reopened form loads 40000 from the globals the first Okay set.
    EXPECT_EQ(again.TextNamePort->text(), "40000");
    again.TextNameServer->setEditText("beta.example");
    Click(again.ComOkay);
    // beta.example was already listed, so the list stays at five entries with the empty one first.
    EXPECT_EQ(ClubDomainList, (std::vector<std::string>{"", "alpha.example", "beta.example",
                                                        "delta.example", "gamma.example"}));
    // Reloading from disk shows that the second Okay saved the file as well as the globals.
    LoadHostSetup();
    EXPECT_EQ(ClubPort, 40000);
    EXPECT_EQ(ClubDomain, "beta.example");
}

TEST_F(ClubSetupDialog, OkayRulesForPortsTimeOutAndName) {
    struct Case {
        const char* Name;
        const char* Port;
        const char* ClubPortText;
        const char* Timeout;
        const char* Server;
        int GamePortAfter, ClubPortAfter, TimeoutAfter;
        const char* DomainAfter;
    };
    // A port that is 0, empty or not a number falls back to its default without a message. A
    // time-out of 4 becomes 45, while 5 is kept. A blank name becomes DefaultClubHost. Any other
    // name is accepted and, when new, added to the list.
    const std::vector<Case> cases = {
        {"port 0", "0", "0", "30", "beta.example", 2084, 77, 30, "beta.example"},
        {"empty ports", "", "", "30", "beta.example", 2084, 77, 30, "beta.example"},
        {"words", "abc", "x1", "30", "beta.example", 2084, 77, 30, "beta.example"},
        {"time-out 4", "3000", "78", "4", "beta.example", 3000, 78, 45, "beta.example"},
        {"time-out 5", "3000", "78", "5", "beta.example", 3000, 78, 5, "beta.example"},
        {"empty name", "3000", "78", "30", "  ", 3000, 78, 30, DefaultClubHost},
        {"short name", "3000", "78", "30", "abcd", 3000, 78, 30, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GamePort = 3000;
        ClubPort = 78;
        NetTimeout = 30;
        // A two-entry list makes growth easy to see, since only a new name makes it three.
        ClubDomainList = {"", "beta.example"};
        SetupForm& form = Open();
        Type(form.TextPort, c.Port);
        Type(form.TextNamePort, c.ClubPortText);
        Type(form.TextSendTime, c.Timeout);
        form.TextNameServer->setEditText(c.Server);
        Click(form.ComOkay);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(GamePort, c.GamePortAfter);
        EXPECT_EQ(ClubPort, c.ClubPortAfter);
        EXPECT_EQ(NetTimeout, c.TimeoutAfter);
        EXPECT_EQ(ClubDomain, c.DomainAfter);
        const bool added = std::string(c.Name) == "short name";
        EXPECT_EQ(ClubDomainList.size(), added ? 3u : 2u);
    }
    EXPECT_TRUE(Boxes.Messages.empty());  // local mode: no port message
}

// A port above 65535 or below zero is refused with a message and the form stays open. This differs
// from 0 or text, which fall back silently.
TEST_F(ClubSetupDialog, APortPastTheLastOneIsRefusedWithAMessage) {
    for (const char* port : {"65536", "99999", "-40000"}) {
        SCOPED_TRACE(port);
        Boxes.Messages.clear();
        SetupForm& form = Open();
        Type(form.TextPort, port);
        Click(form.ComOkay);
        EXPECT_FALSE(Closed());
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Please enter a port from 1 to 65535."});
        EXPECT_EQ(GamePort, 3000);
        EXPECT_FALSE(std::filesystem::exists(HostSetupPath()));
        // The same open form then accepts the top port, so a refusal leaves it usable.
        Type(form.TextPort, "65535");
        Click(form.ComOkay);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(GamePort, 65535);
        // The port and the file are reset so the next value starts from the same state.
        GamePort = 3000;
        std::filesystem::remove(HostSetupPath());
    }
}

TEST_F(ClubSetupDialog, PortChangeMessageShowsOnlyInInternetMode) {
    struct Case {
        std::int16_t Mode;
        const char* Port;
        const char* ClubPortText;
        bool Message;
    };
    // A message appears only in mode 1 with a changed game or club port. With both ports
    // unchanged, or in mode 0 even with both changed, no message appears.
    for (const Case& c : std::vector<Case>{{1, "2085", "78", true},
                                           {1, "3000", "79", true},
                                           {1, "3000", "78", false},
                                           {0, "2085", "79", false}}) {
        SCOPED_TRACE(std::string(c.Port) + " " + c.ClubPortText + " mode " +
                     std::to_string(c.Mode));
        Boxes.Messages.clear();
        InternetMode = c.Mode;
        GamePort = 3000;
        ClubPort = 78;
        SetupForm& form = Open();
        Type(form.TextPort, c.Port);
        Type(form.TextNamePort, c.ClubPortText);
        Click(form.ComOkay);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(MessageTexts(),
                  c.Message ? std::vector<std::string>{kPortMessage} : std::vector<std::string>{});
        EXPECT_EQ(GamePort, std::atoi(c.Port));
    }
}

TEST_F(ClubSetupDialog, DeleteThenCancelChangesNothing) {
    // The fixture values are saved first, so the file after Cancel can be compared byte for byte.
    SaveHostSetup();
    const std::string before = File();
    SetupForm& form = Open();
    // Delete removes the selected name, beta.example, from the box only.
    Click(form.ComDelete);
    EXPECT_EQ(Rows(*form.TextNameServer), (QStringList{"alpha.example", "gamma.example"}));
    Click(form.ComCancel);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ClubDomainList.size(), 4u);
    EXPECT_EQ(File(), before);

    // Delete then Okay stores the shorter list.
    SetupForm& again = Open();
    Click(again.ComDelete);
    again.TextNameServer->setEditText("alpha.example");
    Click(again.ComOkay);
    EXPECT_EQ(ClubDomainList, (std::vector<std::string>{"", "alpha.example", "gamma.example"}));
}

TEST_F(ClubSetupDialog, NameAndAddressRefuseTheFieldMark) {
    SetupForm& form = Open();
    Type(form.TextIP, "10.0~.0.1");
    // The field mark is dropped as it is typed and the rest is kept.
    EXPECT_EQ(form.TextIP->text(), "10.0.0.1");
    form.TextNameServer->lineEdit()->clear();
    QTest::keyClicks(form.TextNameServer->lineEdit(), "club~.example");
    EXPECT_EQ(form.TextNameServer->currentText(), "club.example");
    // Text put there another way is still refused at Okay.
    form.TextNameServer->setEditText("club~x.example");
    Click(form.ComOkay);
    EXPECT_FALSE(Closed());
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(ClubDomain, "beta.example");
    EXPECT_FALSE(std::filesystem::exists(HostSetupPath()));
}

TEST_F(ClubSetupDialog, ShowModalReturnsOnceTheDialogUnloads) {
    bool clicked = false;
    // ShowModal blocks in its own loop, so the zero-delay timer fires inside it. The form is
    // looked up as the active modal widget, or among the top-level windows when none is active,
    // and then cancelled to end the loop.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<SetupForm*>(QApplication::activeModalWidget());
        if (form == nullptr) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<SetupForm*>(widget)) form = found;
        }
        ASSERT_NE(form, nullptr);
        clicked = true;
        form->CancelClick();
    });
    SetupForm::ShowModal();
    EXPECT_TRUE(clicked);
}
