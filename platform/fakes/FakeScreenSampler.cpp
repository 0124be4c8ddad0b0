/*
 * Keeps the screen as an RGB32 image and funnels each change a test makes through changed(), which
 * raises one flag and may call the listener. takeChanges() reads and clears that flag, while
 * listenForChanges() arms the listener for a single call. Reads are counted even when they fail.
 */
#include "platform/fakes/FakeScreenSampler.h"

#include <algorithm>
#include <utility>

namespace Platform {

FakeScreenSampler::FakeScreenSampler()
    : m_screen(640, 480, QImage::Format_RGB32)
    , m_pointer(QPoint(0, 0))
{
    m_screen.fill(Qt::white);
}

void FakeScreenSampler::setScreen(const QImage& screen)
{
    m_screen = screen.convertToFormat(QImage::Format_RGB32);
    changed();
}

void FakeScreenSampler::fill(const QRect& area, QRgb colour)
{
    // Clipped to the image, as QImage::setPixel() needs valid coordinates. QRect's right() and
    // bottom() are the last pixels inside, hence the <= in the loops.
    const QRect inside = area & m_screen.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            m_screen.setPixel(x, y, colour);
    }
    changed();
}

void FakeScreenSampler::setPointer(std::optional<QPoint> position)
{
    m_pointer = position;
    changed();
}

void FakeScreenSampler::movePointerBy(int dx, int dy)
{
    if (!m_pointer)
        return;
    const QRect screen = screenGeometry();
    // On a 640 pixel wide screen right() is 639, so a pointer at 630 moved by 20 stops at 639.
    m_pointer = QPoint(std::clamp(m_pointer->x() + dx, screen.left(), screen.right()),
        std::clamp(m_pointer->y() + dy, screen.top(), screen.bottom()));
    changed();
}

void FakeScreenSampler::setReadable(bool readable)
{
    m_readable = readable;
    changed();
}

std::optional<QPoint> FakeScreenSampler::pointerPosition()
{
    ++m_pointerQueryCount;
    if (m_access.state != ScreenCastRules::ScreenAccess::Live)
        return std::nullopt;
    return m_pointer;
}

QImage FakeScreenSampler::grab(const QRect& area)
{
    ++m_grabCount;
    m_lastGrabbed = area;
    if (!m_readable || area.isEmpty())
        return QImage();
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect inside = area & m_screen.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // Pixels off the screen stay black. For an area at x = -2, 4 wide, screen columns 0 and 1
        // land in image columns 2 and 3.
        for (int x = inside.left(); x <= inside.right(); ++x)
            image.setPixel(x - area.left(), y - area.top(), m_screen.pixel(x, y));
    }
    return image;
}

bool FakeScreenSampler::takeChanges(const QRect& watched)
{
    ++m_takeChangesCount;
    m_lastWatched = watched;
    return std::exchange(m_changed, false);
}

bool FakeScreenSampler::setChangeListener(std::function<void()> listener)
{
    // Kept even when the answer is false; changed() then leaves it uncalled.
    m_listener = std::move(listener);
    return m_reportsChanges;
}

void FakeScreenSampler::listenForChanges(bool on)
{
    m_listening = on;
    if (on && m_changed)
        changed();
}

void FakeScreenSampler::changed()
{
    m_changed = true;
    if (!m_reportsChanges || !m_listener || !m_listening)
        return;
    // Cleared before the call so that the listener can arm itself again from inside. It has to
    // call takeChanges() first, or the flag still set makes listenForChanges(true) call it again
    // at once.
    m_listening = false;
    m_listener();
}

QRect FakeScreenSampler::screenGeometry()
{
    return m_screen.rect();
}

} // namespace Platform
