/*
 * Builds the online turn panel on the world map by hand, in twips turned into pixels, and
 * implements OnlineTurnView so the online turn logic can fill it without touching widgets. The
 * frame starts hidden. Its labels take text with the CR characters removed, and its pictures come
 * from numbered resources. Its Okay button and Timer1 pass their events on to
 * OnlineTurnButtonClicked and OnlineTurnTimerTick. StartCloseTimer restarts Timer1 with a new
 * interval and StopCloseTimer halts it.
 */
#include "worldmap/online_turn_panel.h"

#include <QPainter>

#include "dialogs/dialog_chrome.h"
#include "mapdraw/world_map_painting.h"
#include "netplay/online_turn.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/waits.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_view.h"

namespace {

const QColor PanelGreen(55, 104, 34);
const QColor EdgeGreen(83, 157, 51);
// Pictures are a base plus the index given: photo 2 is resource 740, flag 2 resource 314.
constexpr int PortraitBase = 738;
constexpr int FlagBase = 312;
constexpr int BlastPicture = 141;

// Each twip value is rounded to pixels on its own, so a rectangle's right edge can differ by a
// pixel from Px(left + width).
int Px(int twips) { return TwipsToPixelsRounded(twips); }
QRect TwipRect(int left, int top, int width, int height) { return {Px(left), Px(top), Px(width), Px(height)}; }

// The frame with its three bordered boxes and its raised edge.
class OrbalTurnFrame : public QFrame {
public:
    explicit OrbalTurnFrame(QWidget* parent) : QFrame(parent) {}

protected:
    // Draws over the base frame three filled boxes: a header across the top and two columns
    // beneath, each shrunk a pixel so its outline stays inside. Then comes a two-pixel edge, green
    // at top and left and black at right and bottom, for a raised look.
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(EdgeGreen);
        painter.setBrush(PanelGreen);
        for (const QRect& box : {TwipRect(210, 225, 5955, 855), TwipRect(210, 1245, 2895, 3195),
                                 TwipRect(3270, 1245, 2895, 3195)})
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        const int w = width(), h = height();
        painter.setPen(QPen(EdgeGreen, 2));
        painter.drawLine(1, 1, w - 1, 1);
        painter.drawLine(1, 1, 1, h - 1);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(w - 1, 1, w - 1, h - 1);
        painter.drawLine(1, h - 1, w - 1, h - 1);
    }
};

// Labels are plain text, so no caption is read as markup, and top aligned with word wrap; opaque
// ones fill with the panel green, the rest show the frame behind.
QLabel* MakePanelLabel(QWidget* parent, const char* name, const QColor& colour, Qt::Alignment align,
                       bool opaque, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignTop);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Window, PanelGreen);
    label->setPalette(pal);
    label->setAutoFillBackground(opaque);
    label->setGeometry(place);
    return label;
}

