#pragma once

#include "core/program/PickerValues.h"

#include <QObject>

class LiveView;
class QAction;
class QActionGroup;
class SamplingPrecision;

// The precision's items: 放大's 3倍, 9倍 and 禁止 set the magnifier's zoom, 取样范围's items (their Tag is the
// side) the averaged square. Their check marks follow the precision: a wheel level between the zoom items
// checks none of them.
class PrecisionMenu : public QObject {
    Q_OBJECT

public:
    struct Items {
        QAction* threeTimes; // Mzoom, Tag 1
        QAction* nineTimes; // M9, Tag 2
        QAction* off; // Mnot, Tag 3
        QActionGroup* zoomGroup;
        QActionGroup* averageGroup;
    };
    // The live view, the precision and the items outlive the part.
    PrecisionMenu(LiveView& liveView, SamplingPrecision& precision, Items items, QObject* parent);

private:
    void MzoomClick(QAction* Sender);
    void showZoom(SamplerRules::Zoom zoom);
    void showAverageSide(int side);

    LiveView& m_liveView;
    Items m_items;
};
