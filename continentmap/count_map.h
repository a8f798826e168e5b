#pragma once
#include <functional>
#include <QImage>
#include <QPointer>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapdraw/continent_markers.h"
#include "platform/picture_box.h"
#include "rules/world_tables.h"

class PushButton;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class LineControl;
class ShapeControl;

// The continent map window: one continent at a time, in front of the world
// map, which is disabled while it is open. Made once and kept; closing only
// hides it. Controls carry the window's established names and stand at their
// places in twips (÷ 15 for pixels). The form draws like a picture box.
class CountMap : public PictureBox {
    Q_OBJECT
public:
    explicit CountMap(QWidget* parent = nullptr);
    ~CountMap() override;

    // The world map window that the continent map disables while it is open
    // and gives back when it closes. Not owned; nullptr forgets it.
    void SetWorldMapWindow(QWidget* window) { WorldMap = window; }

    // Opens the window on the continent named `name` (the last record whose
    // trimmed name matches), with its map bitmap `bitmap` (148 + continent).
    // quiet != 0 only rebuilds the content of the open window (the caller
    // calls CloseContinentMap(1) first and repaints afterwards). The caller
    // sets ShownContinentFirst and ShownContinentCountries first.
    void ShowContinent(const std::string& name, std::int32_t bitmap, std::int16_t quiet);
    // Makes a button for every country of the shown continent and remembers
    // the current general's strongest country there in PreselectButton.
    void PlaceCountryButtons();
    // flag != 0: the way back, help and the exits are offered; 0: they are not.
    void EnableContinentNav(std::int16_t flag);
    // Clears the country content; keepOpen = 0 also hides the window and
    // gives the world map back.
    void CloseContinentMap(std::int16_t keepOpen);

    // The painters on this window's pictures.
    void RedrawContinent(std::int16_t mode);
    void FloodFillCountry(std::int16_t country, std::int32_t colour = 0, std::int16_t pass = 0);
    void DrawContinentPin(std::int16_t country, std::int32_t colour, std::int16_t pass);
    void DrawArmyCounts();

    // The side panel.
    void SelectCountry(std::int16_t country);
    void ShowAttackerInfo(std::int16_t country);
    void ShowAttackeeInfo(std::int16_t country);
    void ClearAttackerPanel();
    void HideAttackControls();

    // Element i of the country buttons (0 the template); nullptr when it is
    // not loaded.
    QLabel* CountryButton(int i) const;
    // Place of a country button in twips on Picture1 as it was laid out.
    bool CountryButtonTwips(int i, std::int32_t& left, std::int32_t& top, std::int32_t& width,
                            std::int32_t& height) const;
    // Row k of the neighbour list (0 is part of the window); nullptr when it
    // is not loaded.
    PictureBox* Box_Attackables(int k) const;
    // The shown height of Picture1 in twips: less than its full height while
    // it rolls down.
    double Picture1Height() const;
    // The continent found by the last ShowContinent, 0 for none.
    int ShownContinent() const { return Continent; }

    // Choosing source and target. Country button i pressed with `button`
    // (1 left, 2 right, 4 middle); row k of the neighbour list clicked.
    void CountryButtonPress(int i, int button);
    void Box_Attackables_Click(int k);
    void Command9_Click();
    void ComTranCancel_Click();
    // kind 0 attack, 1 transfer, anything else not allowed.
    void SetPointerArrows(std::int16_t source, std::int16_t target, std::int16_t kind);
    void SetNewContinentArrow(std::int16_t pointWhichWay, std::int16_t tater, std::int16_t tatee);
    void SelectStrongestCountry();

    // The frame: the way back, the overlay, help and the Hot Line.
    void Com_To_World_Map_Click();
    void Command1_Click();
    void ComHelp_Click();
    void ComHotLine_Click();
    // Opens the Hot Line room (set by the program; unset, the button does
    // nothing).
    std::function<void()> ShowRoomForm;

    // Battles.
    void Com_Attack_Click();
    void ComBlitz_Click();
    void PlayWelcomeTune();
    void PlayResistTune();

    // Army moves.
    void Com_Assign_Click();
    void Com_Transfer_Click();
    void SetupArmiesMove();
    void Scroll_Armies_Move_Change(int value);
    void CoM_Transfer_Done_Click();

    // Air and sea invasions. mode 0 by air, 1 by sea; the clicks pass the
    // selected country as both target and source.
    void ComAirBorne_Click();
    void ComSeaborne_Click();
    void ShowInvasion(std::int16_t target, std::int16_t source, std::int16_t mode);
    // True from an invasion click until the invasion has ended.
    bool InvasionRunning() const { return Invading; }

    // The link arrows Image1..Image4 (image 1..4): the tool tip set by a
    // mouse move, the release of button 1 (left) or 2 (right).
    void LinkArrowMouseMove(int image);
    void LinkArrowMouseUp(int image, int button);

