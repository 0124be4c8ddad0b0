#pragma once

#include "core/color/VisionSimulation.h"

#include <QObject>

class QActionGroup;
class QMenu;

// The settings menu's colour-vision choice: one radio item per kind of vision, normal vision checked at
// start. The choice lasts until the program ends.
class ColorVisionMenu : public QObject {
    Q_OBJECT

public:
    // Fills `menu`, which outlives the part.
    explicit ColorVisionMenu(QMenu* menu, QObject* parent = nullptr);

    VisionSimulation::VisionKind vision() const { return m_vision; }

Q_SIGNALS:
    void visionChanged(VisionSimulation::VisionKind vision);

private:
    VisionSimulation::VisionKind m_vision = VisionSimulation::VisionKind::Normal;
};
