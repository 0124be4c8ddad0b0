// The GlobalShortcuts portal hotkey against the stub portal on a private session bus
// (portal_shortcuts_test.sh starts both): what we ask of the desktop, its presses, a refused and a closed
// session, a portal that leaves, and a desktop without the interface; and the hotkey of a Wayland session,
// which moves from X11 to the portal when it answers.
#include "core/capture/ShortCut.h"
#include "platform/PortalGlobalHotkey.h"
#include "platform/WaylandGlobalHotkey.h"
#include "platform/fakes/FakeGlobalHotkey.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint16_t KeyC = 0x43;
constexpr std::uint16_t KeyK = 0x4B;

// Turns the event loop until `done` or five seconds have passed.
bool spinUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Turns the event loop a little, for what must not happen.
void spinAWhile()
{
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QDBusMessage control(const char* method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.chromapick.StubControl"),
        QString::fromLatin1(method));
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << ": " << qPrintable(reply.errorMessage());
    return reply;
}

QString created()
{
    const QDBusMessage reply = control("Created");
    return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
}

class PortalHotkeyTest : public testing::Test {
protected:
    explicit PortalHotkeyTest(Platform::PortalGlobalHotkey::ShortcutOf shortcutOf = {})
        : m_hotkey(keyboard, QDBusConnection::sessionBus(), std::move(shortcutOf))
    {
        m_hotkey.setPressHandler([this](std::uint32_t id) { presses.push_back(id); });
        m_hotkey.setInForceHandler([this](std::uint32_t id, bool inForce) { turns.emplace_back(id, inForce); });
        m_hotkey.setTriggerHandler(
            [this](std::uint32_t id, const std::string& trigger) { triggers.emplace_back(id, trigger); });
        control("Answer", { 0U });
    }

    // Registered, once the desktop has opened the session (the stub answers after a few milliseconds).
    void registerAndWait(std::uint32_t id, unsigned modifiers, std::uint16_t key)
    {
        ASSERT_EQ(m_hotkey.registerHotKey(id, modifiers, key), Platform::GlobalHotkey::Result::Registered);
        spinAWhile();
    }

    Platform::FakeGlobalHotkey keyboard;
    Platform::PortalGlobalHotkey m_hotkey;
    std::vector<std::uint32_t> presses;
    std::vector<std::pair<std::uint32_t, bool>> turns;
    std::vector<std::pair<std::uint32_t, std::string>> triggers;
};

// The hotkey of a Wayland session: X11 grabs until the portal says it offers GlobalShortcuts, the portal's after.
class WaylandHotkeyTest : public testing::Test {
protected:
    using Portal = Platform::WaylandGlobalHotkey::Portal;

    explicit WaylandHotkeyTest(const QDBusConnection& bus = QDBusConnection::sessionBus())
        : m_hotkey(x11, bus, {}, std::chrono::milliseconds(300))
    {
        m_hotkey.setPortalListener([this] { portals.push_back(m_hotkey.portal()); });
        m_hotkey.setPressHandler([this](std::uint32_t id) { presses.push_back(id); });
        m_hotkey.setInForceHandler([this](std::uint32_t id, bool inForce) { turns.emplace_back(id, inForce); });
        m_hotkey.setTriggerHandler(
            [this](std::uint32_t id, const std::string& trigger) { triggers.emplace_back(id, trigger); });
    }

    unsigned offerAsked() { return control("OfferAsked").arguments().value(0).toUInt(); }

    Platform::FakeGlobalHotkey x11;
    Platform::WaylandGlobalHotkey m_hotkey;
    std::vector<Portal> portals;
    std::vector<std::uint32_t> presses;
    std::vector<std::pair<std::uint32_t, bool>> turns;
    std::vector<std::pair<std::uint32_t, std::string>> triggers;
};

using X11Registrations = std::map<std::uint32_t, Platform::FakeGlobalHotkey::Registration>;

