#include "ui/online/NoticeErrorBox.h"

#include "widgets/ChromapickApplication.h"
#include "widgets/MessageBoxes.h"

NoticeErrorBox::NoticeErrorBox(QWidget* owner)
    : m_owner(owner)
    , m_open(std::make_shared<bool>(false))
{
}

NoticeErrorBox::~NoticeErrorBox() = default;

void NoticeErrorBox::report(const QString& errorText)
{
    if (*m_open)
        return;
    *m_open = true;
    MessageBoxes::Message box = ChromapickApplication::errorBox(errorText);
    box.name = QStringLiteral("noticeErrorBox");
    // Modal for the user, but the handler returns at once: the next reload must not wait for the OK.
    MessageBoxes::current().open(m_owner, box, [open = m_open] { *open = false; });
}
