#pragma once

#include <QString>

#include <string>
#include <string_view>

// The one place where the core's UTF-8 text meets Qt's strings.
namespace UiText {

inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

} // namespace UiText
