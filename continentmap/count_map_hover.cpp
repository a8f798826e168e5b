// The continent map's answer to the pointer before anything is clicked: the
// highlight and leader lines of a country button, the information panel
// after a rest, and the painted names and flags as hot spots. None of these
// handlers looks at the game's state, so they work during a battle too.
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include "continentmap/continent_map_state.h"
#include "continentmap/control_layout.h"
#include "continentmap/count_map.h"
#include "continentmap/count_map_handler.h"
#include "continentmap/map_hot_spots.h"
#include "platform/colour_value.h"
#include "platform/cursor_position.h"
#include "platform/overlay_shapes.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/internet_state.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"
#include "rules/web_addresses.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

using namespace countmap;

namespace {

// Time in milliseconds that the pointer must rest on a country button before the information panel
// appears.
constexpr int kRestMilliseconds = 900;
// Side in twips of the square that the highlight circle and its cross are placed in.
constexpr double kRing = 345;
constexpr int kArrowWidth = static_cast<int>(HoverArrowWidth);
constexpr int kArrowHeight = static_cast<int>(HoverArrowHeight);  // the highlight circle, twips
const QColor kPanelRed(192, 0, 0);
const QColor kYellow(255, 255, 0);

// Same twips-to-pixel conversion as CountMap::PlaceImage.
void MoveTwips(QWidget* control, double left, double top) {
    control->move(RoundToEven(left / Tx), RoundToEven(top / Ty));
}

void SetColours(QWidget* control, const QColor& back, const QColor& fore) {
    QPalette palette = control->palette();
    // An invalid colour leaves that palette role unchanged, so callers can set only the back or
    // only the text colour.
    if (back.isValid()) palette.setColor(QPalette::Window, back);
    if (fore.isValid()) palette.setColor(QPalette::WindowText, fore);
    control->setPalette(palette);
}

// A colour of a general, or the neutral colour for nobody.
QColor GeneralColour(int general) {
    return ColourToQt(IsGeneralSlot(general) ? Players[general].Colour : NeutralColour);
}

QLabel* PanelLabel(QFrame* frame, const char* name, const QString& text, int left, int top,
                   int width, int height) {
    // Geometry here is in pixels inside the panel, not in twips. Labels let mouse events through
    // to the panel beneath.
    QLabel* label = MakeLabel(frame, name);
    label->setText(text);
    label->setGeometry(left, top, width, height);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(7);
    label->setFont(font);
    SetColours(label, QColor(), Qt::white);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* ColourBox(QFrame* frame, const char* name, int left, int top) {
    QLabel* box = MakeLabel(frame, name);
    // The box is 660 by 165 twips; with Tx and Ty 15 that is 44 by 11 pixels.
    box->setGeometry(left, top, RoundToEven(660 / Tx), RoundToEven(165 / Ty));
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setAutoFillBackground(true);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

// Maps the button to the codes 1, 2 and 4. Any other button gives 0, which HandleHoverEvent
// ignores on release.
int ButtonCode(Qt::MouseButton button) {
    if (button == Qt::LeftButton) return 1;
    if (button == Qt::RightButton) return 2;
    if (button == Qt::MiddleButton) return 4;
    return 0;
}

}  // namespace

void CountMap::BuildHover() {
    // Beneath the panel: the leader lines (the wide black one under the
    // yellow), the outlines, and the highlight's edge, circle and cross.
    Line2 = new LineControl(Qt::black, 3, Picture1);
    Line2->setObjectName("Line2");
    Line1 = new LineControl(kYellow, 1, Picture1);
    Line1->setObjectName("Line1");
    LabelSpot = new ShapeControl(ShapeKind::RoundedRectangle, Qt::white, 1, Picture1);
    LabelSpot->setObjectName("LabelSpot");
    LabelFlagSpot = new ShapeControl(ShapeKind::RoundedRectangle, Qt::white, 1, Picture1);
    LabelFlagSpot->setObjectName("LabelFlagSpot");
    ShapeIndShad = new ShapeControl(ShapeKind::Circle, Qt::black, 3, Picture1);
    ShapeIndShad->setObjectName("ShapeIndShad");
    // The rings start at the origin. CountryButtonMouseMove moves them to the hovered button
    // before showing them.
    ShapeIndShad->Place(0, 0, kRing, kRing);
    ShapeInd = new ShapeControl(ShapeKind::Circle, Qt::white, 1, Picture1);
    ShapeInd->setObjectName("ShapeInd");
    ShapeInd->Place(0, 0, kRing, kRing);
    LineH = new LineControl(Qt::white, 1, Picture1);
    LineH->setObjectName("LineH");
    LineV = new LineControl(Qt::white, 1, Picture1);
    LineV->setObjectName("LineV");

    // The arrows track the mouse and are filtered, so a move onto them reaches HandleHoverEvent.
    ImageArrowLeft = MakeImage(Picture1, "ImageArrowLeft", 0, 0, kArrowWidth, kArrowHeight);
    ImageArrowLeft->setPixmap(QPixmap::fromImage(DesignPicture("hover_arrow_left")));
    ImageArrowRight = MakeImage(Picture1, "ImageArrowRight", 0, 0, kArrowWidth, kArrowHeight);
    ImageArrowRight->setPixmap(QPixmap::fromImage(DesignPicture("hover_arrow_right")));
    for (QLabel* arrow : {ImageArrowLeft, ImageArrowRight}) {
        arrow->setMouseTracking(true);
        arrow->installEventFilter(this);
    }
    const QImage reference = DesignPicture("hover_reference");
    ImageDifInLargeFonts = MakeLabel(this, "ImageDifInLargeFonts");
    ImageDifInLargeFonts->setPixmap(QPixmap::fromImage(reference));
    // The fallback size of 199 by 62 pixels applies when the picture is missing.
    ImageDifInLargeFonts->resize(reference.isNull() ? QSize(199, 62) : reference.size());

    FrameIndIntel = new QFrame(Picture1);
    FrameIndIntel->setObjectName("FrameIndIntel");
    PlaceTwips(FrameIndIntel, 0, 0, 2325, 780);
    FrameIndIntel->setFrameStyle(QFrame::NoFrame);
    FrameIndIntel->setAutoFillBackground(true);
    SetColours(FrameIndIntel, kPanelRed, QColor());
    // A move over the panel is the panel's own, never the map's.
    FrameIndIntel->setAttribute(Qt::WA_NoMousePropagation);
    const int w = FrameIndIntel->width();
    LabelIndCountry = PanelLabel(FrameIndIntel, "LabelIndCountry", "", 0, 1, w, 13);
    QFont bold = LabelIndCountry->font();
    bold.setBold(true);
    LabelIndCountry->setFont(bold);
    LabelCurrentArmies =
        PanelLabel(FrameIndIntel, "LabelCurrentArmies", "Current Armies:", 2, 14, 92, 12);
    LabelIndArmies = PanelLabel(FrameIndIntel, "LabelIndArmies", "", 96, 14, 56, 12);
    LabelOccupiedBy = PanelLabel(FrameIndIntel, "LabelOccupiedBy", "Occupied By:", 2, 26, 92, 12);
    LabelIndOwner = ColourBox(FrameIndIntel, "LabelIndOwner", 102, 27);
    LabelPeopleSupport =
        PanelLabel(FrameIndIntel, "LabelPeopleSupport", "People Support:", 2, 39, 92, 12);
    LabelIndOriginal = ColourBox(FrameIndIntel, "LabelIndOriginal", 102, 40);

    CLabel = MakeLabel(Picture1, "CLabel");
    // The timer repeats, but Timer1_Timer stops it on its first tick, so each rest produces one
    // check.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kRestMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &CountMap::Timer1_Timer);

    // Every hover mark starts hidden. Only the handlers below show them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             Line1, Line2, LabelSpot, LabelFlagSpot, ShapeIndShad, ShapeInd, LineH, LineV,
             ImageArrowLeft, ImageArrowRight, ImageDifInLargeFonts, FrameIndIntel, CLabel}) {
        hidden->hide();
    }
    // Mouse tracking makes Picture1 report moves with no button held.
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);
}

