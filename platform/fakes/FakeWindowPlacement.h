#pragma once

#include "platform/WindowPlacement.h"

#include <map>

namespace Platform {

// Keeps where each window was moved and sized; a window never placed here stands where the toolkit says
// (nullopt), and one only moved has no size of its own here (no geometry).
class FakeWindowPlacement : public WindowPlacement {
public:
    std::optional<QPoint> position(WId window) override
    {
        const auto found = m_places.find(window);
        return found == m_places.end() ? std::nullopt : std::optional<QPoint>(found->second.topLeft());
    }
    bool move(WId window, QPoint at) override
    {
        if (window == 0)
            return false;
        m_places[window].moveTopLeft(at);
        return true;
    }
    std::optional<QRect> geometry(WId window) override
    {
        const auto found = m_places.find(window);
        if (found == m_places.end() || found->second.isEmpty())
            return std::nullopt;
        return found->second;
    }
    bool setGeometry(WId window, QRect rect) override
    {
        if (window == 0 || rect.isEmpty())
            return false;
        m_places[window] = rect;
        return true;
    }

private:
    std::map<WId, QRect> m_places;
};

} // namespace Platform