    // The hover and the map's hot spots. A mouse move over country button
    // i; the rest delay's tick; a move and a release (button 1 left, 2
    // right, 4 middle) over Picture1 at X, Y in twips; moves over the two
    // arrow pictures of the panel.
    void CountryButtonMouseMove(int i);
    void Timer1_Timer();
    void Picture1_MouseMove(double x, double y);
    void Picture1_MouseUp(int button, double x, double y);
    void ImageArrowLeft_MouseMove();
    void ImageArrowRight_MouseMove();

    // Beeps given so far (refused clicks), for tests.
    int BeepCount() const { return Beeps; }
    // True once the window was really unloaded; a handler still running in
    // it leaves at its next check.
    bool Unloaded() const { return WasUnloaded; }

    // Form variables.
    std::int16_t RefreshedOnce = 0;  // the first attack offer since activation refreshed the window
    std::int16_t TargetSide = 0;  // -1: the target end of the pointers is ImagePointRight
    std::int16_t LinkDirection = 0;  // direction 1..4 of the link toward the overseas neighbour
    std::int32_t HoverX = 0;  // the pointer's screen place when the panel was last prepared
    std::int32_t HoverY = 0;
    std::int16_t HoverArrow = 0;  // the arrow carrying the prepared panel: 1 ImageArrowRight, 2 ImageArrowLeft

    // The map.
    PictureBox* Picture1 = nullptr;
    PictureBox* PicBlitFlag = nullptr;
    PictureBox* ImageTitleBar = nullptr;
    QLabel* LabelContName = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* ImagePointLeft = nullptr;
    QLabel* ImagePointRight = nullptr;
    QLabel* ImageOtherAtt = nullptr;
    QLabel* Box_Blast = nullptr;
    // The hover: highlight, leader lines, panel and outlines.
    ShapeControl* ShapeInd = nullptr;
    ShapeControl* ShapeIndShad = nullptr;
    LineControl* LineH = nullptr;
    LineControl* LineV = nullptr;
    LineControl* Line1 = nullptr;
    LineControl* Line2 = nullptr;
    QLabel* ImageArrowLeft = nullptr;
    QLabel* ImageArrowRight = nullptr;
    QLabel* ImageDifInLargeFonts = nullptr;
    QFrame* FrameIndIntel = nullptr;
    QLabel* LabelIndCountry = nullptr;
    QLabel* LabelCurrentArmies = nullptr;
    QLabel* LabelIndArmies = nullptr;
    QLabel* LabelOccupiedBy = nullptr;
    QLabel* LabelIndOwner = nullptr;
    QLabel* LabelPeopleSupport = nullptr;
    QLabel* LabelIndOriginal = nullptr;
    ShapeControl* LabelSpot = nullptr;
    ShapeControl* LabelFlagSpot = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* CLabel = nullptr;
    // Picture stores, never shown.
    QImage ImageAttLeft;
    QImage ImageAttRight;
    QImage ImageTranLeft;
    QImage ImageTranRight;
    QImage ImageNotLeft;
    QImage ImageNotRight;
    // 0..3 toward an enemy in directions 1..4, 4..7 toward an own country.
    std::array<QImage, 8> ImageArrowStraight;
    std::array<QImage, 4> ImageBlast;

    // The side panel and what it holds.
    PictureBox* Picture3 = nullptr;
    QLabel* Label_Attacker_Name = nullptr;
    QLabel* Label_Attacker_Armies = nullptr;
    QLabel* Label_Attacker_Capitol = nullptr;
    QLabel* Label_Attacker_Pop = nullptr;
    QLabel* LabelAttackerGDP = nullptr;
    QLabel* Box_Attacker_Flag2 = nullptr;
    PictureBox* Box_Attacker_Status = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label_Inform = nullptr;
    QLabel* Label_Attackee_Name = nullptr;
    QLabel* Label_Attackee_Armies = nullptr;
    QLabel* Label_Attackee_Capitol = nullptr;
    QLabel* Label_Attackee_Pop = nullptr;
    QLabel* LabelAttackeeGDP = nullptr;
    QLabel* Box_Attackee_Flag2 = nullptr;
    PictureBox* Box_Attackee_Status = nullptr;
    QFrame* Frame2 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label14 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Com_Attack = nullptr;
    QPushButton* ComBlitz = nullptr;
    QPushButton* Com_Transfer = nullptr;
    QPushButton* ComTranCancel = nullptr;
    QPushButton* Com_Assign = nullptr;
    QLabel* Label_Transfer_Inform = nullptr;
    QPushButton* ComAirBorne = nullptr;
    QPushButton* ComSeaborne = nullptr;
    QScrollBar* Scroll_Armies_Move = nullptr;
    QPushButton* CoM_Transfer_Done = nullptr;

    // Window chrome.
    QLabel* LabelTitleBar = nullptr;
    PushButton* ComControlExit = nullptr;
    QPushButton* ComFocus = nullptr;  // focus holder beyond the visible width

