/*
 * Builds the world map window: every control is created in the constructor from design positions
 * in twips converted to pixels, with the map picture Picture1 holding the status lines, continent
 * hot spots, rings, arrows and the local-turn panel, and the button bar below it.
 * LayOutFromBitmaps is then called to load the skin pictures and fit the window's height, the
 * status lines, the status log and the attack report to the real map size. The first showing or
 * activation of the window greets the player once, putting the command bar into ButtonsNoGame.
 * Menus and pointing helpers are made last and deleted first.
 */
#include "worldmap/cont_map.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "dialogs/dialog_chrome.h"
#include "platform/form_dressing.h"
#include "platform/qt_tcp.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "resources/world/generated/world_hot_spots.h"
#include "rules/app_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "worldmap/command_bar.h"
#include "worldmap/world_map_menus.h"
#include "worldmap/world_map_pointing.h"

namespace {
// Window colour of the world map's skin.
const QColor WorldMapBack(41, 89, 28);
const QColor PanelGreen(0, 64, 0);
const QColor Yellow(255, 255, 0);
// Design width of the window; the design height below is replaced by LayOutFromBitmaps.
constexpr int WidthTwips = 11955;
constexpr int DesignHeightTwips = 9030;
// Vertical distance between rows of the local-turn list.
constexpr int RowStepTwips = 240;

// Every design position and size below is in twips, turned into whole pixels here.
int Px(int twips) { return TwipsToPixelsRounded(twips); }

void Place(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Plain text so captions show literally; translucent, so the map shows behind the text, and
// centred vertically whatever the horizontal alignment.
QLabel* MakeLabel(QWidget* parent, const char* name, const QColor& colour, Qt::Alignment align) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

PushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                       int height, const QString& tip = {}) {
    auto* button = new PushButton(caption, parent);
    button->setObjectName(name);
    Place(*button, left, top, width, height);
    if (!tip.isEmpty()) button->setToolTip(tip);
    return button;
}

PictureBox* MakePicture(QWidget* parent, const char* name) {
    auto* box = new PictureBox(parent);
    box->setObjectName(name);
    return box;
}

// A transparent image over the map that takes the mouse with a hand pointer.
QLabel* MakeHotSpot(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* spot = new QLabel(parent);
    spot->setObjectName(name);
    spot->setAttribute(Qt::WA_TranslucentBackground);
    spot->setCursor(Qt::PointingHandCursor);
    Place(*spot, left, top, width, height);
    return spot;
}

// An attack arrow is 480 twips square and hidden; when its picture cannot be loaded it stays an
// empty label of that size.
QLabel* MakeArrow(QWidget* parent, const char* name, const char* picture) {
    auto* arrow = new QLabel(parent);
    arrow->setObjectName(name);
    arrow->setAttribute(Qt::WA_TranslucentBackground);
    arrow->setScaledContents(true);
    const QImage image = DesignPicture(picture);
    // The size is set before the mask is made, because the mask is scaled to the label's size, as
    // the shown pixmap is stretched by setScaledContents.
    arrow->resize(Px(480), Px(480));
    if (!image.isNull()) {
        const QPixmap shown = QPixmap::fromImage(image);
        arrow->setPixmap(shown);
        // Only the arrow's own pixels are the arrow's: the map shows, and
        // answers, around it.
        if (shown.hasAlpha()) arrow->setMask(shown.scaled(arrow->size()).mask());
    }
    arrow->hide();
    return arrow;
}
}  // namespace

// A ring drawn over the map that lets every click through to whatever lies under it.
SpotRing::SpotRing(const QColor& colour, int width, QWidget* parent) : QWidget(parent), Colour(colour), Width(width) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SpotRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Colour, Width));
    // The pen is centred on the ellipse's path, so insetting by half its width, rounded up, keeps
    // the whole stroke inside the widget: width 2 gives inset 1 and a rectangle shrunk by one
    // pixel on the right and bottom only.
    const int inset = (Width + 1) / 2;
    painter.drawEllipse(rect().adjusted(inset - 1, inset - 1, -inset, -inset));
}

