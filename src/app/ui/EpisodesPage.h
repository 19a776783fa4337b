// The "Episodes" page: episode and level lists, file commands.
#pragma once

#include "app/ui/Page.h"

namespace corvane {

class EpisodesPage : public Page {
    Q_OBJECT
public:
    explicit EpisodesPage(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace corvane
