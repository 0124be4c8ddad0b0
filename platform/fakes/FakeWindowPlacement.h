#pragma once

#include "platform/WindowPlacement.h"

#include <map>

namespace Platform {

// Keeps where each window was moved; a window never moved here stands where the toolkit says (nullopt).
class FakeWindowPlacement : public WindowPlacement {
public:
    std::optional<QPoint> position(WId window) override
    {
        const auto found = m_positions.find(window);
        return found == m_positions.end() ? std::nullopt : std::optional<QPoint>(found->second);
    }
    bool move(WId window, QPoint at) override
    {
        if (window == 0)
            return false;
        m_positions[window] = at;
        return true;
    }

private:
    std::map<WId, QPoint> m_positions;
};

} // namespace Platform
