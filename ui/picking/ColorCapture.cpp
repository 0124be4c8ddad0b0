/*
 * Turns the colour held in PickerState into an entry of the captured list. Both capture paths end
 * in insertSampled, which takes the text and the three channels from the state, so they must be up
 * to date before it runs.
 */
#include "ui/picking/ColorCapture.h"

#include "ui/capture/LiveView.h"
#include "ui/history/CapturedList.h"
#include "ui/state/PickerState.h"

ColorCapture::ColorCapture(PickerState& state, LiveView& liveView, CapturedList& list, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_liveView(liveView)
    , m_list(list)
{
    m_state.hotkey().setCommandHandler([this] { return byHotkey(); });
    connect(&m_liveView, &LiveView::dragCaptured, this, &ColorCapture::insertSampled);
}

bool ColorCapture::atPointer(bool sampleFirst)
{
    // On false the method leaves before the list and HotkeySwatch are touched.
    if (!m_liveView.prepareCapture(sampleFirst))
        return false;
    insertSampled();
    m_state.HotkeySwatch = SamplerRules::NextSwatch(m_state.HotkeySwatch);
    m_liveView.markSampleDue();
    return true;
}

bool ColorCapture::byHotkey()
{
    return atPointer(m_state.captureMethod() == CaptureMethod::Hotkey);
}

void ColorCapture::clear()
{
    m_list.clear();
    m_liveView.clearSwatches();
}

void ColorCapture::insertSampled()
{
    m_list.InsertCapturedColor(m_state.capturedText(), m_state.CurRed, m_state.CurGreen, m_state.CurBlue);
}
