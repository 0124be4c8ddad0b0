#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// A status bar of text panels side by side; every panel but the last has a fixed width, the last
// one reaches to the bar's right end.
class PanelStatusBar : public QWidget {
    Q_OBJECT

public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    void addPanel(int width, const QString& text);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QString panelText(int index) const { return m_panels.at(index).text; }
    void setPanelText(int index, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel {
        int width;
        QString text;
    };
    QList<Panel> m_panels;
};
