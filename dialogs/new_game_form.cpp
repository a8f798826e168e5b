/*
 * Builds and runs the borderless new-game dialog: a column of player slots, an options area, a row
 * of buttons and four small chooser frames that pop up next to the clicked slot item. Every edit
 * goes into the GameSetup held in State through rule functions such as TickSlot, ChooseFlag and
 * ChooseName, and ShowSlot, ShowAllSlots and ShowOptions then redraw the controls from State. The
 * constructor fills the chooser lists and loads the preferences file before the form is shown.
 * ShowModal runs the form in a nested event loop until closeEvent emits Closed; Start Game records
 * Outcome::Started, and any other close clears the owners and colours of the loaded countries.
 */
#include "dialogs/new_game_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "dialogs/dialog_chrome.h"
#include "dialogs/game_setup_edits.h"
#include "dialogs/open_form.h"
#include "dialogs/start_game.h"
#include "platform/colour_value.h"
#include "platform/form_dressing.h"
#include "platform/game_text.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "rules/internet_state.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/shell_open.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

// Set by SetupFileClicked to 0 for Save Setup and 1 for Load Setup just before the chooser runs,
// so the chooser can tell which button called it.
std::int16_t SetupFileMode = 0;

namespace {

// The window: 10635 by 8190 twips; slot rows 810 twips apart.
constexpr int FormWidth = 709;
constexpr int FormHeight = 546;
constexpr int RowHeight = 54;
constexpr int DialogOpenSound = 103;
constexpr int OptionsPicture = 786;
constexpr int TitlePicture = 788;
constexpr int SmallFlagBase = 525;  // + flag number
constexpr int PhotoCellBase = 762;  // + cell
constexpr int PicturedCells = 8;  // only the first row of photo cells has pictures
constexpr int PhotoSize = 40;
constexpr int SlotPhotoSize = 34;
// A photo cell of 40 pixels plus a 2-pixel gap.
constexpr int CellStep = 42;

const QColor DialogGreen(55, 104, 34);

// Groups start at 1, so none of them equals the default group 0 that MakeButton gives plain
// buttons and checks.
enum OptionGroup { DifficultyGroup = 1, GameModeGroup, VictimGroup, RevolutionsGroup };

QString Q(const std::string& text) { return TextFromGame(text); }

// Captions are plain text, so game text holding markup characters shows as written.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect place) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

PushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect place,
                       ButtonKind kind = ButtonKind::Push, int group = 0) {
    auto* button = new PushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->SetKind(kind);
    button->SetOptionGroup(group);
    return button;
}

// Chooser frames start hidden on a darker green than the dialog; the Open methods place and show
// them.
QFrame* MakeChooserFrame(QWidget* parent, const char* name, QSize size) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, DialogGreen.darker(130));
    frame->setPalette(palette);
    frame->resize(size);
    frame->hide();
    return frame;
}

void SetLabelColour(QWidget* label, const QColor& colour, QPalette::ColorRole role) {
    QPalette palette = label->palette();
    palette.setColor(role, colour);
    label->setPalette(palette);
}

// The long captions of the options area fit its width.
void SetSmallFont(QWidget* control) {
    QFont font = control->font();
    font.setPointSizeF(7.0);
    control->setFont(font);
}

// A negative cell or one from PicturedCells upward gets an empty image, so a slot holding such a
// photo shows nothing.
QImage PhotoCellPicture(int cell) {
    return cell >= 0 && cell < PicturedCells ? ResourcePicture(PhotoCellBase + cell) : QImage();
}

// One chooser shared by every form, kept in a function-local static that starts as
// ShowSetupFileChooserFor; SetSetupFileChooser replaces it.
std::function<void(NewGameForm&)>& SetupFileChooser() {
    static std::function<void(NewGameForm&)> chooser = ShowSetupFileChooserFor;
    return chooser;
}

}  // namespace

SlotItem::SlotItem(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
}

void SlotItem::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // std::exchange clears the flag and yields its old value, so the release that ends a double
    // click emits no MouseUp; otherwise only a left release inside the item does.
    if (std::exchange(EndOfDoubleClick, false)) return;
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit MouseUp();
}

void SlotItem::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    // Qt delivers a double click as press, release, double-click, release; this flag makes the
    // last release silent.
    EndOfDoubleClick = true;
    if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void SlotItem::mouseMoveEvent(QMouseEvent* event) {
    // With mouse tracking on this fires on every move over the item, so ShowHint sets the tooltip
    // before it appears.
    emit MouseMoved();
    QLabel::mouseMoveEvent(event);
}

void SelectingLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A mouse press would place the caret after this; select once it has.
    selectAll();
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