ContMap::ContMap(QWidget* parent) : PictureBox(parent) {
    setObjectName("ContMap");
    setWindowTitle("Zarvania - World Map");
    setWindowFlag(Qt::FramelessWindowHint);
    SetBackColor(WorldMapBack);
    // Design height only until LayOutFromBitmaps sets the height from the button bar.
    resize(Px(WidthTwips), Px(DesignHeightTwips));

    // Title strip and chrome.
    Picture3 = MakePicture(this, "Picture3");
    Picture3->SetAutoSize(true);
    Picture3->move(Px(30), Px(30));
    LabelTitleBar = MakeLabel(Picture3, "LabelTitleBar", Yellow, Qt::AlignLeft);
    Place(*LabelTitleBar, 3855, 75, 3000, 255);
    LabelTitleBar->hide();
    ComControlMin = MakeButton(this, "ComControlMin", "_", 11250, 75, 300, 300);
    ComControlExit = MakeButton(this, "ComControlExit", "X", 11550, 75, 300, 300);
    ComMenuFile = MakeButton(this, "ComMenuFile", "&Game", 105, 480, 705, 330);
    ComMenuInternet = MakeButton(this, "ComMenuInternet", "&Orbalon", 840, 480, 960, 330);
    ComMenuHelp = MakeButton(this, "ComMenuHelp", "&Help", 1830, 480, 705, 330);

    // The map picture and what lies on it, bottom to top.
    Picture1 = MakePicture(this, "Picture1");
    Place(*Picture1, 105, 855, 11760, 6240);
    Picture1->SetFillStyle(FillStyle::Solid);
    Lines = new MapLines(Picture1);
    Lines->Line1.Colour = QColor(255, 255, 255);
    Lines->Line1.Width = 1;
    Lines->Line2.Colour = QColor(0, 0, 0);
    Lines->Line2.Width = 2;

    LabelStatusTop = MakeLabel(Picture1, "LabelStatusTop", Yellow, Qt::AlignHCenter);
    Place(*LabelStatusTop, 0, 15, 8100, 420);
    QFont statusFont = LabelStatusTop->font();
    statusFont.setPointSizeF(12);
    statusFont.setBold(true);
    LabelStatusTop->setFont(statusFont);
    LabelStatusBottom = MakeLabel(Picture1, "LabelStatusBottom", Yellow, Qt::AlignHCenter);
    // Its vertical position is replaced by LayOutFromBitmaps, which puts it on the map's bottom
    // edge.
    Place(*LabelStatusBottom, -30, 5070, 8100, 255);
    LabelStatusBottom->hide();

    // The four attack-report labels are bold white, hidden and at the top until LayOutFromBitmaps
    // places them as two rows.
    const auto attackLabel = [this](const char* name, Qt::Alignment align, int left, int width) {
        QLabel* label = MakeLabel(Picture1, name, QColor(255, 255, 255), align);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        Place(*label, left, 0, width, 255);
        label->hide();
        return label;
    };
    Label_Comp_Attackee = attackLabel("Label_Comp_Attackee", Qt::AlignRight, 3480, 3600);
    Label_Attackee_Armies = attackLabel("Label_Attackee_Armies", Qt::AlignLeft, 7080, 1200);
    Label_Comp_Attacker = attackLabel("Label_Comp_Attacker", Qt::AlignRight, 3480, 3600);
    Label_Attacker_Armies = attackLabel("Label_Attacker_Armies", Qt::AlignLeft, 7080, 1200);

    FrameWhoHolder = new QFrame(Picture1);
    FrameWhoHolder->setObjectName("FrameWhoHolder");
    Place(*FrameWhoHolder, 10275, 330, 1155, 1215);
    ImageWhoseTurn = MakePicture(FrameWhoHolder, "ImageWhoseTurn");
    ImageWhoseTurn->SetAutoSize(true);
    ImageWhoseTurn->resize(Px(1110), Px(1200));
    PicPalette = MakePicture(FrameWhoHolder, "PicPalette");
    PicPalette->SetAutoSize(true);
    PicPalette->SetScaleMode(ScaleMode::Pixels);
    PicPalette->hide();
    PicFlag = MakePicture(Picture1, "PicFlag");
    PicFlag->SetAutoSize(true);
    // Zero size keeps the flag box from covering the map while empty.
    PicFlag->setGeometry(Px(10470), Px(1590), 0, 0);  // until it holds a flag
    ComPass = MakeButton(Picture1, "ComPass", "Pass", 10290, 2100, 1110, 465);

    // Continent hot spots, fitted to this world map's countries; where two
    // overlap, the one earlier in the fitted stacking order lies on top.
    const char* const spotNames[] = {"", "ImageNorthAmerica", "ImageSouthAmerica", "ImageAfrica",
                                     "ImageEurope", "ImageAsia", "ImageAustralia"};
    // Index 0 of spotNames and ContinentImages is unused; the continents are numbered 1..6 as in
    // WorldHotSpots.
    for (int n = 1; n <= 6; ++n) {
        const worldgen::WorldHotSpot& spot = worldgen::WorldHotSpots[static_cast<std::size_t>(n)];
        ContinentImages[static_cast<std::size_t>(n)] =
            MakeHotSpot(Picture1, spotNames[n], spot.Left, spot.Top, spot.Width, spot.Height);
    }
    // Raising in reverse stacking order leaves the first entry raised last, so it ends up on top.
    for (auto n = worldgen::WorldHotSpotStacking.rbegin(); n != worldgen::WorldHotSpotStacking.rend(); ++n)
        ContinentImages[static_cast<std::size_t>(*n)]->raise();
    ImageNorthAmerica = ContinentImages[1];
    ImageSouthAmerica = ContinentImages[2];
    ImageAfrica = ContinentImages[3];
    ImageEurope = ContinentImages[4];
    ImageAsia = ContinentImages[5];
    ImageAustralia = ContinentImages[6];
    // The photo frame and the Pass button stay above the hot spots.
    FrameWhoHolder->raise();
    PicFlag->raise();
    ComPass->raise();

    // The white ring is created after the black one, so it lies over it; both are hidden until a
    // spot is shown.
    LabelSpotS = new SpotRing(QColor(0, 0, 0), 2, Picture1);
    LabelSpotS->setObjectName("LabelSpotS");
    Place(*LabelSpotS, 0, 0, 210, 195);
    LabelSpotS->hide();
    LabelSpot = new SpotRing(QColor(255, 255, 255), 1, Picture1);
    LabelSpot->setObjectName("LabelSpot");
    Place(*LabelSpot, 0, 0, 210, 195);
    LabelSpot->hide();

    QFont pointerFont("Arial");
    pointerFont.setPointSizeF(9.75);
    LabelPoints = MakeLabel(Picture1, "LabelPoints", QColor(0, 0, 0), Qt::AlignLeft);
    LabelPoints->setFont(pointerFont);
    LabelPoints->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The black copy sits one pixel right and below the white LabelPoint, which, created later,
    // lies over it.
    LabelPoints->move(Px(4320) + 1, Px(5460) + 1);
    LabelPoints->hide();
    LabelPoint = MakeLabel(Picture1, "LabelPoint", QColor(255, 255, 255), Qt::AlignLeft);
    LabelPoint->setFont(pointerFont);
    LabelPoint->setCursor(Qt::PointingHandCursor);
    LabelPoint->move(Px(4320), Px(5460));
    LabelPoint->hide();

    ImageAttackLeft = MakeArrow(Picture1, "ImageAttackLeft", "world_attack_left");
    ImageAttackRight = MakeArrow(Picture1, "ImageAttackRight", "world_attack_right");
    ImageAttackLeft2 = MakeArrow(Picture1, "ImageAttackLeft2", "world_attack_left2");
    ImageAttackRight2 = MakeArrow(Picture1, "ImageAttackRight2", "world_attack_right2");

    // The local-turn panel in the middle of the map.
    FrameLocalTurn = new QFrame(Picture1);
    FrameLocalTurn->setObjectName("FrameLocalTurn");
    FrameLocalTurn->setAutoFillBackground(true);
    QPalette panel = FrameLocalTurn->palette();
    panel.setColor(QPalette::Window, PanelGreen);
    FrameLocalTurn->setPalette(panel);
    // Centred on the 11760 by 4935... design map: left (11760 - 4815) / 2 = 3472 twips, top (6240
    // - 4935) / 2 = 652 twips.
    Place(*FrameLocalTurn, (11760 - 4815) / 2, (6240 - 4935) / 2, 4815, 4935);
    FrameLocalTurn->hide();
    const QColor white(255, 255, 255);
    LabelLocalTurnTop = MakeLabel(FrameLocalTurn, "LabelLocalTurnTop", white, Qt::AlignHCenter);
    Place(*LabelLocalTurnTop, 0, 120, 4815, 300);
    LabelLocalArmiesHeading = MakeLabel(FrameLocalTurn, "LabelLocalArmiesHeading", white, Qt::AlignRight);
    Place(*LabelLocalArmiesHeading, 2880, 540, 1755, 255);
    LabelLocalCountries = MakeLabel(FrameLocalTurn, "LabelLocalCountries", white, Qt::AlignLeft);
    Place(*LabelLocalCountries, 180, 840, 2400, 255);
    LabelLocalCountriesNum = MakeLabel(FrameLocalTurn, "LabelLocalCountriesNum", white, Qt::AlignRight);
    Place(*LabelLocalCountriesNum, 2580, 840, 900, 255);
    LabelLocalCountryArmies = MakeLabel(FrameLocalTurn, "LabelLocalCountryArmies", white, Qt::AlignRight);
    Place(*LabelLocalCountryArmies, 3600, 840, 1035, 255);
    // Rows 1..8 copy row 0, each 240 twips below the one before.
    for (int i = 0; i < 9; ++i) {
        QLabel* name = MakeLabel(FrameLocalTurn, "LabelLocalContList", white, Qt::AlignLeft);
        Place(*name, 180, 1200 + RowStepTwips * i, 3840, 255);
        name->setProperty("Index", i);
        name->hide();
        LabelLocalContList[static_cast<std::size_t>(i)] = name;
        QLabel* number = MakeLabel(FrameLocalTurn, "LabelLocalContNum", white, Qt::AlignRight);
        Place(*number, 3600, 1200 + RowStepTwips * i, 1035, 255);
        number->setProperty("Index", i);
        number->hide();
        LabelLocalContNum[static_cast<std::size_t>(i)] = number;
    }
    LabelLocalCountries->setText("");
    ImageRevolt = MakePicture(FrameLocalTurn, "ImageRevolt");
    Place(*ImageRevolt, (4815 - 3150) / 2, 240, 3150, 2610);
    ImageRevolt->hide();
    Label_Revolt = MakeLabel(FrameLocalTurn, "Label_Revolt", white, Qt::AlignHCenter);
    Label_Revolt->setWordWrap(true);
    Place(*Label_Revolt, 120, 2940, 4575, 1200);
    Label_Revolt->hide();
    ComLocalTurn = MakeButton(FrameLocalTurn, "ComLocalTurn", "&Okay", (4815 - 1335) / 2, 4275, 1335, 465);
    ComLocalTurn->hide();

    // Only the map's own pixels open a continent. The bottom status line and
    // the attack report are text written on the map: the mouse passes
    // through them, and the map's pointing knows where their text shows,
    // which opens nothing. The hint line says what the map beneath the mouse
    // does, so there the map answers. Everything else that stands on the map
    // (the photo, the flag, the arrows, the panel, the buttons) takes its
    // own clicks, none falling through to the map beneath, and shows no hot
    // spot's hand.
    LabelStatusTop->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QLabel* line : TextOnMap()) line->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only direct children of Picture1 are visited; labels inside the photo frame and the
    // local-turn panel are covered by their frame, whose arrow pointer they inherit.
    // Mouse-transparent widgets and the hot spots are skipped, and a widget with its own cursor,
    // such as LabelPoint's hand, keeps it.
    for (QObject* child : Picture1->children()) {
        auto* over = qobject_cast<QWidget*>(child);
        if (!over || over->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            std::find(ContinentImages.begin(), ContinentImages.end(), over) != ContinentImages.end())
            continue;
        over->setAttribute(Qt::WA_NoMousePropagation);
        if (!over->testAttribute(Qt::WA_SetCursor)) over->setCursor(Qt::ArrowCursor);
    }

    // The bottom button bar.
    PicBots = MakePicture(this, "PicBots");
    Place(*PicBots, 15, 7110, 11895, 1905);
    ComConnect = MakeButton(this, "ComConnect", "Connect To Host", 90, 7230, 2535, 780);
    ComConnect->hide();
    // Host and Headquarters share one place, as do Blitz and WWW and New Game and Hot Line;
    // GetMainButtonState shows only one of each pair in any state.
    ComHost = MakeButton(this, "ComHost", "Host A War", 2685, 7230, 2505, 780,
                         "Set Up A Game With You Acting As Host.");
    ComHost->hide();
    ComHQ = MakeButton(this, "ComHQ", "Headquarters", 2685, 7230, 2505, 780, "Visit Zarvania Headquarters.");
    ComHQ->hide();
    ComGameMode = MakeButton(this, "ComGameMode", "Orbalon", 5250, 7230, 1275, 780, "Switch Game Modes.");
    ImageIconLocalMode = DesignPicture("mode_local");
    ImageIconLocalDisabled = DesignPicture("mode_local_disabled");
    ImageIconOrbalMode = DesignPicture("mode_orbal");
    ImageIconOrbalDisabled = DesignPicture("mode_orbal_disabled");
    ComGameMode->SetPicture(ImageIconOrbalMode);
    ComGameMode->SetDisabledPicture(ImageIconOrbalDisabled);
    ComBlitz = MakeButton(this, "ComBlitz", "Blitz Off", 6570, 7230, 1275, 780);
    ComWeb = MakeButton(this, "ComWeb", "WWW", 6570, 7230, 1275, 780, "Launches Your Browser For Internet Browsing.");
    ComSurrender = MakeButton(this, "ComSurrender", "Surrender", 7890, 7230, 1275, 780,
                              "Click Here To Give Up To Another Player");
    ComHelp = MakeButton(this, "ComHelp", "Help", 9210, 7230, 1275, 780, "Displays The Help File For This Page.");
    ComNewLocalGame = MakeButton(this, "ComNewLocalGame", "New Game", 10530, 7230, 1335, 780,
                                 "Click Here To Begin A New Local Game.");
    ComHotLine = MakeButton(this, "ComHotLine", "- Hot Line -", 10530, 7230, 1335, 780,
                            "Allows You To Chat With Other Players.");
    ComTerror = MakeButton(this, "ComTerror", "War On Terror", 12420, 7590, 1335, 840);
    ComFocus = new QPushButton(this);
    ComFocus->setObjectName("ComFocus");
    Place(*ComFocus, 12390, 5280, 210, 210);

    // The status log over the lower left of the map, hidden in local play.
    FrameLog = new QFrame(this);
    FrameLog->setObjectName("FrameLog");
    Place(*FrameLog, 165, 5280, 6300, 1755);
    TextWindow = new QPlainTextEdit(FrameLog);
    TextWindow->setObjectName("TextWindow");
    TextWindow->setReadOnly(true);
    TextWindow->setFrameShape(QFrame::NoFrame);
    TextWindow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextWindow->setStyleSheet("QPlainTextEdit { color: yellow; background: black; }");
    // The log fills its frame; LayOutFromBitmaps shortens both together.
    TextWindow->setGeometry(0, 0, FrameLog->width(), FrameLog->height());
    FrameLog->hide();

    // The listening server and the two client links are owned by the window and deleted with it.
    IPD1 = new QtTcpServer(this);
    IPPort1 = new QtTcpClient(this);
    IPPort2 = new QtTcpClient(this);
    // By default ending the program leaves the Qt event loop with the given exit code.
    EndProgram = [](int code) { QCoreApplication::exit(code); };

    // Window chrome.
    DragWindowByStrip(*Picture3);
    DragWindowByStrip(*LabelTitleBar);
    connect(ComControlExit, &PushButton::Click, this, &ContMap::Unload);
    connect(ComHost, &PushButton::Click, this, [this] {
        // With no HostAWar set the click does nothing.
        if (HostAWar) HostAWar();
    });
    connect(ComControlMin, &PushButton::Click, this, [] {
        // Minimises the top-level window named "ContMapShadow"; nothing happens when there is
        // none.
        if (QWidget* shadow = TopLevelWindowNamed("ContMapShadow")) shadow->showMinimized();
    });

    Menus = new WorldMapMenus(*this);
    Pointing = new WorldMapPointing(*this);

    RegisterWorldMapWindow(this, Picture1);
}

