/*
 * Sends menu clicks out and brings check marks back: a zoom click goes to the live view, a side
 * click to the precision, and the precision's change signals then set the marks, so changes made
 * elsewhere show here too.
 */
#include "ui/capture/PrecisionMenu.h"

#include "core/capture/PrecisionRules.h"
#include "ui/capture/LiveView.h"
#include "ui/capture/SamplingPrecision.h"

#include <QAction>
#include <QActionGroup>

namespace {

int tagOf(const QAction* item)
{
    return item->data().toInt();
}

} // namespace

PrecisionMenu::PrecisionMenu(LiveView& liveView, SamplingPrecision& precision, Items items, QObject* parent)
    : QObject(parent)
    , m_liveView(liveView)
    , m_items(items)
{
    for (QAction* zoom : { m_items.threeTimes, m_items.nineTimes, m_items.off })
        connect(zoom, &QAction::triggered, this, [this, zoom] { MzoomClick(zoom); });
    for (QAction* side : m_items.averageGroup->actions())
        connect(side, &QAction::triggered, this, [&precision, side] { precision.setAverageSide(tagOf(side)); });
    connect(&precision, &SamplingPrecision::averageSideChanged, this, &PrecisionMenu::showAverageSide);
    connect(&precision, &SamplingPrecision::zoomChanged, this, &PrecisionMenu::showZoom);
}

void PrecisionMenu::MzoomClick(QAction* Sender)
{
    // Sets the mark even if the click toggled it off; setChecked does not emit triggered, so this
    // does not run again.
    Sender->setChecked(true);
    m_liveView.applyZoomTag(tagOf(Sender));
}

void PrecisionMenu::showZoom(SamplerRules::Zoom zoom)
{
    const std::optional<int> level = PrecisionRules::LevelOfRadius(zoom.radius);
    // Off is tested first because the radius keeps its level while the magnifier is off. Level 5,
    // or no level, gives nullptr, which matches no action below and so clears every mark.
    QAction* item = !zoom.enabled ? m_items.off
        : level == 3              ? m_items.threeTimes
        : level == 9              ? m_items.nineTimes
                                  : nullptr;
    for (QAction* action : m_items.zoomGroup->actions())
        action->setChecked(action == item);
}

void PrecisionMenu::showAverageSide(int side)
{
    for (QAction* action : m_items.averageGroup->actions())
        action->setChecked(tagOf(action) == side);
}
