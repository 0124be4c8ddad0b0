#include "platform/X11GlobalHotkey.h"

#include "core/capture/Keys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QObject>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

namespace {

// The keysym of a virtual-key code; XCB_NO_SYMBOL for codes that name no key.
xcb_keysym_t keysymOf(std::uint16_t virtualKey)
{
    const Keys::Key* key = Keys::byCode(virtualKey);
    return key ? key->keysym : XCB_NO_SYMBOL;
}

// The root window of the screen that $DISPLAY names, as Qt's connection chose it.
xcb_window_t rootWindow(xcb_connection_t* connection)
{
    char* host = nullptr;
    int display = 0;
    int screenNumber = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0)
        screenNumber = 0;
    std::free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    xcb_screen_t* first = screens.data;
    for (int index = 0; index < screenNumber && screens.rem > 0; ++index)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : first->root;
}

} // namespace

class X11GlobalHotkey::Connection : public QObject, public QAbstractNativeEventFilter {
public:
    Connection()
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (x11 == nullptr || x11->connection() == nullptr)
            return;
        m_xcb = x11->connection();
        m_root = rootWindow(m_xcb);
        m_symbols = xcb_key_symbols_alloc(m_xcb);
        m_xkbFirstEvent = xkbFirstEvent();
        readModifierMasks();
        qGuiApp->installNativeEventFilter(this);
    }

    ~Connection() override
    {
        if (m_xcb == nullptr)
            return;
        qGuiApp->removeNativeEventFilter(this);
        for (const auto& [id, registration] : m_registrations)
            ungrab(registration.grabs);
        xcb_flush(m_xcb);
        xcb_key_symbols_free(m_symbols);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isConnected() const { return m_xcb != nullptr && xcb_connection_has_error(m_xcb) == 0; }

    Result registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey)
    {
        if (!isConnected())
            return Result::Unsupported;
        unregisterHotKey(id);
        const std::vector<Grab> planned = plannedGrabs(modifiers, virtualKey);
        // The server would grant our own grabs again, so only our table tells that the combination is ours.
        if (heldByAnotherId(planned))
            return Result::HeldByOtherId;
        std::vector<Grab> grabs = grab(planned);
        if (grabs.empty())
            return Result::Refused;
        m_registrations[id] = { modifiers, virtualKey, std::move(grabs) };
        return Result::Registered;
    }

    void unregisterHotKey(std::uint32_t id)
    {
        const auto found = m_registrations.find(id);
        if (found == m_registrations.end())
            return;
        ungrab(found->second.grabs);
        xcb_flush(m_xcb);
        m_registrations.erase(found);
    }

    void setPressHandler(PressHandler handler) { m_handler = std::move(handler); }
    void setInForceHandler(InForceHandler handler) { m_inForceHandler = std::move(handler); }

    bool hasKey(std::uint16_t virtualKey) { return isConnected() && !keycodesOf(keysymOf(virtualKey)).empty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS)
            return takePress(*reinterpret_cast<const xcb_key_press_event_t*>(event));
        // Qt keeps its own keymap up to date from the same events, so they go on to Qt as well.
        if (type == XCB_MAPPING_NOTIFY) {
            if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER)
                scheduleRemap();
        } else if (m_xkbFirstEvent != 0 && type == m_xkbFirstEvent) {
            // An XKB client such as Qt gets no core MappingNotify when a keyboard with other key codes
            // replaces the old one, only XKB's NewKeyboardNotify (kind 0, in the event's second byte).
            if (reinterpret_cast<const std::uint8_t*>(event)[1] == 0)
                scheduleRemap();
        }
        return false;
    }

