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

    // true: setChangeListener() accepts a listener, and the first change above while the caller listens
    // calls it (once, as a sampler with change events does). Off by default: the caller then has to keep
    // asking takeChanges().
    void setReportsChanges(bool reports) { m_reportsChanges = reports; }
    void setRefreshRate(double hertz) { m_refreshRate = hertz; }

    std::optional<QPoint> pointerPosition() override;
    QImage grab(const QRect& area) override;
    // True when the test changed the screen, the pointer or readability since the last call (and on the
    // first call).
    bool takeChanges(const QRect& watched) override;
    bool setChangeListener(std::function<void()> listener) override;
    // A change already waiting when listening starts is told at once.
    void listenForChanges(bool on) override;
    // Moves the pointer, held on the screen, as a change.
    void movePointerBy(int dx, int dy) override;
    double refreshRate() override { return m_refreshRate; }
    QRect screenGeometry() override;

    // A screen that needs the desktop's consent: while not Live the pointer cannot be read. The listener
    // hears each change, as from the event loop.
    void setAccess(ScreenCastRules::ScreenAccess state, std::string detail = {})
    {
        m_access = { state, std::move(detail) };
        changed();
        if (m_accessListener)
            m_accessListener();
    }
    Access access() const override { return m_access; }
    void askForAccess() override { ++m_accessRequests; }
    void setAccessListener(std::function<void()> listener) override { m_accessListener = std::move(listener); }
    int accessRequests() const { return m_accessRequests; }

    bool isListening() const { return m_listening; }
    // Samples taken through sampleAtPointer().
    int sampleCount() const { return m_sampleCount; }

    int grabCount() const { return m_grabCount; }
    // The area of the last grab(); empty before any.
    QRect lastGrabbed() const { return m_lastGrabbed; }
    int pointerQueryCount() const { return m_pointerQueryCount; }
    int takeChangesCount() const { return m_takeChangesCount; }
    // `watched` of the last takeChanges() call.
    QRect lastWatched() const { return m_lastWatched; }
    PointerSample sampleAtPointer(int radius) override
    {
        ++m_sampleCount;
        return ScreenSampler::sampleAtPointer(radius);
    }

private:
    void changed();

    QImage m_screen;
    std::optional<QPoint> m_pointer;
    bool m_readable = true;
    bool m_changed = true;
    int m_grabCount = 0;
    QRect m_lastGrabbed;
    int m_pointerQueryCount = 0;
    int m_takeChangesCount = 0;
    QRect m_lastWatched;
    bool m_reportsChanges = false;
    bool m_listening = false;
    double m_refreshRate = 60.0;
    int m_sampleCount = 0;
    std::function<void()> m_listener;
    Access m_access;
    std::function<void()> m_accessListener;
    int m_accessRequests = 0;
};

} // namespace Platform
