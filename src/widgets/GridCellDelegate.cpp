/*
 * Connects a grid's cell editor to the page through callbacks, which take the column before the
 * row. Opening an editor asks for its text, and committing passes the text on before the cell
 * itself is touched. Painting goes to the page's callback if there is one.
 */
#include "widgets/GridCellDelegate.h"

#include <QLineEdit>
#include <QPainter>

namespace corvane {

GridCellDelegate::GridCellDelegate(QObject* parent, GetEditText getEditText, SetEditText setEditText,
                                   DrawCell drawCell)
    : QStyledItemDelegate(parent),
      getEditText_(std::move(getEditText)),
      setEditText_(std::move(setEditText)),
      drawCell_(std::move(drawCell)) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = static_cast<QLineEdit*>(editor);
    const std::optional<QString> text = getEditText_(index.column(), index.row());
    line->setText(text ? *text : index.data(Qt::EditRole).toString());
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    // Must come before the read-back below, which fetches the text as the page now holds it; that
    // may differ from what was typed.
    setEditText_(index.column(), index.row(), static_cast<QLineEdit*>(editor)->text());
    if (!keepsText_) return;
    const std::optional<QString> stored = getEditText_(index.column(), index.row());
    model->setData(index, stored ? *stored : static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!drawCell_) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Save and restore keep the clip and whatever the callback changes on the shared painter from
    // affecting the cells painted next.
    painter->save();
    painter->setClipRect(option.rect);
    drawCell_(*painter, index.column(), index.row(), option.rect, option.state.testFlag(QStyle::State_HasFocus));
    painter->restore();
}

}  // namespace corvane
