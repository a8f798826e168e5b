/*
 * Builds and drives the continent map window. The constructor lays out controls in twips,
 * converted to pixels through Tx and Ty, and dresses the window last. ShowContinent finds a
 * continent by name, loads its picture, makes one button per shown country and places the exits
 * and title strip; it then shows and activates the window and rolls the map down in timed steps.
 * Activation presses the preselected country through the same CountryButtonPressed signal that the
 * event filter emits for mouse presses. CloseContinentMap tears down the buttons and attack
 * controls, and either hides the window or keeps it open for the next view.
 */
#include "continentmap/count_map.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "continentmap/continent_map_state.h"
#include "continentmap/control_layout.h"
#include "continentmap/count_map_handler.h"
#include "platform/form_dressing.h"
#include "platform/game_text.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/game_link.h"
#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {

const QColor kWindowBack(55, 104, 34);
const QColor kMapBack(41, 89, 28);
constexpr int kTitleStripBase = 129;  // continent n's title strip is 129 + n
constexpr int kButtonWidth = 15;  // country buttons, pixels
constexpr int kButtonHeight = 13;
constexpr double kRollStart = 0.2;  // seconds before the roll-down
constexpr double kRollStep = 0.03;
constexpr int kRollSteps = 10;
constexpr int kBackground = 105;  // the window's background picture, at its top left corner
constexpr int kBottomStrip = 106;
constexpr std::int16_t kBevelDepth = 85;

// Twips divided by Tx, the horizontal twips per pixel, then rounded with RoundToEven.
int Pixels(int twips) { return RoundToEven(twips / Tx); }

}  // namespace

