/*
 * Runs a small modal message box. The constructor lays the controls out from design sizes in twips
 * and brings a minimised game back; when the screen has room, it also skins the box and lets the
 * skin place it. Callers then set the message and captions and call ShowModal, which spins a local
 * event loop. A button stores its answer in QueryAnswer, sets QueryCloseAllowed to -1 and closes
 * the box. closeEvent refuses every close while QueryCloseAllowed is 0, and otherwise ends the
 * loop.
 */
#include "dialogs/zarvan_query.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include "dialogs/dialog_chrome.h"
#include "dialogs/message_text.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/sound_options.h"

namespace {
const QColor kDialogBack(55, 104, 34);
const QColor kMessageColour(224, 224, 224);
constexpr int kWidth = 3795;
constexpr int kHeight = 4770;
constexpr int kDesignLeft = 4455;
constexpr int kDesignTop = 2895;
// Com_True's left edge in twips. SetSingleButton moves it 700 to the right, to 1180, so the
// 1350-wide button spans 1180 to 2530 of the 3795-wide box.
constexpr int kTrueLeft = 480;
constexpr int kSingleButtonShift = 700;
constexpr int kAsideShift = 2000;
constexpr int kLogo = 786;
constexpr int kOpeningSound = 103;
// SetMessage steps down 0.25 point at a time; from 9.75 that is at most 11 steps, ending at 7.
constexpr double kSmallestMessagePoints = 7.0;

int Px(int twips) { return TwipsToPixelsRounded(twips); }

void PlaceTwips(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// The skin needs room below and right of the world map; else the box keeps
// its design place and plain colour.
bool RoomForSkin() {
    // The skin needs map top + 1050 + 4770 twips to stay under the screen height, and map left +
    // 2500 + 3795 to stay under its width; a map at the screen's top-left needs a screen more than
    // 6295 twips wide and 5820 high. Without a map, the primary screen and zero offsets are used;
    // with no screen at all, there is no skin.
    const QWidget* map = TopLevelWindowNamed("ContMap");
    const QScreen* screen = map && map->screen() ? map->screen() : QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QRect area = screen->geometry();
    const double mapLeft = map ? PixelsToTwips(map->frameGeometry().x() - area.x()) : 0.0;
    const double mapTop = map ? PixelsToTwips(map->frameGeometry().y() - area.y()) : 0.0;
    return mapTop + 1050 + kHeight < PixelsToTwips(area.height()) &&
           mapLeft + 2500 + kWidth < PixelsToTwips(area.width());
}
}  // namespace

Zarvan_Query::Zarvan_Query(QWidget* parent) : PictureBox(parent) {
    setObjectName("Zarvan_Query");
    setWindowTitle("Zarvania");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    SetBackColor(kDialogBack);
    resize(Px(kWidth), Px(kHeight));

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label2->font();
    titleFont.setPointSizeF(12);
    Label2->setFont(titleFont);
    Label2->setStyleSheet("color: yellow; background: transparent;");
    PlaceTwips(*Label2, 60, 105, 3675, 330);
    // Dragging the title moves the frameless box.
    DragWindowByStrip(*Label2);

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    PlaceTwips(*Picture1, 0, 825, 2370, 1800);

    Label1 = new MessageLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont messageFont = Label1->font();
    messageFont.setPointSizeF(9.75);
    Label1->setFont(messageFont);
    Label1->setAutoFillBackground(true);
    QPalette messagePalette = Label1->palette();
    messagePalette.setColor(QPalette::Window, kDialogBack);
    messagePalette.setColor(QPalette::WindowText, kMessageColour);
    Label1->setPalette(messagePalette);
    PlaceTwips(*Label1, 315, 2655, 3135, 1290);

    Com_True = new PushButton(this);
    Com_True->setObjectName("Com_True");
    PlaceTwips(*Com_True, kTrueLeft, 4020, 1350, 495);
    connect(Com_True, &PushButton::Click, this, &Zarvan_Query::ComTrueClick);

    Com_False = new PushButton(this);
    Com_False->setObjectName("Com_False");
    PlaceTwips(*Com_False, 1920, 4020, 1350, 495);
    connect(Com_False, &PushButton::Click, this, &Zarvan_Query::ComFalseClick);

    ImageBots = new QLabel(this);
    ImageBots->setObjectName("ImageBots");
    PlaceTwips(*ImageBots, 30, 4350, 270, 360);
    // Pictures lie under the buttons, whatever the skin puts in them.
    ImageBots->lower();
    Picture1->lower();

    // The load.
    RestoreMinimisedGame();
    // The design place stands unless SkinAndPlaceForm, which runs only when there is room, moves
    // the box.
    move(Px(kDesignLeft), Px(kDesignTop));
    // Kept so that SetMessage redresses only a box that was skinned.
    SkinnedAtLoad = RoomForSkin();
    if (SkinnedAtLoad) SkinAndPlaceForm(*this, 1);
    const QImage logo = ResourcePicture(kLogo);
    if (!logo.isNull()) {
        Picture1->setPixmap(QPixmap::fromImage(logo));
        Picture1->resize(logo.size());
    }
    // For example, a 3795-twip box and a 2370-twip logo give 1425 / 2 = 712 twips from the left.
    const int logoLeft = RoundToEven(PixelsToTwips(width()) - PixelsToTwips(Picture1->width())) / 2;
    Picture1->move(Px(logoLeft), Picture1->y());
}

Zarvan_Query::~Zarvan_Query() {
    if (Loop) Loop->quit();
}

void Zarvan_Query::SetMessage(const QString& text) {
    QString shown = text;
    shown.replace("\r\n", "\n");
    Label1->setText(shown);
    // A message longer than the box was laid out for is set in smaller type,
    // and what even that cannot hold makes the box taller.
    QFont font = Label1->font();
    // Compares the height of the wrapped text at the label's width with the label's own height.
    const auto fits = [this] { return Label1->heightForWidth(Label1->width()) <= Label1->height(); };
    while (!fits() && font.pointSizeF() > kSmallestMessagePoints) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        Label1->setFont(font);
    }
    // FitBoxToMessage reports growth as a value above 0; only then, and only for a skinned box, is
    // the skin redone at the new size.
    if (FitBoxToMessage(*this, *Label1) > 0 && SkinnedAtLoad) RedressResizedForm(*this);
}

