// Base of the five pages of the main window. A page reads everything it shows
// from the model through its host; its show handler (TabSheet2Show, ...) runs
// from showEvent whenever the page becomes visible.
#pragma once

#include <QWidget>

#include "widgets/PageHost.h"

namespace corvane {

class Page : public QWidget {
    Q_OBJECT
public:
    Page(PageHost& host, const QString& objectName, QWidget* parent = nullptr)
        : QWidget(parent), host_(host) {
        setObjectName(objectName);
    }

protected:
    PageHost& host() { return host_; }
    EditorModel& model() { return host_.model(); }

private:
    PageHost& host_;
};

}  // namespace corvane