ContMap::~ContMap() {
    // Their filters must not see the window's own teardown.
    delete Pointing;
    delete Menus;
    // Clears the registration made at the end of the constructor.
    RegisterWorldMapWindow(nullptr, nullptr);
}

// Needs the constructor's controls; each skin picture that cannot be loaded leaves the control's
// current picture in place.
void ContMap::LayOutFromBitmaps() {
    // The window ends two pixels below the button bar.
    resize(width(), PicBots->y() + PicBots->height() + 2);
    const QImage blank = ResourcePicture(147);
    if (!blank.isNull()) ImageWhoseTurn->SetPicture(blank);

    // -1 when the map picture is wider than 550 pixels, otherwise 0.
    LargeScreen = Picture1->width() > 550 ? -1 : 0;
    LoadResPictureFit(148, *Picture1);
    const QImage strip = ResourcePicture(104);
    if (!strip.isNull()) Picture3->SetPicture(strip);
    const QImage back = ResourcePicture(105);
    if (!back.isNull()) SetPicture(back);

    // The bar is stretched to the window's width less three pixels and painted once at pixel
    // scale, then twips scale is restored and automatic redraw switched off again.
    PicBots->resize(width() - 3, PicBots->height());
    PicBots->SetAutoRedraw(true);
    PicBots->SetScaleMode(ScaleMode::Pixels);
    const QImage bar = ResourcePicture(106);
    if (!bar.isNull()) {
        PicBots->SetPicture(bar);
        PicBots->PaintPicture(bar, 0, 0, PicBots->width(), PicBots->height());
    }
    PicBots->SetScaleMode(ScaleMode::Twips);
    PicBots->SetAutoRedraw(false);
    DrawFormBevel(*this, 85);

    // The status lines run across the map; the bottom one sits on its edge.
    LabelStatusTop->resize(Picture1->width(), LabelStatusTop->height());
    LabelStatusBottom->setGeometry(LabelStatusBottom->x(), Picture1->height() - LabelStatusBottom->height(),
                                   Picture1->width(), LabelStatusBottom->height());
    // The status log of internet play ends where the bottom line begins, so
    // the line is never hidden under it.
    const int bottomLineTop = Picture1->y() + LabelStatusBottom->y();
    if (FrameLog->y() + FrameLog->height() > bottomLineTop) {
        // Shrunk only when it overlaps; a log already ending above the line keeps its height.
        FrameLog->resize(FrameLog->width(), bottomLineTop - FrameLog->y());
        TextWindow->resize(FrameLog->size());
    }
    // The attack report: defender's row, then attacker's, centred across the
    // map. They stand just above the bottom status line, where they are seen.
    const int block = Label_Comp_Attackee->width() + Label_Attackee_Armies->width();
    // Centred on the map: with a map 784 pixels wide and a block of 320, the rows start at 232.
    const int left = (Picture1->width() - block) / 2;
    const int rowHeight = Label_Comp_Attackee->height();
    // Two rows above the bottom line: defender's row first, attacker's right below it.
    const int attackeeTop = LabelStatusBottom->y() - 2 * rowHeight;
    Label_Comp_Attackee->move(left, attackeeTop);
    Label_Attackee_Armies->move(left + Label_Comp_Attackee->width(), attackeeTop);
    Label_Comp_Attacker->move(left, attackeeTop + rowHeight);
    // The attacker's armies line up under the defender's armies.
    Label_Attacker_Armies->move(Label_Attackee_Armies->x(), attackeeTop + rowHeight);
    // The photo is centred in its frame now that its picture and size are final.
    ImageWhoseTurn->move((FrameWhoHolder->width() - ImageWhoseTurn->width()) / 2,
                         (FrameWhoHolder->height() - ImageWhoseTurn->height()) / 2);
    // Shown only after they have been placed, so they never appear at their design positions.
    for (QLabel* label : {LabelStatusBottom, Label_Comp_Attackee, Label_Comp_Attacker, Label_Attackee_Armies,
                          Label_Attacker_Armies})
        label->show();
}

