// The "Story text" page: the story text of the selected level.
#pragma once

#include "app/ui/Page.h"

namespace corvane {

class StoryTextPage : public Page {
    Q_OBJECT
public:
    explicit StoryTextPage(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace corvane
