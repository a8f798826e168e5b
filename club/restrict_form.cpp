/*
 * Builds and runs the Internet menu's control panel, one window with two faces chosen by
 * ControlPanelMode when it is made: a read-only sheet of the connected game for a player, or the
 * host's panel for the access list, the logged-on players and three options. Both faces read and
 * write shared game globals directly. AccessRestrictions is kept 1-based with slot 0 unused and
 * AccessRestrictionCount equal to its size less one, and SaveSettings writes the list to its file
 * and copies the check and option values back. ShowModeless keeps one live panel; the constructor
 * sets ControlPanelOpen and disables the world map's menu buttons, and Unload, run once from
 * closeEvent or the destructor, undoes both.
 */
#include "club/restrict_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "club/form_controls.h"
#include "dialogs/dialog_chrome.h"
#include "netplay/game_host.h"
#include "platform/colour_value.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/tcp_control.h"
#include "platform/twips.h"
#include "rules/access_restrictions.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"

namespace {

const QColor kFormBack(0, 72, 0);
// The form's size in twips, the unit PlaceTwips takes; each face's frame starts 450 twips down,
// below the title strip.
constexpr int kWidth = 9795;
constexpr int kHeight = 5850;
constexpr int kOpeningSound = 103;
// The rows of the generals list on the player face; SetUpPlayerFace reaches a general's labels at
// his number less one.
constexpr int kGeneralRows = 8;
constexpr int kColourRowGap = 3;  // screen pixels between the rows of the generals list
// Splits a player row into name and address: LoggedOnPlayerRows writes it, and
// SelectedPlayerConnection cuts the name off at it.
const char kNameAddressMark[] = " - ";
// Object names of the world map's menu buttons kept disabled while the panel is open;
// EnableMenuButtons finds them with findChild and passes over a name it does not find.
const char kMenuButtons[][16] = {"ComMenuHelp", "ComMenuInternet", "ComMenuFile"};

// The style sheet selects the frame by its object name, so the transparent background does not
// pass to the labels and buttons inside it.
QFrame* MakeFrame(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setStyleSheet("QFrame#" + QString(name) + " { background: transparent; }");
    PlaceTwips(*frame, 0, 450, kWidth, kHeight - 450);
    return frame;
}

// One selected row at most, which UpdateButtonStates and the click steps rely on.
QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setStyleSheet("QListWidget { color: yellow; background: black; }");
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// Connection slots and generals are indexed from 1, and both names are compared with blanks
// trimmed.
std::string SlotName(int c) { return TrimBlanks(ConnectionSlots[static_cast<std::size_t>(c)].UserName.Text()); }

std::string GeneralName(int g) { return TrimBlanks(Players[static_cast<std::size_t>(g)].Name.Text()); }

// The first logged-on connection of `name`, 0 when none: a free slot keeps
// the name of the user who left, and acting on it would refuse or drop the
// wrong peer.
int LoggedOnConnectionOf(const std::string& name) {
    // An empty name is never looked up, so a logged-on slot with a blank name is never taken for
    // it.
    if (name.empty()) return 0;
    for (int c = 1; c <= MaxConnections; ++c) {
        if (ConnectionSlots[static_cast<std::size_t>(c)].State == SlotLoggedOn && SlotName(c) == name) return c;
    }
    return 0;
}

// std::to_string gives no leading blank for a non-negative count: 12 becomes "12".
std::string TextWithoutBlanks(int value) { return std::to_string(value); }

}  // namespace

// Only the two children are made here; the owner sets their geometry, as BuildHostFace does for
// ComboUsers.
SimpleComboBox::SimpleComboBox(QWidget* parent) : QWidget(parent) {
    EditLine = new QLineEdit(this);
    EditLine->setObjectName("EditLine");
    EditLine->setStyleSheet("color: yellow; background: black;");
    // One entry a line in the file: no control characters.
    EditLine->setValidator(new QRegularExpressionValidator(QRegularExpression("[^\\x{00}-\\x{1f}]*"), EditLine));
    List = MakeList(this, "List");
}

