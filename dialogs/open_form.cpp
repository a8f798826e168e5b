/*
 * Runs the set-up file chooser of the new-game dialog: a frameless, application-modal window
 * listing drives, folders and set-up files, with a name box and Save or Load, Cancel and Delete
 * buttons. The list boxes are chained so that a drive or folder change re-reads the file list, and
 * a file click copies its name into the box. Loading and saving check the typed name, then call
 * the SetupFileActions handed in, so the chooser never touches the dialog directly. ShowModal runs
 * a local event loop, and every way of closing quits it. ShowSetupFileChooser builds, runs and
 * deletes a chooser for each use.
 */
#include "dialogs/open_form.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include "dialogs/dialog_chrome.h"
#include "dialogs/file_system_lists.h"
#include "dialogs/new_game_form.h"
#include "platform/form_dressing.h"
#include "platform/game_text.h"
#include "platform/push_button.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/waits.h"

namespace {
const QColor kDialogBack(55, 104, 34);
// The window size in twips, converted with Px like all the layout below.
constexpr int kWidth = 7920;
constexpr int kHeight = 5100;
constexpr int kOpeningSound = 103;

// The characters a set-up file's name may hold, in lower case.
const QString kNameCharacters = "abcdefghijklmnopqrstuvwxyz1234567890_- .";

// The texts are shown to the user exactly as written.
const char kInvalidLoad[] = "Invalid File, Can't Load.";
const char kInvalidCharacters[] = "Invalid File Name. Name Must Contain Only Alpa-numeric Characters.";
const char kInvalidName[] = "Invalid File Name.";

int Px(int twips) { return TwipsToPixelsRounded(twips); }

void PlaceTwips(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet("color: rgb(224, 224, 224); background: transparent;");
    return label;
}

std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Blanks cut from both ends; other white space stays and is refused later.
QString TrimBlanks(const QString& text) {
    // For example, "  my game  " becomes "my game". A tab is not cut, so HoldsOnlyNameCharacters
    // later refuses it.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    return text.mid(first, last - first);
}

// Compares in lower case, so capitals pass. Empty text passes here and is refused later by the
// length check in SaveChosen.
bool HoldsOnlyNameCharacters(const QString& text) {
    for (const QChar c : text.toLower()) {
        if (!kNameCharacters.contains(c)) return false;
    }
    return true;
}
}  // namespace

OpenForm::OpenForm(int setupFileMode, SetupFileActions actions, QWidget* parent)
    : PictureBox(parent), Mode(setupFileMode), Actions(std::move(actions)) {
    setObjectName("OpenForm");
    // With no frame the window has no title bar, so dragging the heading moves it (see
    // eventFilter).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    SetBackColor(kDialogBack);
    resize(Px(kWidth), Px(kHeight));

    Label3 = MakeLabel(this, "Label3", "");
    Label3->setAlignment(Qt::AlignCenter);
    QFont titleFont("Arial");
    titleFont.setPointSizeF(12);
    Label3->setFont(titleFont);
    Label3->setStyleSheet("color: yellow; background: transparent;");
    PlaceTwips(*Label3, 60, 105, kWidth - 120, 330);
    Label3->installEventFilter(this);

    Drive1 = new DriveListBox(this);
    Drive1->setObjectName("Drive1");
    PlaceTwips(*Drive1, 240, 660, 2940, 330);
    connect(Drive1, &DriveListBox::Change, this, &OpenForm::Drive1Change);

    Dir1 = new FolderListBox(this);
    Dir1->setObjectName("Dir1");
    PlaceTwips(*Dir1, 240, 1080, 2940, 3660);
    connect(Dir1, &FolderListBox::Activated, this, &OpenForm::Dir1Activated);
    connect(Dir1, &FolderListBox::Change, this, &OpenForm::Dir1Change);

    Label1 = MakeLabel(this, "Label1", "Files:");
    PlaceTwips(*Label1, 3420, 720, 2000, 255);

    ComDelete = new PushButton("&Delete", this);
    ComDelete->setObjectName("ComDelete");
    PlaceTwips(*ComDelete, 6360, 600, 1320, 390);
    ComDelete->setEnabled(false);
    connect(ComDelete, &PushButton::Click, this, &OpenForm::ComDeleteClick);

    File1 = new FileListBox(this);
    File1->setObjectName("File1");
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    PlaceTwips(*File1, 3420, 1080, 4260, 2580);
    // A click, or the arrow keys moving the selection.
    connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { File1Click(); });
    // itemSelectionChanged also fires when the selection is cleared; File1Click ignores that
    // through its empty-name check.
    connect(File1, &QListWidget::itemSelectionChanged, this, &OpenForm::File1Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { ComOpenClick(); });

    Label2 = MakeLabel(this, "Label2", "File Name:");
    PlaceTwips(*Label2, 3420, 3720, 2000, 255);

    TextFileName = new QLineEdit(this);
    TextFileName->setObjectName("TextFileName");
    PlaceTwips(*TextFileName, 3420, 3990, 4260, 330);
    TextFileName->installEventFilter(this);
    connect(TextFileName, &QLineEdit::returnPressed, this, &OpenForm::ComOpenClick);

    ComOpen = new PushButton(this);
    ComOpen->setObjectName("ComOpen");
    PlaceTwips(*ComOpen, 4920, 4500, 1320, 435);
    connect(ComOpen, &PushButton::Click, this, &OpenForm::ComOpenClick);

    ComCancel = new PushButton("&Cancel", this);
    ComCancel->setObjectName("ComCancel");
    PlaceTwips(*ComCancel, 6360, 4500, 1320, 435);
    connect(ComCancel, &PushButton::Click, this, &OpenForm::ComCancelClick);

    // The load.
    SkinAndPlaceForm(*this, 1);
    if (SoundOff == 0) PlayWave(kOpeningSound);
    const bool internet = InternetMode == 1;
    // The extension is chosen once at the load; the file filter, the load check and the save
    // suffix all use it.
    SetupExtension = internet ? ".orb" : ".qzd";
    const bool save = Mode == SetupFileSave;
    if (internet) {
        Label3->setText(save ? "Save A Orbalon Game Setup:" : "Load A Orbalon Game Setup:");
    } else {
        Label3->setText(save ? "Save A New Game Setup:" : "Load A Saved Game Setup:");
    }
    // For example, "Save A New Game Setup:" becomes the title "Save A New Game Setup".
    setWindowTitle(Label3->text().chopped(1));  // the heading without its colon
    ComOpen->SetCaption(save ? "&Save" : "&Load");
    Label1->setText("Setup Files:");
    File1->SetExtension(SetupExtension);

    QString error;
    // SetPath reports a folder it cannot open through `error` and returns false.
    if (!Dir1->SetPath(QString::fromStdString(AppPath), error)) {
        // No program folder to read: start where the user is.
        Dir1->SetPath(QDir::homePath(), error);
    }
    // The file and drive lists are set from the folder actually opened, which may be the home
    // folder.
    File1->SetPath(Dir1->Path());
    Drive1->SetDriveOf(Dir1->Path());
}

