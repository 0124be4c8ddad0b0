// The X11 global hotkey against a private Xvfb that the Qt application itself is connected to, pressed with
// xdotool (XTest) as a user's keyboard would, while another client of the display holds the focus.
#include "OwnDisplay.h"
#include "TestDisplayClient.h"
#include "XvfbServer.h"
#include "core/capture/ShortCut.h"
#include "platform/X11GlobalHotkey.h"

#include <QDeadlineTimer>
#include <QRasterWindow>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

using Platform::GlobalHotkey;
using Platform::X11GlobalHotkey;

namespace {

// The default keymap of Xvfb puts Alt on Mod1 and NumLock on Mod2.
constexpr uint16_t AltMask = 0x08;
constexpr uint16_t CapsLockMask = 0x02;
constexpr uint16_t NumLockMask = 0x10;

int xdotoolKey(const QString& keys)
{
    return runOnDisplay(testServer->displayName(), QStringLiteral("xdotool"), { QStringLiteral("key"), keys });
}

int xmodmap(const QStringList& expressions)
{
    QStringList arguments;
    for (const QString& expression : expressions)
        arguments << QStringLiteral("-e") << expression;
    return runOnDisplay(testServer->displayName(), QStringLiteral("xmodmap"), arguments);
}

class X11GlobalHotkeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_hotkey.isConnected());
        ASSERT_TRUE(m_other.isConnected());
        m_hotkey.setPressHandler([this](std::uint32_t id) { m_presses.push_back(id); });
        m_hotkey.setInForceHandler(
            [this](std::uint32_t id, bool inForce) { m_inForceReports.emplace_back(id, inForce); });
        // Another program's window has the keyboard focus.
        m_other.focus(m_other.openWindow(QRect(10, 10, 100, 100)));
    }

    void TearDown() override
    {
        for (const QString& key : m_toggledLocks)
            xdotoolKey(key);
        if (!m_restoreMapping.isEmpty())
            xmodmap(m_restoreMapping);
        if (m_restoreLayout)
            runOnDisplay(testServer->displayName(), QStringLiteral("setxkbmap"), { QStringLiteral("us") });
    }

    // Presses `keys` once; the ids that arrive within `milliseconds` (all of them once the first came).
    std::vector<std::uint32_t> press(const QString& keys, int milliseconds = 5000)
    {
        m_presses.clear();
        EXPECT_EQ(xdotoolKey(keys), 0) << "xdotool did not run";
        waitFor([this] { return !m_presses.empty(); }, milliseconds);
        waitFor([] { return false; }, 50);
        return m_presses;
    }

    // Presses `keys` again and again until a press arrives: a mapping change reaches us some time after
    // xmodmap has made it.
    bool pressUntilFired(const QString& keys)
    {
        const QDeadlineTimer deadline(8000);
        while (!deadline.hasExpired()) {
            if (!press(keys, 300).empty())
                return true;
        }
        return false;
    }

    // True when another program could take the combination now, i.e. we do not hold it.
    bool otherCanGrab(uint8_t keycode, uint16_t modifiers)
    {
        TestDisplayClient probe(testServer->displayName());
        return probe.grabKey(keycode, modifiers);
    }

    void toggleLock(const QString& key)
    {
        ASSERT_EQ(xdotoolKey(key), 0);
        m_toggledLocks << key;
    }

    TestDisplayClient m_other { testServer->displayName() };
    X11GlobalHotkey m_hotkey;
    std::vector<std::uint32_t> m_presses;
    std::vector<std::pair<std::uint32_t, bool>> m_inForceReports;
    QStringList m_toggledLocks;
    QStringList m_restoreMapping;
    bool m_restoreLayout = false;
};