std::vector<std::string> LoggedOnPlayerRows() {
    std::vector<std::string> rows;
    const std::string hostGeneral = GeneralName(1);
    for (int s = 1; s <= MaxConnections; ++s) {
        if (ConnectionSlots[static_cast<std::size_t>(s)].State != SlotLoggedOn) continue;
        const std::string name = SlotName(s);
        // General 1 is the host's own, so his row is never shown, nor is a slot with a blank name.
        if (name.empty() || name == hostGeneral) continue;
        std::string text = name;
        // Every general carrying the user's name is checked, and the address comes from the
        // connection seated in that general's slot, not from the slot found above.
        for (int g = 1; g <= MaxGenerals; ++g) {
            if (GeneralName(g) != name) continue;
            for (int c = 1; c <= MaxConnections; ++c) {
                const ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(c)];
                if (slot.PlayerSlot != g || slot.State != SlotLoggedOn) continue;
                text += kNameAddressMark + slot.PeerAddress.Text();
                // Only the first logged-on connection of a general adds an address; a user whose
                // name matches no general keeps the bare name.
                break;
            }
        }
        rows.push_back(text);
    }
    return rows;
}

RestrictForm* RestrictForm::ShowModeless(const RestrictFormLinks& links, QWidget* parent) {
    // One panel at a time; a closed one may still wait for its deletion.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* open = qobject_cast<RestrictForm*>(window);
        // Unloaded is set from closeEvent, so a panel closed but still waiting for deletion is
        // skipped and a new one is made.
        if (open == nullptr || open->Unloaded) continue;
        open->raise();
        open->activateWindow();
        return open;
    }
    // Without a parent the panel is owned through the world map window "ContMap"; WA_DeleteOnClose
    // deletes it after it closes.
    auto* form = new RestrictForm(links, DialogOwner(parent ? parent : TopLevelWindowNamed("ContMap")));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

RestrictForm::RestrictForm(const RestrictFormLinks& links, QWidget* parent) : PictureBox(parent), Links(links) {
    setObjectName("RestrictForm");
    SetUpClubWindow(*this, ClubWindowKind::ToolOnTop, kFormBack, kWidth, kHeight);
    BuildControls();

    // ControlPanelOpen stays -1 until Unload sets it back to 0.
    ControlPanelOpen = -1;
    SkinAndPlaceForm(*this, 1);
    // The menu buttons live on the world map: the parent when it is that window, otherwise the
    // top-level window of that name. WorldMap is a QPointer, so a map deleted first leaves it
    // null.
    WorldMap = parent && parent->objectName() == "ContMap" ? parent : TopLevelWindowNamed("ContMap");
    EnableMenuButtons(false);
    // Mode 1 shows the player face and any other value the host face; each sets Label6, whose text
    // then becomes the window title.
    if (ControlPanelMode == 1) {
        SetUpPlayerFace();
    } else {
        SetUpHostFace();
    }
    setWindowTitle(Label6->text());
    // The opening sound plays only while SoundOff is 0.
    if (SoundOff == 0) PlayWave(kOpeningSound);
}

// Unload guards itself, so after closeEvent this changes nothing; it matters only when the panel
// is deleted without being closed.
RestrictForm::~RestrictForm() { Unload(); }

void RestrictForm::BuildControls() {
    Label6 = MakeTitleLabel(this, "Label6", "Host Control Panel", 0, 60, kWidth, 360);
    // The title label doubles as the strip the borderless window is dragged by.
    DragWindowByStrip(*Label6);
    // Both faces are built now; the player frame starts hidden and the SetUp methods choose which
    // one shows.
    BuildPlayerFace();
    BuildHostFace();
}

