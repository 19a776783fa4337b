// Every control of every page that changes the document, used once: where it
// can act it records exactly one step; where it cannot, it is disabled or says
// why and records nothing. The table is the inventory of the pages' input
// controls: a control of a page that is neither in it nor in the short list
// of controls that change no document fails the test.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <set>

#include <QClipboard>
#include <QImage>
#include <cstring>

#include "app/MainWindowFixture.h"
#include "imageeditor/ImageEditor.h"
#include "imageeditor/PictureText.h"
#include "imageeditor/ui/ImportImageDialog.h"
#include "model/Picture.h"
#include "support/TempFiles.h"
#include "episodes/EpisodeCommands.h"
#include "story/StoryText.h"
#include "imageeditor/ui/ImageEditorWindow.h"
#include "map/MapTools.h"
#include "map/PlacedObjects.h"
#include "map/ui/MapPage.h"
#include "model/DocumentHistory.h"
#include "objects/ObjectCommands.h"
#include "objects/ui/ObjectsPage.h"
#include "support/ModalWindow.h"
#include "walls/WallLibrary.h"
#include "walls/ui/WallsPage.h"
#include "widgets/GridView.h"

namespace corvane::test {
namespace {

// A main window on a document where every control can act: episodes 0 to 2,
// episode 1 selected with action levels 0 (12 x 10) and 2 and story level 1, three
// walls (wall 1 with its corner picture), three objects (object 1 with three
// pictures and a frame), and level 0 with two placed objects besides the hero,
// object 1 selected.
class Document {
public:
    Document() : form(&dialogs) {
        form.show();
        EditorModel& m = Model();
        for (int i = 0; i < 3; ++i) AddEpisode(m);
        SelectEpisode(m, 1);
        for (int i = 0; i < 3; ++i) AddLevel(m);
        SelectLevel(m, 1);
        SetLevelKind(m, LevelKind::StoryText);
        StoreSelectedStoryText(m, "Once upon a time there was a level that was a story and its lines were long enough "
                                  "to wrap.\nA second line.");
        for (int i = 0; i < 3; ++i) AddWall(m);
        m.selectedWall = 1;
        SetWallCornerImage(m, true);
        for (int i = 0; i < 3; ++i) AddObject(m);
        m.selectedObject = 1;
        for (int i = 0; i < 3; ++i) {
            AddObjectPicture(m);
            m.objects[1].pictures[i].horizSize = static_cast<std::uint8_t>(10 + i);   // pictures that differ
        }
        m.objects[1].frames[0] = 1;
        m.selectedPicture = 1;
        SelectLevel(m, 0);
        SetMapWidth(m, 12);
        SetMapHeight(m, 10);
        for (int i = 0; i < 3; ++i) {   // the hero and two objects
            AddPlacedObject(m, i);
            PlaceSelectedAt(m, 5 + i, 6);
        }
        SelectPlaced(m, 1);
        form.RefreshEpisodesPage();
        Rebuild();
    }
    EditorModel& Model() { return form.Model(); }
    DocumentHistory& History() { return *form.History(); }
    template <class T = QWidget>
    T* get(const char* name) { return FindWidget<T>(form, name); }
    // Rebuilds every page from the model after a state was laid out with the core.
    void Rebuild() {
        form.RefreshEpisodesPage();
        get<WallsPage>("TabSheet4")->RefreshWallsPage();
        get<ObjectsPage>("TabSheet5")->RefreshObjectsPage();
        get<MapPage>("TabSheet2")->RefreshMapPage();
        QCoreApplication::processEvents();
    }
    void show(const char* sheet) {
        form.PageControl1->setCurrentWidget(get(sheet));
        QCoreApplication::processEvents();
    }
    int messages() { return dialogs.count("warning") + dialogs.count("error"); }