namespace countmap {

// All four values use the horizontal scale of Pixels, heights and tops included.
void PlaceTwips(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The picture is stretched over the whole label, and the translucent background lets the map show
// through where the picture is transparent.
QLabel* MakeImage(QWidget* parent, const char* name, int left, int top, int width, int height) {
    QLabel* image = MakeLabel(parent, name);
    image->setScaledContents(true);
    image->setAttribute(Qt::WA_TranslucentBackground);
    PlaceTwips(image, left, top, width, height);
    return image;
}

}  // namespace countmap

using namespace countmap;

// DressWindow must come after BuildBottom, because it resizes and paints PicBots, which
// BuildBottom creates. Mouse buttons reach CountryButtonPress as codes: right is 2, middle 4, any
// other 1.
CountMap::CountMap(QWidget* parent) : PictureBox(parent) {
    setObjectName("CountMap");
    setWindowTitle("Zarvania - Continent Map");
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    SetBackColor(kWindowBack);
    PlaceTwips(this, 0, 0, 11970, 8970);
    BuildMap();
    BuildPanel();
    BuildBottom();
    BuildOrderExtras();
    ConnectInvasionAndLinks();
    BuildHover();
    DressWindow();
    connect(this, &CountMap::CountryButtonPressed, this, [this](int i, Qt::MouseButton mouseButton) {
        CountryButtonPress(i, mouseButton == Qt::RightButton ? 2 : mouseButton == Qt::MiddleButton ? 4 : 1);
    });
}

CountMap::~CountMap() = default;

// Country buttons, exits, pointers and the blast are children of Picture1, so the mask set by
// SetPicture1Height hides them along with the rows of the map. ShownPictureHeight starts at the
// full laid-out height.
void CountMap::BuildMap() {
    ImageTitleBar = new PictureBox(this);
    ImageTitleBar->setObjectName("ImageTitleBar");
    PlaceTwips(ImageTitleBar, 30, 30, 8790, 420);
    ImageTitleBar->SetAutoSize(true);

    LabelContName = MakeLabel(this, "LabelContName");
    LabelContName->hide();

    Picture1 = new PictureBox(this);
    Picture1->setObjectName("Picture1");
    PlaceTwips(Picture1, 105, 495, 8625, 6675);
    Picture1->SetBackColor(kMapBack);
    Picture1->SetFillStyle(FillStyle::Solid);
    Picture1->SetFontName("Arial");
    ShownPictureHeight = 6675;

    PicBlitFlag = new PictureBox(this);
    PicBlitFlag->setObjectName("PicBlitFlag");
    PicBlitFlag->SetAutoSize(true);
    PicBlitFlag->SetAutoRedraw(true);
    PicBlitFlag->hide();

    CountryButtonTemplate = MakeLabel(Picture1, "CountryButton");
    CountryButtonTemplate->hide();

    const char* exits[] = {"Image1", "Image2", "Image3", "Image4"};
    QLabel** exitControls[] = {&Image1, &Image2, &Image3, &Image4};
    // The exits start at the corner; ShowContinent moves each one to its link's arrow position.
    for (int j = 0; j < 4; ++j) {
        *exitControls[j] = MakeImage(Picture1, exits[j], 0, 0, 315, 315);
        (*exitControls[j])->setCursor(Qt::PointingHandCursor);
    }
    ImagePointLeft = MakeImage(Picture1, "ImagePointLeft", 0, 0, 480, 480);
    ImagePointRight = MakeImage(Picture1, "ImagePointRight", 0, 0, 480, 480);
    ImageOtherAtt = MakeImage(Picture1, "ImageOtherAtt", 0, 0, 480, 480);
    ImageOtherAtt->hide();
    Box_Blast = MakeImage(Picture1, "Box_Blast", 0, 0, 405, 405);
    Box_Blast->hide();

    ImageAttLeft = DesignPicture("pointer_attack_left");
    ImageAttRight = DesignPicture("pointer_attack_right");
    ImageTranLeft = DesignPicture("pointer_transfer_left");
    ImageTranRight = DesignPicture("pointer_transfer_right");
    ImageNotLeft = DesignPicture("pointer_refused_left");
    ImageNotRight = DesignPicture("pointer_refused_right");
    // ImageArrowStraight holds the attack arrows 1..4 at indexes 0..3 and the own-link arrows at
    // 4..7.
    for (int d = 1; d <= 4; ++d) {
        ImageArrowStraight[d - 1] = DesignPicture(QString("link_attack_%1").arg(d));
        ImageArrowStraight[d + 3] = DesignPicture(QString("link_own_%1").arg(d));
    }
    for (int frame = 0; frame < 4; ++frame) ImageBlast[frame] = DesignPicture(QString("blast_%1").arg(frame));
}

// Centres the window on the primary screen, or leaves it where it is when there is none. The bevel
// is drawn after the background picture, so it lies over it.
void CountMap::DressWindow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    Reseed();
    SetAutoRedraw(true);
    const QImage back = ResourcePicture(kBackground);
    if (!back.isNull()) SetPicture(back);
    SetAutoRedraw(false);
    DrawFormBevel(*this, kBevelDepth);
    // The strip stops short of the border's right and bottom edges, so the
    // whole border shows.
    PicBots->resize(width() - PicBots->x() - 1, height() - PicBots->y() - 1);
    PicBots->SetAutoRedraw(true);
    PicBots->SetScaleMode(ScaleMode::Pixels);
    const QImage strip = ResourcePicture(kBottomStrip);
    if (!strip.isNull()) {
        PicBots->SetPicture(strip);
        // The strip is painted stretched to PicBots' pixel size while the scale mode is pixels;
        // the mode then goes back to twips for later drawing.
        PicBots->PaintPicture(strip, 0, 0, PicBots->width(), PicBots->height());
    }
    PicBots->SetScaleMode(ScaleMode::Twips);
    PicBots->SetAutoRedraw(false);
}

// lower() puts PicBots beneath all of its siblings, so the buttons and chat frame stay above it.
// The chat frame is shown or hidden later by ShowContinent, depending on the game link.
void CountMap::BuildBottom() {
    PicBots = new PictureBox(this);
    PicBots->setObjectName("PicBots");
    PlaceTwips(PicBots, 30, 7170, 11970, 1800);
    PicBots->lower();
    const auto button = [this](const char* name, const QString& caption, int left, int top, int width,
                               int height) {
        auto* made = new PushButton(caption, this);
        made->setObjectName(name);
        PlaceTwips(made, left, top, width, height);
        return made;
    };
    Com_To_World_Map = button("Com_To_World_Map", "World Map", 8805, 7335, 1005, 765);
    Command1 = button("Command1", "Status", 9855, 7335, 1005, 765);
    ComHotLine = button("ComHotLine", "Hot Line", 10905, 7335, 990, 765);
    ComHelp = button("ComHelp", "", 10035, 8235, 660, 540);
    ComHelp->SetPicture(DesignPicture("button_help"));

    Frame3 = new QFrame(this);
    Frame3->setObjectName("Frame3");
    PlaceTwips(Frame3, 105, 7335, 8640, 1530);
    TextWindow = new QPlainTextEdit(Frame3);
    TextWindow->setObjectName("TextWindow");
    TextWindow->setReadOnly(true);
    TextWindow->setPlainText("Chat Display\n");
    TextWindow->setGeometry(0, 0, Frame3->width(), Frame3->height());
    TextWindow->setStyleSheet("QPlainTextEdit { color: yellow; background: black; }");
}