void RestrictForm::BuildPlayerFace() {
    FramePlayerPanel = MakeFrame(this, "FramePlayerPanel");
    FramePlayerPanel->hide();
    QWidget* f = FramePlayerPanel;
    Label10 = MakeLabel(f, "Label10", "- This Panel Is Active When You Are Connected To A Game Host -", "white");
    Label10->setAlignment(Qt::AlignCenter);
    PlaceTwips(*Label10, 0, 60, kWidth, 300);
    Label11 = MakeLabel(f, "Label11", "About This Game:", "white");
    PlaceTwips(*Label11, 360, 480, 3000, 300);

    // prompts, values and valueLabels run in parallel: entry k of each belongs to row k, placed at
    // 840 + k * 330 twips.
    static const char* const prompts[] = {"Game Host:",   "Number Of Players:", "Difficulty:",      "Game Mode:",
                                          "Victim Status:", "Rev. Setting:",    "Air/Sea Invasions:", "Surrenders:",
                                          "Skip Transfers:", "Current Turn:",   "Your Turns:"};
    static const char* const values[] = {"LabelHostName",  "LabelPlayers",   "LabelDifficulty", "LabelMode",
                                         "LabelVictim",    "LabelRevs",      "LabelInvasions",  "LabelSurrenders",
                                         "LabelTransfers", "LabelMainTurn",  "LabelPlayerTurn"};
    QLabel** valueLabels[] = {&LabelHostName,  &LabelPlayers,    &LabelDifficulty, &LabelMode,
                              &LabelVictim,    &LabelRevs,       &LabelInvasions,  &LabelSurrenders,
                              &LabelTransfers, &LabelMainTurn,   &LabelPlayerTurn};
    for (int k = 0; k < 11; ++k) {
        const QByteArray name = QString("LabelPrompt_%1").arg(k).toLatin1();
        QLabel* prompt = MakeLabel(f, name.constData(), prompts[k], "yellow");
        prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PlaceTwips(*prompt, 120, 840 + k * 330, 2040, 300);
        LabelPrompt.push_back(prompt);
        QLabel* value = MakeLabel(f, values[k], QString(), "white");
        PlaceTwips(*value, 2250, 840 + k * 330, 3000, 300);
        *valueLabels[k] = value;
    }

    Label12 = MakeLabel(f, "Label12", "Active Players:", "white");
    PlaceTwips(*Label12, 5760, 480, 3000, 300);
    // All eight rows start stacked at the same top and hidden; SetUpPlayerFace moves each used row
    // into place and shows it.
    for (int r = 0; r < kGeneralRows; ++r) {
        const QByteArray colour = QString("LabelColor_%1").arg(r).toLatin1();
        const QByteArray name = QString("LabelName_%1").arg(r).toLatin1();
        const QByteArray type = QString("LabelType_%1").arg(r).toLatin1();
        QLabel* swatch = MakeLabel(f, colour.constData(), QString(), "black");
        PlaceTwips(*swatch, 5760, 840, 255, 255);
        swatch->hide();
        QLabel* general = MakeLabel(f, name.constData(), QString(), "white");
        PlaceTwips(*general, 6090, 840, 2100, 255);
        general->hide();
        QLabel* kind = MakeLabel(f, type.constData(), QString(), "yellow");
        PlaceTwips(*kind, 8190, 840, 1440, 255);
        kind->hide();
        LabelColor.push_back(swatch);
        LabelName.push_back(general);
        LabelType.push_back(kind);
    }

    ComPlayerResume = MakeButton(f, "ComPlayerResume", "&Resume");
    PlaceTwips(*ComPlayerResume, 8280, 4620, 1260, 450);
    connect(ComPlayerResume, &PushButton::Click, this, &RestrictForm::PlayerResumeClick);
}

