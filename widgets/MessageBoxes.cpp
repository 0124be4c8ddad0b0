/*
 * Shows messages through a replaceable implementation, with Qt's message boxes as the default.
 * current() returns the installed object or else the Qt one. There ask() blocks until it has an
 * answer, while open() returns at once and reports the closing by callback; both get their box
 * from createBox().
 */
#include "widgets/MessageBoxes.h"

#include <QMessageBox>
#include <QPointer>

namespace {

// Returns a reference to the pointer so that install() can write through it; null selects the Qt
// boxes.
MessageBoxes*& installed()
{
    static MessageBoxes* boxes = nullptr;
    return boxes;
}

QMessageBox* createBox(QWidget* owner, const MessageBoxes::Message& message)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (message.icon) {
    case MessageBoxes::Icon::Information:
        break;
    case MessageBoxes::Icon::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageBoxes::Icon::Critical:
        icon = QMessageBox::Critical;
        break;
    }
    const QMessageBox::StandardButtons buttons
        = message.buttons == MessageBoxes::Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    auto* box = new QMessageBox(icon, message.caption, QString(), buttons, owner);
    // Plain text keeps a message containing markup characters from being taken for rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(message.text);
    box->setObjectName(message.name);
    return box;
}

} // namespace

MessageBoxes& MessageBoxes::current()
{
    static QtMessageBoxes qtBoxes;
    return installed() ? *installed() : qtBoxes;
}

void MessageBoxes::install(MessageBoxes* boxes)
{
    installed() = boxes;
}

bool QtMessageBoxes::ask(QWidget* owner, const Message& message)
{
    // The owner may go while the box waits.
    const QPointer<QMessageBox> box = createBox(owner, message);
    const int answer = box->exec();
    // If the owner was destroyed meanwhile, it took the box along; the pointer is then null and
    // the delete does nothing.
    delete box.data();
    // Escape on a Yes/No box counts as No and gives false; on a box with Ok alone it counts as Ok
    // and gives true.
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

void QtMessageBoxes::open(QWidget* owner, const Message& message, std::function<void()> closed)
{
    QMessageBox* box = createBox(owner, message);
    // Nobody keeps the box after this call, so it deletes itself once closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] {
        if (closed)
            closed();
    });
    box->show();
}