TEST_F(X11GlobalHotkeyTest, PressReachesTheHandlerWithItsIdWhileAnotherWindowHasTheFocus)
{
    ASSERT_EQ(m_hotkey.registerHotKey(7, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);
    ASSERT_EQ(
        m_hotkey.registerHotKey(9, ShortCut::ModControl | ShortCut::ModShift, 0x70), GlobalHotkey::Result::Registered);

    EXPECT_EQ(press(QStringLiteral("alt+c")), std::vector<std::uint32_t> { 7 });
    EXPECT_EQ(press(QStringLiteral("ctrl+shift+F1")), std::vector<std::uint32_t> { 9 });
    // The modifiers must match exactly.
    EXPECT_TRUE(press(QStringLiteral("c"), 300).empty());
    EXPECT_TRUE(press(QStringLiteral("alt+shift+c"), 300).empty());
    EXPECT_TRUE(press(QStringLiteral("shift+F1"), 300).empty());
}

TEST_F(X11GlobalHotkeyTest, FiresWhileOurOwnWindowHasTheFocus)
{
    QRasterWindow window;
    window.setGeometry(150, 10, 100, 100);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isExposed(); }, 5000));
    m_other.focus(static_cast<uint32_t>(window.winId()));
    ASSERT_EQ(m_hotkey.registerHotKey(4, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);

    EXPECT_EQ(press(QStringLiteral("alt+c")), std::vector<std::uint32_t> { 4 });
}

TEST_F(X11GlobalHotkeyTest, FiresWhateverTheLockState)
{
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);

    toggleLock(QStringLiteral("Num_Lock"));
    ASSERT_EQ(m_other.modifierState() & NumLockMask, NumLockMask);
    EXPECT_EQ(press(QStringLiteral("alt+c")), std::vector<std::uint32_t> { 1 }) << "NumLock on";

    toggleLock(QStringLiteral("Caps_Lock"));
    ASSERT_EQ(m_other.modifierState() & (NumLockMask | CapsLockMask), NumLockMask | CapsLockMask);
    EXPECT_EQ(press(QStringLiteral("alt+c")), std::vector<std::uint32_t> { 1 }) << "NumLock and CapsLock on";
}

// The lock masks come from the modifier map: NumLock moved to Mod3 and ScrollLock made a modifier on Mod2
// (as some layouts have them) leave the hotkey working in every lock state once the change is seen.
TEST_F(X11GlobalHotkeyTest, FollowsLockModifiersThatTheMapMoves)
{
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);
    m_restoreMapping
        = { QStringLiteral("clear mod2"), QStringLiteral("clear mod3"), QStringLiteral("add mod2 = Num_Lock") };
    ASSERT_EQ(xmodmap({ QStringLiteral("clear mod2"), QStringLiteral("add mod3 = Num_Lock"),
                  QStringLiteral("add mod2 = Scroll_Lock") }),
        0);

    toggleLock(QStringLiteral("Num_Lock"));
    toggleLock(QStringLiteral("Scroll_Lock"));
    ASSERT_EQ(m_other.modifierState() & 0x30, 0x30) << "NumLock on Mod3 and ScrollLock on Mod2";
    EXPECT_TRUE(pressUntilFired(QStringLiteral("alt+c")));
}

struct HeldCase {
    const char* name;
    uint16_t heldModifiers; // what the other program holds of Alt+C
};

class X11GlobalHotkeyRefusedTest : public X11GlobalHotkeyTest, public testing::WithParamInterface<HeldCase> { };

// Another program holding the combination in any one lock state refuses the whole registration, and what
// was granted before the refusal is released again.
TEST_P(X11GlobalHotkeyRefusedTest, RefusedAndNothingLeftGrabbed)
{
    const uint8_t c = m_other.keycodeOf(XK_c);
    ASSERT_TRUE(m_other.grabKey(c, GetParam().heldModifiers));

    EXPECT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Refused);

    for (const uint16_t locks :
        { uint16_t { 0 }, CapsLockMask, NumLockMask, uint16_t { CapsLockMask | NumLockMask } }) {
        const auto modifiers = static_cast<uint16_t>(AltMask | locks);
        if (modifiers != GetParam().heldModifiers) {
            EXPECT_TRUE(otherCanGrab(c, modifiers)) << "still grabbed with modifiers " << modifiers;
        }
    }
    m_other.ungrabKey(c, GetParam().heldModifiers);
    EXPECT_TRUE(press(QStringLiteral("alt+c"), 300).empty());
}