// A portal that takes its time: nothing waits for it, the combination is an X11 grab meanwhile, and the answer,
// however late, moves it to the portal.
TEST_F(WaylandHotkeyTest, TheGrabIsX11sUntilThePortalAnswersAndThePortalsAfter)
{
    ASSERT_EQ(m_hotkey.registerHotKey(7, ShortCut::ModAlt, KeyC), Platform::GlobalHotkey::Result::Registered);
    EXPECT_EQ(x11.registered(), (X11Registrations { { 7, { ShortCut::ModAlt, KeyC } } }));
    ASSERT_TRUE(spinUntil([this] { return offerAsked() == 1; }));
    EXPECT_TRUE(x11.pressCombination(ShortCut::ModAlt, KeyC));
    EXPECT_EQ(presses, std::vector<std::uint32_t> { 7 });

    // Unanswered after the patience, said once; still the X11 grab, and no session asked for.
    ASSERT_TRUE(spinUntil([this] { return !portals.empty(); }));
    spinAWhile();
    EXPECT_EQ(portals, std::vector<Portal> { Portal::Unanswered });
    EXPECT_EQ(created(), QString());
    EXPECT_EQ(x11.registered().size(), 1U);

    control("AnswerOffer");
    ASSERT_TRUE(spinUntil([this] { return portals.size() == 2; }));
    EXPECT_EQ(portals.back(), Portal::Offered);
    EXPECT_TRUE(x11.registered().empty()) << "the X11 grab is released";
    ASSERT_TRUE(spinUntil([this] { return !triggers.empty(); }));
    EXPECT_EQ(created(), QStringLiteral("chromapick ALT+C capture"));
    EXPECT_EQ(triggers, (std::vector<std::pair<std::uint32_t, std::string>> { { 7, "ALT+C" } }));
    EXPECT_TRUE(turns.empty()) << "in force before and after";
    control("Activate", { QStringLiteral("capture") });
    ASSERT_TRUE(spinUntil([this] { return presses.size() == 2; }));
    EXPECT_EQ(presses.back(), 7U);
    x11.press(7); // a stale report of the X11 hotkey
    spinAWhile();
    EXPECT_EQ(presses.size(), 2U);

    // Later registrations are the portal's.
    ASSERT_EQ(m_hotkey.registerHotKey(8, ShortCut::ModControl | ShortCut::ModShift, KeyK),
        Platform::GlobalHotkey::Result::Registered);
    ASSERT_TRUE(spinUntil([] { return created() == QStringLiteral("chromapick CTRL+SHIFT+K capture"); }));
    EXPECT_EQ(x11.registerCalls().size(), 1U);
    EXPECT_EQ(offerAsked(), 1U);
}

TEST_F(WaylandHotkeyTest, AGrabAnotherX11ClientHoldsIsInForceOnceThePortalHasIt)
{
    x11.holdElsewhere({ ShortCut::ModAlt, KeyC });
    EXPECT_EQ(m_hotkey.registerHotKey(3, ShortCut::ModAlt, KeyC), Platform::GlobalHotkey::Result::Refused);
    control("AnswerOffer");
    ASSERT_TRUE(spinUntil([this] { return !turns.empty(); }));
    EXPECT_EQ(turns, (std::vector<std::pair<std::uint32_t, bool>> { { 3, true } }));
    ASSERT_TRUE(spinUntil([] { return created() == QStringLiteral("chromapick ALT+C capture"); }));
}

TEST_F(WaylandHotkeyTest, APortalWithoutTheInterfaceLeavesTheGrabOnX11)
{
    ASSERT_EQ(m_hotkey.registerHotKey(7, ShortCut::ModAlt, KeyC), Platform::GlobalHotkey::Result::Registered);
    ASSERT_TRUE(spinUntil([this] { return !portals.empty(); }));
    spinAWhile();
    EXPECT_EQ(portals, std::vector<Portal> { Portal::NotOffered }) << "an answer, so never unanswered";
    EXPECT_EQ(x11.registered().size(), 1U);
    EXPECT_TRUE(x11.pressCombination(ShortCut::ModAlt, KeyC));
    EXPECT_EQ(presses, std::vector<std::uint32_t> { 7 });
    m_hotkey.unregisterHotKey(7);
    EXPECT_TRUE(x11.registered().empty());
}

class WaylandHotkeyWithoutBus : public WaylandHotkeyTest {
protected:
    WaylandHotkeyWithoutBus()
        : WaylandHotkeyTest(QDBusConnection(QStringLiteral("not connected")))
    {
    }
};

TEST_F(WaylandHotkeyWithoutBus, SaysTheDesktopOffersNothingFromTheEventLoop)
{
    EXPECT_EQ(m_hotkey.portal(), Portal::Asking);
    ASSERT_TRUE(spinUntil([this] { return !portals.empty(); }));
    EXPECT_EQ(portals, std::vector<Portal> { Portal::NotOffered });
    EXPECT_EQ(m_hotkey.registerHotKey(7, ShortCut::ModAlt, KeyC), Platform::GlobalHotkey::Result::Registered);
    EXPECT_EQ(x11.registered().size(), 1U);
}

