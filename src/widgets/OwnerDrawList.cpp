#include "widgets/OwnerDrawList.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace corvane {

void DrawDottedFocusRect(QPainter& painter, const QRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Every second pixel of the border (a checkerboard pattern), each pixel once.
    const auto dot = [&](int x, int y) {
        if (((x - rect.left()) + (y - rect.top())) % 2 == 0) painter.fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        if (rect.bottom() != rect.top()) dot(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        if (rect.right() != rect.left()) dot(rect.right(), y);
    }
    painter.restore();
}

OwnerDrawDelegate::OwnerDrawDelegate(ItemPainter painter, QObject* parent)
    : QStyledItemDelegate(parent), painter_(std::move(painter)) {}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const bool listHasFocus = option.widget != nullptr && option.widget->hasFocus();
    painter->save();
    painter->setClipRect(option.rect);
    painter_(*painter, index.row(), option.rect, selected, listHasFocus);
    // With the keyboard focus in the list, the current item carries the focus
    // rectangle (the painter draws it for a selected item of an unfocused list).
    if ((option.state & QStyle::State_HasFocus) && listHasFocus) DrawDottedFocusRect(*painter, option.rect);
    painter->restore();
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kOwnerDrawItemHeight);
}

OwnerDrawComboBox::OwnerDrawComboBox(ItemPainter painter, QWidget* parent)
    : QComboBox(parent), painter_(std::move(painter)) {
    setItemDelegate(new OwnerDrawDelegate(painter_, this));
}

void OwnerDrawComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.save();
    painter.setClipRect(field);
    // The closed box shows the chosen item, outlined while the box has the focus.
    painter_(painter, currentIndex(), field, hasFocus(), false);
    painter.restore();
}

}  // namespace corvane
