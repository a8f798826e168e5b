#pragma once
#include <QPointer>
#include <array>

#include "dialogs/slot_names.h"
#include "platform/picture_box.h"

class PushButton;
class QEventLoop;
class QLabel;
class QLineEdit;
class QRadioButton;

// The saved-game and surrender chooser, one modal dialog with five faces
// (SaveFormFace in rules/dialog_answers.h). The caller sets SaveFormMode,
// calls ShowSaveForm and then reads SaveFormOk and SaveFormChoice:
//   face 0 and 3: the game is saved into slot SaveFormChoice here, before the
//     slot gets its new name; SaveFormOk -1 means the save succeeded (the
//     caller must not save again);
//   face 1: the caller loads slot SaveFormChoice;
//   face 2: SaveFormChoice is the general to surrender to, 9 for all; in
//     internet play also SurrenderFrom, SurrenderTo and SurrenderConfirm;
//   face 3 and 4 in internet play: OnlineSaveSlot is the slot; a cancel
//     leaves InternetDialogMode 0.
void ShowSaveForm(QWidget* parent = nullptr);

class SaveForm : public PictureBox {
    Q_OBJECT
public:
    // The load: builds the face SaveFormMode asks for.
    explicit SaveForm(QWidget* parent = nullptr);
    ~SaveForm() override;

    // Shows the dialog modally; returns once it has closed.
    void ShowModal();

    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Text_Save = nullptr;
    // Elements 0..8; 1..8 exist only while the face uses them.
    std::array<QPointer<QRadioButton>, 9> OptionSaveGames{};
    QLabel* LabelSurrenderAll = nullptr;
    PushButton* SaveLoadOK = nullptr;
    PushButton* SaveLoadCancel = nullptr;

    const SlotNameList& SlotNames() const { return Names; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFace();
    void BuildGenerals();
    void BuildSlots();
    QRadioButton& OptionElement(int index);
    void PlaceOption(int index, int row);
    void Activate();
    void OptionClick(int index);
    void SaveLoadOKClick();
    void SaveLoadCancelClick();
    void Cancel();
    void ShowSurrenderWarning();
    bool SaveFace() const;
    bool LoadFace() const;
    void Unload();

    SlotNameList Names;
    std::array<std::string, 9> OptionCaptions;
    bool NoGamesToLoad = false;
    bool SurrenderAllAsked = false;
    bool Activated = false;
    bool Answered = false;
    QPointer<QEventLoop> Loop;
};