    ScriptedDialogs dialogs;
    corvane::MainWindow form;
};

// Ways to use a control once.
void Click(Document& d, const char* name) { d.get<QAbstractButton>(name)->click(); }
void Step(Document& d, const char* name) { d.get<QAbstractSpinBox>(name)->stepBy(1); }
void NextItem(Document& d, const char* name) {
    auto* box = d.get<QComboBox>(name);
    box->setCurrentIndex((box->currentIndex() + 1) % box->count());
}
// Types `text` over a cell of a grid and commits it with Enter.
void TypeIntoCell(Document& d, const char* name, int row, int column, const char* text) {
    auto* grid = d.get<QTableWidget>(name);
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    ASSERT_NE(editor, nullptr) << name;
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(text));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // Enter commits from the event loop
    QCoreApplication::processEvents();   // a refusal is said once the editor has closed
}
// A left-button stroke over grid cells (grid coordinates of their centres).
void Stroke(GridView& grid, QPoint from, QPoint to) {
    QWidget* view = grid.viewport();
    auto send = [&](QEvent::Type type, QPoint cell, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint at = grid.ToViewport(grid.CellRect(cell.x(), cell.y()).center());
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
}
// "Edit" of a picture: the Image Editor makes the picture wider and answers "OK".
void EditPictureWider(Document& d, const char* button) {
    WhenModalShown<ImageEditorWindow>([](ImageEditorWindow* editor) {
        FindWidget<QSpinBox>(*editor, "Ed2")->stepBy(1);
        FindWidget<QAbstractButton>(*editor, "Button8")->click();
    });
    Click(d, button);
}
// A block of the map chosen with "Select:".
void SelectBlock(Document& d) {
    Click(d, "MapRad4");
    Stroke(d.get<MapPage>("TabSheet2")->Grid(), {1, 1}, {3, 3});
}

struct Use {
    const char* sheet;                          // the page
    const char* name;                           // the control's layout name
    std::function<void(Document&)> prepare;     // besides the document: a state where it can act
    std::function<void(Document&)> use;
    // A state where it cannot act, in which it must be disabled or, used, say
    // why; empty where no state stops it but the range of its values.
    std::function<void(Document&)> cannot;
    // How it is used there, when not as above (a value that cannot be stored).
    std::function<void(Document&)> cannotUse = {};
};

void Nothing(Document&) {}

// The states where a control cannot act.
void NoEpisode(Document& d) {
    SelectEpisode(d.Model(), -1);
    d.Rebuild();
}
void NoLevel(Document& d) {
    SelectLevel(d.Model(), -1);
    d.Rebuild();
}
void Level(Document& d, int index) {
    SelectLevel(d.Model(), index);
    d.Rebuild();
}
void Wall(Document& d, int index) {
    d.Model().selectedWall = index;
    d.Rebuild();
}
void Object(Document& d, int index) {
    d.Model().selectedObject = index;
    d.Model().selectedPicture = index >= 0 ? 1 : -1;
    d.Rebuild();
}
void Picture(Document& d, int index) {
    d.Model().selectedPicture = index;
    d.Rebuild();
}
void Placed(Document& d, int index) {
    SelectPlaced(d.Model(), index);
    d.Rebuild();
}

std::vector<Use> Inventory() {
    auto click = [](const char* name) { return [name](Document& d) { Click(d, name); }; };
    auto step = [](const char* name) { return [name](Document& d) { Step(d, name); }; };
    auto nextItem = [](const char* name) { return [name](Document& d) { NextItem(d, name); }; };
    auto yes = [](const char* name) {
        return [name](Document& d) {
            d.dialogs.confirmAnswers.push_back(true);
            Click(d, name);
        };
    };
    auto rename = [](const char* name) {
        return [name](Document& d) {
            d.dialogs.inputAnswers.push_back(QStringLiteral("Renamed"));
            Click(d, name);
        };
    };
    auto level = [](int index) { return [index](Document& d) { Level(d, index); }; };
    auto wall = [](int index) { return [index](Document& d) { Wall(d, index); }; };
    auto object = [](int index) { return [index](Document& d) { Object(d, index); }; };
    auto picture = [](int index) { return [index](Document& d) { Picture(d, index); }; };
    auto placed = [](int index) { return [index](Document& d) { Placed(d, index); }; };
    // A picture 40 high, whose shift "Ceiling" and "Floor" change.
    auto tall = [](Document& d) {
        d.Model().objects[1].pictures[1].vertSize = 40;
        d.Rebuild();
    };
    auto full = [](bool (*add)(EditorModel&)) {
        return [add](Document& d) {
            while (add(d.Model())) {}
            d.Rebuild();
        };
    };
    return {
        // Episodes
        {"TabSheet1", "EpBtn1", Nothing, click("EpBtn1"), full(&AddEpisode)},
        {"TabSheet1", "EpBtn2", Nothing, yes("EpBtn2"), NoEpisode},
        {"TabSheet1", "EpBtn3", Nothing, rename("EpBtn3"), NoEpisode},
        {"TabSheet1", "EpBtn11", Nothing, click("EpBtn11"),
         [](Document& d) {
             SelectEpisode(d.Model(), 0);
             d.Rebuild();
         }},
        {"TabSheet1", "EpBtn12", Nothing, click("EpBtn12"),
         [](Document& d) {
             SelectEpisode(d.Model(), 2);
             d.Rebuild();
         }},
        {"TabSheet1", "EpBtn8", Nothing, click("EpBtn8"), NoEpisode},
        {"TabSheet1", "EpBtn9", Nothing, yes("EpBtn9"), NoLevel},
        {"TabSheet1", "EpBtn10", Nothing, rename("EpBtn10"), NoLevel},
        {"TabSheet1", "EpBtn13", level(1), click("EpBtn13"), level(0)},
        {"TabSheet1", "EpBtn14", Nothing, click("EpBtn14"), level(2)},
        {"TabSheet1", "EpBtn15", Nothing, click("EpBtn15"), NoLevel},
        {"TabSheet1", "EpRad1", level(1), yes("EpRad1"), NoLevel},
        {"TabSheet1", "EpRad2", Nothing, yes("EpRad2"), NoLevel},
        // Story text (level 1)
        {"TabSheet3", "TextMemo1", level(1),
         [](Document& d) { QTest::keyClicks(d.get<QPlainTextEdit>("TextMemo1"), QStringLiteral("x")); }, {}},
        {"TabSheet3", "TextBtn1", level(1), click("TextBtn1"),
         [](Document& d) {
             Level(d, 1);
             d.show("TabSheet3");
             Click(d, "TextBtn1");   // one line now: nothing to unwrap
         }},
        {"TabSheet3", "TextBtn2", level(1), click("TextBtn2"),
         [](Document& d) {
             Level(d, 1);
             d.show("TabSheet3");
             Click(d, "TextBtn2");   // wrapped now: nothing to wrap
         }},
        // Level map (level 0)
        {"TabSheet2", "MapGrid",
         [](Document& d) {
             Click(d, "MapRad1");   // "Draw" with wall 1
             d.get<QComboBox>("MapList1")->setCurrentIndex(1);
         },
         [](Document& d) { Stroke(d.get<MapPage>("TabSheet2")->Grid(), {1, 1}, {1, 4}); }, {}},
        {"TabSheet2", "MapEd2", Nothing, step("MapEd2"), {}},
        {"TabSheet2", "MapEd3", Nothing, step("MapEd3"), {}},
        {"TabSheet2", "MapList4", Nothing, nextItem("MapList4"), {}},
        {"TabSheet2", "MapList5", Nothing, nextItem("MapList5"), {}},
        {"TabSheet2", "MapBtn1", SelectBlock, click("MapBtn1"), Nothing},
        {"TabSheet2", "MapBtn2",
         [](Document& d) {
             SelectBlock(d);
             Click(d, "MapBtn1");   // a room to clear
         },
         click("MapBtn2"), Nothing},
        // With the hero or nothing selected, "Object:" only chooses what the
        // next Add places: no step and nothing to say, so no "cannot" case.
        {"TabSheet2", "MapList2", Nothing, nextItem("MapList2"), {}},
        {"TabSheet2", "MapBtn3", Nothing, click("MapBtn3"),
         [](Document& d) {
             while (AddPlacedObject(d.Model(), 0) == PlacedOutcome::Done) {}
             d.Rebuild();
         }},
        {"TabSheet2", "MapBtn4", Nothing, yes("MapBtn4"), placed(-1)},
        {"TabSheet2", "MapBtn5", placed(2), click("MapBtn5"), placed(1)},
        {"TabSheet2", "MapBtn6", Nothing, click("MapBtn6"), placed(2)},
        {"TabSheet2", "MapBtn7", Nothing,
         [](Document& d) {
             Click(d, "MapBtn7");
             GridView& grid = d.get<MapPage>("TabSheet2")->Grid();
             Stroke(grid, {2, 2}, {2, 2});
         },
         placed(-1)},
        {"TabSheet2", "MapEd4", placed(0), step("MapEd4"), placed(-1)},
        // Walls
        {"TabSheet4", "WallBtn1", Nothing, click("WallBtn1"), full(&AddWall)},
        {"TabSheet4", "WallBtn2", Nothing, yes("WallBtn2"), wall(-1)},
        {"TabSheet4", "WallBtn3", Nothing, click("WallBtn3"), wall(0)},
        {"TabSheet4", "WallBtn4", Nothing, click("WallBtn4"), wall(2)},
        {"TabSheet4", "WallBtn5", Nothing, [](Document& d) { EditPictureWider(d, "WallBtn5"); }, wall(-1)},
        {"TabSheet4", "WallBtn6", Nothing, [](Document& d) { EditPictureWider(d, "WallBtn6"); }, wall(0)},
        {"TabSheet4", "WallCheck1", Nothing, click("WallCheck1"), wall(-1)},
        {"TabSheet4", "WallCheck2", Nothing, click("WallCheck2"), wall(-1)},
        {"TabSheet4", "WallCheck3", Nothing, click("WallCheck3"), wall(0)},   // wall 0 has no corner picture
        // Objects
        {"TabSheet5", "ObjBtn1", Nothing, click("ObjBtn1"), full(&AddObject)},
        {"TabSheet5", "ObjBtn2", Nothing, yes("ObjBtn2"), object(-1)},
        {"TabSheet5", "ObjBtn3", Nothing, click("ObjBtn3"), object(0)},
        {"TabSheet5", "ObjBtn4", Nothing, click("ObjBtn4"), object(2)},
        {"TabSheet5", "ObjBtn9", Nothing, [](Document& d) { EditPictureWider(d, "ObjBtn9"); }, picture(-1)},
        {"TabSheet5", "ObjBtn5", Nothing, click("ObjBtn5"), object(-1)},
        {"TabSheet5", "ObjBtn6", Nothing, yes("ObjBtn6"), picture(-1)},
        {"TabSheet5", "ObjBtn7", Nothing, click("ObjBtn7"), picture(0)},
        {"TabSheet5", "ObjBtn8", Nothing, click("ObjBtn8"), picture(2)},
        {"TabSheet5", "ObjBtn10", tall, click("ObjBtn10"), picture(-1)},
        {"TabSheet5", "ObjBtn11", tall, click("ObjBtn11"), picture(-1)},
        {"TabSheet5", "ObjEd1", Nothing, step("ObjEd1"), picture(-1)},
        {"TabSheet5", "ObjEd2", Nothing, step("ObjEd2"), picture(-1)},
        {"TabSheet5", "ObjEd3", Nothing, step("ObjEd3"), picture(-1)},
        {"TabSheet5", "ObjEd4", Nothing, step("ObjEd4"), picture(-1)},
        {"TabSheet5", "ObjList2", Nothing, nextItem("ObjList2"), object(-1)},
        {"TabSheet5", "ObjGrid1", Nothing, [](Document& d) { TypeIntoCell(d, "ObjGrid1", 1, 1, "77"); }, Nothing,
         [](Document& d) { TypeIntoCell(d, "ObjGrid1", 1, 1, "77x"); }},
        {"TabSheet5", "ObjGrid2", Nothing, [](Document& d) { TypeIntoCell(d, "ObjGrid2", 1, 1, "3"); }, Nothing,
         [](Document& d) { TypeIntoCell(d, "ObjGrid2", 1, 1, "4"); }},
    };
}

// Input controls of the pages that change no document.
const std::set<QString> kNoDocumentChange = {
    // Lists that choose what the page shows (the selection is no step).
    "EpList1", "EpList2", "WallList1", "ObjList1", "ObjList3", "MapList3",
    // File commands: New and Open start a document and its history afresh,
    // Save and Save As write it; Check, Preview and the map image only read it.
    "EpBtn4", "EpBtn5", "EpBtn6", "EpBtn7", "EpBtnCheck", "MapBtnCheck", "MapBtn8", "MapExportBtn",
    // Tools and view options of the Level map page: read when the map is drawn.
    "MapEd1", "MapList1", "MapList6", "MapRad1", "MapRad2", "MapRad3", "MapRad4",
    // The animation window only plays the object's frames.
    "ObjBtn12",
};

bool IsInputControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
           qobject_cast<const QComboBox*>(w) != nullptr || qobject_cast<const QAbstractScrollArea*>(w) != nullptr ||
           qobject_cast<const QLineEdit*>(w) != nullptr;
}

// The input controls of `window` (a page, or a window of its own), without the
// parts of other controls (a spin box's line edit, a grid's cell editor) and
// without the windows it opens.
std::set<QString> InputControls(const QWidget& window) {
    std::set<QString> names;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!IsInputControl(w) || w->window() != window.window()) continue;
        bool part = false;
        for (const QWidget* up = w->parentWidget(); up != nullptr && up != &window; up = up->parentWidget())
            part = part || IsInputControl(up);
        if (part) continue;
        EXPECT_FALSE(w->objectName().isEmpty()) << "a control of " << window.objectName().toStdString() << " has no name";
        names.insert(w->objectName());
    }
    return names;
}

}  // namespace

