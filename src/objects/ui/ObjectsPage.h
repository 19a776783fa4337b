// The "Objects" page: object library, parameters, pictures, frames.
#pragma once

#include "app/ui/Page.h"

namespace corvane {

class ObjectsPage : public Page {
    Q_OBJECT
public:
    explicit ObjectsPage(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace corvane
