#pragma once

#include <QStyledItemDelegate>

// Paints a row of the captured colour list as the list is designed: 20 pixels high, a one-pixel white
// border around the entry's colour, the text in the text colour with its top-left corner at (+2, +2).
// A selected row shows no highlight colour; only the focus rectangle marks the focused row. Rows are as
// wide as the list shows them.
class CapturedColorDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int RowHeight = 20;
    static constexpr int TextOffset = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
