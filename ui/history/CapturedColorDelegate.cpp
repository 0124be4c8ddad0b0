#include "ui/history/CapturedColorDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void CapturedColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect rect = option.rect;
    const QColor color = index.data(Qt::BackgroundRole).value<QColor>();
    painter->save();
    // The border lies on the row's outermost pixels, the entry's colour inside it.
    painter->fillRect(rect, Qt::white);
    painter->fillRect(rect.adjusted(1, 1, -1, -1), color);
    painter->setFont(option.font);
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    const QRect textRect = rect.adjusted(TextOffset, TextOffset, 0, 0);
    painter->drawText(
        textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = color;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QSize CapturedColorDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // No width of its own: the list gives every row the width of its viewport, which loses the vertical scroll
    // bar's width once there are more rows than fit. A row as wide as the list was before would outgrow it.
    return QSize(0, RowHeight);
}
