#pragma once

#include "core/color/ExColor.h"

#include <QColor>
#include <QRgb>

// A colour of the core (0x00BBGGRR) as Qt takes it, at the UI edge.
namespace UiColor {

inline QRgb toQRgb(ExColor::TColor color)
{
    return qRgb(ExColor::RedOf(color), ExColor::GreenOf(color), ExColor::BlueOf(color));
}

inline QColor toQColor(ExColor::TColor color)
{
    return QColor(toQRgb(color));
}

} // namespace UiColor
