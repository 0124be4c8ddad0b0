/*
 * Pairs the changes of the colour history with the model signals that suit them: row insertion,
 * reset or dataChanged. Reads go straight to the history by row number, so nothing is cached here
 * and an attached view stays right only while changes come through these methods.
 */
#include "ui/history/CapturedColorModel.h"

#include "core/palettes/NearestName.h"
#include "widgets/UiColor.h"
#include "widgets/UiText.h"

#include <QColor>

CapturedColorModel::CapturedColorModel(Chromapick::ColorHistory& history, QObject* parent)
    : QAbstractListModel(parent)
    , m_history(history)
{
}

int CapturedColorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_history.count();
}

QVariant CapturedColorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_history.count())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return UiText::fromUtf8(m_history.rowText(index.row()));
    case Qt::BackgroundRole:
        return UiColor::toQColor(m_history.colorOfRow(index.row()));
    case Qt::ForegroundRole:
        return UiColor::toQColor(m_history.textColorOfRow(index.row()));
    case Qt::ToolTipRole:
        return UiText::fromUtf8(NearestName::nearestNameHint(m_history.colorOfRow(index.row())));
    default:
        return QVariant();
    }
}

void CapturedColorModel::insert(std::string text, ExColor::TColor color)
{
    if (m_history.count() == Chromapick::HistoryCapacity) {
        // A full list drops its oldest entry: the count stays and every row shows the entry above it.
        m_history.insert(std::move(text), color);
        // No roles are named, so a view takes the text, the colours and the tooltip of these rows
        // as changed.
        Q_EMIT dataChanged(index(0), index(m_history.count() - 1));
        return;
    }
    // The new entry becomes row 0. The history must grow between the two calls, because views
    // compare rowCount before and after.
    beginInsertRows(QModelIndex(), 0, 0);
    m_history.insert(std::move(text), color);
    endInsertRows();
}

std::optional<Chromapick::ColorHistory::Recalled> CapturedColorModel::recall(int row)
{
    return m_history.recall(row);
}

void CapturedColorModel::clear()
{
    // A reset makes views drop their selection and current row, which would otherwise point at
    // removed rows.
    beginResetModel();
    m_history.clear();
    endResetModel();
}

void CapturedColorModel::load(std::span<const ExColor::TColor> colors, const Chromapick::ColorFormatter& formatter)
{
    beginResetModel();
    m_history.load(colors, formatter);
    endResetModel();
}

void CapturedColorModel::rewriteTexts(const Chromapick::ColorFormatter& formatter)
{
    m_history.rewriteTexts(formatter);
    // An empty list has no last row to name; with 5 rows the range is 0 to 4.
    if (m_history.count() > 0)
        Q_EMIT dataChanged(index(0), index(m_history.count() - 1), { Qt::DisplayRole });
}
