/*
 * Keeps one platform registration, under a fixed id, in step with the stored or chosen
 * combination. The constructor ties it to the capture hotkey in both directions, start() registers
 * the stored text, and acceptPress() turns a platform press into pressed(). m_registered decides
 * whether a press counts and whether release() has anything to undo.
 */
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
    // The capture hotkey outlives this object, so its pointers to it are cleared before they would
    // dangle.
    m_capture.refuseCombinationOf(nullptr);
    m_capture.passNewsTo(nullptr);
    release();
}

void PickModeHotkey::start(const QString& text)
{
    setStoredText(text);
    const ShortCut::TShortCut shortCut = shortCutOf(text);
    // A combination already taken short-circuits here and is not registered.
    setAvailable(!takenByOther(shortCut) && registerShortCut(shortCut) == Platform::GlobalHotkey::Result::Registered);
}

std::string PickModeHotkey::takenWarning(const std::string& refusedText) const
{
    return HotkeyDialogRules::TakenByPickModeWarning(refusedText);
}

bool PickModeHotkey::holdsRegistration(std::uint32_t id) const
{
    return m_registered && id == HotkeyId;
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

Platform::GlobalHotkey::Result PickModeHotkey::registerWithPlatform(ShortCut::TShortCut shortCut)
{
    // The id is reused, so the old registration goes first, and a refused new one leaves none. For
    // 0 the result is Registered while m_registered stays false.
    release();
    if (shortCut == 0)
        return Platform::GlobalHotkey::Result::Registered;
    const ShortCut::KeyAndShift key = ShortCut::ShortCutToKey(shortCut);
    const Platform::GlobalHotkey::Result result
        = platform().registerHotKey(HotkeyId, ShortCut::ShiftToModifiers(key.shift), key.key);
    m_registered = result == Platform::GlobalHotkey::Result::Registered;
    return result;
}

void PickModeHotkey::store(Chromapick::IniFile& file, const QString& text)
{
    PickerSettings::storePickModeHotkey(file, UiText::toUtf8(text));
}
