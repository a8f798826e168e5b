/*
 * A modal dialog that edits the club connection settings: the game port, the club server port, the
 * send timeout, the club server address and a case-insensitively sorted list of club domain names.
 * ShowModal builds it, runs a nested event loop until Unload or a close ends it, then deletes it.
 * The constructor fills the boxes from the current globals, and nothing is written back until
 * Okay. Okay checks the ports and the "~" mark, stores the values into the globals and the domain
 * list, saves the host setup and unloads, while Cancel unloads without touching them. A close is
 * ignored while CanUnload is false, and only Unload sets it here.
 */
#include "club/setup_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <cmath>

#include "club/form_controls.h"
#include "dialogs/dialog_chrome.h"
#include "netplay/host_setup.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/twips.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/number_reading.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"

namespace {

const QColor kFormBack(55, 104, 34);
const QColor kLineColour(83, 157, 51);
constexpr int kWidth = 6330;
constexpr int kHeight = 4995;
constexpr int kOpeningSound = 103;

constexpr int kDefaultClubPort = 77;
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;
// A shorter time-out could not even carry a logon.
constexpr int kShortestTimeout = 5;
constexpr int kFallbackTimeout = 45;

const char kPortChangeMessage[] =
    "You'll need set XJV to 'Local Game' Mode, then back for port change to take effect.";

// The number at the start of a box, rounded; nothing when it does not fit
// the 16-bit settings.
std::optional<long> NumberIn(const QLineEdit& box) {
    // Rounds the number read from the box: "77.6" gives 78. The lower bound lets zero and
    // negatives through, and OkayClick then swaps in a default port for them.
    const double value = std::nearbyint(ReadNumber(TextToGame(box.text())));
    // "70000" is past kHighestPort and gives nothing, so OkayClick asks for another port instead
    // of storing it.
    if (value < -32768 || value > kHighestPort) return std::nullopt;
    return static_cast<long>(value);
}

// "~" ends a field on the club link, so no setting may hold one.
QValidator* NoFieldMark(QObject* parent) {
    // The validator only stops the user typing a "~". Text put in by code is not checked, which is
    // why OkayClick checks the texts again.
    return new QRegularExpressionValidator(QRegularExpression("[^~]*"), parent);
}

}  // namespace

void SetupForm::ShowModal(QWidget* parent) {
    // The QPointer goes null if the form is deleted while the loop runs, and deleting a null
    // pointer does nothing.
    QPointer<SetupForm> form = new SetupForm(DialogOwner(parent));
    QEventLoop loop;
    // Set before show, so that closeEvent, Unload and the destructor can all end the loop.
    form->Loop = &loop;
    form->show();
    form->activateWindow();
    // A form that did not become visible gets no loop, which nothing would then end.
    if (form->isVisible()) RunModalBox([&] { loop.exec(); });
    delete form.data();
}

SetupForm::SetupForm(QWidget* parent) : PictureBox(parent) {
    setObjectName("SetupForm");
    setWindowTitle("Orbalon Club Setup");
    SetUpClubWindow(*this, ClubWindowKind::ModalDialog, kFormBack, kWidth, kHeight);

    BuildControls();
    SkinAndPlaceForm(*this, 1);

    // The edit copies start as the current ports. OkayClick compares them with GamePort and
    // ClubPort to tell whether a port changed.
    GamePortEdit = GamePort;
    NamePortEdit = ClubPort;
    TextPort->setText(QString::number(GamePort));
    TextNamePort->setText(QString::number(ClubPort));
    TextSendTime->setText(QString::number(NetTimeout));
    TextIP->setText(TextFromGame(TrimBlanks(ClubAddress)));
    FillNameList(ClubDomain);
    // After FillNameList has selected ClubDomain's row, this puts the exact stored name in the
    // box, even when the list has no row for it.
    TextNameServer->setEditText(TextFromGame(ClubDomain));
    if (SoundOff == 0) PlayWave(kOpeningSound);
}

