/*
 * Keeps the averaged side and the zoom level within the values PrecisionRules accepts and tells
 * the rest of the program when they change. The stepping methods and the wheel go through
 * setAverageSide and setZoomLevel, which ignore a value that is invalid or already set, and
 * otherwise store it, emit the signal and then ask for a new sample. The values themselves live in
 * the shared PickerValues; only the restored precision and the wheel's remainder are kept here.
 */
#include "ui/capture/SamplingPrecision.h"

#include "core/capture/PrecisionRules.h"
#include "widgets/ChromapickApplication.h"

#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace {

// One notch of a wheel, in eighths of a degree.
constexpr int NotchAngle = 120;

} // namespace

SamplingPrecision::SamplingPrecision(
    PickerValues& values, QWidget* magnifier, std::function<void()> sampleDue, QObject* parent)
    : QObject(parent)
    , m_values(values)
    , m_sampleDue(std::move(sampleDue))
{
    magnifier->installEventFilter(this);
}

void SamplingPrecision::restore(const PickerSettings::Precision& stored)
{
    m_restored = stored;
    setAverageSide(stored.averageSide);
    setZoomLevel(stored.zoomLevel);
    // The setters stay silent when the stored value is already the current one, so both signals
    // are sent here regardless, and listeners start from the right state.
    Q_EMIT averageSideChanged(averageSide());
    Q_EMIT zoomChanged(m_values.zoom());
}

void SamplingPrecision::storeOnClose(Chromapick::IniFile& file) const
{
    // An unchanged precision leaves the file untouched.
    if (precision() == m_restored)
        return;
    try {
        PickerSettings::storePrecision(file, precision());
    } catch (const std::exception& error) {
        ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
    }
}

int SamplingPrecision::zoomLevel() const
{
    return PrecisionRules::LevelOfRadius(m_values.ZoomRadius).value_or(PrecisionRules::DefaultZoomLevel);
}

void SamplingPrecision::setAverageSide(int side)
{
    if (PrecisionRules::ValidAverageSide(side) != side || side == m_values.AverageSide)
        return;
    m_values.AverageSide = side;
    Q_EMIT averageSideChanged(side);
    m_sampleDue();
}

void SamplingPrecision::setZoomLevel(int level)
{
    // The whole zoom is compared, not just the radius, so choosing the current level while the
    // magnifier is off still counts as a change and turns it on.
    const SamplerRules::Zoom zoom { true, PrecisionRules::RadiusOfLevel(level) };
    if (PrecisionRules::ValidZoomLevel(level) != level || zoom == m_values.zoom())
        return;
    m_values.setZoom(zoom);
    Q_EMIT zoomChanged(zoom);
    m_sampleDue();
}

void SamplingPrecision::stepAverageSide(int steps)
{
    setAverageSide(PrecisionRules::SteppedAverageSide(averageSide(), steps));
}

void SamplingPrecision::stepZoomLevel(int steps)
{
    // The first step of a magnifier that is off turns it on at the level it had.
    setZoomLevel(m_values.ZoomEnabled ? PrecisionRules::SteppedZoomLevel(zoomLevel(), steps) : zoomLevel());
}

bool SamplingPrecision::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Fine-grained wheels and touchpads send parts of a notch; a step is taken per whole notch.
    m_wheelAngle += wheel->angleDelta().y();
    // The division truncates towards zero and the remainder is carried over, in either direction:
    // three events of 50 add up to 150, which gives one step and leaves 30.
    const int steps = m_wheelAngle / NotchAngle;
    m_wheelAngle -= steps * NotchAngle;
    if (steps != 0) {
        if (wheel->modifiers() & Qt::ControlModifier)
            stepAverageSide(steps);
        else
            stepZoomLevel(steps);
    }
    return true;
}
