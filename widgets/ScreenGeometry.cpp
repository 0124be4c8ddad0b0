/*
 * Converts positions and sizes between Qt's scaled coordinates and device pixels, and places
 * windows with the result. The layout arithmetic is left to ScreenLayout; the code here feeds it
 * each QScreen's geometry and scale. moveToDevice() and centreOver() work out their target in
 * device pixels and go back through toScaled() for QWidget::move(), which takes scaled
 * coordinates.
 */
#include "widgets/ScreenGeometry.h"

#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace ScreenGeometry {

namespace {

ScreenLayout::Point point(QPoint p)
{
    return { p.x(), p.y() };
}

QPoint qPoint(ScreenLayout::Point p)
{
    return { p.x, p.y };
}

// The corner is scaled by its distance from the screen's own corner, the size by itself. On a
// screen at (1920, 0) with scale 2, a 300 x 200 rectangle at (2020, 50) becomes 600 x 400 at
// (2120, 100).
ScreenLayout::Rect deviceRect(const QRect& scaled, const QScreen& screen)
{
    const double scale = screen.devicePixelRatio();
    const ScreenLayout::Point origin = point(screen.geometry().topLeft());
    const ScreenLayout::Point topLeft = ScreenLayout::toDevice(point(scaled.topLeft()), origin, scale);
    return { topLeft.x, topLeft.y, static_cast<int>(std::lround(scaled.width() * scale)),
        static_cast<int>(std::lround(scaled.height() * scale)) };
}

} // namespace

ScreenLayout::Monitor deviceMonitor(const QScreen& screen)
{
    return { deviceRect(screen.geometry(), screen), deviceRect(screen.availableGeometry(), screen) };
}

std::vector<ScreenLayout::Monitor> deviceMonitors()
{
    std::vector<ScreenLayout::Monitor> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back(deviceMonitor(*screen));
    return monitors;
}

QPoint toDevice(QPoint scaled, const QScreen& screen)
{
    return qPoint(ScreenLayout::toDevice(point(scaled), point(screen.geometry().topLeft()), screen.devicePixelRatio()));
}

QPoint toScaled(QPoint device)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The point is looked up as a 1 x 1 rectangle. The index found also serves for `screens`,
    // because deviceMonitors() keeps the order of QGuiApplication::screens().
    const std::optional<std::size_t> index
        = ScreenLayout::monitorOf({ device.x(), device.y(), 1, 1 }, deviceMonitors());
    if (!index)
        return device;
    const QScreen& screen = *screens[static_cast<qsizetype>(*index)];
    return qPoint(ScreenLayout::toScaled(point(device), point(screen.geometry().topLeft()), screen.devicePixelRatio()));
}

QPoint devicePosition(const QWidget& window, Platform::WindowPlacement& placement)
{
    // internalWinId() is 0 until the window has a native one, whereas winId() would create it just
    // by being asked.
    if (window.internalWinId() != 0)
        if (const std::optional<QPoint> read = placement.position(window.internalWinId()))
            return *read;
    const QScreen* screen = window.screen();
    return screen ? toDevice(window.pos(), *screen) : window.pos();
}

void moveToDevice(QWidget& window, QPoint device, Platform::WindowPlacement& placement)
{
    window.move(toScaled(device));
    // Whole scaled coordinates can't reach each device pixel: at scale 2, a point 101 pixels from
    // the screen's corner lies at 50.5, so Qt lands on a neighbour and the native move makes up
    // the difference. It is skipped when Qt already hit the pixel.
    if (window.internalWinId() != 0 && devicePosition(window, placement) != device)
        placement.move(window.internalWinId(), device);
}

void centreOver(QWidget& window, const QWidget& owner)
{
    const QScreen* ownerScreen = owner.screen();
    if (!ownerScreen)
        return;
    const ScreenLayout::Rect ownerArea = deviceRect(owner.frameGeometry(), *ownerScreen);
    const std::vector<ScreenLayout::Monitor> monitors = deviceMonitors();
    const std::optional<std::size_t> index = ScreenLayout::monitorOf(ownerArea, monitors);
    // The window will be drawn at the scale of the monitor it opens on, which may not be the one it was made on.
    const double scale = index ? QGuiApplication::screens()[static_cast<qsizetype>(*index)]->devicePixelRatio() : 1.0;
    // The frame is known once the window manager has framed the window; until then it is the window itself.
    const QSize frame = window.frameGeometry().size();
    // A frame 400 wide in scaled units takes 600 device pixels on a monitor of scale 1.5, and
    // centring has to reckon with the 600.
    const ScreenLayout::Point size { static_cast<int>(std::lround(frame.width() * scale)),
        static_cast<int>(std::lround(frame.height() * scale)) };
    window.move(toScaled(qPoint(ScreenLayout::centredOverOwner(ownerArea, size, monitors))));
}

} // namespace ScreenGeometry