    // Along the bottom.
    PushButton* Com_To_World_Map = nullptr;
    PushButton* Command1 = nullptr;
    PushButton* ComHotLine = nullptr;
    PushButton* ComHelp = nullptr;
    PictureBox* PicBots = nullptr;  // the bottom strip, bitmap 106 stretched across
    QFrame* Frame3 = nullptr;
    QPlainTextEdit* TextWindow = nullptr;

signals:
    // A mouse press on country button i (the choosing of source and target
    // acts on it).
    void CountryButtonPressed(int button, Qt::MouseButton mouseButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Becoming active: the default pointer again, the preselected country
    // button pressed once, the focus on the way back.
    bool event(QEvent* event) override;
    // A close request only hides the window (or is refused while an action
    // runs), unless CountMapForceUnload is set.
    void closeEvent(QCloseEvent* event) override;

private:
    friend class CountMapHandler;
    friend void ForgetUnloaded(CountMap& window);
    void Beep();
    // Busy: a battle or an invasion runs, or a move waits for Done.
    bool Busy() const;
    // The one-button notice of this window, moved aside.
    void Notice(const std::string& text);
    std::string CantAttackText() const;
    void EmptyNeighbourList();
    void TransferPath(std::int16_t country);
    void DrawNeighbourRow(PictureBox* row, std::int16_t country, const QColor& colour);
    void FocusRow0();
    bool HandleRowEvent(QObject* watched, QEvent* event);
    // Title strip drag, tool tips blanked while they are off, the pointer
    // on the way back.
    bool HandleChromeEvent(QObject* watched, QEvent* event);
    // Mouse moves and releases on the link arrows.
    bool HandleLinkArrowEvent(QObject* watched, QEvent* event);
    void ConnectInvasionAndLinks();
    void BuildHover();
    // Mouse moves and releases of the hover and the hot spots.
    bool HandleHoverEvent(QObject* watched, QEvent* event);
    void HideHoverPanel();
    void HideHighlight();
    // The pointer is gone from the window: a panel it left up would show
    // counts that no longer hold.
    void PointerLeft();
    // The window is hidden: nothing of the last hover may come back with it.
    void ForgetHover();
    void ShowLeaderLines(std::int16_t country);
    void InvasionClick(std::int16_t mode);
    void OpenLinkedContinent(int image);
    void PickAcrossLink(int image);
    // Handlers leave when the window was unloaded under them or the program
    // is closing.
    bool Gone() const;
    bool Conquest(std::int16_t formerIdeology);
    bool Withdrawal();
    // The notice exchange: sends a move notice and waits for the host; on
    // no confirmation the window is emptied with the way back open.
    // An internet move never changes a table here without its notice: the
    // notice of a change made goes out while the turn is still this
    // machine's; once the turn has moved on, a change is not made
    // (TurnStillHere ends the action quietly), and one already made ends the
    // session as a lost link would (EndSessionOverUnsentMove).
    bool SendMoveNotice(const std::string& notice, const std::string& announcement, bool logFailure = true);
    void AfterLostNotice();
    static bool MayActHere();
    bool TurnStillHere();
    void EndSessionOverUnsentMove();
    void ShowArmiesLine(std::int16_t side, std::int16_t country, std::int16_t armies, bool bracket);
    void PlaceImage(QLabel* image, double leftTwips, double topTwips);
    void BuildOrderExtras();
    ContinentPictures Pictures() { return {*Picture1, *PicBlitFlag}; }
    void BuildMap();
    void BuildPanel();
    void BuildPanelHalf(bool upper);
    void BuildBottom();
    // The load's skin: centred on the screen, background bitmap 105, the
    // bottom strip and the raised border.
    void DressWindow();
    void SetPicture1Height(double twips);
    void RemoveNeighbourRows();
    void FillCommonLines(std::int16_t country, bool upper);
    void PaintStatusBox(PictureBox& box, std::int16_t country);
    QLabel* MakeRowTemplateLabel();

    QPointer<QWidget> WorldMap;
    // Elements 1..n of the country buttons and the run-time neighbour rows
    // 1..14; element 0 of each is the design template.
    QLabel* CountryButtonTemplate = nullptr;
    std::vector<QPointer<QLabel>> CountryButtons;
    PictureBox* AttackableRow0 = nullptr;
    std::vector<QPointer<PictureBox>> AttackableRows;
    double ShownPictureHeight = 0.0;
    int Continent = 0;
    bool Invading = false;
    std::int16_t InvadedCountry = 0;  // the country the last invasion was given
    int Beeps = 0;
    int RunningHandlers = 0;
    bool WasUnloaded = false;
    bool DeleteWhenIdle = false;
};

// Shows which stored picture an image holds (its "Shows" property), so the
// pointers can be read back.
void ShowStoredPicture(QLabel* image, const QImage& picture, const char* name);

// The one continent map window of the run: loaded hidden on first use, kept
// until UnloadCountMap. `worldMap` (not owned) is the window it disables.
CountMap& LoadCountMap(QWidget* worldMap = nullptr);
// The loaded window, nullptr when none is.
CountMap* LoadedCountMap();
// Really unloads the window (CountMapForceUnload set around the close). A
// handler still running in it finds it unloaded and leaves; the object goes
// once no handler runs in it. The next LoadCountMap makes a fresh one, after
// this or any other forced close.
void UnloadCountMap();
// The forced close's end: the run's window is no longer this one, and it
// goes once no handler runs in it.
void ForgetUnloaded(CountMap& window);
