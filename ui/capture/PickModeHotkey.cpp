#include "ui/capture/PickModeHotkey.h"

#include "core/capture/HotkeyDialogRules.h"
#include "core/settings/PickerSettings.h"
#include "ui/capture/CaptureHotkey.h"
#include "widgets/UiText.h"

PickModeHotkey::PickModeHotkey(Platform::GlobalHotkey& platform, CaptureHotkey& capture, QObject* parent)
    : HotkeySetting(platform, parent)
    , m_capture(capture)
{
    refuseCombinationOf(&capture);
    capture.refuseCombinationOf(this);
    capture.passNewsTo(this);
}

PickModeHotkey::~PickModeHotkey()
{
    m_capture.refuseCombinationOf(nullptr);
    m_capture.passNewsTo(nullptr);
    release();
}

void PickModeHotkey::start(const QString& text)
{
    m_text = text;
    const ShortCut::TShortCut shortCut = shortCutOf(text);
    m_available = !takenByOther(shortCut) && registerShortCut(shortCut) == Platform::GlobalHotkey::Result::Registered;
}

bool PickModeHotkey::change(ShortCut::TShortCut shortCut)
{
    if (takenByOther(shortCut))
        return false;
    const QString text = textOf(shortCut);
    const ShortCut::TShortCut old = m_shortCut;
    store(text);
    const Platform::GlobalHotkey::Result result = registerShortCut(shortCut);
    noteAnswer(shortCut, result);
    if (Platform::GlobalHotkey::isRefusal(result)) {
        // Another program (or the capture hotkey) holds it: the old one goes back into force, in the settings
        // too. It may be refused as well, when it was not in force before either.
        const bool oldInForce = registerShortCut(old) == Platform::GlobalHotkey::Result::Registered;
        store(m_text);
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

std::string PickModeHotkey::takenWarning(const std::string& refusedText) const
{
    return HotkeyDialogRules::TakenByPickModeWarning(refusedText);
}

bool PickModeHotkey::holdsRegistration(std::uint32_t id) const
{
    return m_registered && id == HotkeyId;
}

void PickModeHotkey::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(m_available);
}

void PickModeHotkey::release()
{
    if (!m_registered)
        return;
    platform().unregisterHotKey(HotkeyId);
    m_registered = false;
}

bool PickModeHotkey::acceptPress(std::uint32_t id)
{
    if (!m_registered || id != HotkeyId)
        return false;
    Q_EMIT pressed();
    return true;
}

Platform::GlobalHotkey::Result PickModeHotkey::registerShortCut(ShortCut::TShortCut shortCut)
{
    release();
    m_shortCut = shortCut;
    // The desktop tells the keys of the new registration anew, in its answer or later.
    setDesktopTrigger(QString());
    if (shortCut == 0)
        return Platform::GlobalHotkey::Result::Registered;
    const ShortCut::KeyAndShift key = ShortCut::ShortCutToKey(shortCut);
    const Platform::GlobalHotkey::Result result
        = platform().registerHotKey(HotkeyId, ShortCut::ShiftToModifiers(key.shift), key.key);
    m_registered = result == Platform::GlobalHotkey::Result::Registered;
    return result;
}

void PickModeHotkey::store(const QString& text)
{
    if (m_settings)
        PickerSettings::storePickModeHotkey(*m_settings, UiText::toUtf8(text));
}
