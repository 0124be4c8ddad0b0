#pragma once

#include "platform/PortalScreenCast.h"
#include "platform/SampleCounter.h"
#include "platform/ScreenSampler.h"

#include <QObject>

class QTimer;

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Platform {

class PipeWireScreen;

// The screen of a Wayland session, for the live sampler: the monitors and the pointer from the desktop
// portal's screen cast. The windows stay XWayland clients; only the reads come from here.
//
// The portal's handshake (and the desktop's dialog, the first time) runs on a thread of its own, so the window
// never waits for the user's answer; so does the wait for the desktop to end the session. The frames come on
// PipeWire's thread, which tells the event loop once for each batch of news; a still screen and a still
// pointer bring no buffers and cost nothing. takeChanges() answers whether the pointer moved or a frame drew
// over the watched area since it was last asked: drawing elsewhere on the screen costs no sample.
class PortalScreenSampler : public QObject, public ScreenSampler {
    Q_OBJECT

public:
    // Where the restore token lives between runs; `store` may throw, which only costs the next run a dialog.
    struct TokenStore {
        std::function<std::string()> load;
        std::function<void(const std::string&)> store;
    };
    // How long the desktop's dialog may stay unanswered before the view says so and a click may ask again:
    // long enough to read the dialog and choose.
    static constexpr std::chrono::milliseconds DefaultPatience { 60000 };

    // Asks the desktop at once. A request unanswered after `patience` is shown as Unanswered, a granted one
    // whose first frame has not come `patience` after the answer as NoPicture; an answer or a frame that comes
    // later is still taken, unless the user has asked again (which closes the pending request or session).
    explicit PortalScreenSampler(
        TokenStore tokens, std::chrono::milliseconds patience = DefaultPatience, QObject* parent = nullptr);
    ~PortalScreenSampler() override;

    std::optional<QPoint> pointerPosition() override;
    QImage grab(const QRect& area) override;
    // The pointer and the square around it, read under one lock: they belong to the same moment.
    PointerSample sampleAtPointer(int radius) override;
    bool takeChanges(const QRect& watched) override;
    bool setChangeListener(std::function<void()> listener) override;
    void listenForChanges(bool on) override;
    QRect screenGeometry() override;

    Access access() const override { return m_access; }
    void askForAccess() override;
    void setAccessListener(std::function<void()> listener) override { m_accessListener = std::move(listener); }
    bool isDisplayScreen() const override { return false; }

private:
    struct StartNews;
    void stopWorker();
    // Takes the PipeWire connection of `news` when it answers the current request.
    void started(unsigned generation, StartNews& news);
    void ended(unsigned generation, const std::string& why);
    // On the event loop, after the PipeWire thread's news.
    void framesArrived();
    // After the patience: Unanswered or NoPicture while the view still waits.
    void lostPatience();
    void setAccess(ScreenCastRules::ScreenAccess state, std::string detail = {});

    TokenStore m_tokens;
    Access m_access;
    std::function<void()> m_accessListener;
    std::function<void()> m_changeListener;
    bool m_listening = false;
    std::unique_ptr<PortalScreenCast> m_cast;
    std::thread m_worker;
    unsigned m_generation = 0; // of the current request; news of an older one is dropped
    QTimer* m_patience; // from the request, then from its answer
    bool m_answered = false; // the current request's handshake has ended, one way or another
    std::unique_ptr<PipeWireScreen> m_frames;
    std::atomic<bool> m_newsQueued { false };
    QRect m_watched; // of the last takeChanges()
    bool m_accessChanged = false; // since the last takeChanges()
    SampleCounter m_counter;
};

} // namespace Platform
