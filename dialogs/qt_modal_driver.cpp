#include "dialogs/qt_modal_driver.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include "dialogs/dialog_chrome.h"
#include "dialogs/message_text.h"
#include "dialogs/zarvan_query.h"

std::int16_t QtModalDriver::ShowQuery(const QueryRequest& request) {
    // A fresh box for every use, so a one-button notice or a move aside never
    // carries over to the next question.
    QPointer<Zarvan_Query> box = new Zarvan_Query(DialogOwner());
    if (request.MovedAside) box->MoveAside();
    box->SetMessage(TextFromGame(request.Message));
    if (request.FalseCaption.empty()) {
        box->SetSingleButton(TextFromGame(request.TrueCaption));
    } else {
        box->SetButtons(TextFromGame(request.TrueCaption), TextFromGame(request.FalseCaption));
    }
    // A box taken away unanswered (its owner closed) answers no.
    QueryAnswer = 0;
    box->ShowModal();
    delete box.data();
    return QueryAnswer;
}

int ExecMessageBox(QMessageBox& box) {
    // Qt's own label of the box cuts a word longer than the box is wide; ours
    // breaks it, and the box sizes itself to it. Qt's keeps the text.
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    auto* own = box.findChild<QLabel*>("qt_msgbox_label");
    if (layout && own) {
        auto* message = new MessageLabel(&box);
        message->setObjectName("MessageText");
        message->setText(own->text());
        message->setAlignment(own->alignment());
        if (QLayoutItem* replaced = layout->replaceWidget(own, message)) {
            delete replaced;
            own->hide();
        } else {
            delete message;
        }
    }
    return box.exec();
}

namespace {
int ShowPlainBox(const std::string& text, const std::string& title, QMessageBox::StandardButtons buttons,
                 QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon = QMessageBox::NoIcon) {
    QString shown = TextFromGame(text);
    shown.replace("\r\n", "\n");
    // On the heap: the owner may go while the box is up, and take it along.
    QPointer<QMessageBox> box = new QMessageBox(icon, TextFromGame(title), shown, buttons, DialogOwner());
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(defaultButton);
    const int answer = ExecMessageBox(*box);
    delete box.data();
    return answer;
}
}  // namespace

void QtModalDriver::ShowMessage(const std::string& text, const std::string& title) {
    ShowPlainBox(text, title, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtModalDriver::AskOkCancel(const std::string& text, const std::string& title) {
    // Every OK/Cancel question of the game carries the question mark.
    return ShowPlainBox(text, title, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
                        QMessageBox::Question) == QMessageBox::Ok;
}