NewGameForm::NewGameForm(QWidget* parent) : PictureBox(parent) {
    // Fixed for the form's life; every Internet check below reads this copy, not InternetMode.
    Internet = InternetMode == 1;
    setObjectName("NewGameForm");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle("New Game");
    setFixedSize(FormWidth, FormHeight);
    SetBackColor(DialogGreen);
    setStyleSheet("QLabel { color: white; } QLabel#Label12 { color: yellow; font-size: 12pt; }");

    ImageBots = MakeLabel(this, "ImageBots", "", QRect(0, FormHeight - 57, FormWidth, 57));
    Image1 = MakeLabel(this, "Image1", "", QRect(3, 3, 700, 27));
    Label12 = MakeLabel(this, "Label12", "", QRect(0, 0, 705, 30));
    // The title strip passes its events through eventFilter, which drags the window.
    Label12->installEventFilter(this);
    Label6 = MakeLabel(this, "Label6", "Player Configuration:", QRect(12, 32, 200, 16));

    BuildSlots();
    BuildOptions();
    BuildChoosers();

    // The pictures are set after the Build methods since Image2 and the photo cells are created
    // there.
    SkinAndPlaceForm(*this, 1);
    Image2->setPixmap(QPixmap::fromImage(ResourcePicture(OptionsPicture)));
    Image1->setPixmap(QPixmap::fromImage(ResourcePicture(TitlePicture)));
    // MaxPhotoNumber is inclusive; cells past the first row get no picture and stay hidden.
    for (int c = 0; c <= MaxPhotoNumber; ++c) {
        ImageChoosePhoto[c]->setPixmap(QPixmap::fromImage(PhotoCellPicture(c)));
        ImageChoosePhoto[c]->setVisible(c < PicturedCells);
    }
    // The captions over the second and third photo rows are hidden, as those rows have no
    // pictures.
    LabelAux[4]->hide();
    LabelAux[5]->hide();

    // Defaults first, then the preferences file over them; the folder is created so a later save
    // can write there, and the error_code overload keeps a failure from throwing.
    State = DefaultGameSetup(Internet);
    const std::string preferences = PreferencesFilePath(Internet);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(preferences).parent_path(), error);
    LoadNewGamePrefs(preferences);

    CurrentWorldMapView().SetBusyPointer(false);
    if (SoundOff == 0) PlayWave(DialogOpenSound);
}

NewGameForm::~NewGameForm() {
    // A local form's end clears ActivatedOnce, so the next form's first activation turns the busy
    // pointer off again.
    if (!Internet) ActivatedOnce = 0;
}

void NewGameForm::BuildSlots() {
    Frame2 = new QWidget(this);
    Frame2->setObjectName("Frame2");
    // One row of RowHeight pixels per slot; slot k's controls sit at y = 54 * k inside Frame2.
    Frame2->setGeometry(8, 50, 472, SetupSlots * RowHeight);
    for (int k = 0; k < SetupSlots; ++k) {
        const int y = k * RowHeight;
        const QString n = QString::number(k);
        auto* shape = new QFrame(Frame2);
        shape->setObjectName("ShapePlayer" + n);
        shape->setFrameShape(QFrame::Box);
        // Each row's box is 52 high, with a 2-pixel line closing its bottom.
        shape->setGeometry(0, y, 470, RowHeight - 2);
        ShapePlayer[k] = shape;
        auto* line = new QFrame(Frame2);
        line->setObjectName("LinePlayer" + n);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(0, y + RowHeight - 2, 470, 2);
        LinePlayer[k] = line;

        CheckPlayer[k] = MakeButton(Frame2, "CheckPlayer", "Player " + QString::number(k + 1), QRect(4, y + 14, 84, 24),
                                    ButtonKind::Check);
        // k is captured by value, so each check reports its own row.
        connect(CheckPlayer[k], &PushButton::Click, this, [this, k] { TickClicked(k); });

        // Creates one clickable item of row k, names it with the row number and stores it in
        // array[k]; it runs within the same iteration, so capturing by reference holds.
        auto item = [&](std::array<SlotItem*, SetupSlots>& array, const char* name, QRect place) {
            auto* control = new SlotItem(Frame2);
            control->setObjectName(QString(name) + n);
            control->setGeometry(place);
            array[k] = control;
            return control;
        };
        LabelIdeal[k] = MakeLabel(Frame2, "LabelIdeal", "Ideology", QRect(94, y + 4, 52, 16));
        item(ImageIdeal, "ImageIdeal", QRect(98, y + 24, 36, 20))->setAutoFillBackground(true);
        LabelFlag[k] = MakeLabel(Frame2, "LabelFlag", "Flag", QRect(150, y + 4, 30, 16));
        item(ImageFlag, "ImageFlag", QRect(152, y + 28, 16, 11));
        // The caption above the photo, the photo a little smaller than in
        // the chooser so both fit the row.
        LabelPhoto[k] = MakeLabel(Frame2, "LabelPhoto", "Photo", QRect(186, y + 1, 44, 15));
        item(ImagePhoto, "ImagePhoto", QRect(190, y + 16, SlotPhotoSize, SlotPhotoSize))->setScaledContents(true);
        LabelName[k] = MakeLabel(Frame2, "LabelName", "Name:", QRect(240, y + 2, 40, 16));
        item(LabelIndName, "LabelIndName", QRect(282, y + 2, 184, 16));
        LabelType[k] = MakeLabel(Frame2, "LabelType", "Type:", QRect(240, y + 18, 40, 16));
        item(LabelIndType, "LabelIndType", QRect(282, y + 18, 184, 16));
        LabelBase[k] = MakeLabel(Frame2, "LabelBase", "Base:", QRect(240, y + 34, 40, 16));
        item(LabelIndBase, "LabelIndBase", QRect(282, y + 34, 184, 16));

        connect(ImageIdeal[k], &SlotItem::MouseUp, this, [this, k] { OpenIdeology(k); });
        connect(ImageFlag[k], &SlotItem::MouseUp, this, [this, k] { OpenFlag(k); });
        connect(ImagePhoto[k], &SlotItem::MouseUp, this, [this, k] { OpenPhoto(k); });
        connect(LabelIndName[k], &SlotItem::MouseUp, this, [this, k] { OpenName(k); });
        connect(LabelIndType[k], &SlotItem::MouseUp, this, [this, k] { ToggleTypeOf(k); });
        connect(LabelIndBase[k], &SlotItem::MouseUp, this, [this, k] { OpenBase(k); });

        // Each item's hint is set as its tooltip on mouse moves, through ShowHint.
        const std::pair<SlotItem*, const char*> hints[] = {
            {ImageFlag[k], "Click to change Flag"},
            {ImageIdeal[k], "Click to change Ideology"},
            {ImagePhoto[k], "Click to change Photo"},
            {LabelIndBase[k], "Click to change Player Start Country"},
            {LabelIndName[k], "Click to change Player Name"},
            {LabelIndType[k], "Click to switch between Human and Computer"},
        };
        for (const auto& [control, hint] : hints) {
            // The hint is converted once and captured by value with its target.
            const QString text = hint;
            SlotItem* target = control;
            connect(control, &SlotItem::MouseMoved, this, [this, target, text] { ShowHint(target, text); });
        }
    }
}

