#pragma once

#include <QColor>
#include <QLabel>

// A label whose text stands out of the background: drawn once in a highlight colour one pixel up and to
// the left, once in a shadow colour one pixel down and to the right, and then in its own colour between
// them. The background stays transparent.
class RaisedLabel : public QLabel {
    Q_OBJECT

public:
    RaisedLabel(const QString& text, QColor shadowColor, QWidget* parent = nullptr);

    QColor shadowColor() const { return m_shadowColor; }
    QColor highlightColor() const { return m_highlightColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_shadowColor;
    QColor m_highlightColor;
};