SetupForm::~SetupForm() {
    // Quits the loop if the form is destroyed while ShowModal is still waiting in it.
    if (Loop) Loop->quit();
}

// The club server's three labels end where their boxes begin, so the
// longest, "Club Server Domain Name:", shows whole.
constexpr int kLabelLeft = 330;
constexpr int kLabelWidth = 2160;

void SetupForm::BuildControls() {
    Label7 = MakeTitleLabel(this, "Label7", "Zarvania Orbalon Club Setup", 45, 105, 6210, 330);
    DragWindowByStrip(*Label7);

    Label8 = MakeLabel(this, "Label8",
                       "Below is the connection information for your Orbalon Club. Orbalon Club "
                       "Servers are listed "
                       "on the Zarvania Web page",
                       "white");
    Label8->setWordWrap(true);
    PlaceTwips(*Label8, 480, 585, 5385, 405);
    Label9 = MakeLabel(this, "Label9", "Club Server Domain Name:", "yellow");
    PlaceTwips(*Label9, kLabelLeft, 1185, kLabelWidth, 375);

    TextNameServer = new QComboBox(this);
    TextNameServer->setObjectName("TextNameServer");
    TextNameServer->setEditable(true);
    TextNameServer->setInsertPolicy(QComboBox::NoInsert);
    TextNameServer->setValidator(NoFieldMark(TextNameServer));
    TextNameServer->setStyleSheet("color: yellow; background: black;");
    PlaceTwips(*TextNameServer, 2490, 1140, 2715, 315);
    ComDelete = MakeButton(this, "ComDelete", "Delete");
    PlaceTwips(*ComDelete, 5190, 1140, 675, 330);

    Label10 = MakeLabel(this, "Label10", "Club Server IP Address:", "yellow");
    PlaceTwips(*Label10, kLabelLeft, 1605, kLabelWidth, 375);
    TextIP = MakeBox(this, "TextIP");
    TextIP->setValidator(NoFieldMark(TextIP));
    PlaceTwips(*TextIP, 2490, 1545, 1365, 375);
    Label5 = MakeLabel(this, "Label5", "(Optional)", "yellow");
    PlaceTwips(*Label5, 3930, 1605, 1035, 375);

    Label2 = MakeLabel(this, "Label2", "Cub Server Port:", "yellow");
    PlaceTwips(*Label2, kLabelLeft, 2025, kLabelWidth, 375);
    TextNamePort = MakeBox(this, "TextNamePort");
    PlaceTwips(*TextNamePort, 2490, 1965, 735, 375);
    ComReset = MakeButton(this, "ComReset", "&Restore Defaults");
    PlaceTwips(*ComReset, 4215, 1980, 1725, 360);

    Line4 = new QFrame(this);
    Line4->setObjectName("Line4");
    Line4->setStyleSheet(QString("background: %1;").arg(kLineColour.name()));
    Line4->setGeometry(Px(330), Px(2505), Px(5985) - Px(330), 1);

    Label11 = MakeLabel(this, "Label11", "Your XJV Orbalon Settings:", "yellow");
    QFont settingsFont("Arial");
    settingsFont.setPointSizeF(9.75);
    Label11->setFont(settingsFont);
    PlaceTwips(*Label11, 495, 2715, 4365, 330);
    Label4 = MakeLabel(
        this, "Label4",
        "If your connection is slow try increasing the Timeout value. ONLY change the XJV port if "
        "you're sure you know what you are doing.",
        "white");
    Label4->setWordWrap(true);
    PlaceTwips(*Label4, 495, 3030, 5385, 555);
    Label3 = MakeLabel(this, "Label3", "Send Timeout:", "yellow");
    PlaceTwips(*Label3, 495, 3585, 1455, 375);
    TextSendTime = MakeBox(this, "TextSendTime");
    PlaceTwips(*TextSendTime, 2445, 3525, 735, 375);
    Label6 = MakeLabel(this, "Label6", "Seconds", "yellow");
    PlaceTwips(*Label6, 3225, 3600, 1035, 375);
    Label1 = MakeLabel(this, "Label1", "XJV TCP/IP  Port:", "yellow");
    PlaceTwips(*Label1, 495, 4005, 2055, 375);
    TextPort = MakeBox(this, "TextPort");
    PlaceTwips(*TextPort, 2445, 3945, 735, 375);

    ComOkay = MakeButton(this, "ComOkay", "&Okay");
    PlaceTwips(*ComOkay, 4215, 3585, 840, 705);
    ComCancel = MakeButton(this, "ComCancel", "&Cancel");
    PlaceTwips(*ComCancel, 5115, 3585, 840, 705);

    ImageBots = new QLabel(this);
    ImageBots->setObjectName("ImageBots");
    PlaceTwips(*ImageBots, 30, 3540, 270, 360);

    // The combo box's own line edit is filtered too, so every text box selects all of its text
    // when it takes the focus.
    for (QWidget* box : {static_cast<QWidget*>(TextIP), static_cast<QWidget*>(TextNamePort),
                         static_cast<QWidget*>(TextNameServer->lineEdit()),
                         static_cast<QWidget*>(TextPort), static_cast<QWidget*>(TextSendTime)})
        box->installEventFilter(this);

    connect(ComOkay, &PushButton::Click, this, &SetupForm::OkayClick);
    connect(ComCancel, &PushButton::Click, this, &SetupForm::CancelClick);
    connect(ComDelete, &PushButton::Click, this, &SetupForm::DeleteClick);
    connect(ComReset, &PushButton::Click, this, &SetupForm::RestoreDefaultsClick);
}