TEST_F(PortalHotkeyTest, TheChosenCombinationIsThePreferredTriggerAndItsPressesCapture)
{
    registerAndWait(7, ShortCut::ModAlt, KeyC);
    EXPECT_EQ(created(), QStringLiteral("chromapick ALT+C capture"));
    control("Activate", { QStringLiteral("something-else") });
    control("Activate", { QStringLiteral("capture") });
    ASSERT_TRUE(spinUntil([this] { return !presses.empty(); }));
    spinAWhile();
    EXPECT_EQ(presses, std::vector<std::uint32_t> { 7 });
    EXPECT_TRUE(turns.empty());
}

TEST_F(PortalHotkeyTest, AChangeClosesTheOldSessionAndOpensOneUnderTheSameToken)
{
    registerAndWait(1, ShortCut::ModAlt, KeyC);
    const unsigned closesBefore = control("Closes").arguments().value(0).toUInt();
    m_hotkey.unregisterHotKey(1);
    registerAndWait(2, ShortCut::ModControl | ShortCut::ModShift, KeyK);
    EXPECT_EQ(control("Closes").arguments().value(0).toUInt(), closesBefore + 1);
    EXPECT_EQ(created(), QStringLiteral("chromapick CTRL+SHIFT+K capture"));
    control("Activate", { QStringLiteral("capture") });
    ASSERT_TRUE(spinUntil([this] { return !presses.empty(); }));
    EXPECT_EQ(presses, std::vector<std::uint32_t> { 2 });

    // Released, nothing is pressed any more.
    m_hotkey.unregisterHotKey(2);
    presses.clear();
    control("Activate", { QStringLiteral("capture") });
    spinAWhile();
    EXPECT_TRUE(presses.empty());
}

TEST_F(PortalHotkeyTest, TheDesktopsTriggerIsReportedFromItsAnswerAndEachChange)
{
    using Triggers = std::vector<std::pair<std::uint32_t, std::string>>;
    registerAndWait(7, ShortCut::ModAlt, KeyC);
    // The stub's answer binds the preferred trigger.
    EXPECT_EQ(triggers, (Triggers { { 7, "ALT+C" } }));

    // The user binds other keys in the desktop's settings.
    control("ChangeShortcuts", { QStringLiteral("capture"), QStringLiteral("Meta+K") });
    ASSERT_TRUE(spinUntil([this] { return triggers.size() == 2; }));
    EXPECT_EQ(triggers.back(), (std::pair<std::uint32_t, std::string> { 7, "Meta+K" }));

    // Another shortcut's change, and a change whose shortcuts are not a(sa{sv}), say nothing of ours.
    control("ChangeShortcuts", { QStringLiteral("something-else"), QStringLiteral("Meta+X") });
    control("Garble");
    spinAWhile();
    EXPECT_EQ(triggers.size(), 2U);
    EXPECT_TRUE(turns.empty());

    // The binding taken away: not in force until keys are bound again.
    using Turns = std::vector<std::pair<std::uint32_t, bool>>;
    control("ChangeShortcuts", { QStringLiteral("capture"), QString() });
    ASSERT_TRUE(spinUntil([this] { return !turns.empty(); }));
    EXPECT_EQ(turns, (Turns { { 7, false } }));
    control("ChangeShortcuts", { QStringLiteral("capture"), QStringLiteral("Ctrl+Alt+K") });
    ASSERT_TRUE(spinUntil([this] { return turns.size() == 2; }));
    EXPECT_EQ(turns, (Turns { { 7, false }, { 7, true } }));
    EXPECT_EQ(triggers.back(), (std::pair<std::uint32_t, std::string> { 7, "Ctrl+Alt+K" }));
    control("Activate", { QStringLiteral("capture") });
    ASSERT_TRUE(spinUntil([this] { return !presses.empty(); }));
}

TEST_F(PortalHotkeyTest, ARefusedSessionIsNotInForce)
{
    control("Answer", { 2U });
    ASSERT_EQ(m_hotkey.registerHotKey(3, ShortCut::ModAlt, KeyC), Platform::GlobalHotkey::Result::Registered);
    ASSERT_TRUE(spinUntil([this] { return !turns.empty(); }));
    EXPECT_EQ(turns, (std::vector<std::pair<std::uint32_t, bool>> { { 3, false } }));
}

TEST_F(PortalHotkeyTest, ASessionTheDesktopClosesIsNoLongerInForce)
{
    registerAndWait(4, ShortCut::ModAlt, KeyC);
    control("CloseSession");
    ASSERT_TRUE(spinUntil([this] { return !turns.empty(); }));
    EXPECT_EQ(turns, (std::vector<std::pair<std::uint32_t, bool>> { { 4, false } }));
    control("Activate", { QStringLiteral("capture") });
    spinAWhile();
    EXPECT_TRUE(presses.empty());
}

