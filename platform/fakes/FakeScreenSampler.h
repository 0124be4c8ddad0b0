#pragma once

#include "platform/ScreenSampler.h"

namespace Platform {

// A screen that a test paints: an image as the whole virtual screen and a pointer position. It counts the
// reads, so a test can tell whether a tick went to the "server" at all.
class FakeScreenSampler : public ScreenSampler {
public:
    FakeScreenSampler();

    // The whole screen, converted to Format_RGB32; its size is the screen geometry.
    void setScreen(const QImage& screen);
    // Paints one rectangle of the screen.
    void fill(const QRect& area, QRgb colour);
    // nullopt: the pointer cannot be read.
    void setPointer(std::optional<QPoint> position);
    // false: grab() fails with a null image.
    void setReadable(bool readable);

    // true: setChangeListener() accepts a listener and every change above calls it, as a sampler with
    // change events does. Off by default: the caller then has to keep asking takeChanges().
    void setReportsChanges(bool reports) { m_reportsChanges = reports; }

    std::optional<QPoint> pointerPosition() override;
    QImage grab(const QRect& area) override;
    // True when the test changed the screen, the pointer or readability since the last call (and on the
    // first call).
    bool takeChanges(const QRect& watched) override;
    bool setChangeListener(std::function<void()> listener) override;
    QRect screenGeometry() override;

    int grabCount() const { return m_grabCount; }
    int pointerQueryCount() const { return m_pointerQueryCount; }
    int takeChangesCount() const { return m_takeChangesCount; }
    // `watched` of the last takeChanges() call.
    QRect lastWatched() const { return m_lastWatched; }

private:
    void changed();

    QImage m_screen;
    std::optional<QPoint> m_pointer;
    bool m_readable = true;
    bool m_changed = true;
    int m_grabCount = 0;
    int m_pointerQueryCount = 0;
    int m_takeChangesCount = 0;
    QRect m_lastWatched;
    bool m_reportsChanges = false;
    std::function<void()> m_listener;
};

} // namespace Platform
