/*
 * Shows the winner screen and the hall of fame, choosing the face from TurnFormMode when the form
 * is built. On the won-game face a timer runs a scene of captions and blasts over the scene
 * picture. Okay, or a click on the picture, stops the scene and draws the hall of fame with the
 * winner entered; a second Okay closes the form. The hall-of-fame face draws the table view-only
 * on its first activation. While the form lives it is the installed winner view, so the hall of
 * fame's drawing calls land on ImageWin; ShowModal runs a local event loop that closeEvent, Unload
 * and the destructor end.
 */
#include "dialogs/turn_form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

#include "dialogs/dialog_chrome.h"
#include "platform/colour_value.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/dialog_answers.h"
#include "rules/fixed_text.h"
#include "rules/game_state.h"
#include "rules/hall_of_fame.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_top_line.h"
#include "rules/waits.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {
const QColor kDialogBack(55, 104, 34);
// Form size in twips; ImageWin gets the same size, so the picture covers the whole form.
constexpr int kWidth = 6075;
constexpr int kHeight = 4350;
constexpr int kScenePicture = 142;
constexpr int kOpeningSound = 103;
constexpr int kBlastSound = 101;
constexpr int kWinnerTune = 108;
// Every blast frame is scaled to a 38-pixel square, whatever the art's size or aspect; DrawBlast
// centres it by subtracting half of that, 19 pixels, from the revolt point.
constexpr int kBlastSize = 38;
// Three frames of 0.13 seconds each hold the form about 0.39 seconds per blast.
constexpr double kBlastFrameSeconds = 0.13;

struct Revolt {
    const char* Caption;
    int X, Y;
};
// The scene never uses entry 0, because Timer1Timer takes RevoltStep % 6 + 1, which only runs from
// 1 to 6. X and Y are the blast's centre in pixels on the scene picture.
constexpr std::array<Revolt, 7> kRevolts{{
    {"", 0, 0},
    {"Arrgh! Canada Has Revolted!", 171, 183},
    {"Eeeek! Cuba Has Revolted!", 229, 231},
    {"Now Those Americans...", 184, 214},
    {"Oh Well...", 244, 187},
    {"Back To The Drawing Board...", 194, 162},
    {"Australia Too???", 148, 251},
}};

int Px(int twips) { return TwipsToPixelsRounded(twips); }

