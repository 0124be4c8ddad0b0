/*
 * Keeps the values the picker's parts share; a setter stores a new value before emitting its
 * signal, so a directly connected slot reading the state back sees it, and an equal value emits
 * nothing.
 */
#include "ui/state/PickerState.h"

#include <cassert>

// m_pickModeHotkey is built from m_hotkey, so m_hotkey must stay declared before it.
PickerState::PickerState(
    Platform::ScreenSampler& screen, Platform::GlobalHotkey& hotkey, const SwatchControls& swatches)
    : m_screen(screen)
    , m_swatches(swatches)
    , m_hotkey(hotkey)
    , m_pickModeHotkey(hotkey, m_hotkey)
{
}

PictureBox* PickerState::Swatches(int n) const
{
    assert(n >= 1 && n <= SwatchCount);
    return m_swatches[static_cast<std::size_t>(n - 1)];
}

void PickerState::setCaptureMethod(CaptureMethod method)
{
    if (method == m_captureMethod)
        return;
    m_captureMethod = method;
    Q_EMIT captureMethodChanged(method);
}

void PickerState::setNotation(int notation)
{
    if (notation == m_notation)
        return;
    m_notation = notation;
    Q_EMIT notationChanged(notation);
}

void PickerState::setCapturedText(const QString& text)
{
    if (text == m_capturedText)
        return;
    m_capturedText = text;
    Q_EMIT capturedTextChanged(text);
}
