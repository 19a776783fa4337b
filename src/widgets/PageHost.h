// What a page of the main window needs from the window that owns it. MainWindow
// implements it; page tests use a small host of their own.
#pragma once

#include <functional>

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
    // The document history every command writes through (DocumentEdit); null
    // where nothing is recorded.
    virtual DocumentHistory* History() { return nullptr; }
    // The document was saved to its file / replaced by New or Open.
    virtual void DocumentSaved() {}
    virtual void DocumentReplaced() {}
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
    // `listener` runs after each user action in the editor's windows that may
    // have changed the model (a click, a key, a wheel turn), once the action
    // is over; an empty one ends that.
    virtual void SetEditListener(std::function<void()> listener) { (void)listener; }
};

}  // namespace corvane