TEST(ControlInventory, EveryControlThatChangesTheDocumentRecordsOneStepOrSaysWhyNot) {
    const std::vector<Use> uses = Inventory();
    std::set<QString> listed;
    for (const Use& u : uses) listed.insert(QString::fromLatin1(u.name));
    {
        Document d;
        for (const char* sheet : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"}) {
            for (const QString& name : InputControls(*d.get(sheet))) {
                EXPECT_TRUE(listed.count(name) + kNoDocumentChange.count(name) == 1)
                    << name.toStdString() << " of " << sheet << ": neither in the inventory nor among the controls "
                                                              "that change no document (or in both)";
            }
        }
    }
    for (const Use& u : uses) {
        SCOPED_TRACE(u.name);
        {
            Document d;
            d.show(u.sheet);
            u.prepare(d);
            d.show(u.sheet);
            QWidget* control = d.get(u.name);
            ASSERT_TRUE(control->isEnabled()) << "can act, yet disabled";
            const std::int32_t steps = d.History().StepCount();
            const int messages = d.messages();
            u.use(d);
            EXPECT_EQ(d.History().StepCount(), steps + 1) << "one step";
            EXPECT_EQ(d.messages(), messages);
        }
        if (!u.cannot) continue;
        Document d;
        d.show(u.sheet);
        u.cannot(d);
        d.show(u.sheet);
        QWidget* control = d.get(u.name);
        if (!control->isEnabled()) continue;
        const std::int32_t steps = d.History().StepCount();
        const int messages = d.messages();
        (u.cannotUse ? u.cannotUse : u.use)(d);
        EXPECT_EQ(d.History().StepCount(), steps) << "cannot act, yet a step";
        EXPECT_EQ(d.messages(), messages + 1) << "cannot act: enabled, so it must say why";
    }
}

