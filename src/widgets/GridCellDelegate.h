// In-place editing and owner drawing for the page's grids (QTableWidget). The
// cell editor asks `getEditText` for its starting text (nothing: the cell's
// own text) and hands the text to `setEditText` once, when the edit is
// committed (Enter, Tab, leaving the cell; Escape drops it), so that a cell
// edit is one step of the document. `drawCell`, when given, paints
// the cell instead of the default painting.
#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace corvane {

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using GetEditText = std::function<std::optional<QString>(int column, int row)>;
    using SetEditText = std::function<void(int column, int row, const QString& text)>;
    using DrawCell = std::function<void(QPainter& painter, int column, int row, const QRect& rect, bool focused)>;

    GridCellDelegate(QObject* parent, GetEditText getEditText, SetEditText setEditText, DrawCell drawCell = {});

    // When set, the cell shows text after editing (string grid): the value as
    // stored, which getEditText gives (the text typed when it gives nothing);
    // otherwise the cell is only repainted from the model (owner-drawn grid).
    void SetKeepsText(bool keeps) { keepsText_ = keeps; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    GetEditText getEditText_;
    SetEditText setEditText_;
    DrawCell drawCell_;
    bool keepsText_ = false;
};

}  // namespace corvane
