#include "widgets/ListClick.h"

#include <QMouseEvent>

namespace corvane {

namespace {

// Runs the handler once the event that changed or clicked the list is fully
// handled: a handler rebuilds the list, which must not happen while the view
// is still in the middle of its own mouse or key handling.
class ListClickWatcher : public QObject {
public:
    ListClickWatcher(QListWidget* list, std::function<void()> handler)
        : QObject(list), list_(list), handler_(std::move(handler)) {
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::currentRowChanged, this, [this](int) { Schedule(); });
        // A click on the item that was already current changes nothing, so
        // only the click itself reports it.
        connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            if (index.row() == rowAtPress_) Schedule();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            // A click below the last item changes nothing (the view would
            // clear its selection while the model keeps its own).
            if (!list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) return true;
            rowAtPress_ = list_->currentRow();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Schedule() {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                handler_();
            },
            Qt::QueuedConnection);
    }

    QListWidget* list_;
    std::function<void()> handler_;
    int rowAtPress_ = -1;
    bool pending_ = false;
};

}  // namespace

void ConnectListClick(QListWidget* list, std::function<void()> handler) {
    new ListClickWatcher(list, std::move(handler));
}

int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

}  // namespace corvane
