#include "ui/online/NoticeErrorBox.h"

#include "widgets/ChromapickApplication.h"

#include <QWidget>

NoticeErrorBox::NoticeErrorBox(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
{
}

void NoticeErrorBox::report(const QString& errorText)
{
    // A box that was just closed is only deleted later; it no longer counts as open.
    if (m_box && m_box->isVisible())
        return;
    m_box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Chromapick"),
        ChromapickApplication::errorBoxText(errorText), QMessageBox::Ok, m_owner);
    m_box->setObjectName(QStringLiteral("noticeErrorBox"));
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal for the user, but the handler returns at once: the next reload must not wait for the OK.
    m_box->setWindowModality(Qt::ApplicationModal);
    m_box->show();
}
