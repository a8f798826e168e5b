/*
 * Builds two small frameless green dialogs, About and Contact Information, on a shared modal base.
 * SmallModalForm runs its own event loop in ShowModal and quits it from closeEvent. Activation
 * work is posted with a zero timer and guarded by ActivatedOnce so that it happens once. Each form
 * lays out its labels in twips through MakeText and MakeLink, then calls SkinAndPlaceForm. The
 * About form's two address labels open their web addresses through its event filter.
 */
#include "dialogs/about_forms.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "dialogs/dialog_chrome.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"
#include "rules/web_addresses.h"

namespace {
const QColor FormGreen(55, 104, 34);

// Every layout number in this file is in twips; this turns each one into rounded pixels.
int Px(int twips) { return TwipsToPixelsRounded(twips); }

QLabel* MakeText(QWidget* parent, const char* name, const QString& text, const QColor& colour, int left, int top,
                 int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text, so game strings are shown as written and never parsed as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setGeometry(Px(left), Px(top), Px(width), Px(height));
    return label;
}

// Links share one place across the form, 120 twips in and 4950 wide; only the top differs. The
// label opens nothing itself: its clicks arrive in AAAForm::eventFilter.
QLabel* MakeLink(QWidget* parent, const char* name, const std::string& address, const QColor& colour, int top) {
    QLabel* link = MakeText(parent, name, TextFromGame(address), colour, 120, top, 4950, 255);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}
}  // namespace

SmallModalForm::SmallModalForm(QWidget* parent) : PictureBox(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    SetBackColor(FormGreen);
}

void SmallModalForm::ShowModal() {
    QEventLoop loop;
    // closeEvent quits this loop through Loop, and only then does ShowModal return.
    Loop = &loop;
    show();
    activateWindow();
    // Some window systems never activate a window they did not expect.
    QTimer::singleShot(0, this, &SmallModalForm::Activate);
    if (isVisible()) RunModalBox([&] { loop.exec(); });
}

bool SmallModalForm::event(QEvent* event) {
    // Every activation posts Activate, but the ActivatedOnce guard there lets its work run once
    // per form.
    if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, &SmallModalForm::Activate);
    return PictureBox::event(event);
}

void SmallModalForm::Activate() {
    if (ActivatedOnce || !isVisible()) return;
    ActivatedOnce = true;
    // Restores the normal screen pointer once, when the form is first active.
    SetScreenPointerNormal();
}

void SmallModalForm::closeEvent(QCloseEvent* event) {
    if (Loop) Loop->quit();
    PictureBox::closeEvent(event);
}

AAAForm::AAAForm(QWidget* parent) : SmallModalForm(parent) {
    setObjectName("AAAForm");
    setWindowTitle("About Zarvania");
    resize(Px(5190), Px(6720));
    Label5 = MakeText(this, "Label5", "About Zarvania", QColor(255, 255, 0), 0, 90, 5190, 330);
    QFont title = Label5->font();
    title.setPointSizeF(12);
    Label5->setFont(title);
    Label5->setCursor(Qt::ArrowCursor);
    DragWindowByStrip(*Label5);
    Picture1 = new PictureBox(this);
    Picture1->setObjectName("Picture1");
    Picture1->SetAutoSize(true);
    Picture1->move(0, Px(540));
    Label1 = MakeText(this, "Label1", "XJV Version 5.0 For Windows 95/98/ME/NT/2000/XP", QColor(192, 192, 192), 120,
                      3240, 4950, 255);
    Label1->hide();
    Label7 = MakeText(this, "Label7",
                      "The graphic maps used in the game are based on the CIA World Physical Map. Country information "
                      "was obtained from the CIA's World Factbook, a great resource for geographical information.",
                      QColor(0, 255, 0), 240, 3600, 4710, 1200);
    Label8 = MakeLink(this, "Label8", DataSourceAddress, QColor(128, 255, 128), 4860);
    Label2 = MakeLink(this, "Label2", HomePageAddress, QColor(255, 255, 255), 5220);
    Label2->hide();
    Label8->installEventFilter(this);
    Label2->installEventFilter(this);
    Command1 = new PushButton("&Okay", this);
    Command1->setObjectName("Command1");
    // Centred on the 5190-twip form: (5190 - 1335) / 2 = 1927 twips from the left, with integer
    // division dropping the half.
    Command1->setGeometry(Px((5190 - 1335) / 2), Px(5760), Px(1335), Px(465));
    Command1->hide();
    connect(Command1, &PushButton::Click, this, &QWidget::close);
    ImageBots = new PictureBox(this);
    ImageBots->setObjectName("ImageBots");

    // The load.
    SkinAndPlaceForm(*this, 1);
    const QImage logo = ResourcePicture(786);
    if (!logo.isNull()) Picture1->SetPicture(logo);
    // Runs after the logo is set, because autosize gives Picture1 the logo's width; the x offset
    // is computed in pixels from the form's own width.
    Picture1->move((width() - Picture1->width()) / 2, Picture1->y());
    Label1->show();
    Label2->show();
    Command1->show();
}

