// Owner-drawn lists: every item is painted by one item painter with fixed
// 34-pixel items. OwnerDrawDelegate serves a QListWidget (or a combo box's
// popup); OwnerDrawComboBox is a drop-down list whose popup and closed box are
// painted by the same item painter.
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>
#include <functional>

namespace corvane {

inline constexpr int kOwnerDrawItemHeight = 34;

// Paints item `index` into `rect`. `selected`: the item is the selected one;
// `listHasFocus`: the list holding it has the keyboard focus.
using ItemPainter =
    std::function<void(QPainter& painter, int index, const QRect& rect, bool selected, bool listHasFocus)>;

// The dotted focus rectangle around an item (drawn inverting, as a focus
// rectangle is on a coloured item).
void DrawDottedFocusRect(QPainter& painter, const QRect& rect);

class OwnerDrawDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit OwnerDrawDelegate(ItemPainter painter, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ItemPainter painter_;
};

class OwnerDrawComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit OwnerDrawComboBox(ItemPainter painter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ItemPainter painter_;
};

}  // namespace corvane
