#pragma once
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <functional>

#include "mapdraw/map_lines.h"
#include "mapdraw/world_map_painting.h"
#include "platform/picture_box.h"
#include "platform/push_button.h"

// A small circle outline on the map: the hover mark and its shadow.
class SpotRing : public QWidget {
    Q_OBJECT
public:
    SpotRing(const QColor& colour, int width, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Colour;
    int Width;
};

// The world map window: the program's main window. Its controls carry their
// established names (objectName too) and stand at their design places,
// twips ÷ 15. Other windows and the world map's handlers reach them here.
class TcpClientControl;
class TcpServerControl;
class WorldMapMenus;
class WorldMapPointing;

class ContMap : public PictureBox {
    Q_OBJECT
public:
    explicit ContMap(QWidget* parent = nullptr);
    ~ContMap() override;

    // Sizes and dresses the window from its bitmaps: its height, the map
    // picture 148, the title strip 104, the background 105, the button bar
    // 106 stretched across, the bevel, the status lines along the map's
    // edges, the attack report rows, the photo centred in its frame. Sets
    // LargeScreen from the map picture's width.
    void LayOutFromBitmaps();

    // The controls the painters write.
    WorldMapControls MapControls();
    // The labels whose text is written straight on the map, and takes the
    // clicks where it shows: the bottom status line and the attack report's
    // rows. They let the mouse through to the map, which asks them.
    std::array<QLabel*, 5> TextOnMap() const;

    // The activation: a repaint and the default pointer; the first one
    // (MapActivated) also greets, unless showing the window already did.
    void Activated();

    // Title strip and window chrome.
    PictureBox* Picture3;  // title strip, bitmap 104
    QLabel* LabelTitleBar;  // hidden mode caption inside Picture3
    PushButton* ComControlExit;
    PushButton* ComControlMin;
    PushButton* ComMenuFile;
    PushButton* ComMenuInternet;
    PushButton* ComMenuHelp;

    // The map and what lies on it.
    PictureBox* Picture1;
    MapLines* Lines;  // Line1 and Line2, the pointer lines
    QLabel* LabelStatusTop;
    QLabel* LabelStatusBottom;
    QLabel* Label_Comp_Attackee;
    QLabel* Label_Attackee_Armies;
    QLabel* Label_Comp_Attacker;
    QLabel* Label_Attacker_Armies;
    QFrame* FrameWhoHolder;
    PictureBox* ImageWhoseTurn;
    PictureBox* PicPalette;
    PictureBox* PicFlag;
    PushButton* ComPass;
    // Continent hot spots, 1 North America .. 6 Oceania (element 0 empty).
    std::array<QLabel*, 7> ContinentImages{};
    QLabel* ImageNorthAmerica;
    QLabel* ImageSouthAmerica;
    QLabel* ImageAfrica;
    QLabel* ImageEurope;
    QLabel* ImageAsia;
    QLabel* ImageAustralia;
    SpotRing* LabelSpot;
    SpotRing* LabelSpotS;
    QLabel* LabelPoints;  // black shadow of LabelPoint, beneath it
    QLabel* LabelPoint;
    QLabel* ImageAttackLeft;
    QLabel* ImageAttackRight;
    QLabel* ImageAttackLeft2;
    QLabel* ImageAttackRight2;

    // The local-turn panel and the revolt notice.
    QFrame* FrameLocalTurn;
    QLabel* LabelLocalTurnTop;
    QLabel* LabelLocalArmiesHeading;
    QLabel* LabelLocalCountries;
    QLabel* LabelLocalCountriesNum;
    QLabel* LabelLocalCountryArmies;
    std::array<QLabel*, 9> LabelLocalContList{};
    std::array<QLabel*, 9> LabelLocalContNum{};
    QLabel* Label_Revolt;
    PictureBox* ImageRevolt;
    PushButton* ComLocalTurn;

    // The bottom button bar over PicBots.
    PictureBox* PicBots;
    PushButton* ComConnect;
    PushButton* ComHost;
    PushButton* ComHQ;
    PushButton* ComGameMode;
    PushButton* ComBlitz;
    PushButton* ComWeb;
    PushButton* ComSurrender;
    PushButton* ComHelp;
    PushButton* ComNewLocalGame;
    PushButton* ComHotLine;
    PushButton* ComTerror;
    QPushButton* ComFocus;  // focus sink beyond the visible width
    // The mode pictures of ComGameMode (normal and disabled), kept hidden.
    QImage ImageIconLocalMode;
    QImage ImageIconLocalDisabled;
    QImage ImageIconOrbalMode;
    QImage ImageIconOrbalDisabled;

    // The status log of internet play, shown only in internet mode.
    QFrame* FrameLog;
    QPlainTextEdit* TextWindow;

    // The TCP controls: the game server, the client link to a game host and
    // the club link. Owned by the window; tests may point them elsewhere.
    TcpServerControl* IPD1;
    TcpClientControl* IPPort1;
    TcpClientControl* IPPort2;

    // The pop-up menus with the bar's dialog and web buttons, and the map's
    // answers to the mouse.
    WorldMapMenus* Menus;
    WorldMapPointing* Pointing;

    // Unloads the window, which raises the close request first (the Game
    // menu's Exit, ComControlExit, the pass loop once AppClosing is set).
    void Unload() { close(); }
    // Ends the program once the running handlers have returned; tests watch it.
    std::function<void(int)> EndProgram;
    // True once "Exit the game?" was answered Yes: the links the close
    // request closes go by the program's own doing, not as links lost.
    bool ClosingLinks() const { return LinksClosing; }
    // "Host A War": the internet player dialog's hosting face, then hosting.
    // Installed by the program; until then the button does nothing.
    std::function<void()> HostAWar;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The close request: asks "Exit the game?" and closes the links; false
    // when the user cancelled.
    bool CloseRequest();
    // The unload after a close request that went ahead: every other window,
    // the music, then the end of the program.
    void UnloadProgram();
    // The window's first state, set when it is first shown or activated,
    // whichever comes first: the hint to start a new game, jingle 106, the
    // Help button and the no-game command bar.
    void Greet();
    bool Closing = false;
    bool LinksClosing = false;
    bool Greeted = false;  // the first state was set by a showing before the first activation
};
