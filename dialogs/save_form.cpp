/*
 * Builds and runs the modal chooser that saves, loads or surrenders, with its face picked by the
 * global SaveFormMode. The constructor creates the fixed controls and calls BuildFace, which sets
 * the texts and fills the radio options, either from the slot names file (BuildSlots) or from the
 * generals still in play (BuildGenerals). ShowModal then runs a local event loop until Unload,
 * closeEvent or the destructor quits it. The answer goes back only through globals: SaveFormOk,
 * SaveFormChoice and, in internet play, the surrender and slot globals. Options are made on demand
 * and held by QPointer, so a deleted one leaves a null entry.
 */
#include "dialogs/save_form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "dialogs/dialog_chrome.h"
#include "platform/form_dressing.h"
#include "platform/push_button.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/dialog_answers.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/saved_game.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/turn_panel.h"
#include "rules/waits.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {
const QColor kDialogBack(55, 104, 34);
constexpr int kWidth = 4815;
constexpr int kHeight = 5145;
// Every option has the same left edge and size; row r sits kRowStep twips lower per row, so row 3
// starts at 1575 + 3 * 330 = 2565 twips.
constexpr int kOptionLeft = 285;
constexpr int kOptionTop = 1575;
constexpr int kOptionWidth = 3075;
constexpr int kOptionHeight = 330;
constexpr int kRowStep = 330;
// Option element 8; clicking it sets SaveFormChoice to 8 + 1 = 9.
constexpr int kAllPlayersElement = 8;
// Played when a face opens and again when the surrender warning replaces the options.
constexpr int kOpeningSound = 103;
// The longest name Text_Save accepts.
constexpr int kNameLength = 30;

const char kSurrenderWarning[] =
    "Your armies will desert and disappear, completely demoralized.  The countries you own will fall "
    "to the ownership of the player whose ideology is supported by those countries. Bitterly "
    "disappointed, the countries that support your ideology will divide their support equally among "
    "the other players.\r\n\r\nWorst of all, you will be out of the game!";

int Px(int twips) { return TwipsToPixelsRounded(twips); }

void PlaceTwips(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Names and slot names are data: an "&" in them is shown, never an accelerator.
QString CaptionText(const std::string& text) { return TextFromGame(text).replace("&", "&&"); }

// Turns CR LF into a single LF, so the label breaks the line once and not twice.
QString Shown(const char* text) { return QString::fromLatin1(text).replace("\r\n", "\n"); }

bool InInternetPlay() { return InternetMode == 1; }

// The internet list belongs only to the two internet faces; every other face, surrender included,
// maps to the local file.
const char* SlotNamesFileOfFace() {
    return SaveFormMode == SaveInternetGameFace || SaveFormMode == LoadInternetGameFace ? InternetSlotNamesFile
                                                                                        : LocalSlotNamesFile;
}
}  // namespace

// The form lives on the heap and is watched by a QPointer, because its owner may delete it while
// it is up; in that case data() is null and the delete does nothing.
void ShowSaveForm(QWidget* parent) {
    QPointer<SaveForm> form = new SaveForm(DialogOwner(parent));
    form->ShowModal();
    delete form.data();
}

SaveForm::SaveForm(QWidget* parent) : PictureBox(parent) {
    setObjectName("SaveForm");
    setWindowTitle("Save A Game");
    // A frameless dialog, so the title label is made the drag strip further down.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    SetBackColor(kDialogBack);
    resize(Px(kWidth), Px(kHeight));

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignCenter);
    QFont titleFont("Arial");
    titleFont.setPointSizeF(12);
    Label2->setFont(titleFont);
    Label2->setStyleSheet("color: yellow; background: transparent;");
    PlaceTwips(*Label2, 60, 105, kWidth - 120, 330);
    DragWindowByStrip(*Label2);

    Label7 = new QLabel(this);
    Label7->setObjectName("Label7");
    Label7->setTextFormat(Qt::PlainText);
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setWordWrap(true);
    Label7->setStyleSheet("color: white; background: transparent;");
    PlaceTwips(*Label7, 120, 540, kWidth - 240, 480);

    Text_Save = new QLineEdit(this);
    Text_Save->setObjectName("Text_Save");
    Text_Save->setMaxLength(kNameLength);
    PlaceTwips(*Text_Save, 285, 1095, 2895, 390);
    // The filter selects the whole name each time the box gets the focus (see eventFilter).
    Text_Save->installEventFilter(this);

    // Element 0 is always created here and stays hidden until a face places it; BuildFace checks
    // it even on faces that show no option.
    OptionElement(0).hide();

    LabelSurrenderAll = new QLabel(this);
    LabelSurrenderAll->setObjectName("LabelSurrenderAll");
    LabelSurrenderAll->setTextFormat(Qt::PlainText);
    LabelSurrenderAll->setWordWrap(true);
    LabelSurrenderAll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelSurrenderAll->setStyleSheet("color: white; background: transparent;");
    // Covers the same area as the options; it is shown in their place on the surrender warning.
    PlaceTwips(*LabelSurrenderAll, 375, 1095, 2940, 2115);
    LabelSurrenderAll->hide();

    SaveLoadOK = new PushButton("&OK", this);
    SaveLoadOK->setObjectName("SaveLoadOK");
    PlaceTwips(*SaveLoadOK, 3510, 1110, 1110, 495);
    connect(SaveLoadOK, &PushButton::Click, this, &SaveForm::SaveLoadOKClick);
    SaveLoadCancel = new PushButton("&Cancel", this);
    SaveLoadCancel->setObjectName("SaveLoadCancel");
    PlaceTwips(*SaveLoadCancel, 3510, 1770, 1110, 495);
    connect(SaveLoadCancel, &PushButton::Click, this, &SaveForm::SaveLoadCancelClick);

    BuildFace();
}

