#pragma once
#include <QPointer>
#include <QVector>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/picture_box.h"

class PushButton;
class QEventLoop;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

// Faces of the internet status window, chosen through StatusFormMode before
// it is loaded.
enum StatusFormFace : std::int16_t {
    WelcomeFace = 0,
    GeneralChooserFace = 1,
    DisconnectPromptFace = 2,
    DisconnectNoticeFace = 3,
    ObserverWelcomeFace = 4,
};

// What a watched showing of the window left behind: which answer buttons had
// hidden themselves when the watch ended, and whether the window had closed
// itself (Continue or Headquarters on the game host).
struct StatusFormAnswer {
    bool OkayHidden = false;  // faces 0, 1, 4: acknowledged; face 1: ChosenGeneral holds the choice
    bool PostHidden = false;  // face 2: "Use Computer"; face 3: acknowledged
    bool CancelHidden = false;  // face 2: "Wait"
    bool Closed = false;
};

// The small top-most window of the internet game: the welcome (face 0), the
// general chooser (1), the game host's disconnect prompt (2) and notice (3)
// and the observer welcome (4). Its answers are the shared values
// ChosenGeneral, ObserverMode, GoToHQ and GameDescription, and which of its
// buttons are still visible; the caller closes it.
class StatusForm : public PictureBox {
    Q_OBJECT
public:
    // The load: StatusFormOpen set, a minimised game restored, the window
    // dressed and centred over the world map, the face of StatusFormMode set
    // up and the opening sound played.
    explicit StatusForm(QWidget* parent = nullptr);
    ~StatusForm() override;

    // The welcome of the game host's own client: shown modally until
    // Continue or Headquarters closes it (GoToHQ tells which).
    static void ShowModal(QWidget* parent = nullptr);
    // The face of StatusFormMode, shown top-most and modeless; the window
    // deletes itself once closed. The caller watches its buttons and closes it.
    static StatusForm* ShowModeless(QWidget* parent = nullptr);
    // The watched showing of the logon sequence and of the game host's
    // disconnect handling: `face` shown modeless and top-most (faces 2 and 3
    // with `disconnectMessage`), then waits through the pacer, letting events
    // run, until the face's answer button has hidden itself, the window has
    // closed or `limitSeconds` have passed; then closes the window.
    static StatusFormAnswer Watch(std::int16_t face, const QString& disconnectMessage = {},
                                  double limitSeconds = 20.0, QWidget* parent = nullptr);

    // The club server's description post: returns the error text, empty on
    // success; it reads GameDescription. Until one is installed every post
    // fails.
    using DescriptionPoster = std::function<std::string()>;
    static void SetDescriptionPoster(DescriptionPoster poster);
    static bool DescriptionPosterSet();

    std::int16_t Face() const { return FaceShown; }
    // The face's answer is in: the button the face's callers watch has hidden
    // itself.
    bool Answered() const;
    StatusFormAnswer Answer() const;

    QLabel* Label7 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    PictureBox* Picture2 = nullptr;
    // Elements 0..7: general 1's flag or small photo, then generals 2..8.
    QVector<PictureBox*> Picture1;
    // Elements 0..8: generals 1..8, then "Log On As Observer".
    QVector<QRadioButton*> Option1;
    PushButton *ComAskPost = nullptr, *ComHQ = nullptr, *ComOkay = nullptr;
    QGroupBox* FrameGame = nullptr;  // its title is the frame's caption
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QPlainTextEdit* TextDescript = nullptr;
    PushButton *ComPost = nullptr, *ComCancel = nullptr;
    QLabel* LabelDisconnect = nullptr;
    PictureBox* ImageDisconnect = nullptr;
    QLabel* ImageBots = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SwallowEnterIn(QWidget& control);
    void SetUpWelcome();
    void SetUpChooser();
    void SetUpDisconnect(bool prompt);
    void SetUpObserverWelcome();
    void ShowFrame(bool shown);
    void Present();
    void Activate();
    void KeepDescriptionInBounds();

    void OptionClick(int k);
    void OkayClick();
    void HeadquartersClick();
    void AskPostClick();
    void PostClick();
    void CancelClick();
    void Unload();

    std::int16_t FaceShown = WelcomeFace;
    bool Unloaded = false;
    QPointer<QEventLoop> Loop;
};