// Twips become pixel rows through Ty, clamped to the picture's height. At full height the mask is
// removed. Otherwise at least one row stays visible. ShownPictureHeight keeps the twips asked for,
// not the clamped rows.
void CountMap::SetPicture1Height(double twips) {
    ShownPictureHeight = twips;
    const int rows = std::clamp(RoundToEven(twips / Ty), 0, Picture1->height());
    if (rows >= Picture1->height()) {
        Picture1->clearMask();
    } else {
        // The picture keeps its size and image; only its top rows show, and
        // the buttons on it with them.
        Picture1->setMask(QRegion(0, 0, Picture1->width(), std::max(rows, 1)));
    }
}

double CountMap::Picture1Height() const { return ShownPictureHeight; }

// Index 0 is the hidden template. Indexes 1 to size - 1 give the country buttons, which may be
// null where no button was made. Any other index gives null.
QLabel* CountMap::CountryButton(int i) const {
    if (i == 0) return CountryButtonTemplate;
    if (i < 1 || i >= static_cast<int>(CountryButtons.size())) return nullptr;
    return CountryButtons[i].data();
}

// Left and top are the exact twips stored when the button was made. The template has none, so it
// reads 0 for both. Width and height are converted back from pixels and truncated. Returns false
// when there is no such button.
bool CountMap::CountryButtonTwips(int i, std::int32_t& left, std::int32_t& top, std::int32_t& width,
                                  std::int32_t& height) const {
    const QLabel* button = CountryButton(i);
    if (!button) return false;
    left = button->property("LeftTwips").toInt();
    top = button->property("TopTwips").toInt();
    width = static_cast<std::int32_t>(button->width() * Tx);
    height = static_cast<std::int32_t>(button->height() * Ty);
    return true;
}

// The last continent whose trimmed name equals `name` is shown. A nonzero `quiet` prepares the
// picture, buttons, exits and title but returns before the window is shown, raised or rolled down.
void CountMap::ShowContinent(const std::string& name, std::int32_t bitmap, std::int16_t quiet) {
    // Its waits let a dropped link unload the window: it stays until this
    // returns, which it does at the next check.
    CountMapHandler running(*this);
    int k = 0;
    for (int i = 1; i <= std::clamp<int>(ContinentCount, 0, MaxContinents); ++i) {
        if (TrimBlanks(Continents[i].Name.Text()) == name) k = i;
    }
    const ContinentInfo& continent = Continents[k];
    const std::string trimmed = TrimBlanks(continent.Name.Text());
    if (quiet == 0) Picture1->hide();
    CurrentWorldMapView().SetBusyPointer(true);
    LastSelectedCountry = -1;
    LastTargetCountry = -1;
    // In internet mode the host is told first. A dropped link returns before any part of the map
    // is changed.
    if (InternetMode == 1) {
        NotifyHostThinking("In " + trimmed);
        if (Gone() || !GameLinkConnected()) return;
    }
    ImagePointLeft->hide();
    ImagePointRight->hide();
    ImageOtherAtt->hide();
    LabelContName->setText(TextFromGame(trimmed));
    setWindowTitle("Zarvania - " + LabelContName->text());
    Continent = k;
    LoadResPictureFit(bitmap, *Picture1);
    PlaceCountryButtons();
    // Stays -1 until the window has been shown, then drops to 0 just before the first redraw.
    NewContinentView = -1;
    QLabel* exits[] = {Image1, Image2, Image3, Image4};
    // The exits array holds four controls, so this needs MaxContinentLinks to be at most 4. The
    // arrow positions are in twips.
    for (int j = 1; j <= MaxContinentLinks; ++j) {
        exits[j - 1]->move(Pixels(continent.Links[j].ArrowX), Pixels(continent.Links[j].ArrowY));
    }
    // The title strip is chosen by position in this list: Africa is n = 3, giving resource 129 + 3
    // = 132. A name not in the list leaves the title bar and the fourth exit as they were.
    static const char* const kTitled[] = {"North America", "South America", "Africa", "Europe", "Asia", "Oceania"};
    for (int n = 1; n <= MaxContinents; ++n) {
        if (trimmed != kTitled[n - 1]) continue;
        const QImage strip = ResourcePicture(kTitleStripBase + n);
        if (!strip.isNull()) ImageTitleBar->SetPicture(strip);
        // Only Africa and Asia have a fourth way out; an exit shows only
        // where its link is really there.
        const bool fourth = (trimmed == "Africa" || trimmed == "Asia") && continent.Links[4].GatewayCountry > 0;
        Image4->setVisible(fourth);
    }
    if (quiet != 0) return;

    if (WorldMap) WorldMap->setEnabled(false);
    if (GameLinkConnected()) {
        ComHotLine->setEnabled(true);
        Frame3->show();
    } else {
        ComHotLine->setEnabled(InternetMode == 1);
        Frame3->hide();
    }
    show();
    // Active at once, so the strongest country is preselected without a
    // first click, whatever the window system does with new windows.
    raise();
    activateWindow();
    repaint();
    // Marked open only after show, raise and activation, so the press made on activation finds a
    // visible window.
    CountMapOpen = -1;
    EnableContinentNav(-1);
    NewContinentView = 0;
    RedrawContinent(0);

    // Rolls down from one pixel row (Ty twips). After a 0.2 s pause the height grows by 6675 / 10
    // = 667 twips every 0.03 s, then ends at the full height. Each wait is followed by a Gone
    // check, so a window unloaded during the roll returns at once.
    const double full = 6675;  // Picture1's height as laid out
    SetPicture1Height(Ty);
    Picture1->show();
    WaitSeconds(kRollStart);
    if (Gone()) return;
    const int step = RoundToEven(full) / kRollSteps;
    for (double h = Ty; h <= full && step > 0; h += step) {
        SetPicture1Height(h);
        WaitSeconds(kRollStep);
        if (Gone()) return;
    }
    SetPicture1Height(full);
    if (ShowArmyNumbers != 0) DrawArmyCounts();
}

