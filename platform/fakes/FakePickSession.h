#pragma once

#include "platform/PickSession.h"

#include <optional>
#include <utility>

namespace Platform {

// A pick session that a test drives: begin() keeps the handlers, and the test grants or refuses, presses and
// loses the display through them.
class FakePickSession : public PickSession {
public:
    // nullopt (the default): begin() waits for grant() or refuse(); a refusal: begin() is refused at once.
    void refuseNextBegin(std::optional<Refusal> refusal) { m_refusal = refusal; }

    void begin(Handlers handlers) override
    {
        if (m_active)
            return;
        ++m_begun;
        if (m_refusal) {
            if (handlers.refused)
                handlers.refused(*m_refusal);
            return;
        }
        m_handlers = std::move(handlers);
        m_active = true;
    }
    void end() override
    {
        m_active = false;
        m_granted = false;
        m_handlers = {};
    }
    bool isActive() const override { return m_active; }

    void grant()
    {
        m_granted = true;
        if (const auto granted = m_handlers.granted)
            granted();
    }
    void press(const PickModeRules::Step& step)
    {
        if (const auto pressed = m_handlers.pressed)
            pressed(step);
    }
    void lose()
    {
        const Handlers handlers = std::move(m_handlers);
        end();
        if (handlers.lost)
            handlers.lost();
    }

    // Both grabs are held: granted and not ended since.
    bool holdsGrabs() const { return m_active && m_granted; }
    int beginCount() const { return m_begun; }

private:
    Handlers m_handlers;
    std::optional<Refusal> m_refusal;
    bool m_active = false;
    bool m_granted = false;
    int m_begun = 0;
};

} // namespace Platform
