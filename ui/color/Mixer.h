#pragma once

#include "core/color/ExColor.h"

#include <QObject>

class QLabel;
class QScrollBar;
class ShapeBox;

// The RGB mixer: three sliders, their labels and the preview shape. Every change of a slider's position,
// by the user or by setSliders, runs SB_RChange.
class Mixer : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QScrollBar* SB_R;
        QScrollBar* SB_G;
        QScrollBar* SB_B;
        ShapeBox* Shape;
        QLabel* lab_r;
        QLabel* lab_g;
        QLabel* lab_b;
    };

    // The controls outlive the mixer.
    Mixer(const Controls& controls, QObject* parent);

    // Sets red, green and blue in that order: each slider that moves runs SB_RChange.
    void setSliders(ExColor::TColor color);

private Q_SLOTS:
    void SB_RChange();

private:
    Controls m_controls;
};
