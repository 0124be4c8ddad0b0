#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

// A status bar of text panels side by side; every panel but the last has a fixed width, the last
// one reaches to the bar's right end. A text too wide for the part of its panel on screen is drawn in a
// smaller font; when even the smallest is too wide it is shortened with an ellipsis, and the pointer
// resting on the panel shows the whole text.
class PanelStatusBar : public QWidget {
    Q_OBJECT

public:
    // The smallest font a text is shrunk to before it is shortened.
    static constexpr int SmallestFontPixels = 9;

    explicit PanelStatusBar(QWidget* parent = nullptr);

    void addPanel(int width, const QString& text);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QString panelText(int index) const { return m_panels.at(index).text; }
    void setPanelText(int index, const QString& text);
    // A text shown in place of the panel's own text, with its own tooltip, until it is set to the empty
    // text; the panel's own text goes on changing underneath.
    void setPanelOverlay(int index, const QString& text, const QString& toolTip);
    QString panelOverlay(int index) const { return m_panels.at(index).overlay; }
    QString panelOverlayToolTip(int index) const { return m_panels.at(index).overlayToolTip; }

    // How a panel's text is drawn: where (within the part of the bar on screen while it is shown), in which
    // font, and what is shown of it.
    struct ShownText {
        QRect area;
        QFont font;
        QString text;
        bool shortened = false;
    };
    ShownText shownText(int index) const;

Q_SIGNALS:
    // A left click, at `x` in the bar's coordinates.
    void clicked(int x);

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect panelFrame(int index) const;

    struct Panel {
        int width;
        QString text;
        QString overlay;
        QString overlayToolTip;
    };
    const QString& displayedText(int index) const;
    QList<Panel> m_panels;
};