INSTANTIATE_TEST_SUITE_P(Holders, X11GlobalHotkeyRefusedTest,
    testing::Values(HeldCase { "Plain", AltMask }, HeldCase { "UnderNumLock", AltMask | NumLockMask },
        HeldCase { "UnderBothLocks", AltMask | NumLockMask | CapsLockMask }),
    [](const testing::TestParamInfo<HeldCase>& held) { return held.param.name; });

TEST_F(X11GlobalHotkeyTest, UnregisterAndDestructionReleaseTheCombination)
{
    const uint8_t c = m_other.keycodeOf(XK_c);
    ASSERT_EQ(m_hotkey.registerHotKey(3, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);
    EXPECT_FALSE(otherCanGrab(c, AltMask | NumLockMask));

    m_hotkey.unregisterHotKey(3);
    m_hotkey.unregisterHotKey(3);
    m_hotkey.unregisterHotKey(42);
    EXPECT_TRUE(otherCanGrab(c, AltMask));
    EXPECT_TRUE(otherCanGrab(c, AltMask | NumLockMask | CapsLockMask));
    EXPECT_TRUE(press(QStringLiteral("alt+c"), 300).empty());

    {
        X11GlobalHotkey second;
        ASSERT_EQ(second.registerHotKey(3, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);
    }
    EXPECT_TRUE(otherCanGrab(c, AltMask));
}

TEST_F(X11GlobalHotkeyTest, OneCombinationBelongsToOneId)
{
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);
    EXPECT_EQ(m_hotkey.registerHotKey(2, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::HeldByOtherId);
    // The refusal leaves the first id's grabs in every lock state.
    EXPECT_FALSE(otherCanGrab(m_other.keycodeOf(XK_c), AltMask | NumLockMask));
    EXPECT_EQ(press(QStringLiteral("alt+c")), std::vector<std::uint32_t> { 1 });

    // Registering an id again replaces its combination.
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'D'), GlobalHotkey::Result::Registered);
    EXPECT_TRUE(otherCanGrab(m_other.keycodeOf(XK_c), AltMask));
    EXPECT_EQ(press(QStringLiteral("alt+d")), std::vector<std::uint32_t> { 1 });
}

TEST_F(X11GlobalHotkeyTest, KeyMovedToAnotherKeyCodeIsGrabbedThere)
{
    const uint8_t c = m_other.keycodeOf(XK_c);
    const uint8_t x = m_other.keycodeOf(XK_x);
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);

    m_restoreMapping = { QStringLiteral("keycode %1 = c C").arg(c), QStringLiteral("keycode %1 = x X").arg(x) };
    ASSERT_EQ(xmodmap({ QStringLiteral("keycode %1 = x X").arg(c), QStringLiteral("keycode %1 = c C").arg(x) }), 0);

    EXPECT_TRUE(pressUntilFired(QStringLiteral("alt+c")));
    EXPECT_FALSE(otherCanGrab(x, AltMask));
    EXPECT_TRUE(otherCanGrab(c, AltMask)) << "the old key code is still grabbed";
}

