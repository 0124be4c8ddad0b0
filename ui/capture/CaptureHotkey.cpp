/*
 * Connects one hotkey registration to the platform's callbacks and to capture requests from
 * outside. Platform news goes to this object first and then to the other hotkey, if one is set.
 * Presses are matched by registration id, while outside requests go straight to the command
 * handler.
 */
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
    // The handlers capture this object, and both the platform and the request source outlive it,
    // so they must be emptied here.
    platform().setInForceHandler({});
    platform().setTriggerHandler({});
    if (m_requests)
        m_requests->setRequestHandler({});
}

void CaptureHotkey::takeRequestsFrom(Platform::CaptureCommands& requests)
{
    // The previous source lets go first, so only one source at a time can call into this object.
    if (m_requests)
        m_requests->setRequestHandler({});
    m_requests = &requests;
    // The handler is looked up at each request, so it may be set later; until then the answer is
    // false.
    m_requests->setRequestHandler([this] { return m_commandHandler && m_commandHandler(); });
}

void CaptureHotkey::start(const QString& text)
{
    setStoredText(text);
    setAvailable(registerShortCut(shortCutOf(text)) == Platform::GlobalHotkey::Result::Registered);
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

Platform::GlobalHotkey::Result CaptureHotkey::registerWithPlatform(ShortCut::TShortCut shortCut)
{
    // The counter is not reset by release(): registering, releasing and registering again gives
    // ids 1, 0 and 2, so a late press under 1 is turned down by acceptPress(). The id is set
    // before the platform call, so news arriving during that call already matches.
    m_id = ++m_idsIssued;
    const ShortCut::KeyAndShift key = ShortCut::ShortCutToKey(shortCut);
    return platform().registerHotKey(m_id, ShortCut::ShiftToModifiers(key.shift), key.key);
}

void CaptureHotkey::store(Chromapick::IniFile& file, const QString& text)
{
    PickerSettings::storeHotkey(file, UiText::toUtf8(text));
}

std::string CaptureHotkey::takenWarning(const std::string& refusedText) const
{
    return HotkeyDialogRules::TakenByCaptureWarning(refusedText);
}
