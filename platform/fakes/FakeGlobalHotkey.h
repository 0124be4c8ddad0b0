#pragma once

#include "platform/GlobalHotkey.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// Records registrations and lets a test press a combination, as a user at the keyboard would.
class FakeGlobalHotkey : public GlobalHotkey {
public:
    struct Registration {
        unsigned modifiers;
        std::uint16_t virtualKey;
        friend auto operator<=>(const Registration&, const Registration&) = default;
    };

    Result registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey) override
    {
        m_calls.push_back({ modifiers, virtualKey });
        m_registered.erase(id);
        // As the X11 grabs: one combination belongs to one id.
        for (const auto& [otherId, registration] : m_registered) {
            if (registration == Registration { modifiers, virtualKey })
                return Result::HeldByOtherId;
        }
        if (m_heldByOtherId.count({ modifiers, virtualKey }) != 0)
            return Result::HeldByOtherId;
        if (m_refuse || m_heldElsewhere.count({ modifiers, virtualKey }) != 0)
            return Result::Refused;
        m_registered[id] = { modifiers, virtualKey };
        return Result::Registered;
    }

    bool hasKey(std::uint16_t virtualKey) const override { return m_keyboardKeys.count(virtualKey) != 0; }

    void unregisterHotKey(std::uint32_t id) override
    {
        ++m_unregisterCount;
        m_registered.erase(id);
        m_lost.erase(id);
    }

    void setPressHandler(PressHandler handler) override { m_handler = std::move(handler); }
    void setInForceHandler(InForceHandler handler) override { m_inForceHandler = std::move(handler); }
    void setTriggerHandler(TriggerHandler handler) override { m_triggerHandler = std::move(handler); }

    // The desktop says which keys trigger registration `id`, as a portal's shortcuts do.
    void reportTrigger(std::uint32_t id, const std::string& trigger)
    {
        if (m_triggerHandler)
            m_triggerHandler(id, trigger);
    }

    // Delivers a press under `id`, as the platform would, whether or not `id` is registered.
    void press(std::uint32_t id)
    {
        if (m_handler)
            m_handler(id);
    }

    // Presses the combination under the id it is registered with; false when nothing holds it.
    bool pressCombination(unsigned modifiers, std::uint16_t virtualKey)
    {
        for (const auto& [id, registration] : m_registered) {
            if (registration == Registration { modifiers, virtualKey }) {
                press(id);
                return true;
            }
        }
        return false;
    }

    // true: every later registration is refused, as when another program holds the combination.
    void setRefuse(bool refuse) { m_refuse = refuse; }
    // The keys of the keyboard that hasKey() answers for; none at first.
    void setKeyboardKeys(std::set<std::uint16_t> keys) { m_keyboardKeys = std::move(keys); }
    // Later registrations of this one combination are refused: another program holds it.
    void holdElsewhere(Registration combination) { m_heldElsewhere.insert(combination); }
    void releaseElsewhere(Registration combination) { m_heldElsewhere.erase(combination); }
    // Later registrations of this one combination are refused as held by another id: the keyboard carries it
    // on the keys of another registration's grab.
    void holdByOtherId(Registration combination) { m_heldByOtherId.insert(combination); }

    // A keyboard-mapping change, as the platform handles it: registrations whose combination is now held
    // elsewhere lose their grab, lost ones that are free again get it back, and each turn is reported.
    void changeMapping()
    {
        std::vector<std::pair<std::uint32_t, bool>> changed;
        for (auto it = m_registered.begin(); it != m_registered.end();) {
            if (m_heldElsewhere.count(it->second) != 0) {
                changed.emplace_back(it->first, false);
                m_lost.insert(*it);
                it = m_registered.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = m_lost.begin(); it != m_lost.end();) {
            if (m_heldElsewhere.count(it->second) == 0) {
                changed.emplace_back(it->first, true);
                m_registered.insert(*it);
                it = m_lost.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& [id, inForce] : changed) {
            if (m_inForceHandler)
                m_inForceHandler(id, inForce);
        }
    }

    const std::map<std::uint32_t, Registration>& registered() const { return m_registered; }
    const std::vector<Registration>& registerCalls() const { return m_calls; }
    int unregisterCount() const { return m_unregisterCount; }

private:
    PressHandler m_handler;
    InForceHandler m_inForceHandler;
    TriggerHandler m_triggerHandler;
    std::map<std::uint32_t, Registration> m_registered;
    std::map<std::uint32_t, Registration> m_lost; // registered, but a mapping change took the grab away
    std::vector<Registration> m_calls;
    std::set<Registration> m_heldElsewhere;
    std::set<Registration> m_heldByOtherId;
    std::set<std::uint16_t> m_keyboardKeys;
    int m_unregisterCount = 0;
    bool m_refuse = false;
};

} // namespace Platform