TEST_F(PortalHotkeyTest, AKeyThePortalCannotNameIsRefused)
{
    registerAndWait(5, ShortCut::ModAlt, KeyC);
    const unsigned closesBefore = control("Closes").arguments().value(0).toUInt();
    control("Answer", { 2U }); // a session the desktop would refuse: none may be asked for
    EXPECT_EQ(m_hotkey.registerHotKey(9, ShortCut::ModAlt, 0x07), Platform::GlobalHotkey::Result::Refused);
    spinAWhile();
    EXPECT_TRUE(turns.empty());
    // The old session was closed before the new combination was looked at, as for any change.
    EXPECT_EQ(control("Closes").arguments().value(0).toUInt(), closesBefore + 1);
}

class PortalHotkeyTwoShortcuts : public PortalHotkeyTest {
protected:
    static constexpr std::uint32_t PickMode = 0x70000000;
    PortalHotkeyTwoShortcuts()
        : PortalHotkeyTest([](std::uint32_t id) {
            if (id == PickMode)
                return Platform::PortalGlobalHotkey::Shortcut { QStringLiteral("pick-mode"), QStringLiteral("pick") };
            return Platform::PortalGlobalHotkey::captureShortcut();
        })
    {
    }
};

// The capture hotkey and the pick mode's are two shortcuts of one session; a registration replaces only the
// earlier one of its own shortcut, and each press is reported under its own registration.
TEST_F(PortalHotkeyTwoShortcuts, EachRegistrationIsAShortcutOfTheOneSessionAndReplacesOnlyItsOwn)
{
    registerAndWait(1, ShortCut::ModAlt, KeyC);
    const unsigned closesBefore = control("Closes").arguments().value(0).toUInt();
    ASSERT_EQ(m_hotkey.registerHotKey(PickMode, ShortCut::ModControl | ShortCut::ModAlt, KeyK),
        Platform::GlobalHotkey::Result::Registered);
    // A change of the capture hotkey in the same turn of the event loop: one new session for both.
    m_hotkey.unregisterHotKey(1);
    ASSERT_EQ(m_hotkey.registerHotKey(2, ShortCut::ModControl | ShortCut::ModShift, KeyC),
        Platform::GlobalHotkey::Result::Registered);
    spinAWhile();
    EXPECT_EQ(created(), QStringLiteral("chromapick CTRL+SHIFT+C capture, CTRL+ALT+K pick-mode"));
    EXPECT_EQ(control("Closes").arguments().value(0).toUInt(), closesBefore + 1);
    using Trigger = std::pair<std::uint32_t, std::string>;
    EXPECT_EQ(triggers, (std::vector<Trigger> { { 1, "ALT+C" }, { 2, "CTRL+SHIFT+C" }, { PickMode, "CTRL+ALT+K" } }));
    control("Activate", { QStringLiteral("pick-mode") });
    ASSERT_TRUE(spinUntil([this] { return presses.size() == 1; }));
    control("Activate", { QStringLiteral("capture") });
    ASSERT_TRUE(spinUntil([this] { return presses.size() == 2; }));
    EXPECT_EQ(presses, (std::vector<std::uint32_t> { PickMode, 2 }));

    // The pick mode's released: the capture hotkey goes on alone.
    m_hotkey.unregisterHotKey(PickMode);
    spinAWhile();
    EXPECT_EQ(created(), QStringLiteral("chromapick CTRL+SHIFT+C capture"));
    control("Activate", { QStringLiteral("pick-mode") });
    control("Activate", { QStringLiteral("capture") });
    ASSERT_TRUE(spinUntil([this] { return presses.size() == 3; }));
    spinAWhile();
    EXPECT_EQ(presses.back(), 2U);
    EXPECT_EQ(presses.size(), 3U);
    EXPECT_TRUE(turns.empty());
}

TEST_F(PortalHotkeyTest, ThePortalLeavingTakesTheHotkeyAway)
{
    registerAndWait(6, ShortCut::ModAlt, KeyC);
    control("Quit");
    ASSERT_TRUE(spinUntil([this] { return !turns.empty(); }));
    EXPECT_EQ(turns, (std::vector<std::pair<std::uint32_t, bool>> { { 6, false } }));
    // With no portal on the bus, a new registration is not in force once the bus says so.
    EXPECT_EQ(m_hotkey.registerHotKey(8, ShortCut::ModAlt, KeyC), Platform::GlobalHotkey::Result::Registered);
    ASSERT_TRUE(spinUntil([this] { return turns.size() == 2; }));
    EXPECT_EQ(turns.back(), (std::pair<std::uint32_t, bool> { 8, false }));
}

} // namespace