void PlaceTwips(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// A frame of the blast as a mask (white where the picture shows through,
// black under the blast) and an image (the blast on black).
void MakeBlastFrame(const QImage& art, QImage& mask, QImage& image) {
    // A white mask and a black image make a frame that changes nothing, and that is what null art
    // leaves behind: AND with white keeps a pixel, and XOR with black keeps it too.
    mask = QImage(kBlastSize, kBlastSize, QImage::Format_RGB32);
    mask.fill(Qt::white);
    image = QImage(kBlastSize, kBlastSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    if (art.isNull()) return;
    const QImage blast = art.convertToFormat(QImage::Format_ARGB32)
                             .scaled(kBlastSize, kBlastSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    for (int y = 0; y < kBlastSize; ++y) {
        for (int x = 0; x < kBlastSize; ++x) {
            const QRgb pixel = blast.pixel(x, y);
            // Pixels less than half opaque count as outside the blast and keep the picture.
            if (qAlpha(pixel) < 128) continue;
            // Black in the mask clears the pixel, so the XOR that follows writes the blast's
            // colour exactly.
            mask.setPixel(x, y, qRgb(0, 0, 0));
            image.setPixel(x, y, qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
        }
    }
}

// Found by object name; null when the world map is not open.
QWidget* WorldMapWindow() { return TopLevelWindowNamed("ContMap"); }

void EmptyWorldMapStatusLines() {
    CurrentStatusTopLine().SetStatusTop("");
    CurrentWorldMapView().SetStatusLabels("", "XX", "XX", "XX", "XX");
}

void NormalPointers() {
    SetScreenPointerNormal();
    CurrentWorldMapView().SetBusyPointer(false);
}
}  // namespace

WinnerPicture::WinnerPicture(QWidget* parent) : PictureBox(parent) {}

void WinnerPicture::DrawBlastFrame(const QImage& mask, const QImage& image, int x, int y) {
    // The blasts go on a copy of the picture made at the first frame, so Image() keeps the clean
    // scene and RefreshPicture only has to drop the copy.
    if (Screen.isNull()) Screen = Image().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&Screen);
    // Under the blast, dest AND 0 gives 0 and then 0 XOR colour gives the colour; elsewhere, dest
    // AND white and dest XOR black both leave dest as it was.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(x, y, mask);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(x, y, image);
    painter.end();
    // repaint paints at once, so each frame shows while DrawBlast waits between frames.
    repaint();
}

void WinnerPicture::RefreshPicture() {
    Screen = QImage();
    Refresh();
}

QImage WinnerPicture::Shown() const { return Screen.isNull() ? Image() : Screen; }

void WinnerPicture::paintEvent(QPaintEvent* event) {
    // Without a copy the picture box paints itself as usual; with one, the copy alone covers it.
    if (Screen.isNull()) {
        PictureBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, Screen);
}

void WinnerPicture::mousePressEvent(QMouseEvent* event) {
    // Accepted so the press goes no further. MousePressed is wired to the Okay handler, so a click
    // on the picture acts as Okay even while the button is hidden.
    event->accept();
    emit MousePressed();
}

void ShowTurnForm(bool modal, QWidget* parent) {
    if (!modal) {
        // Modeless: Qt deletes the form when it closes, and the call returns at once.
        auto* form = new TurnForm(DialogOwner(parent));
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowFlag(Qt::WindowStaysOnTopHint);
        form->show();
        form->activateWindow();
        return;
    }
    // The QPointer turns null if the form is destroyed during the loop, and deleting null does
    // nothing.
    QPointer<TurnForm> form = new TurnForm(DialogOwner(parent));
    form->ShowModal();
    delete form.data();
}

TurnForm::TurnForm(QWidget* parent) : PictureBox(parent) {
    setObjectName("TurnForm");
    setWindowTitle("Emperors Of Note");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetBackColor(kDialogBack);
    resize(Px(kWidth), Px(kHeight));

    ImageWin = new WinnerPicture(this);
    ImageWin->setObjectName("ImageWin");
    PlaceTwips(*ImageWin, 0, 0, kWidth, kHeight);
    ImageWin->hide();
    connect(ImageWin, &WinnerPicture::MousePressed, this, &TurnForm::ComOkayWinClick);

    LabelWin = new QLabel(ImageWin);
    LabelWin->setObjectName("LabelWin");
    LabelWin->setTextFormat(Qt::PlainText);
    // A long winner's name takes a second line.
    LabelWin->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelWin->setWordWrap(true);
    QFont captionFont = LabelWin->font();
    captionFont.setPointSizeF(12);
    captionFont.setBold(true);
    LabelWin->setFont(captionFont);
    LabelWin->setStyleSheet("color: white; background: transparent;");
    LabelWin->setAttribute(Qt::WA_TransparentForMouseEvents);
    PlaceTwips(*LabelWin, 0, 60, 5910, 660);

    ImageBots = new QLabel(ImageWin);
    ImageBots->setObjectName("ImageBots");
    ImageBots->hide();

    ComOkayWin = new PushButton("&Okay", this);
    ComOkayWin->setObjectName("ComOkayWin");
    PlaceTwips(*ComOkayWin, 4920, 3420, 975, 495);
    connect(ComOkayWin, &PushButton::Click, this, &TurnForm::ComOkayWinClick);
    ComClear = new PushButton("&Clear", this);
    ComClear->setObjectName("ComClear");
    PlaceTwips(*ComClear, 3900, 3420, 975, 495);
    ComClear->hide();
    connect(ComClear, &PushButton::Click, this, &TurnForm::ComClearClick);

    // The first tick comes 6 seconds after the start; Timer1Timer shortens the interval as the
    // scene goes on.
    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this, &TurnForm::Timer1Timer);

    // Frame k's mask goes to slot k and its image to slot k + 3, taken from the design pictures
    // blast_0 to blast_2.
    for (int frame = 0; frame < 3; ++frame)
        MakeBlastFrame(DesignPicture(QString("blast_%1").arg(frame)), PicBlastM[frame], PicBlastM[frame + 3]);

    InstallWinnerView(this);

    // The load.
    Face = TurnFormMode;
    // The scene of a won game is the winner's; the hall of fame follows.
    if (Face == GameWonFace) setWindowTitle("Victory");
    SetScreenPointerBusy();
    // Set to -1 while the form is open; closeEvent and the destructor set it back to 0.
    TurnFormOpen = -1;
    TickCount = 0;
    RevoltStep = 0;
    HallShown = false;
    if (Face == GameWonFace || Face == HallOfFameFace) ImageWin->SetPicture(ResourcePicture(kScenePicture));
    update();
    // A minimised game is brought back and the world map raised before the form is placed.
    if (QWidget* shadow = TopLevelWindowNamed("ContMapShadow"); shadow && shadow->isMinimized()) {
        RestoreMinimisedGame();
        if (QWidget* map = WorldMapWindow()) {
            map->raise();
            map->activateWindow();
        }
    }
    SkinAndPlaceForm(*this, 0);
    if (Face == GameWonFace) {
        EmptyWorldMapStatusLines();
        WorldMapView& view = CurrentWorldMapView();
        // With InternetMode 1 the map repaints each country the winner does not own in his colour,
        // with the status labels hidden meanwhile. A winner outside the general range paints
        // nothing and leaves the caption's name empty.
        if (InternetMode == 1) {
            view.ShowStatusLabels(false);
            if (MusicEffectsOff == 0) PlayMidi(kWinnerTune);
            if (Winner >= 1 && Winner <= MaxGenerals) {
                for (int country = 1; country <= MaxCountries; ++country) {
                    if (Countries[country].Owner != Winner) view.PaintWorldCountry(country, Players[Winner].Colour);
                }
            }
            view.RefreshMap();
            view.ShowStatusLabels(true);
        }
        view.Refresh();
        SetBackColor(Qt::black);
        ImageWin->show();
        // Centred across ImageWin, keeping its top.
        LabelWin->move((ImageWin->width() - LabelWin->width()) / 2, LabelWin->y());
        const std::string name =
            Winner >= 1 && Winner <= MaxGenerals ? TrimBlanks(Players[Winner].Name.Text()) : std::string();
        LabelWin->setText("It's All Yours At Last, General " + TextFromGame(name) + ".");
        LabelWin->show();
        Timer1->setInterval(6000);
        Timer1->start();
        // The Okay button stays hidden until the scene's eighth tick, though a click on the
        // picture ends the scene sooner.
        ComOkayWin->hide();
    } else if (Face == HallOfFameFace) {
        LabelWin->hide();
        ImageWin->show();
        ComOkayWin->show();
        Timer1->stop();
        ImageWin->SetPicture(QImage());
        HallShown = true;
    }
    // Keeps the buttons stacked above ImageWin, which covers the whole form.
    ComOkayWin->raise();
    ComClear->raise();
    SetScreenPointerNormal();
    if (SoundOff == 0) PlayWave(kOpeningSound);
}

TurnForm::~TurnForm() {
    // The view is removed only while it is still the installed one, so a view installed since is
    // left alone. Quitting the loop lets ShowModal return.
    if (&CurrentWinnerView() == this) InstallWinnerView(nullptr);
    TurnFormOpen = 0;
    if (Loop) Loop->quit();
}

void TurnForm::ShowModal() {
    QEventLoop loop;
    // Loop is a QPointer, so the destructor and closeEvent can quit the loop while it runs, or
    // find null once ShowModal has returned.
    Loop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
    // Queued so that Activate runs after the window is shown, inside the loop.
    QTimer::singleShot(0, this, &TurnForm::Activate);
    // A form that failed to show never enters the loop.
    if (isVisible()) RunModalBox([&] { loop.exec(); });
}

bool TurnForm::event(QEvent* event) {
    // Every activation queues Activate; the Activated flag lets only the first one act.
    if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, &TurnForm::Activate);
    return PictureBox::event(event);
}