namespace {

// The Image Editor on a 4 x 3 picture of 2 bits, pixel (x, y) of value
// (x + y) % 4, so that every shift, flip and stroke changes it.
class PictureEditing {
public:
    PictureEditing() {
        std::memset(slot, 0, sizeof slot);
        std::uint8_t values[12];
        for (int k = 0; k < 12; ++k) values[k] = static_cast<std::uint8_t>((k % 4 + k / 4) % 4);
        EXPECT_GT(WritePicture(slot, 4, 3, 2, 0, values, {}), 0);
        form.targetPicture = &slot;
        form.LoadTargetPicture();
    }
    std::string picture() {
        std::string text;
        ExportEditorPicture(form.State(), text);
        return text;
    }
    template <class T = QWidget>
    T* get(const char* name) { return FindWidget<T>(form, name); }
    void click(const char* name) { get<QAbstractButton>(name)->click(); }

    ScriptedDialogs dialogs;
    ImageEditorWindow form{dialogs};
    PictureSlot slot;
};

struct PictureUse {
    const char* name;
    std::function<void(PictureEditing&)> use;
    std::function<void(PictureEditing&)> cannot;       // a state where it cannot act; empty: none
    std::function<void(PictureEditing&)> cannotUse = {};
};

// Input controls of the Image Editor that do not change the picture.
const std::set<QString> kNoPictureChange = {
    "Ed1",                   // the grid's cell size
    "CheckBox1",             // "Fill": read while painting
    "Button11", "Button14",  // copy and export the picture
    "Button8", "Button9",    // "OK" and "Cancel": the page's "Edit" records the picture as one step
};

}  // namespace