// If the form is deleted while ShowModal still waits, quitting the loop lets ShowModal return.
SaveForm::~SaveForm() {
    if (Loop) Loop->quit();
}

// Creates element `index` on first use, at row 0 with white text, and connects its click to
// OptionClick with its index. After ShowSurrenderWarning deletes it, the QPointer is null, so a
// later call creates it again.
QRadioButton& SaveForm::OptionElement(int index) {
    if (!OptionSaveGames[index]) {
        auto* option = new QRadioButton(this);
        option->setObjectName(QString("OptionSaveGames%1").arg(index));
        QPalette colours = option->palette();
        colours.setColor(QPalette::WindowText, Qt::white);
        option->setPalette(colours);
        PlaceTwips(*option, kOptionLeft, kOptionTop, kOptionWidth, kOptionHeight);
        connect(option, &QRadioButton::clicked, this, [this, index]() { OptionClick(index); });
        OptionSaveGames[index] = option;
    }
    return *OptionSaveGames[index];
}

// An auto-exclusive radio button in Qt cannot be unchecked while it is the checked one.
// Exclusivity is switched off around setChecked(false), so each placed option starts unchecked.
void SaveForm::PlaceOption(int index, int row) {
    QRadioButton& option = OptionElement(index);
    option.move(Px(kOptionLeft), Px(kOptionTop + kRowStep * row));
    option.setEnabled(true);
    option.setAutoExclusive(false);
    option.setChecked(false);
    option.setAutoExclusive(true);
    option.show();
}

// The surrender face is neither a save face nor a load face.
bool SaveForm::SaveFace() const { return SaveFormMode == SaveLocalGameFace || SaveFormMode == SaveInternetGameFace; }

bool SaveForm::LoadFace() const { return SaveFormMode == LoadLocalGameFace || SaveFormMode == LoadInternetGameFace; }

// SaveFormOk is reset to 0 first, so a form closed before any answer reads as cancelled. Load
// faces start with NoGamesToLoad true, and BuildSlots clears it once any slot holds a game.
void SaveForm::BuildFace() {
    SkinAndPlaceForm(*this, 1);
    Label7->show();
    SaveLoadOK->show();
    SaveLoadCancel->show();
    NoGamesToLoad = false;
    SaveFormOk = 0;
    Text_Save->setVisible(SaveFace());
    switch (SaveFormMode) {
    case SaveLocalGameFace:
        Label2->setText("Save A Local Game");
        Label7->setText("Choose a place to save the game, then give it a name:");
        Text_Save->clear();
        break;
    case LoadLocalGameFace:
        Label2->setText("Load A Game ");
        Label7->setText("Select a game to Load:");
        NoGamesToLoad = true;
        break;
    case SurrenderFace:
        Label2->setText("Surrender!");
        Label7->setText(AllowSurrenders != 0 ? "Surrender to Whom?" : "Are You Sure You Want To Surrender?");
        break;
    case SaveInternetGameFace:
        Label2->setText("Save A Orbalon Game");
        Label7->setText("Choose a place to save the game, then give it a name:");
        Text_Save->clear();
        break;
    case LoadInternetGameFace:
        Label2->setText("Load A Orbalon Game ");
        Label7->setText("Select a game to Load:");
        NoGamesToLoad = true;
        break;
    default:
        break;
    }
    // Trimmed because both load titles end in a blank.
    setWindowTitle(Label2->text().trimmed());
    if (SaveFormMode == SurrenderFace) {
        if (AllowSurrenders != 0) {
            BuildGenerals();
        } else {
            LabelSurrenderAll->setText(Shown(kSurrenderWarning));
            LabelSurrenderAll->show();
        }
    } else {
        BuildSlots();
    }
    // OptionClick(0) copies element 0's caption into Text_Save. In surrender, element 0 may be
    // hidden; Activate then checks the first visible general.
    OptionElement(0).setChecked(true);
    OptionClick(0);
    SaveFormChoice = 1;
    SetScreenPointerNormal();
    if (SoundOff == 0) PlayWave(kOpeningSound);
}