// The same five labels the constructor makes transparent to the mouse.
std::array<QLabel*, 5> ContMap::TextOnMap() const {
    return {LabelStatusBottom, Label_Comp_Attackee, Label_Attackee_Armies, Label_Comp_Attacker,
            Label_Attacker_Armies};
}

// Pointers into this window's own controls, which stay owned by the window.
WorldMapControls ContMap::MapControls() {
    WorldMapControls map;
    map.Window = this;
    map.Picture1 = Picture1;
    map.ImageWhoseTurn = ImageWhoseTurn;
    map.PicFlag = PicFlag;
    map.LabelStatusTop = LabelStatusTop;
    map.LabelStatusBottom = LabelStatusBottom;
    map.LabelPoint = LabelPoint;
    map.LabelPoints = LabelPoints;
    map.Lines = Lines;
    map.ImageAttackLeft = ImageAttackLeft;
    map.ImageAttackRight = ImageAttackRight;
    map.ImageAttackLeft2 = ImageAttackLeft2;
    map.ImageAttackRight2 = ImageAttackRight2;
    return map;
}

bool ContMap::event(QEvent* event) {
    // A desktop may show the window without activating it: the first state
    // comes with the first showing all the same.
    if (event->type() == QEvent::Show && MapActivated == 0 && !Greeted && IntroMusicStopped == 0) {
        Greeted = true;
        Greet();
    }
    if (event->type() == QEvent::WindowActivate) Activated();
    return PictureBox::event(event);
}

void ContMap::Activated() {
    repaint();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // The rest runs once: after MapActivated is set, or when IntroMusicStopped is non-zero,
    // activation only repaints and restores the cursor.
    if (MapActivated != 0 || IntroMusicStopped != 0) return;
    MapActivated = 1;
    if (!Greeted) Greet();
    // Cleared after the first activation; with MapActivated now set, a later Show cannot greet
    // again.
    Greeted = false;
}

void ContMap::Greet() {
    SetStatusLabels("To Start A New Game, Click The NEW GAME Button.", "", "", "", "");
    // The music plays only while MusicEffectsOff is 0.
    if (MusicEffectsOff == 0) PlayMidi(106);
    ComHelp->show();
    SetMainButtons(*this, ButtonsNoGame);
}

