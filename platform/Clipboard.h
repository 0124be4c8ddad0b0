#pragma once

#include <QString>

namespace Platform {

// The desktop's clipboard, plain text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Makes `text` the clipboard's content for every program.
    virtual void setText(const QString& text) = 0;
    virtual QString text() = 0;
};

// The clipboard through Qt; the text stays available while the program runs.
class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() override;
};

} // namespace Platform
