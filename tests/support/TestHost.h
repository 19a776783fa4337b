// A page host for page tests: its own model, scripted dialogs, an Image Editor
// window, and a count of Episodes page refreshes asked for.
#pragma once

#include "widgets/PageHost.h"
#include "imageeditor/ui/ImageEditorWindow.h"
#include "support/ScriptedDialogs.h"

namespace corvane::test {

class TestHost : public PageHost {
public:
    TestHost() : model_(AllocateModel()), form2_(dialogs_) { ResetModelSelections(*model_); }
    EditorModel& Model() override { return *model_; }
    DialogService& Dialogs() override { return dialogs_; }
    void RefreshEpisodesPage() override { ++refreshes; }
    bool EditPicture(PictureSlot& picture, bool transposed) override { return form2_.Edit(picture, transposed); }
    ImageEditorWindow& ImageEditor() { return form2_; }

    ScriptedDialogs& scripted() { return dialogs_; }
    int refreshes = 0;

private:
    ModelPtr model_;
    ScriptedDialogs dialogs_;
    ImageEditorWindow form2_;
};

}  // namespace corvane::test