void NewGameForm::BuildOptions() {
    Label1 = MakeLabel(this, "Label1", "Game Settings:", QRect(490, 32, 200, 16));
    Shape2 = new QFrame(this);
    Shape2->setObjectName("Shape2");
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setGeometry(486, 50, 217, 438);
    Image2 = MakeLabel(this, "Image2", "", QRect(515, 54, 158, 120));

    // Headings stand at x 494, option buttons 4 pixels further in, each 18 pixels below the last.
    auto heading = [this](const char* name, const char* caption, int y) {
        return MakeLabel(this, name, caption, QRect(494, y, 200, 16));
    };
    auto option = [this](const char* name, const char* caption, int y, int group) {
        auto* button = MakeButton(this, name, caption, QRect(498, y, 200, 18), ButtonKind::Option, group);
        SetSmallFont(button);
        // Every option button goes through ChooseOption, which maps the button to its State field
        // and redraws all groups.
        connect(button, &PushButton::Click, this, [this, button] { ChooseOption(button); });
        return button;
    };
    Label7 = heading("Label7", "Game Difficulty:", 176);
    OptionDifficultyNormal = option("OptionDifficultyNormal", "Normal (56 Armies)", 192, DifficultyGroup);
    OptionDifficultyExpert = option("OptionDifficultyExpert", "Expert (30 Armies)", 210, DifficultyGroup);
    Label9 = heading("Label9", "Game Mode:", 230);
    OptionGameModeOn = option("OptionGameModeOn", "Normal Mode", 246, GameModeGroup);
    OptionGameModeOff = option("OptionGameModeOff", "Real World Simulation", 264, GameModeGroup);
    Label8 = heading("Label8", "Initial Victim Status:", 284);
    OptionAllNeutral = option("OptionAllNeutral", "All Countries Neutral", 300, VictimGroup);
    OptionAllConquered = option("OptionAllConquered", "All Conquered", 318, VictimGroup);
    Label10 = heading("Label10", "Revolutions:", 338);
    OptionRevsOn = option("OptionRevsOn", "Revolutions On", 354, RevolutionsGroup);
    OptionRevsShow = option("OptionRevsShow", "Show How Many Armies For Occupation", 372, RevolutionsGroup);
    OptionRevsOff = option("OptionRevsOff", "Revolutions Off", 390, RevolutionsGroup);
    Label11 = heading("Label11", "Advanced Features:", 410);
    // value points at a bool member of GameSetup; a click stores whether the check's Value is
    // nonzero in that member of State.
    auto check = [this](const char* name, const char* caption, int y, bool GameSetup::*value) {
        auto* button = MakeButton(this, name, caption, QRect(498, y, 200, 18), ButtonKind::Check);
        SetSmallFont(button);
        connect(button, &PushButton::Click, this, [this, button, value] { State.*value = button->Value() != 0; });
        return button;
    };
    CheckAirSea = check("CheckAirSea", "Allow Air/Sea Invasions", 426, &GameSetup::AllowAirSea);
    CheckSurrenders = check("CheckSurrenders", "Allow Player-To-Player Surrenders", 444, &GameSetup::AllowSurrenders);
    CheckLongTransfers =
        check("CheckLongTransfers", "Allow Transfers Across Unfriendly Nations", 462, &GameSetup::AllowLongTransfers);

    ComReset = MakeButton(this, "ComReset", "&Reset All", QRect(10, 500, 90, 28));
    Com_Help = MakeButton(this, "Com_Help", "", QRect(106, 500, 32, 28));
    Com_Help->SetPicture(DesignPicture("help_icon"));
    ComSave = MakeButton(this, "ComSave", "&Save Setup", QRect(144, 500, 100, 28));
    ComLoad = MakeButton(this, "ComLoad", "&Load Setup", QRect(250, 500, 100, 28));
    ComOkay = MakeButton(this, "ComOkay", "&Start Game", QRect(490, 500, 100, 28));
    ComCancel = MakeButton(this, "ComCancel", "&Cancel", QRect(598, 500, 100, 28));
    connect(ComReset, &PushButton::Click, this, &NewGameForm::ResetAllClicked);
    connect(Com_Help, &PushButton::Click, this, &NewGameForm::HelpClicked);
    // Both file buttons share one handler, told apart by the mode 0 for Save and 1 for Load.
    connect(ComSave, &PushButton::Click, this, [this] { SetupFileClicked(0); });
    connect(ComLoad, &PushButton::Click, this, [this] { SetupFileClicked(1); });
    connect(ComOkay, &PushButton::Click, this, &NewGameForm::StartGameClicked);
    connect(ComCancel, &PushButton::Click, this, &NewGameForm::CancelClicked);
}

