#pragma once

#include "core/program/RefreshRates.h"
#include "platform/SampleCounter.h"
#include "platform/ScreenSampler.h"
#include "platform/X11Monitors.h"
#include "platform/XcbBlockReader.h"
#include "platform/XcbConnection.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace Platform {

// The screen of an X11 display, read through a connection of its own (xcb), separate from Qt's.
//
// A connection of our own keeps the sampler's events (XInput 2 motion, DAMAGE, RandR) and its blocking
// replies out of Qt's event stream: nothing else sees or filters them, and the sampler works the same under
// any Qt platform plugin.
//
// Change detection has two modes. While the caller listens for changes (its ticks rest), XInput 2 raw motion
// on the root reports every device move, XInput 2 motion on the root reports warps over the bare root, a
// pointer query at most every 50 ms (only when nothing else changed) catches warps over other clients'
// windows, and DAMAGE on the root reports drawing in any window; the connection is watched by a
// QSocketNotifier. While the caller's ticks are due (after listenForChanges(false), and from the start), no
// motion and no DAMAGE are selected, so that a moving pointer, the cursor it drags across the screen and our
// own repaint raise no events the server has to send and we have to read; takeChanges() instead looks: one
// round trip that reads the pointer and the pixels the last sample read, around where the pointer is going
// (where it was, moved on by its last step), and compares them with the last look. A change found that way is
// usually sampled next, so that look is kept for the sample, which then costs no second round trip.
// Listening again selects the events and looks once more, so nothing that happened in between is missed.
// Without XInput 2 or DAMAGE, takeChanges() always answers true.
//
// Block reads go through MIT-SHM when the server shares memory with us (a local server), into a segment
// the size of the largest square the live sampler reads, and as plain GetImage replies otherwise.
class X11ScreenSampler : public ScreenSampler {
public:
    // `displayName` empty: the display named by $DISPLAY.
    explicit X11ScreenSampler(const QByteArray& displayName = QByteArray());
    ~X11ScreenSampler() override;

    X11ScreenSampler(const X11ScreenSampler&) = delete;
    X11ScreenSampler& operator=(const X11ScreenSampler&) = delete;

    // False when the display could not be opened or has gone away; then nothing can be read.
    bool isConnected() const;
    // True when the server has XInput 2 and DAMAGE, so takeChanges() reports real changes.
    bool hasChangeEvents() const { return m_changeEvents; }
    // Where the pointer was last seen, by a query or by the newest motion event that has arrived (motion is
    // selected only while the caller listens): where the next block read looks.
    std::optional<QPoint> lastSeenPointer();

    std::optional<QPoint> pointerPosition() override;
    QImage grab(const QRect& area) override;
    // One round trip in the usual case: the pointer query and a read of a square a little larger than
    // needed around where the pointer is guessed to be (the newest motion event's position, where one came,
    // else the last query's moved on by the step before it) go out together; only a pointer that strayed
    // further than the margin from the guess costs a second read.
    // The look of a takeChanges() that answered true serves as the next sample when it covers it.
    PointerSample sampleAtPointer(int radius) override;
    // `watched` matters only while listening (DAMAGE); asking compares the pointer and what the last sample read.
    bool takeChanges(const QRect& watched) override;
    bool setChangeListener(std::function<void()> listener) override;
    void listenForChanges(bool on) override;
    // A warp relative to where the pointer is.
    void movePointerBy(int dx, int dy) override;
    // The rate of the monitor under the pointer (X11Monitors::rateAt), read again after RandR or the root
    // reports a change; 60 where none is known.
    double refreshRate() override;
    // The CRTCs and monitors that refreshRate() chooses from.
    RefreshRates::Layout refreshLayout();
    QRect screenGeometry() override;
    // RandR 1.5's monitors; the CRTCs before 1.5; the root without RandR. As the last takeChanges() or
    // sample left them.
    std::vector<QRect> monitorAreas() override;

    // True when block reads go through shared memory.
    bool usesSharedMemory() const { return m_reader && m_reader->usesSharedMemory(); }
    // Reads blocks as plain GetImage replies from now on, even where shared memory would work.
    void stopSharingMemory();

private:
    // The pointer and the pixels of `area` (black off the screen), read in one round trip.
    struct Look {
        std::optional<QPoint> pointer;
        QRect area;
        QImage pixels; // null when the block could not be read
    };
    void setUpEvents();
    // The events that report changes while the caller listens: on when it starts, off when it stops.
    void selectRestingEvents(bool on);
    Look lookAt(const QRect& area);
    // Looks around where the pointer is going and tells whether it or the pixels the last sample read
    // changed since the last look or sample.
    bool lookForChanges();
    static QRect withGuessMargin(const QRect& area);
    // How far the pointer is guessed to have gone since it was last seen.
    QPoint guessedPointerMove() const;
    enum class EventSource {
        Socket, // what xcb has queued and what waits in the socket
        Queued, // what xcb has queued, read while it waited for a reply: no system call
    };
    void drainEvents(EventSource source = EventSource::Socket);
    bool hasPendingChange() const;
    std::optional<QPoint> queryPointer();
    std::optional<QPoint> takePointerReply(uint32_t sequence);
    QRect onScreen(const QRect& area) const;
    // Sends the read of the part of `area` on the screen; nothing is asked when none of it is.
    XcbBlockReader::Request requestBlock(const QRect& area);
    // The pixels of `area` from the reply to requestBlock(area), black off the screen; a null image when the
    // reply is missing or short.
    QImage takeBlock(const XcbBlockReader::Request& request, const QRect& area);

    XcbConnection m_display;
    std::unique_ptr<XcbBlockReader> m_reader; // null when the display could not be opened
    int m_rootWidth = 0;
    int m_rootHeight = 0;

    bool m_changeEvents = false;
    uint8_t m_inputOpcode = 0;
    uint8_t m_damageFirstEvent = 0;
    uint32_t m_damage = 0;
    bool m_restingEvents = false; // raw motion and the DAMAGE object are set up
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_listening = false;
    std::unique_ptr<X11Monitors> m_monitors; // null when the display could not be opened

    // What happened since the last takeChanges(); the first call always answers true.
    bool m_changedOtherwise = true;
    bool m_pointerMoved = false;
    QRegion m_damaged;
    QRect m_watched; // the area of the last takeChanges()
    std::function<void()> m_listener;
    // Where the pointer was last seen: by a query or by the newest motion event that carries a position.
    std::optional<QPoint> m_lastPointer;
    // Where the pointer went between the last two queries: zero after a motion event or a change of mode.
    QPoint m_pointerStep;
    // What the last look or sample saw, which the next look compares with, and what the last sample read.
    Look m_lastLook;
    QRect m_sampledArea;
    // m_lastLook is the look of a takeChanges() that found a change just now: the sample that follows uses it.
    bool m_lastLookIsFresh = false;
    // The last sample was put off to the next frame, its look having missed the pointer.
    bool m_lastSamplePutOff = false;
    uint32_t m_pointerQuerySequence = 0; // of the query that answered last
    uint32_t m_lookPointerSequence = 0; // of the pointer query of the last look
    uint32_t m_lookSequence = 0; // of the block read of the last look
    QElapsedTimer m_sincePointerRead;
    SampleCounter m_counter;
};

} // namespace Platform
