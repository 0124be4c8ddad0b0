#pragma once

#include "core/program/PickerValues.h"
#include "core/settings/PickerSettings.h"

#include <QObject>

#include <functional>

class QWidget;

// How precisely the live view samples: the side of the averaged square (AverageSide) and the magnifier's
// zoom level, with the wheel over the magnifier that steps through the levels (Ctrl+wheel: the sides).
// Both are kept in the settings file when the user changed them.
class SamplingPrecision : public QObject {
    Q_OBJECT

public:
    // `values` and `magnifier` outlive the part; `sampleDue` is called after every change, so that the
    // live view samples again.
    SamplingPrecision(PickerValues& values, QWidget* magnifier, std::function<void()> sampleDue, QObject* parent);

    // Takes the stored precision, after the set-up's starting values.
    void restore(const PickerSettings::Precision& stored);
    // Writes the precision when it differs from what was restored; a refused write shows the error box.
    void storeOnClose(Chromapick::IniFile& file) const;

    int averageSide() const { return m_values.AverageSide; }
    // The level of the magnifier's radius, kept while the magnifier is off.
    int zoomLevel() const;
    PickerSettings::Precision precision() const { return { averageSide(), zoomLevel() }; }

    // A side of the table (others change nothing).
    void setAverageSide(int side);
    // A level of the table (others change nothing); it turns the magnifier on.
    void setZoomLevel(int level);
    void stepAverageSide(int steps);
    void stepZoomLevel(int steps);

Q_SIGNALS:
    void averageSideChanged(int side);
    void zoomChanged(SamplerRules::Zoom zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PickerValues& m_values;
    std::function<void()> m_sampleDue;
    PickerSettings::Precision m_restored;
    int m_wheelAngle = 0; // eighths of a degree not yet turned into a step
};