void NewGameForm::BuildChoosers() {
    FrameChooseName = MakeChooserFrame(this, "FrameChooseName", QSize(220, 84));
    LabelAux[0] = MakeLabel(FrameChooseName, "LabelAux0", "Enter Player's Name:", QRect(6, 4, 208, 16));
    TextPlayerName = new SelectingLineEdit(FrameChooseName);
    TextPlayerName->setObjectName("TextPlayerName");
    TextPlayerName->setGeometry(6, 24, 208, 22);
    // No longer than a general keeps his name.
    TextPlayerName->setMaxLength(static_cast<int>(decltype(Player::Name)::Length));
    ComNameOkay = MakeButton(FrameChooseName, "ComNameOkay", "&Okay", QRect(6, 52, 100, 26));
    ComNameCancel = MakeButton(FrameChooseName, "ComNameCancel", "Cancel", QRect(114, 52, 100, 26));
    connect(ComNameOkay, &PushButton::Click, this, &NewGameForm::NameOkay);
    connect(TextPlayerName, &QLineEdit::returnPressed, this, &NewGameForm::NameOkay);
    // Cancel only hides the chooser; State keeps its old value.
    connect(ComNameCancel, &PushButton::Click, FrameChooseName, &QWidget::hide);

    FrameChooseIdeal = MakeChooserFrame(this, "FrameChooseIdeal", QSize(220, 84));
    LabelAux[3] = MakeLabel(FrameChooseIdeal, "LabelAux3", "Select An Ideology:", QRect(6, 4, 208, 16));
    ComboIdeal = new QComboBox(FrameChooseIdeal);
    ComboIdeal->setObjectName("ComboIdeal");
    ComboIdeal->setGeometry(6, 24, 150, 22);
    LabelExplain = MakeLabel(FrameChooseIdeal, "LabelExplain", "", QRect(162, 24, 52, 22));
    LabelExplain->setAutoFillBackground(true);
    ComIdealOkay = MakeButton(FrameChooseIdeal, "ComIdealOkay", "Okay", QRect(6, 52, 100, 26));
    ComIdealCancel = MakeButton(FrameChooseIdeal, "ComIdealCancel", "Cancel", QRect(114, 52, 100, 26));
    // Combo position i holds ideology i, while the colour table is read one higher, so position 0
    // shows IdeologyColours[1].
    connect(ComboIdeal, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < MaxGenerals)
            SetLabelColour(LabelExplain, ColourToQt(IdeologyColours[static_cast<std::size_t>(index + 1)]),
                           QPalette::Window);
    });
    connect(ComIdealOkay, &PushButton::Click, this, &NewGameForm::IdeologyOkay);
    connect(ComIdealCancel, &PushButton::Click, FrameChooseIdeal, &QWidget::hide);

    // One frame serves both the flag and the base chooser; OpenFlag and OpenBase rewrite its
    // caption and item 0.
    FrameChooseBase = MakeChooserFrame(this, "FrameChooseBase", QSize(260, 84));
    LabelAux[2] = MakeLabel(FrameChooseBase, "LabelAux2", "", QRect(6, 4, 248, 16));
    ComboBase = new QComboBox(FrameChooseBase);
    ComboBase->setObjectName("ComboBase");
    ComboBase->setGeometry(6, 24, 248, 22);
    ComBaseOkay = MakeButton(FrameChooseBase, "ComBaseOkay", "&Okay", QRect(6, 52, 100, 26));
    ComBaseCancel = MakeButton(FrameChooseBase, "ComBaseCancel", "Cancel", QRect(154, 52, 100, 26));
    connect(ComBaseOkay, &PushButton::Click, this, &NewGameForm::BaseOkay);
    connect(ComBaseCancel, &PushButton::Click, FrameChooseBase, &QWidget::hide);

    FrameChoosePhoto = MakeChooserFrame(this, "FrameChoosePhoto", QSize(348, 236));
    LabelAux[1] = MakeLabel(FrameChoosePhoto, "LabelAux1", "Select A Photo:", QRect(6, 2, 300, 16));
    LabelAux[7] = MakeLabel(FrameChoosePhoto, "LabelAux7", "Zarvania Computer Players:", QRect(6, 20, 300, 16));
    LabelAux[4] = MakeLabel(FrameChoosePhoto, "LabelAux4", "Napoleonic:", QRect(6, 84, 300, 16));
    LabelAux[5] = MakeLabel(FrameChoosePhoto, "LabelAux5", "World War II:", QRect(6, 146, 300, 16));
    // A 44-pixel white border placed 2 pixels up and left of the chosen 40-pixel cell.
    ShapePhotoLite = new QFrame(FrameChoosePhoto);
    ShapePhotoLite->setObjectName("ShapePhotoLite");
    ShapePhotoLite->setStyleSheet("QFrame#ShapePhotoLite { border: 2px solid white; }");
    ShapePhotoLite->resize(PhotoSize + 4, PhotoSize + 4);
    for (int c = 0; c <= MaxPhotoNumber; ++c) {
        auto* cell = new SlotItem(FrameChoosePhoto);
        cell->setObjectName("ImageChoosePhoto" + QString::number(c));
        // Eight cells a row, 42 pixels apart, rows 62 apart from y 40: cell 9 stands at (50, 102).
        cell->setGeometry(8 + (c % 8) * CellStep, 40 + (c / 8) * 62, PhotoSize, PhotoSize);
        cell->setScaledContents(true);
        connect(cell, &SlotItem::MouseUp, this, [this, c] { PhotoCellClicked(c); });
        // The first click of a double click chose the cell already, unless
        // the press arrived without its release.
        connect(cell, &SlotItem::DoubleClicked, this, [this, c] {
            if (ChosenPhoto != c && !PhotoInUse(State, c)) PhotoCellClicked(c);
            PhotoOkay();
        });
        ImageChoosePhoto[c] = cell;
    }
    ComPhotoOkay = MakeButton(FrameChoosePhoto, "ComPhotoOkay", "Okay", QRect(8, 204, 100, 26));
    ComPhotoCancel = MakeButton(FrameChoosePhoto, "ComPhotoCancel", "Cancel", QRect(240, 204, 100, 26));
    connect(ComPhotoOkay, &PushButton::Click, this, &NewGameForm::PhotoOkay);
    connect(ComPhotoCancel, &PushButton::Click, FrameChoosePhoto, &QWidget::hide);
}