// A mapping change that puts the key where another program holds the combination takes the grab away and
// says so; a later change that frees it gives the grab back, under the same id.
TEST_F(X11GlobalHotkeyTest, ReportsAGrabThatAMappingChangeTakesAwayAndGivesBack)
{
    using Reports = std::vector<std::pair<std::uint32_t, bool>>;
    const uint8_t c = m_other.keycodeOf(XK_c);
    const uint8_t x = m_other.keycodeOf(XK_x);
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);
    ASSERT_TRUE(m_other.grabKey(x, AltMask));

    m_restoreMapping = { QStringLiteral("keycode %1 = c C").arg(c), QStringLiteral("keycode %1 = x X").arg(x) };
    ASSERT_EQ(xmodmap({ QStringLiteral("keycode %1 = x X").arg(c), QStringLiteral("keycode %1 = c C").arg(x) }), 0);
    ASSERT_TRUE(waitFor([this] { return !m_inForceReports.empty(); }, 8000)) << "the lost grab was not reported";
    EXPECT_EQ(m_inForceReports, (Reports { { 1, false } }));
    EXPECT_TRUE(otherCanGrab(c, AltMask)) << "the old key code is still grabbed";

    m_inForceReports.clear();
    ASSERT_EQ(xmodmap(m_restoreMapping), 0);
    m_restoreMapping.clear();
    ASSERT_TRUE(waitFor([this] { return !m_inForceReports.empty(); }, 8000)) << "the regained grab was not reported";
    EXPECT_EQ(m_inForceReports, (Reports { { 1, true } }));
    EXPECT_EQ(press(QStringLiteral("alt+c")), std::vector<std::uint32_t> { 1 });
    m_other.ungrabKey(x, AltMask);
}

// A mapping change that moves no key (the server announces one whenever the keyboard in use switches to
// another device, often between Alt and C) never lets the combination go: another program trying to take
// it all the while never gets it, so no press can slip past the grab to the focused window.
TEST_F(X11GlobalHotkeyTest, MappingChangeThatMovesNoKeyNeverLetsTheCombinationGo)
{
    const uint8_t c = m_other.keycodeOf(XK_c);
    const uint8_t spare = m_other.keycodeOf(XF86XK_Tools);
    ASSERT_NE(spare, 0);
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'C'), GlobalHotkey::Result::Registered);

    std::atomic<bool> done { false };
    std::atomic<int> attempts { 0 };
    std::atomic<int> taken { 0 };
    std::thread rival([&] {
        TestDisplayClient client(testServer->displayName());
        while (!done) {
            ++attempts;
            if (client.grabKey(c, AltMask)) {
                ++taken;
                client.ungrabKey(c, AltMask);
            }
        }
    });
    for (int change = 0; change < 20; ++change) {
        m_other.rewriteKeyMapping(spare);
        // The hotkey hears of the change from the event loop.
        waitFor([] { return false; }, 30);
    }
    done = true;
    rival.join();

    EXPECT_GT(attempts, 20);
    EXPECT_EQ(taken, 0) << "another program took Alt+C during a mapping change";
    EXPECT_TRUE(m_inForceReports.empty());
    EXPECT_EQ(press(QStringLiteral("alt+c")), std::vector<std::uint32_t> { 1 });
}

// Switching the layout (German: Y and Z trade places) moves the hotkey with the letter.
TEST_F(X11GlobalHotkeyTest, FollowsALayoutSwitch)
{
    const uint8_t y = m_other.keycodeOf(XK_y);
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 'Z'), GlobalHotkey::Result::Registered);
    ASSERT_EQ(runOnDisplay(testServer->displayName(), QStringLiteral("setxkbmap"), { QStringLiteral("de") }), 0);
    m_restoreLayout = true;
    ASSERT_EQ(m_other.keycodeOf(XK_z), y);

    EXPECT_TRUE(pressUntilFired(QStringLiteral("alt+z")));
    EXPECT_FALSE(otherCanGrab(y, AltMask));
}

struct KeyCase {
    const char* name;
    std::uint16_t virtualKey;
    uint32_t keysym; // the key the server must see grabbed
};

class X11GlobalHotkeyKeyTest : public X11GlobalHotkeyTest, public testing::WithParamInterface<KeyCase> { };

TEST_P(X11GlobalHotkeyKeyTest, VirtualKeyGrabsItsKey)
{
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, GetParam().virtualKey), GlobalHotkey::Result::Registered);
    const uint8_t keycode = m_other.keycodeOf(GetParam().keysym);
    ASSERT_NE(keycode, 0);
    EXPECT_FALSE(otherCanGrab(keycode, AltMask));
}