// Button i stands for country ShownContinentFirst + i - 1; unloaded countries get none, and slot 0
// of the list is unused. PreselectButton becomes the current general's country with the most
// armies, the first of equals, and stays unchanged when he holds none here with armies above 0.
void CountMap::PlaceCountryButtons() {
    Picture1->setEnabled(true);
    std::int16_t best = 0;
    for (int i = 1; i <= ShownContinentCountries; ++i) {
        const int c = ShownContinentFirst + i - 1;
        if (!IsLoadedCountry(c)) continue;
        if (static_cast<int>(CountryButtons.size()) <= i) CountryButtons.resize(i + 1);
        // A button already loaded stays as it is.
        if (!CountryButtons[i]) {
            QLabel* button = MakeLabel(Picture1, "CountryButton");
            button->setProperty("Index", i);
            button->setCursor(Qt::PointingHandCursor);
            button->setAttribute(Qt::WA_TranslucentBackground);
            QFont bold = button->font();
            bold.setBold(true);
            bold.setPointSize(12);
            button->setFont(bold);
            const CountryInfo& info = CountryInfos[c];
            // Each button sits 6 pixels left of and 5 above the country's button point. The exact
            // twips are kept as properties for CountryButtonTwips, since the pixel geometry is
            // rounded.
            const double left = TwipsToPixelsExact(info.ButtonX) - 6;
            const double top = TwipsToPixelsExact(info.ButtonY) - 5;
            button->setProperty("LeftTwips", RoundToEven(PixelsToTwips(left)));
            button->setProperty("TopTwips", RoundToEven(PixelsToTwips(top)));
            button->setGeometry(RoundToEven(left), RoundToEven(top), kButtonWidth, kButtonHeight);
            // Moves over the button are its own, never the map's.
            button->setMouseTracking(true);
            // The window filters the button's events, which is how presses reach eventFilter and
            // become CountryButtonPressed.
            button->installEventFilter(this);
            button->show();
            CountryButtons[i] = button;
        }
        const CountryState& state = Countries[c];
        if (state.Armies > best && state.Owner == CurrentPlayer) {
            best = state.Armies;
            PreselectButton = static_cast<std::int16_t>(i);
        }
    }
    Picture1->setEnabled(true);
}

