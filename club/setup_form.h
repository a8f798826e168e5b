#pragma once
#include <QPointer>

#include "platform/picture_box.h"

class PushButton;
class QComboBox;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;

// The club connection settings dialog: the club server's name (with the
// names used before), its optional numeric address and port, the network
// time-out and the game link's port. Okay stores them in the shared
// settings and rewrites the host set-up file; Cancel changes nothing.
class SetupForm : public PictureBox {
    Q_OBJECT
public:
    // The load: the boxes show the current settings.
    explicit SetupForm(QWidget* parent = nullptr);
    ~SetupForm() override;

    // Shows the dialog modally and returns once it has unloaded.
    static void ShowModal(QWidget* parent = nullptr);

    // The game port and the club port being edited: taken from the settings
    // at load, stored back by Okay.
    int GamePortEdit = 0;
    int NamePortEdit = 0;

    QLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
           *Label5 = nullptr;
    QLabel *Label2 = nullptr, *Label11 = nullptr, *Label4 = nullptr, *Label3 = nullptr,
           *Label6 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* TextNameServer = nullptr;
    PushButton* ComDelete = nullptr;
    QLineEdit* TextIP = nullptr;
    QLineEdit* TextNamePort = nullptr;
    PushButton* ComReset = nullptr;
    QFrame* Line4 = nullptr;
    QLineEdit* TextSendTime = nullptr;
    QLineEdit* TextPort = nullptr;
    PushButton *ComOkay = nullptr, *ComCancel = nullptr;
    QLabel* ImageBots = nullptr;

    // The buttons' steps, as their clicks run them.
    void OkayClick();
    void CancelClick();
    void DeleteClick();
    void RestoreDefaultsClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void FillNameList(const std::string& selected);
    int AddNameRow(const QString& name);
    int RowOf(const QString& name) const;
    void Unload();

    bool CanUnload = false;
    QEventLoop* Loop = nullptr;
};
