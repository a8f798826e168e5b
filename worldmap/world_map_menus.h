#pragma once
#include <QObject>
#include <functional>

class ContMap;
class PushButton;
class QAction;
class QMenu;

// The world map's three pop-up menus (Game, Internet, Help) dropped by its
// menu buttons, and the bottom-bar buttons that open dialogs, help pages and
// web pages. Each menu sets which of its items are enabled as it opens.
class WorldMapMenus : public QObject {
    Q_OBJECT
public:
    explicit WorldMapMenus(ContMap& window);
    ~WorldMapMenus() override;

    QMenu* MenuFile;
    QAction* MenuFileNew;
    QAction* div5;  // the separator under MenuFileNew
    QAction* MenuFileSave;
    QAction* MenuFileLoad;
    QAction* MenuFileSetup;
    QAction* MenuFileScores;
    QAction* MenuFileExit;

    QMenu* MenuInternet;
    QAction* MenuGameOrbalon;
    QAction* MenuInternetHost;
    QAction* MenuInternetStatus;
    QAction* MenuInternetConnect;
    QAction* MenuInternetRestrict;
    QAction* MenuInternetPlayer;
    QAction* MenuInternetSchedule;
    QAction* MenuInternetConflicts;
    QAction* MenuInternetRankings;
    QAction* MenuInternetHQ;
    QAction* MenuInternetClubList;

    QMenu* MenuHelp;
    QAction* MenuHelpContents;
    QAction* MenuHelpAbout;
    QAction* MenuHelpContact;
    QAction* MenuInternetXJIV;

    // The enabled states each menu sets as it opens.
    void MenuFileOpening();
    void MenuInternetOpening();
    void MenuHelpOpening();

    // The items' actions.
    void NewLocalGame();
    void SaveGameFromMenu();
    void LoadGameFromMenu();
    void HighScores();
    void OpenHelpPage(const char* page);
    // Opens `address` unless it is empty; true when it did.
    static bool OpenWebPage(const std::string& address);

    // Pops `menu` up under `button` and waits until it closes; tests replace
    // it to pick an item without a real pop-up.
    std::function<void(QMenu& menu, const QPoint& at)> PopUp;

    // Windows of internet play, hall of fame and chat that live elsewhere;
    // the app connects the ones that exist. Unset, the item does nothing.
    std::function<void()> SwitchGameMode;  // MenuGameOrbalon
    std::function<void()> ShowOrbalGameForm;  // internet player set-up, InternetDialogMode 3
    std::function<void()> ShowSetupForm;  // club set-up
    std::function<void()> ShowRestrictForm;  // host control or player panel, by ControlPanelMode
    std::function<void()> ShowTurnForm;  // hall of fame, TurnFormMode 2
    std::function<void()> ShowRoomForm;  // the Hot Line room
    std::function<void()> ShowHQRoomForm;  // club headquarters, HQOpenedFromMap 1

private:
    void MenuButtonReleased(PushButton* button, QMenu* menu);
    bool Linked() const;
    ContMap& Window;
};
