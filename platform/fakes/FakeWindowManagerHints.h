#pragma once

#include "platform/WindowManagerHints.h"

#include <vector>

namespace Platform {

// Records the windows it was asked about, in order.
class FakeWindowManagerHints : public WindowManagerHints {
public:
    void offerMoveAndCloseOnly(WId window) override { m_moveAndCloseOnly.push_back(window); }

    const std::vector<WId>& moveAndCloseOnly() const { return m_moveAndCloseOnly; }

private:
    std::vector<WId> m_moveAndCloseOnly;
};

} // namespace Platform
