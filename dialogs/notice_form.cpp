/*
 * Shows a short-lived "Flash!" notice: a black, fixed-size, always-on-top window with a resource
 * picture at the bottom and centred white text above it. ShowNotice sets the shared NoticeFormOpen
 * and NoticeMode, builds the form and then waits through the pacer. The constructor reads
 * NoticeMode to pick the picture and starts a 3.5-second timer. A click on the picture, the timer,
 * or ComOkayClick closes the form, and Unload then sets NoticeFormOpen back to 0, which ends that
 * wait. The form deletes itself after closing, so callers must hold it only through a QPointer.
 */
#include "dialogs/notice_form.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "dialogs/dialog_chrome.h"
#include "dialogs/message_text.h"
#include "platform/picture_box.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"

namespace {
// Converts twips to whole pixels; every size and position below is written in twips.
int Px(int twips) { return TwipsToPixelsRounded(twips); }
constexpr int kPictureMargin = 8;  // pixels between the picture, the text and the edge

// Modes 2, 3 and 4 each pick their own resource picture. Any other mode asks for number 0, and if
// that image comes back null the notice has no picture and its text keeps its full height.
int NoticePicture(std::int16_t mode) {
    switch (mode) {
        case 2: return 138;
        case 3: return 139;
        case 4: return 140;
        default: return 0;
    }
}
}  // namespace

NoticeForm::NoticeForm(QWidget* parent) : QWidget(parent) {
    setObjectName("NoticeForm");
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // The widget deletes itself after closing, which is why ShowNotice watches it through a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFixedSize(Px(3810), Px(4005));

    Image1 = new PictureBox(this);
    Image1->setObjectName("Image1");
    Image1->SetAutoSize(true);
    Image1->installEventFilter(this);
    Label1 = new MessageLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette text = Label1->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(text);
    Label1->setGeometry(Px(240), Px(120), Px(3285), Px(2235));
    // The label stays hidden until ShowNotice has set and fitted its text.
    Label1->hide();
    ComOkay = new QPushButton("&Okay", this);
    ComOkay->setObjectName("ComOkay");
    ComOkay->setDefault(true);
    ComOkay->hide();
    connect(ComOkay, &QPushButton::clicked, this, &NoticeForm::ComOkayClick);
    Timer1 = new QTimer(this);
    // 3500 ms matches the 3.5-second fallback check in ShowNotice's wait.
    Timer1->setInterval(3500);
    connect(Timer1, &QTimer::timeout, this, &NoticeForm::Timer1Timer);

    RestoreMinimisedGame();
    if (QWidget* map = TopLevelWindowNamed("ContMap")) move(map->pos());
    const QImage picture = ResourcePicture(NoticePicture(NoticeMode));
    if (!picture.isNull()) Image1->SetPicture(picture);
    // The picture stands at the bottom and the text on the black above it,
    // where it can be read.
    Image1->move((width() - Image1->width()) / 2, height() - Image1->height() - kPictureMargin);
    // The text ends one margin above the picture. Say the window is 267 pixels high, the label
    // starts at y 8 and the picture is 100 high: the picture sits at y 159 and the label becomes
    // 159 - 8 - 8 = 143 high. The height is clamped at 0 for a picture taller than the space.
    if (!picture.isNull())
        Label1->resize(Label1->width(), std::max(0, Image1->y() - Label1->y() - kPictureMargin));
    Timer1->start();
    // Read by ShowNotice to close the notice on the pacer's clock.
    LoadedAt = CurrentPacer().Now();
}

// Deleting the form without closing it still resets the shared flags. The Unloaded guard makes the
// second call after a close do nothing.
NoticeForm::~NoticeForm() { Unload(); }

bool NoticeForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
        update();
        // Above every window from the load on; the flag only marks that the
        // first activation happened.
        if (Activated == 0) Activated = 1;
    }
    return QWidget::event(event);
}

bool NoticeForm::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the release from reaching the picture box itself.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Timer1->stop();
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeForm::Timer1Timer() {
    Timer1->stop();
    close();
}

void NoticeForm::ComOkayClick() {
    NoticeFormOpen = 0;
    Activated = 0;
    // Background music needs both music options on, and a piece to play.
    if (MusicEffectsOff == 0 && MusicScoreOff == 0 && MusicTrack > 0 && CurrentPlayer != MyPlayer)
        PlayMidi(111 + MusicTrack);
    close();
}

void NoticeForm::closeEvent(QCloseEvent* event) {
    // Setting NoticeFormOpen to 0 here is what ends ShowNotice's wait.
    Unload();
    QWidget::closeEvent(event);
}

void NoticeForm::Unload() {
    if (Unloaded) return;
    Unloaded = true;
    Timer1->stop();
    NoticeFormOpen = 0;
    Activated = 0;
}

NoticeForm* ShowNotice(std::int16_t mode, const QString& text, double limitSeconds) {
    // -1 marks the notice as open; the wait below ends once Unload sets it to 0.
    NoticeFormOpen = -1;
    NoticeMode = mode;
    auto* form = new NoticeForm(DialogOwner());
    form->setWindowTitle("Flash!");
    form->Label1->setText(text);
    FitBoxToMessage(*form, *form->Label1);
    form->Label1->show();
    QPointer<NoticeForm> notice = form;
    form->show();
    Pacer& pacer = CurrentPacer();
    const double start = pacer.Now();
    // A limitSeconds of 0 or less skips the wait, so the call returns right after showing the
    // notice.
    while (NoticeFormOpen != 0 && pacer.Now() - start < limitSeconds) {
        LetEventsRunFor(0.05);
        // The timer's due time on the pacer's clock, for pacers that let no
        // timer run.
        if (notice && pacer.Now() - notice->LoadedAt >= 3.5) notice->Timer1Timer();
    }
    // Null once the closed notice has been deleted.
    return notice.data();
}
