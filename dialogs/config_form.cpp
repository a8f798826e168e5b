/*
 * Builds the game options dialog, loads the options file into it, and applies or saves the
 * choices. The constructor lays out four On/Off groups and the video frame, and wires each option
 * button to a lambda that writes one field of Pending. It then reads the file, copies it into
 * Pending and replays the matching lambdas, so the buttons and Pending agree. ComOkayClick copies
 * Pending into the globals, writes the file and closes the form. OpenGameOptions creates the form
 * and, while unlinked, waits in a nested event loop until the form is destroyed, then repaints the
 * map if VideoOption changed.
 */
#include "dialogs/config_form.h"

#include <QApplication>
#include <QEventLoop>
#include <functional>
#include <QMouseEvent>
#include <QWindow>

#include "platform/form_dressing.h"
#include "platform/twips.h"
#include "rules/game_link.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {
const QColor DialogGreen(55, 104, 34);
const QColor Yellow(255, 255, 0);

// Sizes given in twips go through here; heights and offsets written as bare numbers are already
// pixels.
int Px(int twips) { return TwipsToPixelsRounded(twips); }

// Plain text keeps captions from being read as rich text, and yellow on the dialog green matches
// the other headings.
QLabel* MakeCaption(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Yellow);
    label->setPalette(pal);
    label->setGeometry(left, top, width, height);
    return label;
}

// Every option button is put into group 1, is 24 pixels high and is placed in its parent's
// coordinates.
PushButton* MakeOption(QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
    auto* button = new PushButton(caption, parent);
    button->setObjectName(name);
    button->SetKind(ButtonKind::Option);
    button->SetOptionGroup(1);
    button->setGeometry(left, top, width, 24);
    return button;
}

// One borderless group: its caption label and its On and Off buttons.
QWidget* MakeGroup(QWidget* parent, const QString& caption, int top, const char* on, const char* off,
                   PushButton*& onButton, PushButton*& offButton) {
    // Groups are 50 pixels tall and the constructor spaces them 55 apart (tops 40, 95, 150, 205),
    // leaving 5 pixels between them: the caption is on top, with On at x 0 and Off at x 66 on row
    // 20.
    auto* group = new QWidget(parent);
    group->setGeometry(Px(300), top, Px(2100), 50);
    MakeCaption(group, caption, 0, 0, Px(2100), 18);
    onButton = MakeOption(group, on, "On", 0, 20, 60);
    offButton = MakeOption(group, off, "Off", 66, 20, 60);
    return group;
}
}  // namespace

