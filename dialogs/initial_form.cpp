/*
 * Builds and runs the splash window shown while the program starts. The constructor lays out the
 * widgets from twip sizes, records the program folder in AppPath, loads the pictures and shows the
 * busy pointer. On window activation, while the timer is idle and the splash has not ended, it
 * loads the game options, starts the sound and music they allow and starts the 30 ms timer; each
 * tick lets Animation move the logo and change the captions. A click or key ends the splash: the
 * timer and music stop and the loading label appears. The destructor restores every busy pointer
 * still pushed.
 */
#include "dialogs/initial_form.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "dialogs/game_options.h"
#include "platform/form_dressing.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"

namespace {
const QColor DialogGreen(55, 104, 34);
const QColor LightGrey(192, 192, 192);
const QColor White(255, 255, 255);

// Layout sizes are in twips; each is converted to pixels and rounded.
int Px(int twips) { return TwipsToPixelsRounded(twips); }

void SetTextColour(QLabel& label, const QColor& colour) {
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, colour);
    label.setPalette(pal);
}
}  // namespace

InitialForm::InitialForm(const std::string& programFolder, QWidget* parent) : PictureBox(parent) {
    setObjectName("InitialForm");
    setWindowTitle("Zarvania");
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    SetBackColor(DialogGreen);
    resize(Px(7185), Px(5565));
    setFocusPolicy(Qt::StrongFocus);
    // Popped in Activate or, failing that, in the destructor.
    PushBusyPointer();
    // Example: "/games/" becomes "/games", so appending "/qzdfiles/..." gives one separator.
    AppPath = programFolder;
    // A root folder keeps no slash of its own: AppPath + "/name" stays a path.
    if (!AppPath.empty() && (AppPath.back() == '/' || AppPath.back() == '\\')) AppPath.pop_back();

    PicLogo = new PictureBox(this);
    PicLogo->setObjectName("PicLogo");
    PicLogo->SetScaleMode(ScaleMode::Pixels);
    PicLogo->setGeometry(Px(495), Px(840), Px(6255), Px(3780));
    Picture1 = new PictureBox(PicLogo);
    Picture1->setObjectName("Picture1");
    Picture1->SetAutoSize(true);
    Picture1->move(Px(1110), Px(315));
    Label1 = new QLabel(PicLogo);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QFont captionFont = Label1->font();
    captionFont.setPointSizeF(9.75);
    captionFont.setItalic(true);
    Label1->setFont(captionFont);
    SetTextColour(*Label1, LightGrey);
    Label1->move(0, Px(3465));
    Label2 = new QLabel(PicLogo);
    Label2->setObjectName("Label2");
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setAttribute(Qt::WA_TranslucentBackground);
    QFont loadingFont = Label2->font();
    loadingFont.setPointSizeF(12);
    Label2->setFont(loadingFont);
    SetTextColour(*Label2, White);
    Label2->setGeometry(Px(1395), Px(2235), Px(3255), Px(510));
    Label2->hide();
    ImageBots = new QLabel(this);
    ImageBots->setObjectName("ImageBots");
    ImageBots->resize(Px(270), Px(360));
    Timer1 = new QTimer(this);
    Timer1->setInterval(30);
    connect(Timer1, &QTimer::timeout, this, &InitialForm::TimerTick);
    // Clicks on these children reach eventFilter, so they end the splash just as a click on the
    // form does.
    for (QWidget* child : {static_cast<QWidget*>(PicLogo), static_cast<QWidget*>(Picture1),
                           static_cast<QWidget*>(Label1)})
        child->installEventFilter(this);

    // The load.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    const QImage logo = ResourcePicture(787);
    if (!logo.isNull()) Picture1->SetPicture(logo);
    // Centred after SetPicture, because only then has auto size given Picture1 its width.
    Picture1->move((PicLogo->width() - Picture1->width()) / 2, Picture1->y());
    Label2->move((PicLogo->width() - Label2->width()) / 2, Label2->y());
    // The logo's rest position; each tick places it at this point plus the animation's offsets.
    LogoStart = Picture1->pos();
    ShowCaption(0);
    const QImage back = ResourcePicture(789);
    if (!back.isNull()) SetPicture(back);
    const QImage corner = ResourcePicture(107);
    if (!corner.isNull()) {
        ImageBots->setPixmap(QPixmap::fromImage(corner));
        ImageBots->resize(corner.size());
    }
    // Pinned to the bottom edge after it takes the corner picture's size.
    ImageBots->move(ImageBots->x(), height() - ImageBots->height());
    repaint();
    DrawFormBevel(*this, 85);
}