void NewGameForm::FillChooserLists() {
    // A set-up loaded into the open dialog adds nothing.
    if (ComboIdeal->count() == 0)
        for (int i = 1; i <= MaxGenerals; ++i) ComboIdeal->addItem(Q(IdeologyNames[static_cast<std::size_t>(i)]), i - 1);
    if (ComboBase->count() == 0) {
        // Item 0 is the random-country caption; the rest are the sorted countries, each with its
        // country index as data.
        ComboBase->addItem(RandomCountryCaption);
        for (const CountryEntry& entry : SortedCountryEntries()) ComboBase->addItem(Q(entry.Name), entry.Index);
    }
}

void NewGameForm::LoadNewGamePrefs(const std::string& path) {
    FillChooserLists();
    LoadGameSetupFile(path, State);
    // Every general of an internet game is a person's to take, whatever a
    // file says: a hand-edited type must not make a computer general.
    if (Internet)
        for (SlotSetup& slot : State.Slots) slot.Type = TypeOrbalPlayer;
    ShowAllSlots();
    ShowOptions();
}

// A set-up file loads the same way as the preferences, refilling slots and options from State.
void NewGameForm::LoadSetupFile(const std::string& path) { LoadNewGamePrefs(path); }

bool NewGameForm::SaveSetupFile(const std::string& path, std::string& fault) const {
    return SaveGameSetupFile(path, State, fault);
}

void NewGameForm::SetSetupFileChooser(std::function<void(NewGameForm&)> chooser) {
    SetupFileChooser() = std::move(chooser);
}