void RestrictForm::BuildHostFace() {
    FrameHostPanel = MakeFrame(this, "FrameHostPanel");
    QWidget* f = FrameHostPanel;
    Label2 = MakeLabel(f, "Label2",
                       "- Settings Here Only Affect The Game When You Are Connected As A Game Host -", "white");
    Label2->setAlignment(Qt::AlignCenter);
    PlaceTwips(*Label2, 0, 60, kWidth, 300);

    Label3 = MakeLabel(f, "Label3", "Access Control", "yellow");
    PlaceTwips(*Label3, 240, 480, 2900, 300);
    Label1 = MakeLabel(f, "Label1",
                       "Enter the User Name or IP Number (partial IP is okay) here for users you do not want to "
                       "give game access to, then click \"Add\".",
                       "white");
    Label1->setWordWrap(true);
    PlaceTwips(*Label1, 240, 780, 2900, 900);
    ComboUsers = new SimpleComboBox(f);
    ComboUsers->setObjectName("ComboUsers");
    PlaceTwips(*ComboUsers, 240, 1740, 2900, 2580);
    ComboUsers->EditLine->setGeometry(0, 0, ComboUsers->width(), Px(315));
    ComboUsers->List->setGeometry(0, Px(345), ComboUsers->width(), ComboUsers->height() - Px(345));
    ComAdd = MakeButton(f, "ComAdd", "&Add");
    PlaceTwips(*ComAdd, 240, 4410, 1050, 405);
    ComDelete = MakeButton(f, "ComDelete", "&Delete Selected");
    PlaceTwips(*ComDelete, 1380, 4410, 1760, 405);

    Label5 = MakeLabel(f, "Label5", "Current Player Names:", "yellow");
    PlaceTwips(*Label5, 3390, 480, 2900, 300);
    ListUsers = MakeList(f, "ListUsers");
    // Rows are sorted, so a row's position says nothing about its connection;
    // SelectedPlayerConnection goes by the name in the row text.
    ListUsers->setSortingEnabled(true);
    PlaceTwips(*ListUsers, 3390, 780, 2900, 3540);
    ComAddnBoot = MakeButton(f, "ComAddnBoot", "Add &Player");
    PlaceTwips(*ComAddnBoot, 3390, 4410, 1400, 405);
    ComBump = MakeButton(f, "ComBump", "&Bump Player");
    PlaceTwips(*ComBump, 4890, 4410, 1400, 405);

    Label8 = MakeLabel(f, "Label8", "Dynamic Options", "yellow");
    PlaceTwips(*Label8, 6540, 480, 3000, 300);
    CheckOrbalBlitz = MakeButton(f, "CheckOrbalBlitz", "Use OrbalBlitz Mode For Computer Players.", ButtonKind::Check);
    PlaceTwips(*CheckOrbalBlitz, 6540, 780, 3000, 480);
    Label4 = MakeLabel(f, "Label4", "New Connections:", "yellow");
    PlaceTwips(*Label4, 6540, 1380, 3000, 300);
    OptionConnectionsAccept =
        MakeButton(f, "OptionConnectionsAccept", "Accept New Connections", ButtonKind::Option);
    OptionConnectionsDeny = MakeButton(f, "OptionConnectionsDeny", "Deny New Connections", ButtonKind::Option);
    // Both options share group 1. Accept starts with value -1, and SetUpHostFace gives Deny -1
    // when DenyNewConnections is set, which is the value SaveSettings reads back.
    OptionConnectionsAccept->SetOptionGroup(1);
    OptionConnectionsDeny->SetOptionGroup(1);
    OptionConnectionsAccept->SetValue(-1);
    PlaceTwips(*OptionConnectionsAccept, 6540, 1680, 3000, 360);
    PlaceTwips(*OptionConnectionsDeny, 6540, 2100, 3000, 360);
    Label7 = MakeLabel(f, "Label7", "Player Rankings", "yellow");
    PlaceTwips(*Label7, 6540, 2580, 3000, 300);
    CheckSendRankings = MakeButton(
        f, "CheckSendRankings",
        "Submit Player Ranking Information to the Orbalon Club Server when game is complete.", ButtonKind::Check);
    PlaceTwips(*CheckSendRankings, 6540, 2880, 3000, 720);
    // The host face's Resume saves the settings before closing, unlike the player face's.
    ComClose = MakeButton(f, "ComClose", "&Resume");
    PlaceTwips(*ComClose, 8280, 4410, 1260, 405);

    connect(ComAdd, &PushButton::Click, this, &RestrictForm::AddClick);
    connect(ComDelete, &PushButton::Click, this, &RestrictForm::DeleteClick);
    connect(ComAddnBoot, &PushButton::Click, this, &RestrictForm::AddPlayerClick);
    connect(ComBump, &PushButton::Click, this, &RestrictForm::BumpClick);
    connect(ComClose, &PushButton::Click, this, &RestrictForm::HostResumeClick);
    // Add Player, Bump Player and Delete Selected follow the two selections, and the edit line's
    // changes refresh them too.
    connect(ListUsers, &QListWidget::itemClicked, this, [this] { UpdateButtonStates(); });
    connect(ComboUsers->List, &QListWidget::itemClicked, this, [this] { UpdateButtonStates(); });
    connect(ComboUsers->EditLine, &QLineEdit::textChanged, this, [this] { UpdateButtonStates(); });
}