InitialForm::~InitialForm() {
    StopMidi();
    // The hourglass of the end of the splash goes with it.
    PopBusyPointers();
}

void InitialForm::PushBusyPointer() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++BusyPointers;
}

void InitialForm::PopBusyPointers() {
    // Restores once per push, so the overrides pushed by the constructor and by EndSplash all come
    // off.
    for (; BusyPointers > 0; --BusyPointers) QApplication::restoreOverrideCursor();
}

void InitialForm::ShowCaption(int number) {
    Label1->setText(QString::fromLatin1(SplashCaption(number).c_str()));
    Label1->adjustSize();
    Animation.CaptionWidth = Label1->width();
    // The caption starts just off the left edge of the logo box.
    Animation.CaptionLeft = -Label1->width();
    Label1->move(Animation.CaptionLeft, Label1->y());
}

void InitialForm::Activate() {
    // A WindowActivate that arrives while this runs returns at once.
    if (Activating) return;
    Activating = true;
    repaint();
    InitGameDelay(1);
    // LoadGameOptions runs before the checks below because it sets SoundOff and MusicEffectsOff,
    // which decide whether the wave and the music play.
    if (!Timer1->isActive() && !Ended()) {
        LoadGameOptions();
        if (SoundOff == 0) PlayWave(101);
        if (MusicEffectsOff == 0) PlayMidi(109);
        Animation.ShakeTick = 1;
        Timer1->start();
    }
    if (!Ended()) PopBusyPointers();
    Activating = false;
}

void InitialForm::TimerTick() {
    Animation.CaptionWidth = Label1->width();
    // The callback serves a caption change: it hides Label1, sets the new text in italics and
    // returns its width; the label is shown again below once CaptionChanged is set.
    Animation.Tick(PicLogo->width(), [this](int number) {
        Label1->hide();
        Label1->setText(QString::fromLatin1(SplashCaption(number).c_str()));
        QFont font = Label1->font();
        font.setItalic(true);
        Label1->setFont(font);
        Label1->adjustSize();
        return Label1->width();
    });
    Picture1->move(LogoStart + QPoint(Animation.LogoDx, Animation.LogoDy));
    QFont font = Label1->font();
    if (font.italic() != Animation.CaptionItalic) {
        font.setItalic(Animation.CaptionItalic);
        Label1->setFont(font);
        Label1->adjustSize();
    }
    SetTextColour(*Label1, Animation.CaptionWhite ? White : LightGrey);
    Label1->move(Animation.CaptionLeft, Label1->y());
    if (Animation.CaptionChanged) Label1->show();
}

void InitialForm::EndSplash() {
    // With the timer already stopped, a second click or key does nothing.
    if (!Timer1->isActive()) return;
    Timer1->stop();
    // This pointer stays until the destructor pops it.
    PushBusyPointer();
    StopMidi();
    Label2->show();
}

bool InitialForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Activate();
    return PictureBox::event(event);
}

bool InitialForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) EndSplash();
    return PictureBox::eventFilter(watched, event);
}

void InitialForm::keyPressEvent(QKeyEvent*) { EndSplash(); }

void InitialForm::mousePressEvent(QMouseEvent*) { EndSplash(); }