void TurnForm::Activate() {
    // The hall-of-fame face draws the table view-only and hides Clear; the won-game face only
    // repaints, while the timer runs the scene.
    if (Activated || !isVisible()) return;
    Activated = true;
    NormalPointers();
    if (Face == GameWonFace) {
        repaint();
    } else if (Face == HallOfFameFace) {
        DrawHallOfFame(true);
        ComClear->hide();
    }
}

void TurnForm::Timer1Timer() {
    ++TickCount;
    // Trace: tick 1, after 6 s, shows the warning caption and sets 3 s. Ticks 2 and 3 blast steps
    // 1 and 2, 2.5 s apart. Ticks 4 to 7 blast steps 3 to 6, 1.5 s apart. From tick 8 the steps
    // cycle again from 1 every 100 ms, with no caption and Okay shown, until Okay stops the timer.
    if (TickCount == 1) {
        LabelWin->setText("Ooooops, But What's That Sound???");
        if (SoundOff == 0) PlayWave(kBlastSound);
        Timer1->setInterval(3000);
        return;
    }
    RevoltStep = static_cast<std::int16_t>(RevoltStep % 6 + 1);
    if (TickCount <= 7) {
        LabelWin->setText(kRevolts[RevoltStep].Caption);
    } else {
        ComOkayWin->show();
        LabelWin->setText("");
    }
    DrawBlast(RevoltStep);
    if (TickCount <= 3) {
        Timer1->setInterval(2500);
    } else if (TickCount <= 7) {
        Timer1->setInterval(1500);
    } else {
        Timer1->setInterval(100);
    }
}

