#pragma once

#include "platform/Clipboard.h"

namespace Platform {

// A clipboard that only the test and the program share; counts the writes.
class FakeClipboard : public Clipboard {
public:
    void setText(const QString& text) override
    {
        m_text = text;
        ++m_writeCount;
    }
    QString text() override { return m_text; }
    int writeCount() const { return m_writeCount; }

private:
    QString m_text;
    int m_writeCount = 0;
};

} // namespace Platform