// The four handlers get the event first, in this order, and the first to take it ends it.
// Otherwise a press on any object carrying an Index property, which is a country button, emits
// CountryButtonPressed and still goes on to PictureBox.
bool CountMap::eventFilter(QObject* watched, QEvent* event) {
    if (HandleLinkArrowEvent(watched, event) || HandleHoverEvent(watched, event) || HandleRowEvent(watched, event) ||
        HandleChromeEvent(watched, event)) {
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const QVariant index = watched->property("Index");
        if (index.isValid()) emit CountryButtonPressed(index.toInt(), static_cast<QMouseEvent*>(event)->button());
    }
    return PictureBox::eventFilter(watched, event);
}

// On activation the busy pointer is cleared and the preselected country is pressed, so the
// strongest country is selected without a click. Focus ends on the world map button unless the
// window was unloaded.
bool CountMap::event(QEvent* event) {
    if (event->type() == QEvent::Leave) PointerLeft();
    if (event->type() == QEvent::Hide) ForgetHover();
    if (event->type() == QEvent::WindowActivate) {
        RefreshedOnce = 0;
        CurrentWorldMapView().SetBusyPointer(false);
        if (PreselectButton > 0) {
            const int button = PreselectButton;
            // Cleared before the press is emitted, so a reactivation during or after it does not
            // press the button again.
            PreselectButton = 0;
            if (CountryButton(button)) emit CountryButtonPressed(button, Qt::LeftButton);
        }
        if (WasUnloaded) return PictureBox::event(event);
        ComFocus->setFocus();
        Com_To_World_Map->setFocus();
    }
    return PictureBox::event(event);
}

// Reads the continent from the label's shown text, so it depends on ShowContinent having set that
// label first.
void CountMap::EnableContinentNav(std::int16_t flag) {
    const bool on = flag != 0;
    Com_To_World_Map->setEnabled(on);
    ComHelp->setEnabled(on);
    QLabel* exits[] = {Image1, Image2, Image3, Image4};
    const QString shown = LabelContName->text();
    const bool fourth = shown == "Africa" || shown == "Asia";
    for (int j = 1; j <= MaxContinentLinks; ++j) {
        // An exit leads somewhere only where its link slot is used, and a
        // fourth one only on Africa and Asia.
        exits[j - 1]->setVisible(on && Continents[Continent].Links[j].GatewayCountry > 0 && (j < 4 || fourth));
    }
}

// A nonzero `keepOpen` clears the buttons and attack controls but leaves the window showing, the
// world map disabled and CountMapOpen unchanged. Zero hides the window and re-enables and repaints
// the world map. The button list is emptied, so the next PlaceCountryButtons makes every button
// afresh.
void CountMap::CloseContinentMap(std::int16_t keepOpen) {
    CurrentWorldMapView().SetBusyPointer(true);
    if (keepOpen == 0) {
        hide();
        CountMapOpen = 0;
    }
    RemoveNeighbourRows();
    Box_Attackables(0)->hide();
    HideAttackControls();
    ClearAttackerPanel();
    Label_Inform->hide();
    Label_Transfer_Inform->setText("");
    AttackableCount = 0;
    for (int i = 1; i < static_cast<int>(CountryButtons.size()); ++i) {
        // Removed later: the button may be the one whose press runs this.
        if (QLabel* button = CountryButtons[i].data()) {
            button->hide();
            button->deleteLater();
        }
    }
    CountryButtons.clear();
    CurrentWorldMapView().SetBusyPointer(false);
    Tater = 0;
    Tatee = 0;
    NewContinentView = -1;
    if (keepOpen != 0) return;
    if (WorldMap) {
        WorldMap->setEnabled(true);
        if (WorldMap->isVisible()) WorldMap->repaint();
    }
    CountMapOpen = 0;
}

// These members forward to the free drawing functions of the same names, passing either Picture1
// or the window's picture set.
void CountMap::RedrawContinent(std::int16_t mode) { ::RedrawContinent(Pictures(), mode); }

void CountMap::FloodFillCountry(std::int16_t country, std::int32_t colour, std::int16_t pass) {
    ::FloodFillCountry(*Picture1, country, colour, pass);
}

void CountMap::DrawContinentPin(std::int16_t country, std::int32_t colour, std::int16_t pass) {
    ::DrawContinentPin(Pictures(), country, colour, pass);
}

void CountMap::DrawArmyCounts() { ::DrawArmyCounts(*Picture1); }