PictureBox* MakePanelPicture(QWidget* parent, const char* name, const QRect& place) {
    auto* box = new PictureBox(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

}  // namespace

OnlineTurnPanel::OnlineTurnPanel(ContMap& window) : Window(window) {
    // The frame is a child of the window, so Qt deletes it and its children with the window; only
    // the timer has the panel as parent.
    FrameOrbalTurn = new OrbalTurnFrame(&window);
    FrameOrbalTurn->setObjectName("FrameOrbalTurn");
    FrameOrbalTurn->setAutoFillBackground(true);
    QPalette pal = FrameOrbalTurn->palette();
    pal.setColor(QPalette::Window, PanelGreen);
    FrameOrbalTurn->setPalette(pal);
    FrameOrbalTurn->setGeometry(TwipRect(2040, 1650, 7605, 4680));
    FrameOrbalTurn->hide();

    LabelTurnTop = MakePanelLabel(FrameOrbalTurn, "LabelTurnTop", QColor(255, 255, 0), Qt::AlignHCenter, true,
                                  TwipRect(330, 345, 5715, 615));
    QFont bold = LabelTurnTop->font();
    bold.setBold(true);
    bold.setPointSizeF(8.25);
    LabelTurnTop->setFont(bold);
    LabelArmies = MakePanelLabel(FrameOrbalTurn, "LabelArmies", Qt::white, Qt::AlignHCenter, false,
                                 TwipRect(255, 1365, 2775, 645));
    LabelArmies->setText("Earned Armies");
    LabelListArmies = MakePanelLabel(FrameOrbalTurn, "LabelListArmies", QColor(255, 255, 0), Qt::AlignLeft, true,
                                     TwipRect(330, 1785, 1695, 2595));
    // Names and numbers sit in two columns that must stay line for line; wrapping a long name
    // would put the numbers out of step.
    LabelListArmies->setWordWrap(false);
    LabelArmiesCount = MakePanelLabel(FrameOrbalTurn, "LabelArmiesCount", QColor(255, 255, 0), Qt::AlignRight,
                                      true, TwipRect(2070, 1785, 915, 2595));
    LabelArmiesCount->setWordWrap(false);
    LabelNativeState = MakePanelLabel(FrameOrbalTurn, "LabelNativeState", Qt::white, Qt::AlignHCenter, true,
                                      TwipRect(3330, 1365, 2775, 3015));
    PicTurn = MakePanelPicture(FrameOrbalTurn, "PicTurn", TwipRect(6285, 165, 1140, 1230));
    PicBlast = MakePanelPicture(FrameOrbalTurn, "PicBlast", TwipRect(6465, 1515, 750, 495));
    ImageBlast = MakePanelPicture(FrameOrbalTurn, "ImageBlast", TwipRect(6540, 2070, 570, 570));
    // The blast picture is fixed and loaded once; ShowBlast only shows or hides it.
    ImageBlast->SetPicture(ResourcePicture(BlastPicture));
    ImageBlast->hide();
    ComOrbalTurn = new PushButton("&Okay", FrameOrbalTurn);
    ComOrbalTurn->setObjectName("ComOrbalTurn");
    ComOrbalTurn->setGeometry(TwipRect(6360, 3810, 990, 630));
    ComOrbalTurn->hide();
    connect(ComOrbalTurn, &PushButton::Click, this, [] { OnlineTurnButtonClicked(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // 100 ms is only the starting value and the timer is not started here; StartCloseTimer sets
    // the interval before each start.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [] { OnlineTurnTimerTick(); });
}

OnlineTurnPanel::~OnlineTurnPanel() = default;

void OnlineTurnPanel::ShowOnlineTurnFrame(bool visible) {
    FrameOrbalTurn->setVisible(visible);
    if (visible) {
        // Raised over the map's other children and repainted at once, not at the next event pass.
        FrameOrbalTurn->raise();
        FrameOrbalTurn->repaint();
    }
}

void OnlineTurnPanel::SetTurnTop(const std::string& caption) {
    LabelTurnTop->setText(CaptionText(caption).remove('\r'));
}

void OnlineTurnPanel::SetArmiesCaption(const std::string& caption) { LabelArmies->setText(CaptionText(caption)); }

void OnlineTurnPanel::SetArmyColumns(const std::string& names, const std::string& numbers) {
    // Qt breaks lines at LF; the CR of each CR LF would show as a box.
    QString left = CaptionText(names), right = CaptionText(numbers);
    LabelListArmies->setText(left.remove('\r'));
    LabelArmiesCount->setText(right.remove('\r'));
}

void OnlineTurnPanel::SetNativeState(const std::string& text) {
    LabelNativeState->setText(CaptionText(text).remove('\r'));
}

void OnlineTurnPanel::SetTurnPictures(int photo, int flag) {
    PicTurn->SetPicture(ResourcePicture(PortraitBase + photo));
    PicBlast->SetPicture(ResourcePicture(FlagBase + flag));
}

void OnlineTurnPanel::ShowBlast(bool visible) { ImageBlast->setVisible(visible); }

void OnlineTurnPanel::ShowTurnButton(bool visible, bool enabled) {
    ComOrbalTurn->setEnabled(enabled);
    ComOrbalTurn->setVisible(visible);
    // Focus is given only when the button can be pressed, since a hidden or disabled button cannot
    // take it.
    if (visible && enabled) ComOrbalTurn->setFocus();
}

void OnlineTurnPanel::BringWindowForward() {
    // A minimized taskbar shadow is restored first; then the map is repainted and activated, with
    // events run after each step so each change shows before the next.
    if (QWidget* shadow = TopLevelWindowNamed("ContMapShadow"); shadow && shadow->isMinimized()) {
        shadow->showNormal();
        RunEventsOnce();
    }
    Window.repaint();
    RunEventsOnce();
    Window.activateWindow();
    RunEventsOnce();
}

// The :: prefix calls the free PointToArmies, not this member of the same name.
void OnlineTurnPanel::PointToArmies(int general) {
    ::PointToArmies(Window.MapControls(), static_cast<std::int16_t>(general));
}

void OnlineTurnPanel::StartCloseTimer(int milliseconds) {
    // Stopping first makes the new interval count from now, not from an earlier start.
    Timer1->stop();
    Timer1->setInterval(milliseconds);
    Timer1->start();
}

void OnlineTurnPanel::StopCloseTimer() { Timer1->stop(); }
