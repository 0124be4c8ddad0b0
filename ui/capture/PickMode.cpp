/*
 * Runs the precise picking mode on top of a pick session, turning the session's callbacks into
 * pointer moves, zoom and area steps, and captures. The mode counts as active only once the
 * session reports that it has begun, and setActive is the one place that changes this state and
 * announces it.
 */
#include "ui/capture/PickMode.h"

#include "platform/ScreenSampler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/UiText.h"

#include <QWidget>

namespace {

const char* refusalText(Platform::PickSession::Refusal refusal)
{
    switch (refusal) {
    case Platform::PickSession::Refusal::KeyboardHeld:
        return "另一个程序正占用键盘，无法进入精确取色模式。";
    case Platform::PickSession::Refusal::PointerHeld:
        return "另一个程序正占用鼠标，无法进入精确取色模式。";
    case Platform::PickSession::Refusal::NoDisplay:
        break;
    }
    return "无法连接显示器，无法进入精确取色模式。";
}

} // namespace

PickMode::PickMode(Platform::PickSession& session, Platform::ScreenSampler& screen, Actions actions, QWidget* window)
    : QObject(window)
    , m_session(session)
    , m_screen(screen)
    , m_actions(std::move(actions))
    , m_window(window)
{
}

PickMode::~PickMode()
{
    // Ends the session directly rather than through stop(), so no activeChanged is emitted during
    // destruction.
    m_session.end();
}

void PickMode::start()
{
    if (m_active)
        return;
    m_session.begin({ [this] { setActive(true); }, [this](Platform::PickSession::Refusal refusal) { refused(refusal); },
        [this](const PickModeRules::Step& step) { pressed(step); },
        [this] {
            // The display went away: nothing is held any more.
            setActive(false);
        } });
}

void PickMode::stop()
{
    m_session.end();
    setActive(false);
}

void PickMode::setActive(bool active)
{
    // Several paths may report the same end, such as stop() and a lost display; listeners hear
    // each change once.
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged(active);
    // The signal goes out first, so directly connected listeners have already reacted when the
    // first follow runs.
    if (active)
        m_actions.follow();
}

void PickMode::refused(Platform::PickSession::Refusal refusal)
{
    setActive(false);
    MessageBoxes::current().open(m_window,
        { MessageBoxes::Icon::Warning, QStringLiteral("精确取色"), UiText::fromUtf8(refusalText(refusal)),
            MessageBoxes::Buttons::Ok, QStringLiteral("pickModeRefused") },
        {});
}

void PickMode::pressed(const PickModeRules::Step& step)
{
    using PickModeRules::Action;
    switch (step.action) {
    case Action::Move:
        // The pointer moves before follow() so that the view is refreshed for the new position.
        m_screen.movePointerBy(step.dx, step.dy);
        m_actions.follow();
        break;
    case Action::Zoom:
        m_actions.stepZoom(step.steps);
        m_actions.follow();
        break;
    case Action::Area:
        m_actions.stepArea(step.steps);
        m_actions.follow();
        break;
    case Action::CaptureAndStay:
        m_actions.capture();
        break;
    case Action::Capture:
        // The capture is taken while the mode is still active, and only then does the session end;
        // CaptureAndStay leaves it running for further captures.
        m_actions.capture();
        stop();
        break;
    case Action::Cancel:
        stop();
        break;
    case Action::None:
        break;
    }
}
