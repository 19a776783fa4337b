/*
 * Shows the wall list of the selected episode beside the face and corner pictures of the selected
 * wall, and turns clicks, switches and shortcuts into edits of the model. The constructor lays out
 * the controls and ties each command to an action with a can-check. A command passes its change to
 * the wall library inside Edit, under a step name, and a successful change ends in
 * RefreshWallsPage, which rebuilds the controls from the model. The model's selectedWall is the
 * state they share: a list click writes it, and the commands and the refresh read it.
 */
#include "walls/ui/WallsPage.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include "widgets/DialogService.h"
#include "widgets/OwnerDrawList.h"
#include "widgets/WallEntryPainter.h"
#include "model/PartLibrary.h"
#include "model/Picture.h"
#include "model/Usages.h"
#include "walls/WallLibrary.h"
#include "widgets/Controls.h"
#include "widgets/DrawPicture.h"
#include "widgets/ImageControl.h"
#include "widgets/ListClick.h"
#include "widgets/ListCopyPaste.h"
#include "widgets/PartClipboard.h"

namespace corvane {

WallsPage::WallsPage(PageHost& host, QWidget* parent)
    : Page(host, QStringLiteral("TabSheet4"), kWallsPage, parent), part_(AllocatePart()) {
    Place(new QLabel(QStringLiteral("Walls:"), this), "Label14", 8, 8);
    wallList = Place(new QListWidget(this), "WallList1", 8, 32, 185, 497);
    // Rows of equal size let the view measure one item instead of each of them.
    wallList->setUniformItemSizes(true);
    // setItemDelegate does not take ownership, so the list is also passed as the delegate's
    // parent. The callback reads the model at paint time, so an item holds no wall data that could
    // go stale.
    wallList->setItemDelegate(new OwnerDrawDelegate(
        [this](QPainter& painter, int index, const QRect& rect, bool selected, bool listHasFocus) {
            PaintWallEntry(painter, Model(), index, rect, selected, listHasFocus);
        },
        wallList));
    // Clicking the selected item again and moving by keyboard run the handler too.
    ConnectListClick(wallList, [this] { SelectClickedWall(); });

    // The name is more than a label: AddAction below is given the same one, and an action belongs
    // to the button with its name. Change both together.
    auto button = [this](const char* name, const QString& caption, int x, int y) {
        return Place(new QPushButton(caption, this), name, x, y, 75, 25);
    };
    auto* add = button("WallBtn1", QStringLiteral("Add"), 208, 32);
    auto* del = button("WallBtn2", QStringLiteral("Delete"), 208, 64);
    auto* up = button("WallBtn3", QStringLiteral("Move up"), 208, 96);
    auto* down = button("WallBtn4", QStringLiteral("Move down"), 208, 128);

    faceImage = Place(new ImageControl(this), "WallImage1", 336, 96, 209, 209);
    cornerImage = Place(new ImageControl(this), "WallImage2", 560, 96, 209, 209);
    // A frame just outside each picture box, so that an empty or white picture
    // still shows where it is.
    for (ImageControl* image : {faceImage, cornerImage}) {
        auto* frame = new QFrame(this);
        frame->setObjectName(image->objectName() + QStringLiteral("Frame"));
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
        // One pixel further out on each side: a box at 336, 96 of 209 by 209 gets a frame at 335,
        // 95 of 211 by 211.
        frame->setGeometry(image->geometry().adjusted(-1, -1, 1, 1));
        // Puts the frame beneath its siblings, so the picture box stays on top and still gets the
        // mouse.
        frame->lower();
    }

    auto* edit1 = button("WallBtn5", QStringLiteral("Edit"), 336, 40);
    faceTransparencyBox = Place(new QCheckBox(QStringLiteral("Transparency"), this), "WallCheck2", 416, 40, 97, 17);
    Place(new QLabel(QStringLiteral("Image:"), this), "Label15", 336, 72);

    auto* edit2 = button("WallBtn6", QStringLiteral("Edit"), 560, 40);
    cornerTransparencyBox = Place(new QCheckBox(QStringLiteral("Transparency"), this), "WallCheck3", 640, 40, 97, 17);
    cornerImageBox = Place(new QCheckBox(QStringLiteral("Corner Image"), this), "WallCheck1", 560, 72, 97, 17);

    // Each button and switch runs its action, enabled exactly while the core's
    // can-check allows it; a switch has its new state when its command reads it.
    auto can = [this](bool (*check)(const EditorModel&)) { return [this, check] { return check(Model()); }; };
    // `which` is captured by value because the check outlives this constructor; Model() is asked
    // anew at each call.
    auto canEdit = [this](WallPicture which) { return [this, which] { return CanEditWallPicture(Model(), which); }; };
    AddAction(QStringLiteral("WallBtn1"), QStringLiteral("Add wall"), [this] { AddWall(); }, can(CanAddWall));
    AddAction(QStringLiteral("WallBtn2"), QStringLiteral("Delete wall"), [this] { DeleteWall(); }, can(WallSelected));
    AddAction(QStringLiteral("WallBtn3"), QStringLiteral("Move wall up"), [this] { MoveWallUp(); }, can(CanMoveWallUp));
    AddAction(QStringLiteral("WallBtn4"), QStringLiteral("Move wall down"), [this] { MoveWallDown(); },
              can(CanMoveWallDown));
    AddAction(QStringLiteral("WallBtn5"), QStringLiteral("Edit face picture"),
              [this] { EditWallPicture(WallPicture::Face); }, canEdit(WallPicture::Face));
    AddAction(QStringLiteral("WallBtn6"), QStringLiteral("Edit corner picture"),
              [this] { EditWallPicture(WallPicture::Corner); }, canEdit(WallPicture::Corner));
    // Needs only a selected wall, unlike the corner picture's other two commands: this switch is
    // what makes those available.
    AddAction(QStringLiteral("WallCheck1"), QStringLiteral("Corner image"), [this] { SwitchCornerImage(); },
              can(WallSelected));
    auto canSwitch = [this](WallPicture which) {
        return [this, which] { return CanSetWallTransparency(Model(), which); };
    };
    AddAction(QStringLiteral("WallCheck2"), QStringLiteral("Face transparency"),
              [this] { SwitchTransparency(WallPicture::Face); }, canSwitch(WallPicture::Face));
    AddAction(QStringLiteral("WallCheck3"), QStringLiteral("Corner transparency"),
              [this] { SwitchTransparency(WallPicture::Corner); }, canSwitch(WallPicture::Corner));

    // Ctrl+C and Ctrl+V while the wall list has the focus.
    BindListCopyPaste(*wallList,
                      *AddAction(QStringLiteral("WallCopy"), QStringLiteral("Copy wall"), [this] { CopyWall(); },
                                 can(WallSelected)),
                      *AddAction(QStringLiteral("WallPaste"), QStringLiteral("Paste wall"), [this] { PasteWall(); },
                                 [this] { return CanPasteIntoLibrary(Model()) && ClipboardMayHoldPart(); }));

    // Where the selected wall is used; after a paste, first what it added.
    usesLabel = Place(new QLabel(this), "WallLbl1", 336, 320, 433, 64);
    usesLabel->setWordWrap(true);
    usesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FitCaptions(this);

    QWidget* order[] = {wallList, add, del, up, down, edit1, edit2, cornerImageBox, faceTransparencyBox,
                        cornerTransparencyBox};
    // Links neighbouring pairs, nine calls for ten widgets. Without this, Tab would follow the
    // order of creation and visit the face picture's switch before the second "Edit" button.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

void WallsPage::showEvent(QShowEvent* event) {
    Page::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // The page was not hidden by the program then, so it needs no rebuild.
    if (!event->spontaneous()) ShowPage();
}

void WallsPage::ShowPage() { RefreshWallsPage(); }

// Items are added and removed only at the end of the list, so row i keeps the text i. Going from 5
// walls to 3 removes rows 4 and 3. The signal blocker keeps these changes and setCurrentRow from
// being reported as a new choice of the user, whose handler would call this method again.
void WallsPage::RefreshWallsPage() {
    EditorModel& m = Model();
    {
        // One item per wall, text its number; the delegate paints each from the model.
        const QSignalBlocker block(wallList);
        while (wallList->count() > m.wallCount) delete wallList->takeItem(wallList->count() - 1);
        while (wallList->count() < m.wallCount) wallList->addItem(QString::number(wallList->count()));
        if (WallSelected(m)) {
            wallList->setCurrentRow(m.selectedWall);
        } else {
            wallList->setCurrentRow(-1);
            wallList->clearSelection();
        }
        // After a move or a picture edit the count and the item texts are unchanged, so the list
        // has to be told to repaint.
        wallList->viewport()->update();
    }
    if (WallSelected(m)) {
        ShowSelectedWall();
    } else {
        // Without a wall the switches show nothing of an earlier wall.
        faceImage->ClearBitmap();
        cornerImage->ClearBitmap();
        // setChecked emits no clicked signal, and actions are triggered by clicks, so setting a
        // box here does not run its command.
        for (QCheckBox* box : {cornerImageBox, faceTransparencyBox, cornerTransparencyBox}) box->setChecked(false);
        usesLabel->clear();
    }
    // Comes last because the can-checks must see the model as it is now, for example after the
    // last wall was deleted.
    UpdateActions();
}

void WallsPage::ShowSelectedWall() {
    const EditorModel& m = Model();
    FindWallUses(m, m.selectedWall, uses_);
    usesLabel->setText(QString::fromStdString(DescribeWallUses(uses_)));
    const WallRecord& wall = m.walls[m.selectedWall];
    DrawPicture(*faceImage, wall.image, 1);
    faceTransparencyBox->setChecked(ReadPictureHeader(wall.image).masked == 1);
    // The corner picture's switch shows that picture's own state, disabled
    // while the corner image is off.
    cornerTransparencyBox->setChecked(ReadPictureHeader(wall.cornerImage).masked == 1);
    if (wall.useCornerImage == 1) {
        DrawPicture(*cornerImage, wall.cornerImage, 1);
        cornerImageBox->setChecked(true);
    } else {
        cornerImage->ClearBitmap();
        cornerImageBox->setChecked(false);
    }
}

void WallsPage::SelectClickedWall() {
    // currentRow is -1 when no row is current, which leaves no wall selected. Selecting is not an
    // edit, so it makes no step.
    Model().selectedWall = wallList->currentRow();
    RefreshWallsPage();
}

// Callers build the name before their edit runs, so it holds the number from before the change:
// moving wall 3 up is named "Move wall 3 up" although the wall ends as 2.
QString WallsPage::WallStep(const char* format) { return QString::fromLatin1(format).arg(Model().selectedWall); }

void WallsPage::AddWall() {
    // The corvane:: prefix is needed, here and in the commands below, because the member of the
    // same name hides the library function.
    if (Edit(QStringLiteral("Add wall"), [&] { return corvane::AddWall(Model()); })) RefreshWallsPage();
}

void WallsPage::DeleteWall() {
    if (!WallSelected(Model())) return;
    // Say first what happens to the edges that use it or the walls after it.
    FindWallUses(Model(), Model().selectedWall, uses_);
    const std::string consequences = WallDeleteConsequences(uses_, Model().selectedWall, Model().wallCount);
    QString question = QStringLiteral("Are you sure?");
    if (!consequences.empty()) question.prepend(QString::fromStdString(consequences) + QStringLiteral("\n\n"));
    if (!Host().Dialogs().confirm(QStringLiteral("Delete wall"), question)) return;
    // selectedWall keeps its value, so the next wall becomes the selected one. Deleting wall 4 of
    // 5 leaves 4 walls and a selectedWall of 4, which names none, and the refresh then clears the
    // pictures and switches.
    Edit(WallStep("Delete wall %1"), [this] { corvane::DeleteWall(Model()); });
    RefreshWallsPage();
}

void WallsPage::MoveWallUp() {
    WallMove result;
    Edit(WallStep("Move wall %1 up"), [&] { result = corvane::MoveWallUp(Model()); });
    MoveFinished(result, QStringLiteral("Move up"));
}

void WallsPage::MoveWallDown() {
    WallMove result;
    Edit(WallStep("Move wall %1 down"), [&] { result = corvane::MoveWallDown(Model()); });
    MoveFinished(result, QStringLiteral("Move down"));
}

// The limit is met from both sides, since moving wall 15 down and moving wall 16 up are the same
// swap. NotPossible passes without a message or a rebuild, as nothing changed.
void WallsPage::MoveFinished(WallMove result, const QString& command) {
    if (result == WallMove::DoorLimit)
        Host().Dialogs().warning(command, QStringLiteral("Doors on the maps use wall 15, and a door can use only "
                                                         "walls 0 to 15. Wall 15 cannot become wall 16."));
    if (result == WallMove::Moved) RefreshWallsPage();
}

void WallsPage::CopyWall() {
    // The range holds just the selected wall. The clipboard is left alone when the copy does not
    // succeed.
    if (CopyWallsToPart(Model(), Model().selectedWall, Model().selectedWall + 1, *part_)) PutPartOnClipboard(*part_);
}

void WallsPage::PasteWall() {
    const std::optional<QString> said = PasteIntoList(QStringLiteral("Paste wall"), *part_, LibraryList::Walls);
    if (!said) return;
    RefreshWallsPage();
    // Must follow the refresh, which writes the label anew. The message stands above the uses
    // until the next refresh replaces it.
    usesLabel->setText(*said + QLatin1Char('\n') + usesLabel->text());
}

void WallsPage::SwitchCornerImage() {
    const bool on = cornerImageBox->isChecked();
    bool changed = false;
    Edit(WallStep(on ? "Corner image of wall %1 on" : "Corner image of wall %1 off"),
         [&] { changed = SetWallCornerImage(Model(), on); });
    // The rebuild draws or clears the corner picture and updates the enabled state of its "Edit"
    // button and "Transparency" switch.
    if (changed) RefreshWallsPage();
}

void WallsPage::SwitchTransparency(WallPicture which) {
    QCheckBox* box = which == WallPicture::Face ? faceTransparencyBox : cornerTransparencyBox;
    const bool on = box->isChecked();
    const char* format = which == WallPicture::Face
                             ? (on ? "Transparency of wall %1 on" : "Transparency of wall %1 off")
                             : (on ? "Corner transparency of wall %1 on" : "Corner transparency of wall %1 off");
    OutcomeOf<bool> result;
    Edit(WallStep(format), [&] { result = SetWallTransparency(Model(), which, on); });
    // There are three results: refused, done without a change, and done with one. Only the last
    // needs a rebuild.
    if (!result) {
        // The click has already flipped the box while the model kept its old flag, so the box is
        // turned back. This is done before the warning opens, so the page behind it shows the true
        // state.
        box->setChecked(!box->isChecked());
        Host().Dialogs().warning(QStringLiteral("Transparency"), QString::fromStdString(result.Reason()));
    }
    if (result && result.Value()) RefreshWallsPage();
}

void WallsPage::EditWallPicture(WallPicture which) {
    // The picture accepted with "OK" is one step.
    Edit(WallStep(which == WallPicture::Face ? "Edit the picture of wall %1" : "Edit the corner picture of wall %1"),
         [&] {
             if (PictureSlot* picture = WallPictureToEdit(Model(), which)) Host().EditPicture(*picture, true);
         });
    // Runs however the editor was closed, since nothing here tells whether the picture was
    // accepted.
    RefreshWallsPage();
}

}  // namespace corvane
