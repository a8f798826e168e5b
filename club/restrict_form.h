#pragma once
#include <QPointer>
#include <QVector>
#include <string>
#include <vector>

#include "platform/picture_box.h"

class GameHost;
class PushButton;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class TcpClientControl;

// An edit line above an always-open list, as one control.
class SimpleComboBox : public QWidget {
    Q_OBJECT
public:
    explicit SimpleComboBox(QWidget* parent = nullptr);
    QLineEdit* EditLine = nullptr;
    QListWidget* List = nullptr;
};

// What the panel reaches of the game link: the world map's link to the game
// host (IPPort1), whose connected state says whether there is a game to
// show or to manage, and the game host, which drops a bumped player.
struct RestrictFormLinks {
    const TcpClientControl* GameClient = nullptr;
    GameHost* Host = nullptr;
};

// The logged-on players as the host face lists them: every logged-on user
// but the host's own general, a general's name followed by " - " and the
// address of his logged-on connection, an observer by his bare name.
std::vector<std::string> LoggedOnPlayerRows();

// The top-most panel of the Internet menu, in the face of ControlPanelMode:
// the player's read-only sheet of the connected game (1), or the game host's
// control panel (0): the access list, the logged-on players with Add Player
// and Bump Player, and the three host options, which take effect, with the
// access-restrictions file written, when it closes through Resume or Bump
// Player. While it is open ControlPanelOpen is set and the world map's menu
// buttons are disabled.
class RestrictForm : public PictureBox {
    Q_OBJECT
public:
    RestrictForm(const RestrictFormLinks& links, QWidget* parent = nullptr);
    ~RestrictForm() override;

    // Shows the panel modeless and top-most (or raises the one already
    // open); it deletes itself once closed.
    static RestrictForm* ShowModeless(const RestrictFormLinks& links, QWidget* parent = nullptr);

    QLabel* Label6 = nullptr;

    // The player face.
    QFrame* FramePlayerPanel = nullptr;
    QLabel *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr;
    QVector<QLabel*> LabelPrompt;  // 0..10
    QLabel *LabelHostName = nullptr, *LabelPlayers = nullptr, *LabelDifficulty = nullptr, *LabelMode = nullptr,
           *LabelVictim = nullptr, *LabelRevs = nullptr, *LabelInvasions = nullptr, *LabelSurrenders = nullptr,
           *LabelTransfers = nullptr, *LabelMainTurn = nullptr, *LabelPlayerTurn = nullptr;
    // Rows 0..7 of the generals list.
    QVector<QLabel*> LabelColor, LabelName, LabelType;
    PushButton* ComPlayerResume = nullptr;

    // The host face.
    QFrame* FrameHostPanel = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label1 = nullptr, *Label5 = nullptr, *Label8 = nullptr,
           *Label4 = nullptr, *Label7 = nullptr;
    SimpleComboBox* ComboUsers = nullptr;
    PushButton *ComAdd = nullptr, *ComDelete = nullptr;
    QListWidget* ListUsers = nullptr;
    PushButton *ComAddnBoot = nullptr, *ComBump = nullptr;
    PushButton* CheckOrbalBlitz = nullptr;
    PushButton *OptionConnectionsAccept = nullptr, *OptionConnectionsDeny = nullptr;
    PushButton* CheckSendRankings = nullptr;
    PushButton* ComClose = nullptr;

    // The buttons' steps, as their clicks run them.
    void AddClick();
    void DeleteClick();
    void AddPlayerClick();
    void BumpClick();
    void HostResumeClick();
    void PlayerResumeClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildPlayerFace();
    void BuildHostFace();
    void SetUpPlayerFace();
    void SetUpHostFace();
    void FillComboUsers();
    void UpdateButtonStates();
    void EnableMenuButtons(bool enable);
    bool LinkUp() const;
    // The logged-on connection of the selected player, 0 when none.
    int SelectedPlayerConnection() const;
    void SaveSettings();
    void Unload();

    RestrictFormLinks Links;
    QPointer<QWidget> WorldMap;
    bool Unloaded = false;
};
