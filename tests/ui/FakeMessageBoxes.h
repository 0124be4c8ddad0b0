#pragma once

#include "widgets/MessageBoxes.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every box instead of showing it. A box that waits gets `answer`; a box shown without waiting
// stays open until the test closes it.
class FakeMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        Message message;
        bool waited;
    };

    bool ask(QWidget*, const Message& message) override
    {
        shown.append({ message, true });
        if (onShown)
            onShown(message);
        return answer;
    }
    void open(QWidget*, const Message& message, std::function<void()> closed) override
    {
        shown.append({ message, false });
        m_open.append({ message, std::move(closed) });
        if (onShown)
            onShown(message);
    }

    // The texts of the boxes shown with this icon, in order.
    QStringList texts(Icon icon) const
    {
        QStringList found;
        for (const Shown& box : shown)
            if (box.message.icon == icon)
                found << box.message.text;
        return found;
    }
    QList<Message> openBoxes() const
    {
        QList<Message> messages;
        for (const OpenBox& box : m_open)
            messages << box.message;
        return messages;
    }
    // The user closes the oldest open box.
    void closeOldest()
    {
        if (m_open.isEmpty())
            return;
        const OpenBox box = m_open.takeFirst();
        if (box.closed)
            box.closed();
    }

    QList<Shown> shown;
    bool answer = true;
    std::function<void(const Message&)> onShown;

private:
    struct OpenBox {
        Message message;
        std::function<void()> closed;
    };
    QList<OpenBox> m_open;
};