void NewGameForm::ShowSlot(int k) {
    const SlotSetup& slot = State.Slots[static_cast<std::size_t>(k)];
    CheckPlayer[k]->SetValue(slot.Ticked ? 1 : 0);
    // The ideology colour is read one past the slot's ideology, as in the combo.
    SetLabelColour(ImageIdeal[k], ColourToQt(IdeologyColours[static_cast<std::size_t>(slot.Ideology + 1)]),
                   QPalette::Window);
    ImageFlag[k]->setPixmap(QPixmap::fromImage(ResourcePicture(SmallFlagBase + slot.Flag)));
    ImagePhoto[k]->setPixmap(QPixmap::fromImage(PhotoCellPicture(slot.Photo)));
    LabelIndName[k]->setText(Q(slot.Name));
    LabelIndType[k]->setText(Q(slot.Type));
    LabelIndBase[k]->setText(Q(slot.Base));
    // Type shows yellow in the cases ToggleTypeOf refuses and ShowHint gives no hint: slot 0 and
    // every slot of an internet game.
    LabelIndType[k]->setStyleSheet(k == 0 || Internet ? "color: yellow;" : "color: white;");
    QWidget* const controls[] = {ImageIdeal[k],   ImageFlag[k],    ImagePhoto[k], LabelIndName[k],
                                 LabelIndType[k], LabelIndBase[k], LabelIdeal[k], LabelFlag[k],
                                 LabelPhoto[k],   LabelName[k],    LabelType[k],  LabelBase[k]};
    // An unticked slot keeps only its check and frame visible.
    for (QWidget* control : controls) control->setVisible(slot.Ticked);
}

void NewGameForm::ShowAllSlots() {
    for (int k = 0; k < SetupSlots; ++k) ShowSlot(k);
}

void NewGameForm::ShowOptions() {
    (State.Difficulty == 2 ? OptionDifficultyExpert : OptionDifficultyNormal)->SetValue(-1);
    (State.RealWorldMode ? OptionGameModeOff : OptionGameModeOn)->SetValue(-1);
    (State.AllConquered ? OptionAllConquered : OptionAllNeutral)->SetValue(-1);
    PushButton* const revolutions[] = {OptionRevsOn, OptionRevsShow, OptionRevsOff};
    // A revolution mode out of range picks the nearest end: 5 selects Off, -1 selects On.
    revolutions[std::clamp<int>(State.RevolutionMode, 0, 2)]->SetValue(-1);
    CheckAirSea->SetValue(State.AllowAirSea ? 1 : 0);
    CheckSurrenders->SetValue(State.AllowSurrenders ? 1 : 0);
    CheckLongTransfers->SetValue(State.AllowLongTransfers ? 1 : 0);
    // The game's option values always equal what the dialog shows.
    Difficulty = State.Difficulty;
    RevolutionMode = State.RevolutionMode;
    RealWorldMode = State.RealWorldMode;
    AllConquered = State.AllConquered;
}

void NewGameForm::SetAllInvisible() {
    for (QFrame* frame : {FrameChooseName, FrameChooseIdeal, FrameChooseBase, FrameChoosePhoto}) frame->hide();
}

void NewGameForm::PlaceChooser(QFrame* frame, QWidget* item, bool besideItem) {
    // The item lives in Frame2, so its corner is mapped into the form's coordinates first.
    const QPoint at = item->mapTo(this, QPoint(0, 0));
    int left = at.x() + (besideItem ? item->width() : 0);
    int top = at.y() + item->height();
    // A chooser that would pass the dialog's edge stands inside it, so its
    // buttons can always be reached.
    left = std::clamp(left, 0, std::max(0, width() - frame->width()));
    top = std::clamp(top, 0, std::max(0, height() - frame->height()));
    frame->move(left, top);
}

void NewGameForm::Beep() {
    // Beeps counts refusals made audible, besides the system beep.
    ++Beeps;
    QApplication::beep();
}

void NewGameForm::TickClicked(int k) {
    // The check's new value goes to TickSlot; only this row is redrawn.
    TickSlot(State, k, CheckPlayer[k]->Value() != 0, true);
    ShowSlot(k);
}

void NewGameForm::OpenIdeology(int k) {
    SetAllInvisible();
    PlaceChooser(FrameChooseIdeal, ImageIdeal[k], true);
    // The combo position equals the slot's ideology, since the lists are built that way.
    ComboIdeal->setCurrentIndex(State.Slots[static_cast<std::size_t>(k)].Ideology);
    SetLabelColour(LabelExplain,
                   ColourToQt(IdeologyColours[static_cast<std::size_t>(State.Slots[static_cast<std::size_t>(k)].Ideology + 1)]),
                   QPalette::Window);
    ActiveSlot = k;
    FrameChooseIdeal->show();
    FrameChooseIdeal->raise();
}

void NewGameForm::IdeologyOkay() {
    ChooseIdeology(State, ActiveSlot, ComboIdeal->currentIndex());
    // Every row is redrawn after ChooseIdeology, while the other choosers redraw only ActiveSlot.
    ShowAllSlots();
    FrameChooseIdeal->hide();
}

