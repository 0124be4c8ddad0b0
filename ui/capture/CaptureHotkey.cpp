#include "ui/capture/CaptureHotkey.h"

#include "core/capture/HotkeyDialogRules.h"
#include "core/settings/PickerSettings.h"
#include "widgets/UiText.h"

CaptureHotkey::CaptureHotkey(Platform::GlobalHotkey& platform, QObject* parent)
    : HotkeySetting(platform, parent)
{
    platform.setInForceHandler([this](std::uint32_t id, bool inForce) {
        takeInForce(id, inForce);
        if (m_newsListener)
            m_newsListener->takeInForce(id, inForce);
    });
    platform.setTriggerHandler([this](std::uint32_t id, const std::string& trigger) {
        takeTrigger(id, UiText::fromUtf8(trigger));
        if (m_newsListener)
            m_newsListener->takeTrigger(id, UiText::fromUtf8(trigger));
    });
}

CaptureHotkey::~CaptureHotkey()
{
    platform().setInForceHandler({});
    platform().setTriggerHandler({});
    if (m_requests)
        m_requests->setRequestHandler({});
}

void CaptureHotkey::takeRequestsFrom(Platform::CaptureCommands& requests)
{
    if (m_requests)
        m_requests->setRequestHandler({});
    m_requests = &requests;
    m_requests->setRequestHandler([this] { return m_commandHandler && m_commandHandler(); });
}

void CaptureHotkey::start(const QString& text)
{
    m_text = text;
    setAvailable(registerShortCut(shortCutOf(text)) == Platform::GlobalHotkey::Result::Registered);
}

bool CaptureHotkey::change(ShortCut::TShortCut shortCut)
{
    if (takenByOther(shortCut))
        return false;
    const QString text = textOf(shortCut);
    const ShortCut::TShortCut registered = m_shortCut;
    if (m_settings)
        PickerSettings::storeHotkey(*m_settings, UiText::toUtf8(text));
    release();
    const Platform::GlobalHotkey::Result result = registerShortCut(shortCut);
    noteAnswer(shortCut, result);
    if (Platform::GlobalHotkey::isRefusal(result) && shortCut != 0) {
        // Another program (or the other hotkey) holds the combination: the old one goes back into force, in
        // the settings too. It may be refused as well, when it was not in force before either.
        const bool oldInForce = registerShortCut(registered) == Platform::GlobalHotkey::Result::Registered;
        if (m_settings)
            PickerSettings::storeHotkey(*m_settings, UiText::toUtf8(m_text));
        setAvailable(oldInForce);
        return false;
    }
    m_text = text;
    const bool wasAvailable = m_available;
    m_available = result == Platform::GlobalHotkey::Result::Registered;
    Q_EMIT textChanged(m_text);
    if (m_available != wasAvailable)
        Q_EMIT availabilityChanged(m_available);
    return true;
}

bool CaptureHotkey::acceptPress(std::uint32_t id)
{
    if (m_id == 0 || id != m_id)
        return false;
    Q_EMIT pressed();
    return true;
}

void CaptureHotkey::release()
{
    if (m_id == 0)
        return;
    platform().unregisterHotKey(m_id);
    m_id = 0;
}

Platform::GlobalHotkey::Result CaptureHotkey::registerShortCut(ShortCut::TShortCut shortCut)
{
    m_id = ++m_idsIssued;
    m_shortCut = shortCut;
    // The desktop tells the keys of the new registration anew, in its answer or later.
    setDesktopTrigger(QString());
    const ShortCut::KeyAndShift key = ShortCut::ShortCutToKey(shortCut);
    return platform().registerHotKey(m_id, ShortCut::ShiftToModifiers(key.shift), key.key);
}

void CaptureHotkey::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(m_available);
}

std::string CaptureHotkey::takenWarning(const std::string& refusedText) const
{
    return HotkeyDialogRules::TakenByCaptureWarning(refusedText);
}
