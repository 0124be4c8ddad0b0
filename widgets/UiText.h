#pragma once

#include "core/util/FileNameText.h"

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

// A file name's bytes as text and back, without loss: bytes that are no UTF-8 ride as lone surrogates.
inline QString fromFileName(std::string_view bytes)
{
    return QString::fromStdU16String(Chromapick::fileNameToUtf16(bytes));
}

inline std::string toFileName(const QString& name)
{
    return Chromapick::fileNameFromUtf16(name.toStdU16String());
}

// Such a name as a user may read it: each byte that is no UTF-8 as U+FFFD.
inline QString fileNameForDisplay(const QString& name)
{
    return QString::fromStdU16String(Chromapick::fileNameForDisplay(name.toStdU16String()));
}

} // namespace UiText
