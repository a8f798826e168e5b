#pragma once
#include <QPointer>
#include <functional>

#include "platform/picture_box.h"

class PushButton;
class QComboBox;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;

// Faces of the internet player dialog, chosen through InternetDialogMode
// before it is shown; 0 is the answer of a cancel.
enum InternetDialogFace : std::int16_t {
    InternetDialogCancelled = 0,
    HostGameFace = 1,
    ChooseHostFace = 2,
    PlayerSetupFace = 3,
};

// The internet player dialog: player set-up (face 3), choosing a game host
// (face 2) and setting up a game to host (face 1). The caller sets
// InternetDialogMode, calls ShowModal and reads the answer:
//   face 3: UserName, UserEmail, UserPassword; the profile rewritten;
//   face 2: HostAddress; the profile rewritten;
//   face 1: OnlineSaveSlot and JustLoaded.
// InternetDialogMode is 0 after Cancel. Only Continue and Cancel close it.
class OrbalGameForm : public PictureBox {
    Q_OBJECT
public:
    // The load: reads the player profile (creating it empty when missing)
    // and sets up the face InternetDialogMode asks for.
    explicit OrbalGameForm(QWidget* parent = nullptr);
    ~OrbalGameForm() override;

    static void ShowModal(QWidget* parent = nullptr);

    // The Headquarters window, shown modally by the Headquarters button; it
    // leaves the host chosen with Join in HostToJoin. Until one is installed
    // the button does nothing.
    static void SetHeadquartersOpener(std::function<void(QWidget* parent)> opener);
    static bool HeadquartersOpenerSet();

    // The checks of face 3; on failure the user is told and the focus is
    // in the box at fault.
    bool ValidateEntries();

    bool CanUnload = false;

    QLabel* LabelTitleBar = nullptr;
    QLabel* Picture1 = nullptr;
    QFrame* FrameEntry = nullptr;
    QLabel *LabelInput = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label1 = nullptr;
    QLabel *LabelAddress = nullptr, *Label6 = nullptr;
    QLineEdit *TextInput = nullptr, *TextPass = nullptr, *TextEmail = nullptr;
    QLabel *Label3 = nullptr, *Label2 = nullptr;
    QComboBox* TextServer = nullptr;
    PushButton* ComDelete = nullptr;
    PushButton *ComNew = nullptr, *ComLoad = nullptr, *ComHost = nullptr;
    PushButton* Image_Help = nullptr;
    PushButton *ComOkay = nullptr, *ComCancel = nullptr;
    QLabel* ImageBots = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ReadProfile();
    void SetUpFace();
    void Activate();
    void AddHostRow(const QString& host);
    int RowOf(const QString& host) const;
    bool WriteProfile();

    void ContinueSteps();
    void CancelClick();
    void DeleteClick();
    void HeadquartersClick();
    void NewGameClick();
    void LoadGameClick();
    void HelpClick();
    void Unload();

    std::int16_t Face = 0;
    QPointer<QEventLoop> Loop;
};
