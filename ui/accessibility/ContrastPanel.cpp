/*
 * Keeps one status-bar panel in step with the list's selection. Selection changes, model changes
 * and new live colours all lead to refresh(), which works out the text and tool tip afresh from
 * the current state. The live colour is the only input remembered between calls; row colours are
 * read from the model each time.
 */
#include "ui/accessibility/ContrastPanel.h"

#include "core/color/ContrastText.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/UiText.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QListView>

#include <algorithm>

ContrastPanel::ContrastPanel(QListView* list, PanelStatusBar* bar, int panel, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_bar(bar)
    , m_panel(panel)
{
    // Ctrl+click adds a second row; a plain click still selects one.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Setting another model on the list would give it a new selection model and leave these
    // connections on the old one, so the model has to be in place first.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ContrastPanel::refresh);
    QAbstractItemModel* model = m_list->model();
    // A model reset clears the selection without emitting selectionChanged, so it needs its own
    // connection.
    connect(model, &QAbstractItemModel::modelReset, this, &ContrastPanel::refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ContrastPanel::refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, &ContrastPanel::refresh);
}

void ContrastPanel::setLiveColor(ExColor::TColor color)
{
    // An empty optional equals no colour, so the first call always gets past this check, even with
    // black.
    if (m_liveColor == color)
        return;
    m_liveColor = color;
    // The live colour changes on every frame while the pointer moves; with no row selected nothing shows it.
    if (m_list->selectionModel()->hasSelection() && m_list->selectionModel()->selectedRows().size() == 1)
        refresh();
}

void ContrastPanel::refresh()
{
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // selectedRows() promises no list order. Sorting makes the upper row the first colour:
    // Ctrl+click on row 5 and then row 2 compares row 2 with row 5.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const auto colorOf = [](const QModelIndex& row) {
        const QColor color = row.data(Qt::BackgroundRole).value<QColor>();
        return ExColor::MakeColor(color.red(), color.green(), color.blue());
    };
    QString text;
    QString toolTip;
    if (rows.size() == 2 || (rows.size() == 1 && m_liveColor)) {
        const ExColor::TColor first = colorOf(rows[0]);
        const bool live = rows.size() == 1;
        const ExColor::TColor second = live ? *m_liveColor : colorOf(rows[1]);
        text = UiText::fromUtf8(ContrastText::panelText(first, second));
        toolTip = UiText::fromUtf8(ContrastText::toolTip(first, second, live));
    }
    m_bar->setPanelOverlay(m_panel, text, toolTip);
    m_bar->setAccessibleDescription(toolTip);
}