TEST(ControlInventory, EveryControlOfTheImageEditorChangesThePictureByOneStepOrSaysWhyNot) {
    TempDir temp{"corvane-inventory"};
    const QString image = QString::fromStdString((temp / "image.png").string());
    QImage small(5, 5, QImage::Format_RGB32);
    small.fill(qRgb(200, 200, 200));
    ASSERT_TRUE(small.save(image));
    auto click = [](const char* name) { return [name](PictureEditing& e) { e.click(name); }; };
    auto step = [](const char* name) { return [name](PictureEditing& e) { e.get<QSpinBox>(name)->stepBy(1); }; };
    auto noPixels = [](PictureEditing& e) { e.get<QSpinBox>("Ed2")->setValue(0); };
    const std::vector<PictureUse> uses = {
        {"Grid",
         [](PictureEditing& e) {
             auto* grid = e.get<GridView>("Grid");
             QWidget* view = grid->viewport();
             for (auto [type, x] : {std::pair{QEvent::MouseButtonPress, 0}, {QEvent::MouseMove, 3},
                                    {QEvent::MouseButtonRelease, 3}}) {
                 const QPoint at = grid->ToViewport(grid->CellRect(x, 0).center());
                 QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)),
                                   type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(view, &event);
             }
         },
         {}},
        {"Ed2", step("Ed2"), {}},
        {"Ed3", step("Ed3"), {}},
        {"Button1", click("Button1"), noPixels},
        {"Button2", click("Button2"), noPixels},
        {"Button3", click("Button3"), noPixels},
        {"Button4", click("Button4"), noPixels},
        {"Button5", click("Button5"), noPixels},
        {"Button6", click("Button6"), noPixels},
        {"Button7", click("Button7"), noPixels},
        {"Button10", click("Button10"), noPixels},
        {"Button12",
         [](PictureEditing& e) {
             PictureSlot other;
             SetDefaultWallPicture(other);   // 1 x 1
             std::string text;
             WritePictureText(other, text);
             QApplication::clipboard()->setText(QString::fromStdString(text));
             e.click("Button12");
         },
         [](PictureEditing&) {},
         [](PictureEditing& e) {
             QApplication::clipboard()->setText(QStringLiteral("no picture"));
             e.click("Button12");
         }},
        {"Button13",
         [image](PictureEditing& e) {
             e.dialogs.openImageAnswers.push_back(image);
             e.form.runImportDialog = [](ImportImageDialog&) { return true; };
             e.click("Button13");
         },
         [](PictureEditing&) {},
         [&temp](PictureEditing& e) {
             test::WriteFile(temp / "not.png", std::string("not an image"));
             e.dialogs.openImageAnswers.push_back(QString::fromStdString((temp / "not.png").string()));
             e.click("Button13");
         }},
    };
    std::set<QString> listed;
    for (const PictureUse& u : uses) listed.insert(QString::fromLatin1(u.name));
    {
        PictureEditing e;
        for (const QString& name : InputControls(e.form))
            EXPECT_TRUE(listed.count(name) + kNoPictureChange.count(name) == 1)
                << name.toStdString() << ": neither in the inventory nor among the controls that change no picture";
    }
    for (const PictureUse& u : uses) {
        SCOPED_TRACE(u.name);
        {
            PictureEditing e;
            const std::string before = e.picture();
            ASSERT_TRUE(e.get(u.name)->isEnabled());
            u.use(e);
            EXPECT_NE(e.picture(), before) << "the picture changed";
            EXPECT_EQ(e.dialogs.count("warning"), 0);
            EXPECT_TRUE(e.form.Undo());
            EXPECT_EQ(e.picture(), before) << "one step took it back";
            EXPECT_FALSE(e.form.Undo()) << "one step only";
        }
        if (!u.cannot) continue;
        PictureEditing e;
        u.cannot(e);
        if (!e.get(u.name)->isEnabled()) continue;
        const std::string before = e.picture();
        const int warnings = e.dialogs.count("warning");
        (u.cannotUse ? u.cannotUse : u.use)(e);
        EXPECT_EQ(e.picture(), before);
        EXPECT_EQ(e.dialogs.count("warning"), warnings + 1) << "cannot act: enabled, so it must say why";
    }
}

}  // namespace corvane::test