// General g uses element g - 1, but only the generals shown are packed into consecutive rows.
// Example: general 1 out, general 2 current and the others in play gives elements 2 onward at rows
// 0, 1 and so on. "- All Players -" takes the next row, and only when at least two generals are
// offered.
void SaveForm::BuildGenerals() {
    int shown = 0;
    for (int general = 1; general <= MaxGenerals; ++general) {
        QRadioButton& option = OptionElement(general - 1);
        if (Players[general].Status == PlayerOut || general == CurrentPlayer) {
            option.hide();
            continue;
        }
        OptionCaptions[general - 1] = Players[general].Name.Trimmed();
        option.setText(CaptionText(OptionCaptions[general - 1]));
        PlaceOption(general - 1, shown);
        ++shown;
    }
    if (shown > 1) {
        OptionCaptions[kAllPlayersElement] = "- All Players -";
        OptionElement(kAllPlayersElement).setText("- All Players -");
        PlaceOption(kAllPlayersElement, shown);
    }
    // Tab order follows the general number, "- All Players -" last.
    QWidget* previous = nullptr;
    for (const auto& option : OptionSaveGames) {
        if (!option) continue;
        if (previous) setTabOrder(previous, option);
        previous = option;
    }
}

// The names file is read fresh on every build. Slot k uses element k - 1 at row k - 1, and an
// empty name shows as "Blank".
void SaveForm::BuildSlots() {
    Names = ReadSlotNames(SlotNamesPath(SlotNamesFileOfFace()));
    for (int slot = 1; slot <= LastSaveSlot; ++slot) {
        OptionCaptions[slot - 1] = SlotCaption(Names[slot]);
        OptionElement(slot - 1).setText(CaptionText(OptionCaptions[slot - 1]));
        PlaceOption(slot - 1, slot - 1);
        if (LoadFace() && SlotHoldsGame(Names[slot])) NoGamesToLoad = false;
    }
    for (int slot = 1; slot < LastSaveSlot; ++slot) setTabOrder(OptionSaveGames[slot - 1], OptionSaveGames[slot]);
}

// Loop points at the stack loop only while it exists, because the QPointer clears itself when the
// loop is destroyed. The loop runs only if show() left the form visible, since otherwise nothing
// could close it.
void SaveForm::ShowModal() {
    QEventLoop loop;
    Loop = &loop;
    show();
    activateWindow();
    // Some window systems never activate a window they did not expect.
    QTimer::singleShot(0, this, &SaveForm::Activate);
    if (isVisible()) RunModalBox([&] { loop.exec(); });
}

// Every activation schedules Activate, but the Activated flag lets only the first call act.
bool SaveForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, &SaveForm::Activate);
    return PictureBox::event(event);
}

// A load face with no game to offer reports it, answers as a cancel and closes before the user can
// choose. On the surrender face, the first unhidden general option is checked, and its element
// index + 1 is the general's number.
void SaveForm::Activate() {
    if (Activated || !isVisible()) return;
    Activated = true;
    SetScreenPointerNormal();
    if (Text_Save->isVisible()) Text_Save->setFocus();
    if (LoadFace() && NoGamesToLoad) {
        ShowMessageBox("No Games To Load Yet!");
        SaveFormOk = 0;
        if (InInternetPlay()) InternetDialogMode = 0;
        Unload();
        return;
    }
    if (SaveFormMode == SurrenderFace) {
        for (int index = 0; index < kAllPlayersElement; ++index) {
            QRadioButton* option = OptionSaveGames[index];
            if (option && !option->isHidden()) {
                option->setChecked(true);
                SaveFormChoice = static_cast<std::int16_t>(index + 1);
                break;
            }
        }
    }
}

// The selection waits on a zero timer so it runs after the focus change has been handled. Without
// that, a mouse press could place the cursor and drop the selection.
bool SaveForm::eventFilter(QObject* watched, QEvent* event) {
    // Typing replaces the whole name, however the box got the focus.
    if (watched == Text_Save && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Text_Save, [box = Text_Save]() { box->selectAll(); });
    return PictureBox::eventFilter(watched, event);
}

