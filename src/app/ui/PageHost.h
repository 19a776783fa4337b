// What a page of the main window needs from the window that owns it. TForm1
// implements it; page tests use a small host of their own.
#pragma once

#include "model/EditorModel.h"

namespace corvane {

class DialogService;
class TForm2;

class PageHost {
public:
    virtual ~PageHost() = default;
    virtual EditorModel& model() = 0;
    virtual DialogService& dialogs() = 0;
    // Rebuilds the Episodes page, the file labels and the visibility of the tabs.
    virtual void RefreshEpisodesPage() = 0;
    // The Image Editor window (Form2).
    virtual TForm2& imageEditor() = 0;
};

}  // namespace corvane