void Zarvan_Query::SetButtons(const QString& trueCaption, const QString& falseCaption) {
    Com_True->SetCaption(trueCaption);
    Com_False->SetCaption(falseCaption);
}

void Zarvan_Query::SetSingleButton(const QString& caption) {
    // The position goes through twips, so the 700-twip shift is applied in the design's units.
    Com_True->move(Px(RoundToEven(PixelsToTwips(Com_True->x())) + kSingleButtonShift), Com_True->y());
    Com_True->SetCaption(caption);
    Com_False->setVisible(false);
}

int Zarvan_Query::LeftTwips() const { return RoundToEven(PixelsToTwips(x())); }

void Zarvan_Query::MoveAside() {
    // ComTrueClick puts the box back at QueryLeftSaved and resets it to 0; ComFalseClick leaves it
    // where it is.
    QueryLeftSaved = LeftTwips();
    move(Px(QueryLeftSaved - kAsideShift), y());
}

void Zarvan_Query::ShowModal() {
    QEventLoop loop;
    Loop = &loop;
    show();
    activateWindow();
    // The first button takes the keys, as the box's first control.
    Com_True->setFocus(Qt::ActiveWindowFocusReason);
    // A box that did not show never enters the loop.
    if (isVisible()) loop.exec();
}

void Zarvan_Query::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus, the first one when none
    // has; Escape answers the second button, as a desktop box's Cancel, or
    // the only one of a notice.
    PushButton* button = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        button = Com_False->isVisible() && Com_False->hasFocus() ? Com_False : Com_True;
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        button = Com_False->isVisible() ? Com_False : Com_True;
    }
    if (!button) {
        PictureBox::keyPressEvent(event);
        return;
    }
    // A disabled button ignores the key; the event is taken either way.
    if (button->isEnabled()) button->click();
}

bool Zarvan_Query::event(QEvent* event) {
    // Only the first activation plays the opening sound and resets the pointer.
    if (event->type() == QEvent::WindowActivate && !Activated) {
        Activated = true;
        if (SoundOff == 0) PlayWave(kOpeningSound);
        SetScreenPointerNormal();
    }
    return PictureBox::event(event);
}

void Zarvan_Query::closeEvent(QCloseEvent* event) {
    // While QueryCloseAllowed is 0, a close from the window system or anywhere else is refused;
    // the buttons set it to -1 before they close the box.
    if (QueryCloseAllowed == 0) {
        event->ignore();
        return;
    }
    event->accept();
    if (Loop) Loop->quit();
}

void Zarvan_Query::ComTrueClick() {
    // -1 answers the first button and 0 the second.
    QueryAnswer = -1;
    hide();
    // A box that was moved aside is hidden first, then put back at its saved left edge.
    if (QueryLeftSaved != 0) {
        move(Px(QueryLeftSaved), y());
        QueryLeftSaved = 0;
    }
    QueryCloseAllowed = -1;
    Unload();
}

void Zarvan_Query::ComFalseClick() {
    QueryAnswer = 0;
    QueryCloseAllowed = -1;
    Unload();
}

void Zarvan_Query::Unload() {
    close();
    if (Loop) Loop->quit();
}