// No client, or a client not connected, counts as no game: the player face then stays blank and
// the host face disables its player and option controls.
bool RestrictForm::LinkUp() const { return Links.GameClient != nullptr && Links.GameClient->Connected(); }

void RestrictForm::EnableMenuButtons(bool enable) {
    if (!WorldMap) return;
    for (const char* name : kMenuButtons) {
        if (auto* button = WorldMap->findChild<QWidget*>(name)) button->setEnabled(enable);
    }
}

void RestrictForm::SetUpPlayerFace() {
    Label6->setText("Player Game Panel");
    FrameHostPanel->hide();
    FramePlayerPanel->show();
    // Without a link the frame shows only its prompts, with empty values and no generals.
    if (!LinkUp()) return;

    int r = 0;
    for (int n = 1; n <= PlayerCount && n <= MaxGenerals; ++n) {
        const Player& general = Players[static_cast<std::size_t>(n)];
        if (general.Status != PlayerInPlay) continue;
        // A general keeps the labels of his own number but they are moved to row r, so the
        // generals in play fill the rows from the top in number order. Example: with only generals
        // 2 and 5 in play, general 2's labels go to row 0 and general 5's to row 1.
        QLabel* swatch = LabelColor[n - 1];
        QLabel* name = LabelName[n - 1];
        QLabel* kind = LabelType[n - 1];
        // Rows are one swatch height plus kColourRowGap pixels apart, measured from the first
        // swatch's top.
        const int top = LabelColor[0]->geometry().top() + r * (LabelColor[0]->height() + kColourRowGap);
        for (QLabel* label : {swatch, name, kind}) label->move(label->x(), top);
        swatch->setStyleSheet(QString("background: %1;").arg(ColourToQt(general.Colour).name()));
        name->setText(TextFromGame(TrimBlanks(general.Name.Text())));
        kind->setText(general.Kind.Text() == PlayerKindHuman ? " (Human)" : " (Computer)");
        for (QLabel* label : {swatch, name, kind}) label->show();
        ++r;
    }

    LabelHostName->setText(TextFromGame(HostAddress));
    int playing = 0;
    // This count takes every general not out, which can be more than the in-play rows listed
    // above.
    for (int n = 1; n <= PlayerCount && n <= MaxGenerals; ++n)
        playing += Players[static_cast<std::size_t>(n)].Status != PlayerOut ? 1 : 0;
    LabelPlayers->setText(TextFromGame(TextWithoutBlanks(playing)));
    LabelDifficulty->setText(Difficulty == 2 ? "Expert" : "Normal");
    LabelMode->setText(RealWorldMode != 0 ? "Real World Simulation Mode" : "Normal Mode");
    LabelVictim->setText(AllConquered != 0 ? "All Countries Conquered" : "All Countries Neutral");
    // RevolutionMode 0 and 1 have their own texts; any other value reads as off.
    LabelRevs->setText(RevolutionMode == 0   ? "Revolutions Are On"
                       : RevolutionMode == 1 ? "Show Occupation Armies"
                                             : "Revolutions Are Off");
    LabelInvasions->setText(AllowAirSea != 0 ? "Air/Sea Invasions Allowed" : "Not Allowed");
    LabelSurrenders->setText(AllowSurrenders != 0 ? "Player To Player or To All" : "Only To All");
    LabelTransfers->setText(AllowLongTransfers != 0 ? "Skip Transfers Are Allowed" : "Not Allowed");
    LabelMainTurn->setText(TextFromGame(TextWithoutBlanks(TurnNumber)));
    LabelPlayerTurn->setText(TextFromGame(TextWithoutBlanks(PlayerTurns)));
}

// Rebuilds the list from slot 1 up, so list row r always shows entry r + 1; the size check keeps a
// count larger than the table from reading past its end.
void RestrictForm::FillComboUsers() {
    ComboUsers->List->clear();
    for (std::int32_t i = 1; i <= AccessRestrictionCount && i < static_cast<std::int32_t>(AccessRestrictions.size());
         ++i)
        ComboUsers->List->addItem(TextFromGame(TrimBlanks(AccessRestrictions[static_cast<std::size_t>(i)])));
}

