#pragma once

#include "core/history/ColorHistory.h"

#include <QAbstractListModel>

#include <optional>
#include <span>
#include <string>

// The captured colour list as the list control sees it: a view onto the core's ColorHistory, which stays
// the one owner of the rows, their slots and SelectedEntry. Every change of the list goes through here, so
// that the control repaints exactly the rows that changed. Roles: Qt::DisplayRole the row's text,
// Qt::BackgroundRole its colour, Qt::ForegroundRole its text colour (both QColor), Qt::ToolTipRole the nearest
// named colour.
class CapturedColorModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `history` outlives the model.
    explicit CapturedColorModel(Chromapick::ColorHistory& history, QObject* parent = nullptr);

    const Chromapick::ColorHistory& history() const { return m_history; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The ColorHistory operations of the same names, told to the control.
    void insert(std::string text, ExColor::TColor color);
    std::optional<Chromapick::ColorHistory::Recalled> recall(int row);
    void clear();
    void load(std::span<const ExColor::TColor> colors, const Chromapick::ColorFormatter& formatter);
    void rewriteTexts(const Chromapick::ColorFormatter& formatter);

private:
    Chromapick::ColorHistory& m_history;
};