int SetupForm::RowOf(const QString& name) const {
    // An exact, case-sensitive match, searched from the last row; -1 when no row holds the name.
    for (int row = TextNameServer->count() - 1; row >= 0; --row)
        if (TextNameServer->itemText(row) == name) return row;
    return -1;
}

int SetupForm::AddNameRow(const QString& name) {
    // A sorted list, as the user reads it: case aside.
    int row = 0;
    // The new row goes after every row that compares equal or lower, case aside. With "alpha" and
    // "Delta" already listed, "beta" goes in at row 1.
    while (row < TextNameServer->count() &&
           QString::compare(TextNameServer->itemText(row), name, Qt::CaseInsensitive) <= 0)
        ++row;
    TextNameServer->insertItem(row, name);
    return row;
}

void SetupForm::FillNameList(const std::string& selected) {
    TextNameServer->clear();
    // Slot 0 of ClubDomainList holds no name, because OkayClick always writes an empty string
    // there first.
    for (std::size_t i = 1; i < ClubDomainList.size(); ++i)
        AddNameRow(TextFromGame(ClubDomainList[i]));
    const int row = RowOf(TextFromGame(selected));
    // A name that is not listed selects the first row; an empty list selects nothing.
    if (TextNameServer->count() > 0) TextNameServer->setCurrentIndex(row >= 0 ? row : 0);
}

void SetupForm::RestoreDefaultsClick() {
    TextPort->setText(QString::number(DefaultGamePort));
    TextNamePort->setText(QString::number(kDefaultClubPort));
    TextSendTime->setText(QString::number(kFallbackTimeout));
    TextIP->setText(QString());
    FillNameList(DefaultClubHost);
    const QString host = TextFromGame(DefaultClubHost);
    // The default host is added and selected only when the list does not already hold it.
    if (RowOf(host) < 0) TextNameServer->setCurrentIndex(AddNameRow(host));
    TextNameServer->setEditText(host);
}