bool CountMap::HandleHoverEvent(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Pixel positions become twips before the map handlers see them. Picture1's events are never
    // consumed, so other handling still runs.
    if (watched == Picture1) {
        const double x = mouse->position().x() * Tx;
        const double y = mouse->position().y() * Ty;
        if (type == QEvent::MouseMove) {
            Picture1_MouseMove(x, y);
        } else if (const int button = ButtonCode(mouse->button())) {
            Picture1_MouseUp(button, x, y);
        }
        return false;
    }
    if (type != QEvent::MouseMove) return false;
    if (watched == ImageArrowLeft) {
        ImageArrowLeft_MouseMove();
        return true;
    }
    if (watched == ImageArrowRight) {
        ImageArrowRight_MouseMove();
        return true;
    }
    // Country buttons carry an "Index" property with their 1-based button index.
    const QVariant index = watched->property("Index");
    if (index.isValid()) {
        CountryButtonMouseMove(index.toInt());
        return true;
    }
    return false;
}

void CountMap::HideHoverPanel() {
    ImageArrowLeft->hide();
    FrameIndIntel->hide();
    ImageArrowRight->hide();
}

void CountMap::PointerLeft() {
    // Timer1 exists only after BuildHover has run.
    if (!Timer1) return;  // not built yet
    Timer1->stop();
    HideHoverPanel();
}

