#pragma once

#include <QString>

#include <functional>
#include <utility>

class QWidget;

// Every message box of the program: the error box, the information and question boxes of the colour files,
// the hotkey warning, the help box and the notice's error box. The text is always shown as plain text, so a
// line that came from a file or a web page can never become a link or a picture.
class MessageBoxes {
public:
    enum class Icon { Information, Warning, Critical };
    enum class Buttons { Ok, YesNo };
    struct Message {
        Message(Icon icon_, QString caption_, QString text_, Buttons buttons_ = Buttons::Ok, QString name_ = {})
            : icon(icon_)
            , caption(std::move(caption_))
            , text(std::move(text_))
            , buttons(buttons_)
            , name(std::move(name_))
        {
        }
        Icon icon;
        QString caption;
        QString text;
        Buttons buttons;
        QString name; // the box's objectName
    };

    virtual ~MessageBoxes() = default;
    // Shows the box modal to `owner` (null: the whole application) and waits: true for Yes and for OK.
    virtual bool ask(QWidget* owner, const Message& message) = 0;
    // Shows the box application-modal and returns at once; `closed` runs once the user has closed it.
    virtual void open(QWidget* owner, const Message& message, std::function<void()> closed) = 0;

    // The boxes the program shows: Qt's unless a test has installed its own.
    static MessageBoxes& current();
    // `boxes` outlives its installation; null restores Qt's.
    static void install(MessageBoxes* boxes);
};

// QMessageBox, its text in Qt::PlainText.
class QtMessageBoxes : public MessageBoxes {
public:
    bool ask(QWidget* owner, const Message& message) override;
    void open(QWidget* owner, const Message& message, std::function<void()> closed) override;
};