ConfigForm::ConfigForm(QWidget* parent) : PictureBox(parent) {
    setObjectName("ConfigForm");
    setWindowTitle("Game Options");
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    SetBackColor(DialogGreen);
    resize(Px(4695), Px(4215));

    // Spans the full form width because resize ran first; the filter installed below turns presses
    // on it into window drags.
    Label1 = MakeCaption(this, "Game Options", 0, 4, width(), 24);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont title = Label1->font();
    title.setPointSizeF(12);
    Label1->setFont(title);
    Label1->setCursor(Qt::ArrowCursor);
    Label1->installEventFilter(this);

    MakeGroup(this, "Music Effects:", 40, "OptionMusicEffectsOn", "OptionMusicEffectsOff", OptionMusicEffectsOn,
              OptionMusicEffectsOff);
    MakeGroup(this, "Music Score:", 95, "OptionMusicScoreOn", "OptionMusicScoreOff", OptionMusicScoreOn,
              OptionMusicScoreOff);
    MakeGroup(this, "Sound:", 150, "OptionSoundOn", "OptionSoundOff", OptionSoundOn, OptionSoundOff);
    MakeGroup(this, "Tool Tip Help:", 205, "OptionToolTipsOn", "OptionToolTipsOff", OptionToolTipsOn,
              OptionToolTipsOff);

    Frame3 = new QGroupBox("Video Options", this);
    Frame3->setObjectName("Frame3");
    // Its caption reads like the other headings of the dialog.
    QPalette framePalette = Frame3->palette();
    framePalette.setColor(QPalette::WindowText, Yellow);
    Frame3->setPalette(framePalette);
    Frame3->setGeometry(Px(2550), 40, Px(1935), 130);
    OptionPaint1 = MakeOption(Frame3, "OptionPaint1", "Paint", 10, 22, 100);
    // Shares Paint's spot and stays hidden, yet the load still selects it when the file holds
    // video option 1.
    OptionPaint2 = MakeOption(Frame3, "OptionPaint2", "Paint 2", 10, 22, 100);
    OptionPaint2->hide();
    OptionPins1 = MakeOption(Frame3, "OptionPins1", "Pins 1", 10, 56, 100);
    OptionPins2 = MakeOption(Frame3, "OptionPins2", "Pins 2", 10, 90, 100);

    ComOkay = new PushButton("&Okay", this);
    ComOkay->setObjectName("ComOkay");
    ComOkay->setGeometry(Px(2850), 200, Px(1500), 36);
    ImageBots = new QLabel(this);
    ImageBots->setObjectName("ImageBots");
    ImageBots->resize(Px(270), Px(360));

    // One table serves both the click wiring and the load below, so each button and the field
    // value it stands for are defined once; tool tips use -1 for on.
    const std::pair<PushButton*, std::function<void()>> choices[] = {
        {OptionMusicEffectsOn, [this] { Pending.MusicEffectsOff = 0; }},
        {OptionMusicEffectsOff, [this] { Pending.MusicEffectsOff = 1; }},
        {OptionSoundOn, [this] { Pending.SoundOff = 0; }},
        {OptionSoundOff, [this] { Pending.SoundOff = 1; }},
        {OptionMusicScoreOn, [this] { Pending.MusicScoreOff = 0; }},
        {OptionMusicScoreOff, [this] { Pending.MusicScoreOff = 1; }},
        {OptionToolTipsOn, [this] { Pending.ToolTipsOn = -1; }},
        {OptionToolTipsOff, [this] { Pending.ToolTipsOn = 0; }},
        {OptionPaint1, [this] { Pending.VideoOption = 0; }},
        {OptionPaint2, [this] { Pending.VideoOption = 1; }},
        {OptionPins1, [this] { Pending.VideoOption = 2; }},
        {OptionPins2, [this] { Pending.VideoOption = 3; }},
    };
    for (const auto& [button, choose] : choices) connect(button, &PushButton::Click, this, choose);
    connect(ComOkay, &PushButton::Click, this, &ConfigForm::ComOkayClick);

    // The load.
    ConfigFormOpen = -1;
    SkinAndPlaceForm(*this, 1);
    const GameOptions file = ReadGameOptionsFile(GameOptionsPath());
    // Copying the whole file first keeps FolderLine, which no button sets, so Okay writes it back
    // unchanged.
    Pending = file;
    // Marks the button and runs its lambda, so Pending takes the button's value rather than the
    // raw file value: a file tool tip value of 1 picks On, and Pending becomes -1.
    const auto select = [](PushButton* button, const std::function<void()>& choose) {
        button->SetValue(-1);
        choose();
    };
    const auto pick = [&](PushButton* button) {
        for (const auto& [b, choose] : choices)
            if (b == button) select(b, choose);
    };
    pick(file.SoundOff == 1 ? OptionSoundOff : OptionSoundOn);
    pick(file.MusicEffectsOff == 1 ? OptionMusicEffectsOff : OptionMusicEffectsOn);
    pick(file.MusicScoreOff == 1 ? OptionMusicScoreOff : OptionMusicScoreOn);
    // Values other than 0, 1 and 3 fall to Pins 1: a file value of 7 selects Pins 1 and sets
    // Pending.VideoOption to 2.
    pick(file.VideoOption == 1   ? OptionPaint2
         : file.VideoOption == 0 ? OptionPaint1
         : file.VideoOption == 3 ? OptionPins2
                                 : OptionPins1);
    pick(file.ToolTipsOn != 0 ? OptionToolTipsOn : OptionToolTipsOff);
    // The map style cannot change during an internet game.
    if (GameLinkConnected()) Frame3->hide();
    if (SoundOff == 0) PlayWave(103);
}

// ConfigFormOpen goes back to 0 however the form ends, including when it is closed without Okay.
ConfigForm::~ConfigForm() { ConfigFormOpen = 0; }

// The wait cursor covers the file write. VideoOption is set after the write and is still limited
// to 0..3, with any other value becoming 0.
void ConfigForm::ComOkayClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MusicEffectsOff = Pending.MusicEffectsOff;
    MusicScoreOff = Pending.MusicScoreOff;
    SoundOff = Pending.SoundOff;
    ToolTipsOn = Pending.ToolTipsOn;
    // A failed write leaves the old file whole; the settings hold all the same.
    WriteGameOptionsFile(GameOptionsPath(), Pending);
    VideoOption = Pending.VideoOption >= 0 && Pending.VideoOption <= 3 ? Pending.VideoOption : 0;
    ConfigFormOpen = 0;
    close();
    QApplication::restoreOverrideCursor();
}

// Only Label1's mouse events are handled here. A press asks the window system to move the window;
// if it refuses, the offset from the frame's corner is kept, and each later move places the frame
// at the pointer minus that offset. Moves are swallowed only while dragging.
bool ConfigForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Label1) return PictureBox::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            if (windowHandle() && windowHandle()->startSystemMove()) return true;
            Dragging = true;
            DragOffset = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove:
            if (Dragging) move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - DragOffset);
            return Dragging;
        case QEvent::MouseButtonRelease:
            Dragging = false;
            return true;
        default:
            return PictureBox::eventFilter(watched, event);
    }
}

// WA_DeleteOnClose makes closing destroy the form, and that destruction is what ends the nested
// loop below.
void OpenGameOptions(QWidget* owner) {
    auto* form = new ConfigForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // While linked the call returns at once, so the map style check below does not run for this
    // dialog.
    if (GameLinkConnected()) {
        form->setWindowFlag(Qt::WindowStaysOnTopHint);
        form->show();
        return;
    }
    // Taken before showing, so a change that Okay makes to VideoOption can be seen after the loop
    // ends.
    const std::int16_t before = VideoOption;
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    QEventLoop loop;
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    RunModalBox([&] { loop.exec(); });
    if (VideoOption != before) CurrentWorldMapView().RepaintMapStyle();
}
