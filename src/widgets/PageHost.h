// What a page of the main window needs from the window that owns it. MainWindow
// implements it; page tests use a small host of their own.
#pragma once

#include <functional>

#include "model/Document.h"
#include "model/DocumentHistory.h"
#include "model/EditorModel.h"
#include "model/ViewCamera.h"
#include "model/Place.h"

namespace corvane {

class DialogService;

// The pages of the main window, in the order of its tabs; a step of the
// document history remembers the page it was made on.
enum PageNumber : std::int32_t { kEpisodesPage = 0, kMapPage, kStoryTextPage, kWallsPage, kObjectsPage };

class PageHost {
public:
    virtual ~PageHost() = default;
    virtual EditorModel& Model() = 0;
    virtual DialogService& Dialogs() = 0;
    // The document the pages change (its model is Model()); null where the
    // host has only a model and nothing is recorded.
    virtual Document* EditedDocument() { return nullptr; }
    // The document's history every command writes through (DocumentEdit);
    // null without a document.
    DocumentHistory* History() {
        Document* d = EditedDocument();
        return d != nullptr ? &d->History() : nullptr;
    }
    // Rebuilds the Episodes page, the file labels and the visibility of the tabs.
    virtual void RefreshEpisodesPage() = 0;
    // Opens the Image Editor on `picture` and returns when it is closed; the
    // picture is a wall picture (stored transposed) or an object picture.
    // Returns true when the picture was accepted with "OK".
    virtual bool EditPicture(PictureSlot& picture, bool transposed) = 0;

    // The first-person preview window: opens it on the selected level; the
    // camera it shows (null while it is closed); puts the camera in cell (x, y).
    virtual void OpenPreview() {}
    virtual const ViewCamera* PreviewCamera() const { return nullptr; }
    virtual void MovePreviewCamera(int /*x*/, int /*y*/) {}
    // The Check window: the findings of the selected episode, non-modal.
    virtual void ShowChecks() {}
    // Shows `place` of the selected episode on its page: the Episodes page
    // (with the place's level selected in its list when it names one), a
    // level's own page with the cell, edge or placed entry marked, a wall on
    // the Walls page, an object (and its picture) on the Objects page.
    virtual void ShowPlace(const Place& place) { (void)place; }
    // `listener` runs once the user action is over in which the document
    // changed (a step done, undone or redone; New, Open) or another episode or
    // level was selected; an empty one ends that.
    virtual void SetDocumentListener(std::function<void()> listener) { (void)listener; }
};

}  // namespace corvane