INSTANTIATE_TEST_SUITE_P(Keys, X11GlobalHotkeyKeyTest,
    testing::Values(KeyCase { "Letter", 'Z', XK_z }, KeyCase { "Digit", '5', XK_5 },
        KeyCase { "KeypadDigit", 0x65, XK_KP_5 }, KeyCase { "F1", 0x70, XK_F1 }, KeyCase { "F12", 0x7B, XK_F12 },
        KeyCase { "Delete", 0x2E, XK_Delete }, KeyCase { "PageUp", 0x21, XK_Prior },
        KeyCase { "Enter", 0x0D, XK_Return }, KeyCase { "Space", 0x20, XK_space },
        KeyCase { "Semicolon", 0xBA, XK_semicolon }, KeyCase { "KeypadMultiply", 0x6A, XK_KP_Multiply },
        KeyCase { "Pause", 0x13, XK_Pause }, KeyCase { "Key102", 0xE2, XK_less }),
    [](const testing::TestParamInfo<KeyCase>& key) { return key.param.name; });

TEST_F(X11GlobalHotkeyTest, LessGrabsOnlyTheKeyThatCarriesItUnshifted)
{
    // On the default keymap "<" is also the shifted symbol of the comma key.
    ASSERT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 0xE2), GlobalHotkey::Result::Registered);
    EXPECT_TRUE(otherCanGrab(m_other.keycodeOf(XK_comma), AltMask));
}

TEST_F(X11GlobalHotkeyTest, KeysOutsideTheKeyboardAreRefused)
{
    // This keymap has no F13; no key at all has code 0 or one above the virtual-key range.
    EXPECT_EQ(m_hotkey.registerHotKey(1, ShortCut::ModAlt, 0x7C), GlobalHotkey::Result::Refused);
    EXPECT_EQ(m_hotkey.registerHotKey(2, 0, 0), GlobalHotkey::Result::Refused);
    EXPECT_EQ(m_hotkey.registerHotKey(3, ShortCut::ModAlt, 0x1FFF), GlobalHotkey::Result::Refused);
}

TEST_F(X11GlobalHotkeyTest, KeysThatTheMappingAddsWork)
{
    const uint8_t spare = m_other.keycodeOf(XF86XK_Tools);
    ASSERT_NE(spare, 0);
    m_restoreMapping = { QStringLiteral("keycode %1 = XF86Tools").arg(spare) };
    ASSERT_EQ(xmodmap({ QStringLiteral("keycode %1 = F13").arg(spare) }), 0);
    X11GlobalHotkey fresh;
    fresh.setPressHandler([this](std::uint32_t id) { m_presses.push_back(id); });

    ASSERT_EQ(fresh.registerHotKey(5, ShortCut::ModAlt, 0x7C), GlobalHotkey::Result::Registered);
    EXPECT_EQ(press(QStringLiteral("alt+F13")), std::vector<std::uint32_t> { 5 });
}

TEST_F(X11GlobalHotkeyTest, NamesTheKeysOutsideTheFixedTable)
{
    const ShortCut::KeyboardHasKey keyboard = [this](std::uint16_t key) { return m_hotkey.hasKey(key); };
    EXPECT_EQ(ShortCut::KeyName(0xBA, keyboard), ";");
    EXPECT_EQ(ShortCut::KeyName(0x6A, keyboard), "Num *");
    EXPECT_EQ(ShortCut::ShortCutToText(0x8000 | 0x6B, keyboard), "Alt+Num +");
    EXPECT_EQ(ShortCut::TextToShortCut("Alt+Num +", keyboard), 0x806B);
    EXPECT_EQ(ShortCut::TextToShortCut("alt+;", keyboard), 0x80BA);
    EXPECT_EQ(ShortCut::KeyName(0x6C, keyboard), "") << "this keyboard has no keypad separator";
    EXPECT_EQ(ShortCut::KeyName(0x07, keyboard), "") << "no key at all";
    // The fixed table stays in charge of its own keys.
    EXPECT_EQ(ShortCut::KeyName(0x2E, keyboard), "Del");
}

} // namespace