void CountMap::ForgetHover() {
    if (!Timer1) return;
    PointerLeft();
    HideHighlight();
    for (QWidget* mark : std::initializer_list<QWidget*>{Line1, Line2, LabelSpot, LabelFlagSpot}) mark->hide();
}

void CountMap::HideHighlight() {
    ShapeIndShad->hide();
    ShapeInd->hide();
    LineH->hide();
    LineV->hide();
}

void CountMap::ShowLeaderLines(std::int16_t c) {
    const CountryInfo& info = CountryInfos[c];
    for (LineControl* line : {Line2, Line1}) {
        // Both lines run from the country's pointer point to its button point. Line1 is raised
        // last, so the yellow line ends above the black one.
        line->SetEnds(info.PointerX, info.PointerY, info.ButtonX, info.ButtonY);
        line->show();
        line->raise();
    }
}

void CountMap::CountryButtonMouseMove(int i) {
    if (i == 0) return;
    QLabel* b = CountryButton(i);
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    if (!b || !CountryButtonTwips(i, left, top, width, height)) return;
    const auto c = static_cast<std::int16_t>(ShownContinentFirst + i - 1);
    if (!IsLoadedCountry(c)) return;
    // The timer is stopped before the early return, so moving within the same button cancels a
    // pending rest.
    Timer1->stop();
    const std::string trimmed = CountryInfos[c].Name.Trimmed();
    const QString name =
        QString::fromLatin1(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
    // The panel already shows this country.
    if (!FrameIndIntel->isHidden() && LabelIndCountry->text() == name) return;

    ShowLeaderLines(c);

    const CountryState& state = Countries[c];
    SetColours(LabelPeopleSupport, QColor(), kYellow);
    SetColours(LabelCurrentArmies, QColor(), kYellow);
    LabelIndCountry->setText(name);
    LabelIndArmies->setText(QString::number(state.Armies));
    // An owner below 1 is shown in the neutral colour.
    SetColours(LabelIndOwner, GeneralColour(state.Owner >= 1 ? state.Owner : 0), QColor());
    SetColours(LabelIndOriginal, GeneralColour(state.SupportedPlayer), QColor());

    const HoverPanelPlace place = PlaceHoverPanel(left, top, width, height, Picture1->width() * Tx);
    // PlaceHoverPanel's Arrow 2 selects the left arrow; any other value selects the right one.
    QLabel* arrow = place.Arrow == 2 ? ImageArrowLeft : ImageArrowRight;
    MoveTwips(arrow, place.ArrowLeft, place.ArrowTop);
    MoveTwips(FrameIndIntel, place.FrameLeft, place.FrameTop);
    HoverArrow = place.Arrow;
    // The panel is placed but kept hidden. It appears only if Timer1_Timer finds the pointer still
    // on the spot recorded next.
    HideHoverPanel();

    const QPoint at = CursorPosition();
    HoverCursor = {at.x(), at.y()};
    HoverX = HoverCursor.X;
    HoverY = HoverCursor.Y;
    Timer1->start();

    // A positive HoverButton means the highlight still belongs to an earlier button. Setting it to
    // -1 forces the ring to be rebuilt below.
    if (HoverButton > 0) {
        HideHighlight();
        HoverButton = -1;
    }
    if (ShapeInd->isHidden()) {
        // The ring is offset by HalfWhole of its size minus the button's, so a button narrower
        // than 345 twips sits inside the ring. For example, width 225 gives HalfWhole(120).
        const double ringLeft = left - HalfWhole(kRing - width);
        const double ringTop = top - HalfWhole(kRing - height);
        ShapeInd->Place(ringLeft, ringTop, kRing, kRing);
        const double y = ringTop + HalfWhole(kRing);
        const double x = ringLeft + HalfWhole(kRing);
        LineH->SetEnds(ringLeft, y, ringLeft + kRing, y);
        LineV->SetEnds(x, ringTop, x, ringTop + kRing);
        const QColor cross = GeneralColour(state.SupportedPlayer);
        LineH->SetBorderColour(cross);
        LineV->SetBorderColour(cross);
        ShapeIndShad->Place(ringLeft, ringTop, kRing, kRing);
        for (QWidget* mark :
             std::initializer_list<QWidget*>{ShapeIndShad, ShapeInd, LineH, LineV}) {
            mark->show();
            mark->raise();
        }
    }
    // Raising the button last keeps it above the ring and cross.
    b->raise();
    HoverButton = static_cast<std::int16_t>(i);
}

void CountMap::Timer1_Timer() {
    const QPoint at = CursorPosition();
    HoverCursor = {at.x(), at.y()};
    // The panel is shown only if the pointer is exactly where the rest began and an arrow side is
    // set. The leader lines are hidden then, so they do not cross the panel.
    if (HoverCursor.X == HoverX && HoverCursor.Y == HoverY &&
        (HoverArrow == 1 || HoverArrow == 2)) {
        QLabel* arrow = HoverArrow == 1 ? ImageArrowRight : ImageArrowLeft;
        arrow->show();
        arrow->raise();
        FrameIndIntel->show();
        FrameIndIntel->raise();
        Line1->hide();
        Line2->hide();
    }
    Timer1->stop();
}

void CountMap::Picture1_MouseMove(double x, double y) {
    HideHoverPanel();
    CLabel->hide();
    // The rest delay runs on; its tick finds the pointer moved.
    if (HoverButton > 0) HideHighlight();
    const HotSpot spot = PointedHotSpot(x, y);
    // Off any hot spot, every outline and leader line is hidden.
    if (spot.Kind == HotSpotKind::None) {
        Line1->hide();
        Line2->hide();
        LabelSpot->hide();
        LabelFlagSpot->hide();
        return;
    }
    const CountryInfo& info = CountryInfos[spot.Country];
    if (spot.Kind == HotSpotKind::Name) {
        // If the name outline is already shown at this place, it is left as is, so constant moves
        // over one name do not redraw it.
        if (!LabelSpot->isHidden() && LabelSpot->LeftTwips() == info.LabelLeft &&
            LabelSpot->TopTwips() == info.LabelTop) {
            return;
        }
        LabelSpot->Place(info.LabelLeft, info.LabelTop, info.LabelRight - info.LabelLeft,
                         info.LabelBottom - info.LabelTop);
        ShowLeaderLines(spot.Country);
        LabelSpot->show();
        LabelSpot->raise();
        return;
    }
    // Any other kind of hot spot is a flag, which gets its own outline but no leader lines.
    const TwipsBox outline = FlagOutline(info);
    if (!LabelFlagSpot->isHidden() && LabelFlagSpot->LeftTwips() == outline.Left &&
        LabelFlagSpot->TopTwips() == outline.Top) {
        return;
    }
    LabelFlagSpot->Place(outline.Left, outline.Top, outline.Width, outline.Height);
    LabelFlagSpot->show();
    LabelFlagSpot->raise();
}

void CountMap::Picture1_MouseUp(int button, double x, double y) {
    CountMapHandler running(*this);
    const HotSpot name = ReleasedOnName(x, y);
    if (name.Kind == HotSpotKind::Name) {
        // Button codes 2 and 4 map back to the right and middle buttons; any other code counts as
        // left.
        const Qt::MouseButton pressed = button == 2   ? Qt::RightButton
                                        : button == 4 ? Qt::MiddleButton
                                                      : Qt::LeftButton;
        // The signal carries the 1-based button index of the released-on name.
        emit CountryButtonPressed(name.Country - ShownContinentFirst + 1, pressed);
        return;
    }
    // The first loaded country whose flag holds the point and yields an address is opened. Flags
    // with no address are passed over.
    for (int i = 1; i <= ShownContinentCountries; ++i) {
        const int c = ShownContinentFirst + i - 1;
        if (!IsLoadedCountry(c) || !InCountryFlag(CountryInfos[c], x, y)) continue;
        // Without a club server, or with one no address can be built for, a
        // flag is no link.
        const std::string address = ClubCountryPage(c);
        if (address.empty()) continue;
        LabelFlagSpot->hide();
        ShellOpen(address, false);
        // WebLinkOpened is set to -1 after a page is opened.
        WebLinkOpened = -1;
        return;
    }
}

void CountMap::ImageArrowLeft_MouseMove() {
    // Moving onto the left arrow hides the panel as well as the arrow.
    FrameIndIntel->hide();
    ImageArrowLeft->hide();
}

// Moving onto the right arrow hides only the arrow, leaving the panel as it is.
void CountMap::ImageArrowRight_MouseMove() { ImageArrowRight->hide(); }