bool AAAForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label2) {
            // A left release on either link is consumed even when CheckedWebAddress returns an
            // empty string and nothing opens; every other event goes on to the base filter.
            if (const std::string address = CheckedWebAddress(HomePageAddress); !address.empty()) ShellOpen(address, false);
            return true;
        }
        if (watched == Label8) {
            if (const std::string address = CheckedWebAddress(DataSourceAddress); !address.empty())
                ShellOpen(address, false);
            return true;
        }
    }
    return SmallModalForm::eventFilter(watched, event);
}

void AAAForm::Activate() {
    // Same guard as the base, checked before the base sets ActivatedOnce, so the repaint and the
    // sound happen at most once.
    if (ActivatedOnce || !isVisible()) return;
    repaint();
    if (SoundOff == 0) PlayWave(103);
    SmallModalForm::Activate();
}

InfoForm::InfoForm(QWidget* parent) : SmallModalForm(parent) {
    setObjectName("InfoForm");
    setWindowTitle("Contact Information");
    resize(Px(7335), Px(6165));
    Label3 = MakeText(this, "Label3", "Contact Information", QColor(255, 255, 0), 0, 90, 7335, 330);
    QFont title = Label3->font();
    title.setPointSizeF(12);
    Label3->setFont(title);
    DragWindowByStrip(*Label3);
    Picture1 = new PictureBox(this);
    Picture1->setObjectName("Picture1");
    Picture1->SetAutoSize(true);
    Picture1->move(Px(240), Px(540));
    // A null picture is skipped, and Picture1 then shows no logo.
    const QImage logo = ResourcePicture(786);
    if (!logo.isNull()) Picture1->SetPicture(logo);
    LabelText = MakeText(this, "LabelText",
                         "Questions, ideas and reports of trouble are welcome on the Zarvania home page:\n\n" +
                             TextFromGame(HomePageAddress) +
                             "\n\nPlease say which version you play and what you did when the trouble began. "
                             "Club games are arranged by each club's own host; ask them about schedules and "
                             "rankings.",
                         QColor(255, 255, 255), 360, 3000, 6615, 2160);
    Command1 = new PushButton("&Okay", this);
    Command1->setObjectName("Command1");
    // (7335 - 1335) / 2 = 3000 twips, which centres the button on this wider form.
    Command1->setGeometry(Px((7335 - 1335) / 2), Px(5340), Px(1335), Px(465));
    connect(Command1, &PushButton::Click, this, &QWidget::close);
    ImageBots = new PictureBox(this);
    ImageBots->setObjectName("ImageBots");

    // The load.
    SkinAndPlaceForm(*this, 1);
    // Unlike the About form, this form plays its sound in the constructor, before it is shown.
    if (SoundOff == 0) PlayWave(103);
}