// The caption, not the stored name, goes into Text_Save. Picking an empty slot therefore puts
// "Blank" in the box, and OK refuses that name until the user types another.
void SaveForm::OptionClick(int index) {
    Text_Save->setText(TextFromGame(OptionCaptions[index]));
    SaveFormChoice = static_cast<std::int16_t>(index + 1);
    if (Text_Save->isVisible()) Text_Save->setFocus();
}

// Element 0 is only hidden, because OptionElement and BuildFace rely on it; the other options are
// deleted and their entries become null. SaveFormChoice stays 9, so the next OK surrenders to all.
void SaveForm::ShowSurrenderWarning() {
    Text_Save->hide();
    for (auto& option : OptionSaveGames) {
        if (!option) continue;
        if (option == OptionSaveGames[0]) {
            option->hide();
        } else {
            delete option.data();
        }
    }
    Label7->setText("Are You Sure You Want To Surrender?");
    LabelSurrenderAll->setText(Shown(kSurrenderWarning));
    LabelSurrenderAll->show();
    if (SoundOff == 0) PlayWave(kOpeningSound);
    SurrenderAllAsked = true;
}

// The first OK on "- All Players -" only shows the warning; the second gets past it because
// SurrenderAllAsked is set. A load face also checks the box text, so a slot showing "Blank" is
// refused.
void SaveForm::SaveLoadOKClick() {
    if (SaveFormMode == SurrenderFace && SaveFormChoice == SurrenderToAll && !SurrenderAllAsked) {
        ShowSurrenderWarning();
        return;
    }
    SetScreenPointerBusy();
    const std::string typed = TextToGame(Text_Save->text());
    if (SaveFormMode != SurrenderFace && !ValidSlotName(typed)) {
        SetScreenPointerNormal();
        ShowMessageBox("Invalid Saved Game Name.");
        if (Text_Save->isVisible()) Text_Save->setFocus();
        return;
    }
    const std::int16_t slot = SaveFormChoice;
    if (SaveFace()) {
        // The slot takes its new name only once its game is safely on disk.
        const SavedGameResult saved = SaveGame(slot);
        // On failure the form stays open and Names and the file are left as they were.
        if (!saved.Ok) {
            SetScreenPointerNormal();
            // The file named as the log names it, in the program folder.
            AskQuery(saved.LogMessage, "Okay");
            return;
        }
    }
    // Set only after a save succeeded, or straight away on load and surrender faces.
    SaveFormOk = -1;
    if ((SaveFormMode == SaveInternetGameFace || SaveFormMode == LoadInternetGameFace) && InInternetPlay())
        OnlineSaveSlot = slot;
    // A failure to write the names file is reported, but the form still closes with success,
    // because the game itself is on disk.
    if (SaveFace()) {
        OptionCaptions[slot - 1] = typed;
        OptionSaveGames[slot - 1]->setText(CaptionText(typed));
        Names[slot] = typed;
        // The names go back to the list they were shown from.
        const char* file = SlotNamesFileOfFace();
        if (std::string fault; !WriteSlotNames(SlotNamesPath(file), Names, fault)) {
            SetScreenPointerNormal();
            AskQuery("The game is saved, but its name could not be written to " + ProgramFileName(SlotNamesPath(file)) +
                         ": " + fault + ".",
                     "Okay");
        }
    } else if (SaveFormMode == SurrenderFace) {
        // Without AllowSurrenders no option is offered, so the answer is always surrender to all.
        if (AllowSurrenders == 0) SaveFormChoice = SurrenderToAll;
        if (InInternetPlay()) {
            CurrentWorldMapView().Refresh();
            EnableContinents(0);
            SurrenderFrom = CurrentPlayer;
            SurrenderTo = SaveFormChoice;
            // Cancel leaves SurrenderConfirm at 1 instead; the two values tell the caller which
            // way the internet surrender went.
            SurrenderConfirm = 2;
        }
    }
    SetScreenPointerNormal();
    Answered = true;
    Unload();
}

void SaveForm::SaveLoadCancelClick() {
    Cancel();
    Unload();
}

void SaveForm::Cancel() {
    SaveFormOk = 0;
    if (InInternetPlay()) {
        InternetDialogMode = 0;
        if (SaveFormMode == SurrenderFace) SurrenderConfirm = 1;
    }
    Answered = true;
}

// When called through Unload, Answered is already true, so the given answer is kept.
void SaveForm::closeEvent(QCloseEvent* event) {
    // Closed by the window system: the same as Cancel, so the caller never
    // goes on with an answer nobody gave.
    if (!Answered) Cancel();
    event->accept();
    if (Loop) Loop->quit();
}

// Answered is set before close() so that closeEvent does not overwrite the answer with a cancel.
// The loop is quit here as well, and quitting it twice changes nothing.
void SaveForm::Unload() {
    Answered = true;
    close();
    if (Loop) Loop->quit();
}
