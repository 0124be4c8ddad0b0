#pragma once

#include <QColor>
#include <QWidget>

// A rectangle shape: a one-pixel outline in the pen colour around a fill in the brush colour.
class ShapeBox : public QWidget {
    Q_OBJECT

public:
    ShapeBox(QColor penColor, QColor brushColor, QWidget* parent = nullptr);

    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(QColor color);
    void setColors(QColor penColor, QColor brushColor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_penColor;
    QColor m_brushColor;
};