OpenForm::~OpenForm() {
    // Quits a loop still running, so ShowModal does not wait on a deleted chooser.
    if (Loop) Loop->quit();
}

void OpenForm::ShowModal() {
    if (Unloaded) return;
    QEventLoop loop;
    Loop = &loop;
    show();
    activateWindow();
    // A quit asked for before exec does not stop a later exec, so a chooser already closed while
    // being shown must not start the loop.
    if (isVisible() && !Unloaded) RunModalBox([&] { loop.exec(); });
}

bool OpenForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FocusName();
    return PictureBox::event(event);
}

bool OpenForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3 && event->type() == QEvent::MouseButtonPress) {
        // The press is consumed, so the heading never handles it itself.
        if (QWindow* handle = windowHandle()) handle->startSystemMove();
        return true;
    }
    if (watched == TextFileName && event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, TextFileName, &QLineEdit::selectAll);
    }
    return PictureBox::eventFilter(watched, event);
}

void OpenForm::closeEvent(QCloseEvent* event) {
    // This also covers closing from outside Cancel, such as the system's close request.
    Unloaded = true;
    event->accept();
    if (Loop) Loop->quit();
}

void OpenForm::Drive1Change() {
    const QString previous = Dir1->Path();
    QString error;
    // On failure the drive list goes back to the drive of the folder still open, and the file list
    // is re-read from that folder.
    if (Dir1->SetPath(Drive1->Drive(), error)) return;
    ShowMessageBox(TextToGame(error));
    Drive1->SetDriveOf(previous);
    File1->SetPath(Dir1->Path());
    FocusName();
}

void OpenForm::Dir1Activated(const QString& folder) {
    QString error;
    if (Dir1->SetPath(folder, error)) return;
    ShowMessageBox(TextToGame(error));
    FocusName();
}

void OpenForm::Dir1Change() {
    File1->SetPath(Dir1->Path());
    Drive1->SetDriveOf(Dir1->Path());
    // Any selection belonged to the old folder, so Delete has nothing to act on.
    ComDelete->setEnabled(false);
}

void OpenForm::File1Click() {
    const QString name = File1->SelectedName();
    // An empty name means nothing is selected; the typed name and Delete are left as they are.
    if (name.isEmpty()) return;
    TextFileName->setText(name);
    ComDelete->setEnabled(true);
}