void SetupForm::DeleteClick() {
    const int row = TextNameServer->currentIndex();
    // currentIndex is -1 when nothing is selected, and then nothing is removed.
    if (row < 0 || row >= TextNameServer->count()) return;
    const QString typed = TextNameServer->currentText();
    TextNameServer->removeItem(row);
    // Restores the typed text, which removing the row would otherwise replace with the next row's
    // name.
    TextNameServer->setEditText(typed);
}

void SetupForm::CancelClick() { Unload(); }

void SetupForm::OkayClick() {
    const std::optional<long> gamePort = NumberIn(*TextPort);
    const std::optional<long> clubPort = NumberIn(*TextNamePort);
    // A port past the last one cannot be used; say so instead of dropping it.
    for (auto [number, box] : {std::pair{gamePort, TextPort}, std::pair{clubPort, TextNamePort}}) {
        if (number) continue;
        ShowMessageBox("Please enter a port from 1 to 65535.");
        box->setFocus();
        return;
    }
    const std::string address = TrimBlanks(TextToGame(TextIP->text()));
    const std::string typedName = TrimBlanks(TextToGame(TextNameServer->currentText()));
    if (!FieldTextAllowed(address) || !FieldTextAllowed(typedName)) {
        ShowMessageBox("The club server's name and address may not hold a \"~\".");
        return;
    }

    // A port under 1 takes the default: "0" gives DefaultGamePort for the game port and 77 for the
    // club port.
    GamePortEdit = *gamePort < kLowestPort ? DefaultGamePort : static_cast<int>(*gamePort);
    NamePortEdit = *clubPort < kLowestPort ? kDefaultClubPort : static_cast<int>(*clubPort);
    ClubAddress = address;
    const double timeout = std::nearbyint(ReadNumber(TextToGame(TextSendTime->text())));
    // A timeout outside 16 bits leaves NetTimeout unchanged. "3" is shorter than kShortestTimeout
    // and gives 45, while "100000" keeps the old value.
    if (timeout >= -32768 && timeout <= 32767) {
        NetTimeout =
            timeout < kShortestTimeout ? kFallbackTimeout : static_cast<std::int16_t>(timeout);
    }
    // An empty name stores DefaultClubHost but adds no row for it.
    ClubDomain = typedName.empty() ? std::string(DefaultClubHost) : typedName;
    if (!typedName.empty() && RowOf(TextFromGame(typedName)) < 0)
        AddNameRow(TextFromGame(typedName));

    // Rebuilds the list as the empty slot 0 followed by the rows in their sorted order, including
    // any row just added.
    ClubDomainList.assign(1, std::string());
    for (int row = 0; row < TextNameServer->count(); ++row)
        ClubDomainList.push_back(TextToGame(TextNameServer->itemText(row)));
    // Compared before the ports are overwritten, since afterwards they would always match.
    const bool portChanged = GamePort != GamePortEdit || ClubPort != NamePortEdit;
    GamePort = GamePortEdit;
    ClubPort = NamePortEdit;
    SaveHostSetup();  // a failed write keeps the settings in memory
    // The port-change warning is shown only when InternetMode is 1.
    if (portChanged && InternetMode == 1) ShowMessageBox(kPortChangeMessage);
    Unload();
}

bool SetupForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetScreenPointerNormal();
    return PictureBox::event(event);
}

bool SetupForm::eventFilter(QObject* watched, QEvent* event) {
    // Typing replaces the whole text, however the box got the focus.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box]() { box->selectAll(); });
    }
    return PictureBox::eventFilter(watched, event);
}

void SetupForm::closeEvent(QCloseEvent* event) {
    // A close the form did not ask for, such as the window's close button before Unload, leaves
    // the dialog open.
    if (!CanUnload) {
        event->ignore();
        return;
    }
    event->accept();
    if (Loop) Loop->quit();
}

void SetupForm::Unload() {
    CanUnload = true;
    // CanUnload is set first so that closeEvent accepts this close. The quit after it also ends
    // the loop if the close did not reach closeEvent, and quitting twice does no harm.
    close();
    if (Loop) Loop->quit();
}
