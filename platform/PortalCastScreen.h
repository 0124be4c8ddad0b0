#pragma once

#include "platform/CastScreen.h"
#include "platform/PortalScreenCast.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace Platform {

class PipeWireScreen;

// The screen cast of the desktop portal for one command, with the restore token that the program keeps (so
// that the user answers the desktop's dialog once for both).
class PortalCastScreen : public CastScreen {
public:
    struct TokenStore {
        std::function<std::string()> load;
        std::function<void(const std::string&)> store; // may throw: the next session asks again
    };
    explicit PortalCastScreen(TokenStore tokens);
    ~PortalCastScreen() override;

    bool open(std::string& error) override;
    std::optional<Chromapick::Point> pointerAfterPick() override;
    Chromapick::Rect screenArea() override;
    std::optional<std::vector<ExColor::TColor>> readArea(const Chromapick::Rect& area) override;

private:
    // Waits until `done` holds, PipeWire fails or `milliseconds` pass; true when `done` holds.
    bool waitFor(const std::function<bool()>& done, int milliseconds);

    TokenStore m_tokens;
    PortalScreenCast m_cast;
    std::unique_ptr<PipeWireScreen> m_frames;
    std::mutex m_mutex;
    std::condition_variable m_news;
    unsigned long m_newsCount = 0;
};

} // namespace Platform