void OpenForm::ComOpenClick() {
    if (Mode == SetupFileLoad) {
        LoadChosen();
    } else {
        SaveChosen();
    }
}

void OpenForm::LoadChosen() {
    const QString text = TextFileName->text();
    const QString path = ChosenFolder() + text;
    // The extension check ignores case, so "Game.QZD" passes in local play. The typed name is not
    // trimmed here, unlike on save.
    bool loadable = QFileInfo(path).isFile() && text.right(4).toLower() == SetupExtension;
    if (loadable) {
        // A file the reader cannot open is refused here rather than read as
        // an empty set-up.
        QFile file(path);
        loadable = file.open(QIODevice::ReadOnly);
    }
    if (!loadable) {
        ShowMessageBox(kInvalidLoad);
        repaint();
        FocusName();
        return;
    }
    // The path is encoded in the file system's own spelling before it reaches the dialog.
    if (Actions.Load) Actions.Load(FileSystemPath(path));
    Unload();
}

void OpenForm::SaveChosen() {
    QString text = TrimBlanks(TextFileName->text());
    // The trimmed name is written back so the user sees what will be checked.
    TextFileName->setText(text);
    if (!HoldsOnlyNameCharacters(text)) {
        ShowMessageBox(kInvalidCharacters);
        repaint();
        FocusName();
        return;
    }
    // For example, "war" becomes "war.qzd" in local play, while "war.QZD" is kept as typed.
    if (text.right(4).toLower() != SetupExtension) {
        text += SetupExtension;
        TextFileName->setText(text);
    }
    // A bare extension is refused; for example, empty text becomes ".qzd", which is 4 characters
    // against an extension of 4.
    if (text.size() <= SetupExtension.size()) {
        ShowMessageBox(kInvalidName);
        FocusName();
        repaint();
        return;
    }
    const QString path = ChosenFolder() + text;
    if (QFileInfo::exists(path)) {
        const bool overwrite = AskOkCancel(
            TextToGame("The file " + path.toLower() + " already exists.  Overwrite it?"), "File Exists");
        repaint();
        if (!overwrite) {
            FocusName();
            return;
        }
    }
    // This reason is shown only when no Save action was handed in.
    std::string fault = "no set-up to write";
    if (!Actions.Save || !Actions.Save(FileSystemPath(path), fault)) {
        // The old file, if any, is untouched: keep the chooser open so the
        // user can pick another folder or name.
        AskQuery("Can't Save The Game Setup " + ProgramFileName(FileSystemPath(path)) + ": " + fault + ".", "Okay");
        repaint();
        FocusName();
        return;
    }
    Unload();
}

void OpenForm::ComCancelClick() { Unload(); }

void OpenForm::ComDeleteClick() {
    const QString name = File1->SelectedName();
    if (name.isEmpty()) return;
    // The listed name as it stands: rebuilding its extension could name
    // another file on a file system that tells cases apart.
    const QString path = ChosenFolder() + name;
    QFile file(path);
    // The list is cleared and re-read even when removing fails, so it shows what is really on
    // disk.
    if (!file.remove()) {
        ShowMessageBox(TextToGame("Can't Delete " + path + ": " + file.errorString()));
    }
    File1->clearSelection();
    TextFileName->clear();
    ComDelete->setEnabled(false);
    File1->Refresh();
}

QString OpenForm::ChosenFolder() const {
    const QString folder = Dir1->Path();
    // For example, "/home/u" becomes "/home/u/", while "/" stays as it is.
    return folder.endsWith('/') ? folder : folder + "/";
}

void OpenForm::FocusName() {
    // Skipped while hidden, such as during the load or after closing.
    if (isVisible()) TextFileName->setFocus();
}

void OpenForm::Unload() {
    Unloaded = true;
    // closeEvent sets the same flag and quits the loop; quitting again here is harmless.
    close();
    if (Loop) Loop->quit();
}

void ShowSetupFileChooser(int setupFileMode, const SetupFileActions& actions, QWidget* parent) {
    QPointer<OpenForm> chooser = new OpenForm(setupFileMode, actions, DialogOwner(parent));
    chooser->ShowModal();
    // The chooser is not deleted when it closes, so it is deleted here. Deleting a null QPointer
    // does nothing, so a chooser already destroyed while it ran is not deleted twice.
    delete chooser.data();
}

void ShowSetupFileChooserFor(NewGameForm& form) {
    SetupFileActions actions;
    // Capturing the form by reference holds only because the chooser runs modally and is deleted
    // before this function returns.
    actions.Save = [&form](const std::string& path, std::string& fault) { return form.SaveSetupFile(path, fault); };
    actions.Load = [&form](const std::string& path) { form.LoadSetupFile(path); };
    ShowSetupFileChooser(SetupFileMode, actions, &form);
}
