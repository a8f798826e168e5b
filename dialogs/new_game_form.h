#pragma once
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/game_setup_file.h"
#include "platform/picture_box.h"

class PushButton;
class QComboBox;
class QFrame;

// Set before the set-up file chooser is shown: 1 load a set-up, 0 save one.
extern std::int16_t SetupFileMode;

// A slot item or photo cell of the new-game dialog: a label that reports the
// mouse coming up on it, a double click, and the mouse moving over it.
class SlotItem : public QLabel {
    Q_OBJECT
public:
    explicit SlotItem(QWidget* parent = nullptr);

signals:
    // The mouse button came up over the item (a click); not after the
    // second press of a double click.
    void MouseUp();
    void DoubleClicked();
    void MouseMoved();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool EndOfDoubleClick = false;
};

// A text box that selects its whole text when it gains the focus, so typing
// replaces it.
class SelectingLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SelectingLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// The new-game dialog: eight player slots with their choosers and the game
// options. It opens with the set-up of the last game started in the mode
// (InternetMode 1 or not when it is made) and ends with Start Game or Cancel.
class NewGameForm : public PictureBox {
    Q_OBJECT
public:
    enum class Outcome { Open, Started, Cancelled };

    explicit NewGameForm(QWidget* parent = nullptr);
    ~NewGameForm() override;

    // Shows the dialog modally over `parent` (the world map window) and
    // returns when it has closed. After Start Game in local play the first
    // turn is handed over here (BeginLocalGame), once the dialog is gone.
    static Outcome ShowModal(QWidget* parent);

    Outcome Result() const { return Finish; }
    const GameSetup& Setup() const { return State; }

    // For the set-up file chooser: reads a set-up file into the open dialog,
    // or writes the dialog's set-up to one (false with `fault` on failure).
    void LoadSetupFile(const std::string& path);
    bool SaveSetupFile(const std::string& path, std::string& fault) const;

    // The set-up file chooser, shown modally by Save Setup and Load Setup
    // once SetupFileMode is set: OpenForm unless another is installed.
    static void SetSetupFileChooser(std::function<void(NewGameForm&)> chooser);

    // Beeps given so far, for tests.
    int BeepCount() const { return Beeps; }

    // Controls, by their established names; k = slot - 1.
    QLabel* Label12 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label6 = nullptr;
    QWidget* Frame2 = nullptr;
    std::array<PushButton*, SetupSlots> CheckPlayer{};
    std::array<QFrame*, SetupSlots> ShapePlayer{}, LinePlayer{};
    std::array<QLabel*, SetupSlots> LabelIdeal{}, LabelFlag{}, LabelPhoto{}, LabelName{}, LabelType{}, LabelBase{};
    std::array<SlotItem*, SetupSlots> ImageIdeal{}, ImageFlag{}, ImagePhoto{}, LabelIndName{}, LabelIndType{},
        LabelIndBase{};

    QLabel* Label1 = nullptr;
    QFrame* Shape2 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
    PushButton *OptionDifficultyNormal = nullptr, *OptionDifficultyExpert = nullptr;
    PushButton *OptionGameModeOn = nullptr, *OptionGameModeOff = nullptr;
    PushButton *OptionAllNeutral = nullptr, *OptionAllConquered = nullptr;
    PushButton *OptionRevsOn = nullptr, *OptionRevsShow = nullptr, *OptionRevsOff = nullptr;
    PushButton *CheckAirSea = nullptr, *CheckSurrenders = nullptr, *CheckLongTransfers = nullptr;
    PushButton *ComReset = nullptr, *Com_Help = nullptr, *ComSave = nullptr, *ComLoad = nullptr;
    PushButton *ComOkay = nullptr, *ComCancel = nullptr;
    QLabel* ImageBots = nullptr;

    // The chooser frames; LabelAux 0..5 and 7 are used.
    std::array<QLabel*, 8> LabelAux{};
    QFrame* FrameChooseName = nullptr;
    SelectingLineEdit* TextPlayerName = nullptr;
    PushButton *ComNameOkay = nullptr, *ComNameCancel = nullptr;
    QFrame* FrameChooseIdeal = nullptr;
    QComboBox* ComboIdeal = nullptr;
    QLabel* LabelExplain = nullptr;
    PushButton *ComIdealOkay = nullptr, *ComIdealCancel = nullptr;
    QFrame* FrameChooseBase = nullptr;
    QComboBox* ComboBase = nullptr;
    PushButton *ComBaseOkay = nullptr, *ComBaseCancel = nullptr;
    QFrame* FrameChoosePhoto = nullptr;
    std::array<SlotItem*, MaxPhotoNumber + 1> ImageChoosePhoto{};
    QFrame* ShapePhotoLite = nullptr;
    PushButton *ComPhotoOkay = nullptr, *ComPhotoCancel = nullptr;

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSlots();
    void BuildOptions();
    void BuildChoosers();
    void FillChooserLists();
    void LoadNewGamePrefs(const std::string& path);

    void ShowSlot(int k);
    void ShowAllSlots();
    void ShowOptions();
    void SetAllInvisible();
    void PlaceChooser(QFrame* frame, QWidget* item, bool besideItem);
    void Beep();

    void TickClicked(int k);
    void OpenIdeology(int k);
    void OpenFlag(int k);
    void OpenPhoto(int k);
    void OpenName(int k);
    void OpenBase(int k);
    void ToggleTypeOf(int k);
    void IdeologyOkay();
    void BaseOkay();
    void NameOkay();
    void PhotoCellClicked(int c);
    void PhotoOkay();
    void ShowHint(QWidget* item, const QString& hint);
    void ChooseOption(PushButton* button);
    void ResetAllClicked();
    void SetupFileClicked(std::int16_t mode);
    void HelpClicked();
    void StartGameClicked();
    void CancelClicked();

    GameSetup State;
    bool Internet = false;
    int ActiveSlot = 0;
    int ChosenPhoto = 0;
    int Beeps = 0;
    Outcome Finish = Outcome::Open;
};
