#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The error box of the online notice: the standard error box (the error text with its full stop, the
// application's title, an error icon, one OK button), shown without waiting for it, and never more than one
// at a time, so that a page that keeps failing does not pile boxes up while the loads go on.
class NoticeErrorBox : public QObject {
    Q_OBJECT

public:
    // The box stands above `owner`.
    explicit NoticeErrorBox(QWidget* owner);

    // Shows the error, unless our box is still open: then this error is dropped.
    void report(const QString& errorText);

private:
    QWidget* m_owner;
    QPointer<QMessageBox> m_box;
};