void TurnForm::DrawBlast(int step) {
    BlastsDrawn.push_back(step);
    // Step 1's centre, (171, 183), puts the frame's top-left at (152, 164).
    const int x = kRevolts[step].X - PicBlastM[0].width() / 2;
    const int y = kRevolts[step].Y - PicBlastM[0].height() / 2;
    for (int frame = 0; frame < 3; ++frame) {
        ImageWin->DrawBlastFrame(PicBlastM[frame], PicBlastM[frame + 3], x, y);
        // The blast sound plays with the first frame only.
        if (frame == 0 && SoundOff == 0) PlayWave(kBlastSound);
        WaitNoEvents(kBlastFrameSeconds);
    }
    // Dropping the copy removes the blast, so the picture shows clean again.
    ImageWin->RefreshPicture();
}

void TurnForm::ComOkayWinClick() {
    // The first press during the scene stops it, blanks the picture, shows Clear and draws the
    // hall of fame in entering mode. On the hall-of-fame face HallShown is already true, so the
    // first press closes the form.
    if (!HallShown) {
        Timer1->stop();
        ImageWin->SetPicture(QImage());
        ImageWin->RefreshPicture();
        ComClear->show();
        ComOkayWin->show();
        HallShown = true;
        DrawHallOfFame(false);
        return;
    }
    if (InternetMode == 1) {
        // In InternetMode 1 an open NoticeForm is closed along with this form.
        if (QWidget* notice = TopLevelWindowNamed("NoticeForm")) notice->close();
    }
    NormalPointers();
    Unload();
}

void TurnForm::ComClearClick() {
    // The cleared table is drawn again in entering mode.
    ClearHallOfFame();
    DrawHallOfFame(false);
}

void TurnForm::DrawHallOfFame(bool viewOnly) {
    setWindowTitle("Emperors Of Note");
    // Drawn here whichever window the hall of fame found installed.
    InstallWinnerView(this);
    // View-only passes -1 to HallOfFame and entering passes 0; a failed result is shown to the
    // user in a query box with a single Okay.
    const HallOfFameResult result = HallOfFame(viewOnly ? -1 : 0);
    ImageWin->RefreshPicture();
    if (!result.Ok) AskQuery(result.Message, "Okay");
}

void TurnForm::HideWinLabel() { LabelWin->hide(); }

void TurnForm::ClearWinPicture(int picture) {
    ImageWin->SetPicture(ResourcePicture(picture));
    ImageWin->Clear();
}

void TurnForm::ShowBotsPicture(int picture) {
    const QImage bots = ResourcePicture(picture);
    // A missing picture keeps whatever ImageBots already showed; either way it sits at ImageWin's
    // bottom edge.
    if (!bots.isNull()) {
        ImageBots->setPixmap(QPixmap::fromImage(bots));
        ImageBots->resize(bots.size());
    }
    ImageBots->move(ImageBots->x(), ImageWin->height() - ImageBots->height());
    ImageBots->show();
}

void TurnForm::SetWinTextColour(std::int32_t colour) { ImageWin->SetForeColor(ColourToQt(colour)); }

void TurnForm::SetWinFontSize(double points) { ImageWin->SetFontSize(points); }

void TurnForm::PrintWinLine(const std::vector<ColumnText>& pieces) {
    // Each run of words joined by single blanks starts at the piece's column plus its offset in
    // the text. For example, Column 1 with "Name   Score" puts "Name" at column 1 and "Score" at 1
    // + 7 = 8; column c lies (c - 1) average character widths from the left.
    const QFontMetricsF metrics(ImageWin->PrintFont());
    for (const ColumnText& piece : pieces) {
        // A text laid out with runs of blanks (the table's heading) means
        // each word to stand at its own column; in a proportional font the
        // blanks alone would not take it there.
        const QString text = TextFromGame(piece.Text);
        static const QRegularExpression words("\\S+(?: \\S+)*");
        for (auto it = words.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch word = it.next();
            const int column = piece.Column + static_cast<int>(word.capturedStart());
            // A column the line has already passed starts on the next line.
            const double columnAt = std::max(0, column - 1) * metrics.averageCharWidth();
            if (ImageWin->ScaleToPixels(ImageWin->CurrentX()) > columnAt + 0.5) ImageWin->NewLine();
            ImageWin->Tab(column);
            ImageWin->PrintText(word.captured());
        }
    }
    // The line ends after the last piece, so each call prints one row.
    ImageWin->NewLine();
}

void TurnForm::closeEvent(QCloseEvent* event) {
    // Stopping the timer keeps scene ticks from reaching a closing form.
    Timer1->stop();
    TurnFormOpen = 0;
    event->accept();
    if (Loop) Loop->quit();
}

void TurnForm::Unload() {
    // The timer is stopped before the close; close reaches closeEvent, which clears TurnFormOpen
    // and quits the loop.
    Timer1->stop();
    close();
    if (Loop) Loop->quit();
}
