/*
 * Builds the program's message boxes on QMessageBox and chooses which implementation callers get.
 * current() yields the installed object, or a built-in Qt one while none is installed. The Qt
 * one's ask() and open() both take their box from createBox(), which turns a Message into a box
 * that centres itself over its anchor when shown. ask() blocks in exec() and deletes the box
 * itself; open() returns at once and leaves the deletion to closing.
 */
#include "widgets/MessageBoxes.h"

#include "widgets/ScreenGeometry.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

MessageBoxes*& installed()
{
    static MessageBoxes* boxes = nullptr;
    return boxes;
}

// The window a box opens over: its owner's, else the program's visible window (the main window; an
// always-on-top picker is seldom the active one).
QWidget* anchorOf(QWidget* owner)
{
    if (owner)
        return owner->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    return nullptr;
}

// A box centred over its anchor on the anchor's monitor, as the box's size is known only once it is shown.
class CentredMessageBox : public QMessageBox {
public:
    CentredMessageBox(Icon icon, const QString& caption, StandardButtons buttons, QWidget* owner)
        : QMessageBox(icon, caption, QString(), buttons, owner)
        , m_anchor(anchorOf(owner))
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class settles the box's size here, so it has to run before centreOver() reads
        // that size.
        QMessageBox::showEvent(event);
        if (m_anchor && m_anchor != this)
            ScreenGeometry::centreOver(*this, *m_anchor);
    }

private:
    QPointer<QWidget> m_anchor;
};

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
    auto* box = new CentredMessageBox(icon, message.caption, buttons, owner);
    // Set while the text is still empty, so that message.text is never examined for markup.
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
    // Null if the box went with its owner during exec(), and deleting null does nothing; exec()
    // then returns 0, so the answer is false.
    delete box.data();
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

void QtMessageBoxes::open(QWidget* owner, const Message& message, std::function<void()> closed)
{
    QMessageBox* box = createBox(owner, message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // The box is also the connection's context: if its owner is destroyed first, the box goes
    // without emitting finished() and `closed` never runs.
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] {
        if (closed)
            closed();
    });
    box->show();
}
