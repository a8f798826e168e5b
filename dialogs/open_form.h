#pragma once
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "platform/picture_box.h"

class DriveListBox;
class FileListBox;
class FolderListBox;
class NewGameForm;
class PushButton;
class QEventLoop;
class QLabel;
class QLineEdit;

// What the chooser does to the new-game dialog: the dialog hands these in,
// so the chooser never reaches into its controls. Paths are file-system
// paths as the system spells them.
struct SetupFileActions {
    // Writes the dialog's current set-up to `path`, replacing the file there;
    // false, with the reason in `fault`, when it could not be written (the
    // old file, if any, then stays as it was).
    std::function<bool(const std::string& path, std::string& fault)> Save;
    // Reads the set-up file at `path` into the dialog.
    std::function<void(const std::string& path)> Load;
};

// The faces of the chooser, the values of SetupFileMode.
inline constexpr int SetupFileSave = 0;
inline constexpr int SetupFileLoad = 1;

// The set-up file chooser of the new-game dialog: saves the dialog's set-up
// under a name in a folder of the user's choice, loads one back, or deletes
// one. It lists the set-up files of the current kind: ".orb" in internet
// play, ".qzd" in local play. Built afresh for every use, opening at the
// program folder.
class OpenForm : public PictureBox {
    Q_OBJECT
public:
    // The load, for the face `setupFileMode` (SetupFileSave or SetupFileLoad).
    OpenForm(int setupFileMode, SetupFileActions actions, QWidget* parent = nullptr);
    ~OpenForm() override;

    // Shows the chooser modally; returns once it has closed.
    void ShowModal();
    // True once a save, a load or Cancel has closed the chooser.
    bool Closed() const { return Unloaded; }

    QString SetupExtension;

    QLabel* Label3 = nullptr;
    DriveListBox* Drive1 = nullptr;
    FolderListBox* Dir1 = nullptr;
    QLabel* Label1 = nullptr;
    FileListBox* File1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextFileName = nullptr;
    PushButton* ComOpen = nullptr;
    PushButton* ComCancel = nullptr;
    PushButton* ComDelete = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Drive1Change();
    void Dir1Activated(const QString& folder);
    void Dir1Change();
    void File1Click();
    void ComOpenClick();
    void ComCancelClick();
    void ComDeleteClick();
    void LoadChosen();
    void SaveChosen();
    // The open folder with its trailing slash.
    QString ChosenFolder() const;
    void FocusName();
    void Unload();

    int Mode;
    SetupFileActions Actions;
    QPointer<QEventLoop> Loop;
    bool Unloaded = false;
};

// Shows the chooser in the face `setupFileMode` over `parent` and returns once
// it has closed: after a save the file is written, after a load the dialog
// holds the set-up read.
void ShowSetupFileChooser(int setupFileMode, const SetupFileActions& actions, QWidget* parent);

// The new-game dialog's Save Setup and Load Setup: the chooser in the face
// SetupFileMode names, writing and reading the dialog's own set-up.
void ShowSetupFileChooserFor(NewGameForm& form);
