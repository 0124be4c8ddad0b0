#pragma once

#include "core/color/ExColor.h"

#include <QObject>

#include <optional>

class PanelStatusBar;
class QListView;

// The contrast of the captured list's selection in a status-bar panel: two rows selected (Ctrl+click)
// against each other, one row against the live colour under the pointer. With no row, or more than two,
// the panel shows its own text again. Row colours are read from the list's model (Qt::BackgroundRole).
class ContrastPanel : public QObject {
    Q_OBJECT

public:
    // The list (with its model set), `bar` and its panel `panel` outlive the part.
    ContrastPanel(QListView* list, PanelStatusBar* bar, int panel, QObject* parent = nullptr);

public Q_SLOTS:
    // The colour a sample read under the pointer.
    void setLiveColor(ExColor::TColor color);

private:
    void refresh();

    QListView* m_list;
    PanelStatusBar* m_bar;
    int m_panel;
    std::optional<ExColor::TColor> m_liveColor;
};