void RestrictForm::SetUpHostFace() {
    // The table and its count in step, whatever filled them.
    if (AccessRestrictionCount < 0) AccessRestrictionCount = 0;
    // Slot 0 stays unused, so the table holds count + 1 entries: a shorter table is padded with
    // empty entries and a longer one is cut.
    AccessRestrictions.resize(static_cast<std::size_t>(AccessRestrictionCount) + 1);
    FillComboUsers();
    if (!LinkUp()) {
        // Without a link only the access list stays usable. The check boxes are cleared as well,
        // so a Resume from here saves Send Rankings and OrbalBlitz as off.
        for (QWidget* control : {static_cast<QWidget*>(ListUsers), static_cast<QWidget*>(ComAddnBoot),
                                 static_cast<QWidget*>(ComBump), static_cast<QWidget*>(Label5),
                                 static_cast<QWidget*>(OptionConnectionsAccept),
                                 static_cast<QWidget*>(OptionConnectionsDeny), static_cast<QWidget*>(CheckOrbalBlitz),
                                 static_cast<QWidget*>(CheckSendRankings)})
            control->setEnabled(false);
        CheckOrbalBlitz->SetValue(0);
        CheckSendRankings->SetValue(0);
        return;
    }
    if (DenyNewConnections != 0) OptionConnectionsDeny->SetValue(-1);
    CheckSendRankings->SetValue(SendRankings != 0 ? 1 : 0);
    CheckOrbalBlitz->SetValue(NetBlitzOn != 0 ? 1 : 0);
    // The player list is filled only here, once, when the panel opens.
    for (const std::string& row : LoggedOnPlayerRows()) ListUsers->addItem(TextFromGame(row));
}

// A current item that is not selected counts as no selection.
void RestrictForm::UpdateButtonStates() {
    const bool player = ListUsers->currentItem() != nullptr && ListUsers->currentItem()->isSelected();
    ComAddnBoot->setEnabled(player);
    ComBump->setEnabled(player);
    const QListWidgetItem* entry = ComboUsers->List->currentItem();
    ComDelete->setEnabled(entry != nullptr && entry->isSelected());
}

void RestrictForm::AddClick() {
    SetScreenPointerBusy();
    // A line break would split the entry in the file; pasted text may hold one.
    QString typed = ComboUsers->EditLine->text();
    typed.remove(QRegularExpression("[\\x{00}-\\x{1f}]"));
    // Blanks are trimmed after the conversion, so an entry of blanks only adds nothing.
    const std::string entry = TrimBlanks(TextToGame(typed));
    if (!entry.empty()) {
        // The resize makes the table exactly count + 1 long, so push_back puts the entry at index
        // count + 1 and the count stays equal to the size less one.
        AccessRestrictions.resize(static_cast<std::size_t>(AccessRestrictionCount) + 1);
        AccessRestrictions.push_back(entry);
        ++AccessRestrictionCount;
    }
    ComboUsers->EditLine->clear();
    // The list and the table gain the entry together, which keeps row r on entry r + 1.
    if (!entry.empty()) ComboUsers->List->addItem(TextFromGame(entry));
    SetScreenPointerNormal();
}

void RestrictForm::DeleteClick() {
    const QListWidgetItem* selected = ComboUsers->List->currentItem();
    if (selected == nullptr || !selected->isSelected()) return;
    const int r = ComboUsers->List->row(selected);
    // List row r shows entry r + 1. Example: deleting the first row erases entry 1, and the count
    // becomes the new size less one.
    const auto entry = static_cast<std::size_t>(r) + 1;
    if (entry < AccessRestrictions.size()) {
        AccessRestrictions.erase(AccessRestrictions.begin() + static_cast<std::ptrdiff_t>(entry));
        AccessRestrictionCount = static_cast<std::int32_t>(AccessRestrictions.size()) - 1;
    }
    // The list is rebuilt, not edited, so its rows stay aligned with the table; the selection is
    // lost, and UpdateButtonStates reflects that.
    FillComboUsers();
    UpdateButtonStates();
}

int RestrictForm::SelectedPlayerConnection() const {
    const QListWidgetItem* selected = ListUsers->currentItem();
    if (selected == nullptr || !selected->isSelected()) return 0;
    std::string name = TextToGame(selected->text());
    // The row text may carry " - " and an address; only the name before the first mark is looked
    // up among the logged-on connections.
    if (const auto mark = name.find(kNameAddressMark); mark != std::string::npos) name.resize(mark);
    return LoggedOnConnectionOf(name);
}