private:
    struct Grab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers; // the combination with one state of the lock modifiers
        friend bool operator==(const Grab&, const Grab&) = default;
    };

    struct Registration {
        unsigned modifiers;
        std::uint16_t virtualKey;
        std::vector<Grab> grabs; // empty while the current keyboard cannot carry it
    };

    struct ModifierMasks {
        // The bits of Shift, Ctrl and Alt, as the rows of Keys::Modifiers.
        std::array<std::uint16_t, Keys::Modifiers.size()> modifiers { XCB_MOD_MASK_SHIFT, XCB_MOD_MASK_CONTROL,
            XCB_MOD_MASK_1 };
        std::uint16_t capsLock = XCB_MOD_MASK_LOCK;
        std::uint16_t numLock = 0;
        std::uint16_t scrollLock = 0;

        std::uint16_t locks() const { return static_cast<std::uint16_t>(capsLock | numLock | scrollLock); }
    };

    std::uint8_t xkbFirstEvent()
    {
        const char name[] = "XKEYBOARD";
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            m_xcb, xcb_query_extension(m_xcb, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const std::uint8_t first = reply != nullptr && reply->present ? reply->first_event : 0;
        std::free(reply);
        return first;
    }

    // Which modifier bit each key sets on this keyboard; the protocol's bits where the map has no such key.
    void readModifierMasks()
    {
        std::array<std::uint16_t, Keys::Modifiers.size()> found {};
        std::uint16_t meta = 0, capsLock = 0, numLock = 0, scrollLock = 0;
        xcb_get_modifier_mapping_reply_t* reply
            = xcb_get_modifier_mapping_reply(m_xcb, xcb_get_modifier_mapping(m_xcb), nullptr);
        if (reply != nullptr) {
            const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply);
            const int perModifier = reply->keycodes_per_modifier;
            for (int modifier = 0; modifier < 8; ++modifier) {
                const auto bit = static_cast<std::uint16_t>(1u << modifier);
                for (int index = 0; index < perModifier; ++index) {
                    const xcb_keycode_t keycode = keycodes[modifier * perModifier + index];
                    for (int column = 0; keycode != 0 && column < 4; ++column) {
                        const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(m_symbols, keycode, column);
                        if (const Keys::Modifier* named = Keys::modifierByKeysym(keysym)) {
                            found[static_cast<std::size_t>(named - Keys::Modifiers.data())] |= bit;
                            continue;
                        }
                        switch (keysym) {
                        case XK_Meta_L:
                        case XK_Meta_R:
                            meta |= bit;
                            break;
                        case XK_Caps_Lock:
                        case XK_Shift_Lock:
                            capsLock |= bit;
                            break;
                        case XK_Num_Lock:
                            numLock |= bit;
                            break;
                        case XK_Scroll_Lock:
                            scrollLock |= bit;
                            break;
                        default:
                            break;
                        }
                    }
                }
            }
            std::free(reply);
        }
        // Alt is on Meta's bit where the keyboard has no Alt key.
        constexpr std::size_t AltRow = 2;
        static_assert(Keys::Modifiers[AltRow].shift == ShortCut::ssAlt);
        if (found[AltRow] == 0)
            found[AltRow] = meta;
        const ModifierMasks defaults;
        for (std::size_t row = 0; row < found.size(); ++row)
            m_masks.modifiers[row] = found[row] != 0 ? found[row] : defaults.modifiers[row];
        m_masks.capsLock = capsLock != 0 ? capsLock : std::uint16_t { XCB_MOD_MASK_LOCK };
        m_masks.numLock = numLock;
        m_masks.scrollLock = scrollLock;
    }

    // The keys that carry `keysym`. A key counts by its unshifted symbol only, so that "<" does not also
    // grab the comma key on which it is the shifted symbol; keypad keys carry their digits in the second
    // column (NumLock selects it), so for them both columns count.
    std::vector<xcb_keycode_t> keycodesOf(xcb_keysym_t keysym)
    {
        std::vector<xcb_keycode_t> result;
        if (keysym == XCB_NO_SYMBOL)
            return result;
        const bool keypad = keysym >= XK_KP_Space && keysym <= XK_KP_9;
        const xcb_setup_t* setup = xcb_get_setup(m_xcb);
        for (unsigned keycode = setup->min_keycode; keycode <= setup->max_keycode; ++keycode) {
            const auto code = static_cast<xcb_keycode_t>(keycode);
            if (xcb_key_symbols_get_keysym(m_symbols, code, 0) == keysym
                || (keypad && xcb_key_symbols_get_keysym(m_symbols, code, 1) == keysym))
                result.push_back(code);
        }
        return result;
    }

    std::uint16_t combinationMask(unsigned modifiers) const
    {
        unsigned mask = 0;
        for (std::size_t row = 0; row < Keys::Modifiers.size(); ++row) {
            if (modifiers & Keys::Modifiers[row].registrationFlag)
                mask |= m_masks.modifiers[row];
        }
        return static_cast<std::uint16_t>(mask);
    }

    // Every combination of the lock modifiers that do not overlap `combination`, the empty one first.
    std::vector<std::uint16_t> lockVariants(std::uint16_t combination) const
    {
        std::vector<std::uint16_t> variants { 0 };
        for (const std::uint16_t lock : { m_masks.capsLock, m_masks.numLock, m_masks.scrollLock }) {
            const auto free = static_cast<std::uint16_t>(lock & ~combination);
            if (free == 0)
                continue;
            const std::size_t count = variants.size();
            for (std::size_t index = 0; index < count; ++index) {
                const auto variant = static_cast<std::uint16_t>(variants[index] | free);
                if (std::find(variants.begin(), variants.end(), variant) == variants.end())
                    variants.push_back(variant);
            }
        }
        return variants;
    }

    // The grabs that hold the combination in every lock state on the current keyboard mapping.
    std::vector<Grab> plannedGrabs(unsigned modifiers, std::uint16_t virtualKey)
    {
        const std::uint16_t combination = combinationMask(modifiers);
        std::vector<Grab> planned;
        for (const xcb_keycode_t keycode : keycodesOf(keysymOf(virtualKey))) {
            for (const std::uint16_t variant : lockVariants(combination))
                planned.push_back({ keycode, static_cast<std::uint16_t>(combination | variant) });
        }
        return planned;
    }

    // Makes the planned grabs; all of them or (refused) none. Grabs this client holds already are granted
    // again, so none of them is let go in between.
    std::vector<Grab> grab(const std::vector<Grab>& planned)
    {
        if (planned.empty() || heldByAnotherId(planned))
            return {};
        // All requests go out before the first check, so the grab costs one round trip.
        std::vector<xcb_void_cookie_t> cookies;
        for (const Grab& each : planned) {
            // Not owner events: the repeats while the key is held reach the root too, even when one of our
            // own windows has the focus (the first press always goes to the grab window).
            cookies.push_back(xcb_grab_key_checked(
                m_xcb, 0, m_root, each.modifiers, each.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        std::vector<Grab> granted;
        for (std::size_t index = 0; index < cookies.size(); ++index) {
            if (xcb_generic_error_t* error = xcb_request_check(m_xcb, cookies[index]))
                std::free(error);
            else
                granted.push_back(planned[index]);
        }
        if (granted.size() == planned.size())
            return granted;
        ungrab(granted);
        xcb_flush(m_xcb);
        return {};
    }

    bool heldByAnotherId(const std::vector<Grab>& planned) const
    {
        for (const auto& [id, registration] : m_registrations) {
            for (const Grab& held : registration.grabs) {
                if (std::find(planned.begin(), planned.end(), held) != planned.end())
                    return true;
            }
        }
        return false;
    }

    void ungrab(const std::vector<Grab>& grabs)
    {
        for (const Grab& each : grabs)
            xcb_ungrab_key(m_xcb, each.keycode, m_root, each.modifiers);
    }

    bool takePress(const xcb_key_press_event_t& press)
    {
        if (press.event != m_root)
            return false;
        const auto modifiers = static_cast<std::uint16_t>(press.state & 0xFF & ~m_masks.locks());
        for (const auto& [id, registration] : m_registrations) {
            for (const Grab& held : registration.grabs) {
                if (held.keycode == press.detail
                    && static_cast<std::uint16_t>(held.modifiers & ~m_masks.locks()) == modifiers) {
                    deliverLater(id);
                    return true;
                }
            }
        }
        return false;
    }

    // The handler runs from the event loop, not inside Qt's processing of the native event, so that it
    // may open windows or run a nested loop. A registration released in between receives nothing.
    void deliverLater(std::uint32_t id)
    {
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (m_handler && m_registrations.count(id) != 0)
                    m_handler(id);
            },
            Qt::QueuedConnection);
    }

    // A change often comes as several events (the core one and XKB's); one re-grab serves them all.
    void scheduleRemap()
    {
        if (m_remapPending)
            return;
        m_remapPending = true;
        QMetaObject::invokeMethod(
            this, [this] { remap(); }, Qt::QueuedConnection);
    }

    // Moves every registration to the keys and modifier bits that now carry it, and reports those whose grab
    // was lost or came back. The server announces a new keyboard whenever a key comes from another device
    // than the last one (a second keyboard, XTest), mostly with the same keys and often at the first key of a
    // combination; a grab let go and taken again would leave a gap in which the combination's next key
    // reaches the focused window instead. So grabs that stay are never let go, and old ones go only once the
    // new ones are in force.
    void remap()
    {
        m_remapPending = false;
        xcb_key_symbols_free(m_symbols);
        m_symbols = xcb_key_symbols_alloc(m_xcb);
        readModifierMasks();
        std::vector<std::pair<std::uint32_t, bool>> changed;
        for (auto& [id, registration] : m_registrations) {
            const std::vector<Grab> planned = plannedGrabs(registration.modifiers, registration.virtualKey);
            if (planned == registration.grabs)
                continue;
            const std::vector<Grab> old = std::exchange(registration.grabs, {});
            registration.grabs = grab(planned);
            std::vector<Grab> released;
            for (const Grab& each : old) {
                if (std::find(registration.grabs.begin(), registration.grabs.end(), each) == registration.grabs.end())
                    released.push_back(each);
            }
            ungrab(released);
            const bool held = !registration.grabs.empty();
            if (held != !old.empty())
                changed.emplace_back(id, held);
        }
        xcb_flush(m_xcb);
        // After the loop: the handler may register or release.
        for (const auto& [id, held] : changed) {
            if (m_inForceHandler)
                m_inForceHandler(id, held);
        }
    }

    xcb_connection_t* m_xcb = nullptr;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
    std::uint8_t m_xkbFirstEvent = 0;
    ModifierMasks m_masks;
    std::map<std::uint32_t, Registration> m_registrations;
    PressHandler m_handler;
    InForceHandler m_inForceHandler;
    bool m_remapPending = false;
};

X11GlobalHotkey::X11GlobalHotkey()
    : m_connection(std::make_unique<Connection>())
{
}

X11GlobalHotkey::~X11GlobalHotkey() = default;

bool X11GlobalHotkey::isConnected() const
{
    return m_connection->isConnected();
}

GlobalHotkey::Result X11GlobalHotkey::registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey)
{
    return m_connection->registerHotKey(id, modifiers, virtualKey);
}

bool X11GlobalHotkey::hasKey(std::uint16_t virtualKey) const
{
    return m_connection->hasKey(virtualKey);
}

void X11GlobalHotkey::unregisterHotKey(std::uint32_t id)
{
    m_connection->unregisterHotKey(id);
}

void X11GlobalHotkey::setPressHandler(PressHandler handler)
{
    m_connection->setPressHandler(std::move(handler));
}

void X11GlobalHotkey::setInForceHandler(InForceHandler handler)
{
    m_connection->setInForceHandler(std::move(handler));
}

} // namespace Platform
