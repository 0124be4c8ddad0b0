#pragma once

#include "core/program/ScreenLayout.h"

#include <QPoint>
#include <QRect>

#include <vector>

class QScreen;
class QWidget;

namespace Platform {
class WindowPlacement;
}

// Qt's scaled coordinates and the device pixels of the X server, monitor by monitor: each screen keeps its
// top-left corner and divides the distances from it by its device pixel ratio.
namespace ScreenGeometry {

// A screen's whole area and work area in device pixels.
ScreenLayout::Monitor deviceMonitor(const QScreen& screen);
// Every screen Qt knows, in QGuiApplication::screens() order.
std::vector<ScreenLayout::Monitor> deviceMonitors();

QPoint toDevice(QPoint scaled, const QScreen& screen);
// The scaled point of a device point, on the screen that holds it (the nearest when none does).
QPoint toScaled(QPoint device);

// A top-level window's position in device pixels: as `placement` reads it from the window system, else
// from Qt's scaled one.
QPoint devicePosition(const QWidget& window, Platform::WindowPlacement& placement);
// Moves a top-level window to device position `device`: through Qt to the scaled point nearest to it, then,
// once the window has a native one, through `placement` to the very pixel.
void moveToDevice(QWidget& window, QPoint device, Platform::WindowPlacement& placement);

// Moves top-level `window`, not yet shown, centred over top-level `owner` and wholly on the work area of the
// monitor the owner is on, at that monitor's scale (ScreenLayout::centredOverOwner in device pixels).
void centreOver(QWidget& window, const QWidget& owner);

} // namespace ScreenGeometry
