#pragma once

#include "platform/PickSession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class QSocketNotifier;

namespace Platform {

class X11PickGrab;
class XcbConnection;

// The pick mode on an X11 display, on a connection of its own opened for each session and closed at its end,
// so that no grab can outlive the session: the X server lets go of a closed connection's grabs, and of the
// program's when it ends in any way. The connection is watched by a QSocketNotifier; create it on the thread
// of the Qt event loop.
class X11PickSession : public PickSession {
public:
    // `displayName` empty: the display named by $DISPLAY.
    explicit X11PickSession(const QByteArray& displayName = QByteArray());
    ~X11PickSession() override;

    X11PickSession(const X11PickSession&) = delete;
    X11PickSession& operator=(const X11PickSession&) = delete;

    void begin(Handlers handlers) override;
    void end() override;
    bool isActive() const override { return m_state == State::Asking || m_state == State::Held; }

private:
    enum class State { Idle, Asking, Held, Ending };
    void tryGrab();
    void readEvents();
    void close();

    QByteArray m_displayName;
    std::unique_ptr<XcbConnection> m_display;
    std::unique_ptr<X11PickGrab> m_grab;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_retry;
    QTimer m_releaseWait;
    QElapsedTimer m_asking;
    Handlers m_handlers;
    State m_state = State::Idle;
};

} // namespace Platform
