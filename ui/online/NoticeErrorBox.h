#pragma once

#include <QString>

#include <memory>

class QWidget;

// The error box of the online notice: the standard error box, shown without waiting for it and never more
// than one at a time, so that a page that keeps failing does not pile boxes up while the loads go on.
class NoticeErrorBox {
public:
    // The box stands above `owner`, which outlives this.
    explicit NoticeErrorBox(QWidget* owner);
    ~NoticeErrorBox();
    NoticeErrorBox(const NoticeErrorBox&) = delete;
    NoticeErrorBox& operator=(const NoticeErrorBox&) = delete;

    // Shows the error, unless our box is still open: then this error is dropped.
    void report(const QString& errorText);

private:
    QWidget* m_owner;
    // Shared with the box's close handler, which may run after this is gone.
    std::shared_ptr<bool> m_open;
};