void NewGameForm::OpenFlag(int k) {
    SetAllInvisible();
    PlaceChooser(FrameChooseBase, ImageFlag[k], true);
    const int flag = State.Slots[static_cast<std::size_t>(k)].Flag;
    // Flags from IdeologyFlagBase upward preselect item 0; any other flag selects the item whose
    // data is that flag, and no match leaves the previous choice.
    if (flag >= IdeologyFlagBase) {
        ComboBase->setCurrentIndex(0);
    } else {
        for (int i = 1; i < ComboBase->count(); ++i) {
            if (ComboBase->itemData(i).toInt() == flag) {
                ComboBase->setCurrentIndex(i);
                break;
            }
        }
    }
    LabelAux[2]->setText("Select Country Whose Flag To Use:");
    // BaseOkay reads item 0's text to tell which of the two choosers is open.
    ComboBase->setItemText(0, UseIdeologyFlagCaption);
    ActiveSlot = k;
    FrameChooseBase->show();
    FrameChooseBase->raise();
}

void NewGameForm::OpenBase(int k) {
    SetAllInvisible();
    PlaceChooser(FrameChooseBase, LabelIndBase[k], false);
    LabelAux[2]->setText("Select Base Country:");
    ComboBase->setItemText(0, RandomCountryCaption);
    // The base is looked up by its exact text; no match keeps the previous choice.
    const int match = ComboBase->findText(Q(State.Slots[static_cast<std::size_t>(k)].Base), Qt::MatchExactly);
    if (match >= 0) ComboBase->setCurrentIndex(match);
    ActiveSlot = k;
    FrameChooseBase->show();
    FrameChooseBase->raise();
}

void NewGameForm::BaseOkay() {
    const int index = ComboBase->currentIndex();
    // Item 0 carrying the random caption means the base chooser is open; anything else means the
    // flag chooser.
    const bool baseMode = ComboBase->itemText(0) == RandomCountryCaption;
    if (index >= 0) {
        if (baseMode) {
            // The base is stored as the shown text, so choosing item 0 stores the random-country
            // caption itself.
            State.Slots[static_cast<std::size_t>(ActiveSlot)].Base = TextToGame(ComboBase->currentText());
        } else if (ComboBase->currentText() == UseIdeologyFlagCaption && index == 0) {
            // -1 asks ChooseFlag for the ideology's flag.
            ChooseFlag(State, ActiveSlot, -1);
        } else {
            ChooseFlag(State, ActiveSlot, ComboBase->itemData(index).toInt());
        }
        ShowSlot(ActiveSlot);
    }
    FrameChooseBase->hide();
}

void NewGameForm::OpenName(int k) {
    SetAllInvisible();
    PlaceChooser(FrameChooseName, LabelIndName[k], false);
    TextPlayerName->setText(Q(State.Slots[static_cast<std::size_t>(k)].Name));
    ActiveSlot = k;
    FrameChooseName->show();
    FrameChooseName->raise();
    TextPlayerName->setFocus();
    TextPlayerName->selectAll();
}

void NewGameForm::NameOkay() {
    // Return and Okay both call this, so a call after the chooser has hidden does nothing.
    if (!FrameChooseName->isVisible()) return;
    // A refused name only beeps; the row is redrawn from State and the chooser hides either way.
    if (ChooseName(State, ActiveSlot, TextToGame(TextPlayerName->text())) == NameChoice::Refused) Beep();
    ShowSlot(ActiveSlot);
    FrameChooseName->hide();
}

void NewGameForm::OpenPhoto(int k) {
    SetAllInvisible();
    PlaceChooser(FrameChoosePhoto, ImagePhoto[k], true);
    // ChosenPhoto starts at the slot's photo, so Okay without a click keeps it.
    ChosenPhoto = State.Slots[static_cast<std::size_t>(k)].Photo;
    ShapePhotoLite->move(ImageChoosePhoto[ChosenPhoto]->pos() - QPoint(2, 2));
    ActiveSlot = k;
    FrameChoosePhoto->show();
    FrameChoosePhoto->raise();
}

void NewGameForm::PhotoCellClicked(int c) {
    // A photo already in use is refused with a beep and a message, leaving ChosenPhoto as it was.
    if (PhotoInUse(State, c)) {
        Beep();
        ShowMessageBox("That photo is already in use!");
        return;
    }
    ChosenPhoto = c;
    ShapePhotoLite->move(ImageChoosePhoto[c]->pos() - QPoint(2, 2));
}

void NewGameForm::PhotoOkay() {
    // The slot takes whatever ChosenPhoto holds when Okay is pressed or a cell is double-clicked.
    State.Slots[static_cast<std::size_t>(ActiveSlot)].Photo = ChosenPhoto;
    ShowSlot(ActiveSlot);
    FrameChoosePhoto->hide();
}