void RestrictForm::AddPlayerClick() {
    // Acts only while a game is underway and the selection maps to a logged-on connection.
    if (GameUnderway == 0) return;
    const int c = SelectedPlayerConnection();
    if (c == 0) return;
    SetScreenPointerBusy();
    ComboUsers->EditLine->clear();
    const ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(c)];
    AccessRestrictions.resize(static_cast<std::size_t>(AccessRestrictionCount) + 1);
    // The connection's user name and then its peer address are added, each only when not blank;
    // the player stays connected unless bumped.
    for (const std::string& entry : {TrimBlanks(slot.UserName.Text()), TrimBlanks(slot.PeerAddress.Text())}) {
        if (entry.empty()) continue;
        AccessRestrictions.push_back(entry);
        ++AccessRestrictionCount;
        ComboUsers->List->addItem(TextFromGame(entry));
    }
    SetScreenPointerNormal();
}

void RestrictForm::BumpClick() {
    // Outside a game, or with no logged-on connection selected, nothing is dropped, but the panel
    // still saves and closes below.
    const int c = GameUnderway != 0 ? SelectedPlayerConnection() : 0;
    if (c != 0 && Links.Host != nullptr) {
        SetScreenPointerBusy();
        QListWidgetItem* row = ListUsers->currentItem();
        // The row is deleted before the drop, so it is gone from the list even if the panel is
        // destroyed during the drop.
        delete row;
        // Nothing of the panel runs while the host lets the player go; what
        // it asks about his general comes later, from the event loop.
        QPointer<RestrictForm> self(this);
        setEnabled(false);
        Links.Host->DropConnection(c);
        // DropConnection may run code that deletes the panel; the QPointer then reads null and
        // nothing more of the panel is touched.
        if (!self) return;
        setEnabled(true);
        SetScreenPointerNormal();
    }
    ComAddnBoot->setEnabled(false);
    ComBump->setEnabled(false);
    // Every bump, whether or not a player was dropped, ends by saving the settings and closing.
    HostResumeClick();
}

void RestrictForm::SaveSettings() {
    // The list decides the count; the resize then trims or pads the table to match, keeping slot 0
    // unused.
    AccessRestrictionCount = ComboUsers->List->count();
    AccessRestrictions.resize(static_cast<std::size_t>(AccessRestrictionCount) + 1);
    std::string fault;
    // A failed write is only logged; the options below are still applied and the panel still
    // closes.
    if (!WriteAccessRestrictions(AppPath + "/qzdfiles/accessrestrictions.kzd", AccessRestrictions, fault))
        LogStatus("The Access Restrictions Could Not Be Saved: " + fault, "Revu:");
    // The boxes hold 1 when checked, and the globals take -1 for on and 0 for off.
    SendRankings = CheckSendRankings->Value() == 1 ? -1 : 0;
    NetBlitzOn = CheckOrbalBlitz->Value() == 1 ? -1 : 0;
    // Any non-zero value of Deny, such as the -1 SetValue gives it, means deny.
    DenyNewConnections = OptionConnectionsDeny->Value() != 0 ? -1 : 0;
}

void RestrictForm::HostResumeClick() {
    SaveSettings();
    close();
}

// The player face changes nothing, so it only closes.
void RestrictForm::PlayerResumeClick() { close(); }

bool RestrictForm::event(QEvent* event) {
    // Each activation restores the normal pointer after the busy pointer that the Add and Bump
    // steps set.
    if (event->type() == QEvent::WindowActivate) SetScreenPointerNormal();
    return PictureBox::event(event);
}

void RestrictForm::closeEvent(QCloseEvent* event) {
    // Unload runs before the base close handling; with WA_DeleteOnClose the panel is deleted
    // afterwards.
    Unload();
    PictureBox::closeEvent(event);
}

// Runs once, from closeEvent or else from the destructor: it marks the panel as gone for
// ShowModeless, clears ControlPanelOpen and re-enables the world map's menu buttons.
void RestrictForm::Unload() {
    if (Unloaded) return;
    Unloaded = true;
    ControlPanelOpen = 0;
    EnableMenuButtons(true);
}
