// The "Walls" page: the wall library of the selected episode.
#pragma once

#include "app/ui/Page.h"

namespace corvane {

class WallsPage : public Page {
    Q_OBJECT
public:
    explicit WallsPage(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace corvane