void NewGameForm::ToggleTypeOf(int k) {
    // Slot 0 and every slot of an internet game keep their type.
    if (k == 0 || Internet) return;
    SetAllInvisible();
    ToggleType(State, k, Internet);
    ShowSlot(k);
}

void NewGameForm::ShowHint(QWidget* item, const QString& hint) {
    // The yellow type items get no hint, matching ToggleTypeOf's refusals.
    const bool yellowType = std::find(LabelIndType.begin(), LabelIndType.end(), item) != LabelIndType.end() &&
                            (item == LabelIndType[0] || Internet);
    // With ToolTipsOn at 0 the tooltip is cleared on every move.
    item->setToolTip(ToolTipsOn != 0 && !yellowType ? hint : QString());
}

void NewGameForm::ChooseOption(PushButton* button) {
    // Difficulty and revolutions are stored directly, game mode and victim status through their
    // rule functions; ShowOptions then redraws every group from State.
    if (button == OptionDifficultyNormal) State.Difficulty = 1;
    if (button == OptionDifficultyExpert) State.Difficulty = 2;
    if (button == OptionRevsOn) State.RevolutionMode = 0;
    if (button == OptionRevsShow) State.RevolutionMode = 1;
    if (button == OptionRevsOff) State.RevolutionMode = 2;
    if (button == OptionGameModeOn) SelectRealWorldMode(State, false);
    if (button == OptionGameModeOff) SelectRealWorldMode(State, true);
    if (button == OptionAllNeutral) SelectAllConquered(State, false);
    if (button == OptionAllConquered) SelectAllConquered(State, true);
    ShowOptions();
}

void NewGameForm::ResetAllClicked() {
    ResetAll(State, Internet);
    ShowAllSlots();
}

void NewGameForm::SetupFileClicked(std::int16_t mode) {
    // The mode is set even when no chooser is installed, in which case the click does nothing
    // more.
    SetupFileMode = mode;
    if (const auto chooser = SetupFileChooser()) chooser(*this);
}

void NewGameForm::HelpClicked() {
    // The help page path is quoted for spaces and written with backslashes before ConvertSlashes
    // adjusts it.
    std::string page = "\"" + AppPath + "\\help\\help12.htm\"";
    ConvertSlashes(page, true);
    ShellOpen(page, false);
}

void NewGameForm::StartGameClicked() {
    // An empty refusal lets the game start; otherwise the message shows and the form stays open.
    const std::string refusal = StartGameRefusal(State);
    if (!refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    StartNewGame(State, Internet);
    // Finish is set before close so closeEvent leaves the countries as StartNewGame made them.
    Finish = Outcome::Started;
    close();
}

void NewGameForm::CancelClicked() {
    Finish = Outcome::Cancelled;
    close();
}

void NewGameForm::closeEvent(QCloseEvent* event) {
    // Any close but Start Game cancels the new game.
    if (Finish != Outcome::Started) {
        Finish = Outcome::Cancelled;
        // Countries 1 to LoadedCountries lose their owner and take the neutral colour.
        for (int n = 1; n <= LoadedCountries(); ++n) {
            Countries[static_cast<std::size_t>(n)].Owner = 0;
            Countries[static_cast<std::size_t>(n)].Colour = NeutralColour;
        }
        if (InternetMode != 0) InternetDialogMode = 0;
    }
    PictureBox::closeEvent(event);
    // Closed is emitted after the base close handling; it ends ShowModal's event loop.
    emit Closed();
}

void NewGameForm::changeEvent(QEvent* event) {
    PictureBox::changeEvent(event);
    // Only the first activation of a local form turns the busy pointer off, guarded by
    // ActivatedOnce.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !Internet && ActivatedOnce == 0) {
        ActivatedOnce = 1;
        CurrentWorldMapView().SetBusyPointer(false);
    }
}

bool NewGameForm::eventFilter(QObject* watched, QEvent* event) {
    // The title strip drags the borderless window.
    if (watched == Label12 && event->type() == QEvent::MouseButtonPress && windowHandle())
        windowHandle()->startSystemMove();
    return PictureBox::eventFilter(watched, event);
}

NewGameForm::Outcome NewGameForm::ShowModal(QWidget* parent) {
    // Cancelled unless the form reports otherwise.
    Outcome outcome = Outcome::Cancelled;
    {
        // The form lives only in this block, so it is destroyed before BeginLocalGame runs.
        NewGameForm form(DialogOwner(parent));
        form.setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        connect(&form, &NewGameForm::Closed, &loop, &QEventLoop::quit);
        form.show();
        // A form already finished by the time it is shown has emitted Closed, so the loop is
        // skipped instead of waiting for a quit that will not come.
        if (form.Result() == Outcome::Open) RunModalBox([&] { loop.exec(); });
        outcome = form.Result();
    }
    // A started local game begins only after the dialog is gone.
    if (outcome == Outcome::Started && InternetMode != 1) BeginLocalGame();
    return outcome;
}
