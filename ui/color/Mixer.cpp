/*
 * Turns three scroll bar positions into one colour, shown by a preview shape and three labels. The
 * sliders share one slot, which reads all three positions again, so no colour is stored here.
 */
#include "ui/color/Mixer.h"

#include "widgets/ShapeBox.h"

#include <QLabel>
#include <QScrollBar>

Mixer::Mixer(const Controls& controls, QObject* parent)
    : QObject(parent)
    , m_controls(controls)
{
    const QPalette& colors = m_controls.Shape->palette();
    m_controls.Shape->setColors(colors.color(QPalette::Button), colors.color(QPalette::Base));
    for (QScrollBar* slider : { m_controls.SB_R, m_controls.SB_G, m_controls.SB_B })
        connect(slider, &QScrollBar::valueChanged, this, &Mixer::SB_RChange);
}

void Mixer::setSliders(ExColor::TColor color)
{
    // setValue signals only a real change: going from (10, 20, 30) to (10, 50, 60) runs SB_RChange
    // twice, with (10, 50, 30) shown in between.
    m_controls.SB_R->setValue(ExColor::RedOf(color));
    m_controls.SB_G->setValue(ExColor::GreenOf(color));
    m_controls.SB_B->setValue(ExColor::BlueOf(color));
}

void Mixer::SB_RChange()
{
    const int red = m_controls.SB_R->value();
    const int green = m_controls.SB_G->value();
    const int blue = m_controls.SB_B->value();
    m_controls.Shape->setBrushColor(QColor(red, green, blue));
    m_controls.lab_r->setText(QStringLiteral("R: ") + QString::number(red));
    m_controls.lab_g->setText(QStringLiteral("G: ") + QString::number(green));
    m_controls.lab_b->setText(QStringLiteral("B: ") + QString::number(blue));
}
