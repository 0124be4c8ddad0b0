#pragma once

#include <QObject>

class CapturedList;
class LiveView;
class PickerState;

// The captures into the captured list. A capture at the pointer (the capture hotkey, a request from outside,
// the pick mode) inserts the colour sampled there and moves the hotkey swatch ring on; a swatch drag inserts
// the colour it sampled. Clearing empties the list and the swatches.
class ColorCapture : public QObject {
    Q_OBJECT

public:
    // All three outlive the part. It answers the capture hotkey's requests from outside and takes the live
    // view's drag captures.
    ColorCapture(PickerState& state, LiveView& liveView, CapturedList& list, QObject* parent);

    // A capture of the pixel under the pointer; `sampleFirst` reads the screen again before it. False when
    // the screen cannot be read: nothing is captured.
    bool atPointer(bool sampleFirst);
    // What a press of the capture hotkey and a request from outside do: in the hotkey method the capture
    // samples afresh, since the ticks rest while nothing seems to change.
    bool byHotkey();
    // Empties the list and the swatches ("全部清除").
    void clear();

private:
    void insertSampled();

    PickerState& m_state;
    LiveView& m_liveView;
    CapturedList& m_list;
};
