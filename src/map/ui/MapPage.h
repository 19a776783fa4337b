// The "Level map" page: map grid, drawing tools, placed objects.
#pragma once

#include "app/ui/Page.h"

namespace corvane {

class MapPage : public Page {
    Q_OBJECT
public:
    explicit MapPage(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace corvane
