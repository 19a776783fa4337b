#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <vector>

#include "model/MapCells.h"
#include "map/MapTestLevel.h"
#include "map/PlacedEntries.h"
#include "map/PlacedObjects.h"
#include "widgets/GridView.h"
#include "widgets/PlacedEntryPainter.h"
#include "map/ui/MapPage.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/Picture.h"
#include "model/Thumbnails.h"
#include "support/PaintRecorder.h"
#include "support/TempFiles.h"
#include "support/TestHost.h"
#include "support/FindWidget.h"

namespace corvane {
namespace {

using test::Entries;
using test::Entry;

// A picture of w x h pixels: grey value 1 (dark grey) with a black first column.
void StripedPicture(PictureSlot& slot, int w, int h) {
    std::vector<std::uint8_t> values(static_cast<std::size_t>(w * h), 1);
    for (int y = 0; y < h; ++y) values[static_cast<std::size_t>(y * w)] = 0;
    ASSERT_GT(WritePicture(slot, w, h, 2, 0, values, {}), 0);
}

QRgb Opaque(std::uint32_t rgb) { return rgb | 0xFF000000u; }

// The map page on one 10 x 8 action level, no walls, and a library of three
// objects: 0 an "Enemy" with a 12 x 8 picture, 1 a "Friend" without pictures,
// 2 a "Powerup" with a 100 x 20 picture.
class PlacedObjectsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        EditorModel& m = Model();
        test::SelectEmptyLevel(m, 10, 8, 0);
        m.objectCount = 3;
        m.objects[1].params[0] = 1;
        m.objects[2].params[0] = 3;
        m.objects[0].pictureCount = 1;
        StripedPicture(m.objects[0].pictures[0].picture, 12, 8);
        m.objects[2].pictureCount = 1;
        StripedPicture(m.objects[2].pictures[0].picture, 100, 20);
        for (int i = 0; i < 3; ++i) m.objects[i].frames[0] = m.objects[i].pictureCount;
        page.resize(800, 540);
        page.show();
        grid = &page.Grid();
    }
    EditorModel& Model() { return host.Model(); }
    LevelRecord& level() { return Model().levels[0]; }
    template <typename T>
    T* find(const char* name) { return corvane::test::FindWidget<T>(page, name); }
    void click(const char* button) { find<QPushButton>(button)->click(); }
    void clickCell(int c, int r) {
        const QPoint at = grid->ToViewport(grid->CellRect(c, r).center());
        QWidget* view = grid->viewport();
        for (auto [type, held] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton}, {QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    }
    void clickListItem(int row) {
        auto* list = find<QListWidget>("MapList3");
        list->doItemsLayout();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCoreApplication::processEvents();  // the list's click handler runs from the event loop
    }
    QStringList choiceTexts() {
        QStringList texts;
        auto* choice = find<QComboBox>("MapList2");
        for (int i = 0; i < choice->count(); ++i) texts << choice->itemText(i);
        return texts;
    }

    test::TestHost host;
    MapPage page{host};
    GridView* grid = nullptr;
};

TEST_F(PlacedObjectsPageTest, HeroAndTwoObjectsPlacedReorderedDeletedAndSaved) {
    auto* choice = find<QComboBox>("MapList2");
    auto* list = find<QListWidget>("MapList3");
    auto* setPosition = find<QPushButton>("MapBtn7");
    EXPECT_EQ(choiceTexts(), (QStringList{"0", "1", "2", "253", "254", "255"}));
    EXPECT_EQ(list->count(), 0);

    // The first "Add" makes the hero at (0, 0) and arms "Set position"; a click
    // on the map places it instead of drawing.
    choice->setCurrentIndex(2);
    click("MapBtn3");
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{0, 0, 0}}));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(setPosition->isEnabled());
    EXPECT_EQ(choice->currentIndex(), 2);   // the hero has no object: the choice stays for the next "Add"
    clickCell(3, 4);
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{3, 4, 0}}));
    EXPECT_TRUE(setPosition->isEnabled());
    EXPECT_EQ(page.StrokeButton(), kNoStroke);
    clickCell(6, 6);   // not armed: the click moves nothing
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{3, 4, 0}}));

    // Object 1 chosen while the hero is selected: stored nothing, "Add" uses it.
    choice->setCurrentIndex(1);
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{3, 4, 0}}));
    click("MapBtn3");
    clickCell(5, 2);
    // The second object: "Add" copies the choice, then marker "254" is chosen for it.
    click("MapBtn3");
    EXPECT_EQ(choice->currentIndex(), 1);
    choice->setCurrentIndex(4);
    clickCell(7, 7);
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{3, 4, 0}, {5, 2, 1}, {7, 7, 254}}));
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(choice->currentIndex(), 4);

    // Hero direction 90 is stored halved, whichever entry is selected.
    find<QSpinBox>("MapEd4")->setValue(90);
    EXPECT_EQ(level().placed[0].type, 45);

    // Reorder: the marker entry moves up to 1, and no further (the hero stays first).
    click("MapBtn5");
    click("MapBtn5");
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{3, 4, 45}, {7, 7, 254}, {5, 2, 1}}));
    EXPECT_EQ(list->currentRow(), 1);
    click("MapBtn6");
    click("MapBtn6");
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{3, 4, 45}, {5, 2, 1}, {7, 7, 254}}));
    EXPECT_EQ(list->currentRow(), 2);

    // Delete asks first; No keeps the entry, Yes removes it and the selection
    // stays at its place (beyond the list after deleting the last entry).
    clickListItem(1);
    EXPECT_EQ(Model().selectedPlaced, 1);
    EXPECT_EQ(choice->currentIndex(), 1);
    host.scripted().confirmAnswers = {false};
    click("MapBtn4");
    ASSERT_NE(host.scripted().last("confirm"), nullptr);
    EXPECT_EQ(host.scripted().last("confirm")->caption, QStringLiteral("Delete object"));
    EXPECT_EQ(host.scripted().last("confirm")->text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(level().placedCount, 3);
    host.scripted().confirmAnswers = {true};
    click("MapBtn4");
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{3, 4, 45}, {7, 7, 254}}));
    EXPECT_EQ(list->currentRow(), 1);
    host.scripted().confirmAnswers = {true};
    click("MapBtn4");
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), -1);
    const int asked = host.scripted().count("confirm");
    click("MapBtn4");
    EXPECT_EQ(host.scripted().count("confirm"), asked) << "nothing selected: no question";

    // What the file holds: save through the core and read it back.
    choice->setCurrentIndex(4);
    click("MapBtn3");
    clickCell(9, 0);
    const std::vector<Entry> expected{{3, 4, 45}, {9, 0, 254}};
    ASSERT_EQ(Entries(level()), expected);
    ASSERT_TRUE(EncodeEpisode(Model()).IsDone());
    test::TempDir dir("placed-page");
    const std::string path = (dir / "placed.ep").string();
    ASSERT_TRUE(SaveEpisodeFile(Model(), path).IsDone());
    ModelPtr loaded = AllocateModel();
    ResetModelSelections(*loaded);
    ASSERT_TRUE(LoadEpisodeFile(*loaded, path).IsDone());
    loaded->selectedEpisode = 0;
    ASSERT_EQ(DecodeEpisode(*loaded), DecodeSection::None);
    ASSERT_EQ(loaded->levelCount, 1);
    EXPECT_EQ(Entries(loaded->levels[0]), expected);
}

TEST_F(PlacedObjectsPageTest, RefreshSelectsTheEntryTypeInTheObjectChoice) {
    auto* choice = find<QComboBox>("MapList2");
    auto* list = find<QListWidget>("MapList3");
    auto* direction = find<QSpinBox>("MapEd4");
    level().placedCount = 5;
    level().placed[0] = {0, 0, 200};   // above 180: only a file holds such a byte
    level().placed[1] = {1, 0, 2};
    level().placed[2] = {2, 0, 253};
    level().placed[3] = {3, 0, 7};   // names no object and is no marker
    level().placed[4] = {4, 0, 4};   // where the "254" item sits
    struct Case {
        int selected;
        int item;
    };
    for (const Case c : {Case{0, -1}, {1, 2}, {2, 3}, {3, -1}, {4, -1}, {-1, -1}, {5, -1}}) {
        Model().selectedPlaced = c.selected;
        page.RefreshPlacedObjects();
        EXPECT_EQ(choice->currentIndex(), c.item) << c.selected;
        EXPECT_EQ(list->currentRow(), c.selected < 5 ? c.selected : -1) << c.selected;
        EXPECT_EQ(direction->value(), 360);
    }
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(Entries(level())[3], (Entry{3, 0, 7})) << "showing stores nothing";
    EXPECT_EQ(level().placed[0].type, 200) << "showing stores nothing";

    // With no entry selected the direction edit stores nothing.
    Model().selectedPlaced = -1;
    direction->setValue(100);
    EXPECT_EQ(level().placed[0].type, 200);

    // A choice the entry cannot take is refused with a warning and taken back.
    Model().objectCount = 256;
    Model().selectedPlaced = 1;
    page.RefreshPlacedObjects();
    EXPECT_EQ(choice->count(), 259);
    choice->setCurrentIndex(253);
    EXPECT_EQ(level().placed[1].type, 2);
    EXPECT_EQ(choice->currentIndex(), 2);
    ASSERT_NE(host.scripted().last("warning"), nullptr);

    // Without a level the placed list is empty.
    Model().selectedLevel = -1;
    page.RefreshPlacedObjects();
    EXPECT_EQ(list->count(), 0);
}

TEST_F(PlacedObjectsPageTest, ArmedClickOutsideTheMapOrOnAnEntryOnlyEndsThePlacement) {
    auto* setPosition = find<QPushButton>("MapBtn7");
    level().placedCount = 3;
    level().placed[0] = {1, 1, 0};
    level().placed[1] = {2, 2, 0};
    level().placed[2] = {6, 6, 1};
    page.RefreshPlacedObjects();
    clickListItem(2);
    click("MapBtn7");
    EXPECT_FALSE(setPosition->isEnabled());
    EXPECT_TRUE(page.PlacementArmed());

    // Cell (12, 2) lies on the grid's scroll area but outside the 10-column map.
    grid->SetColumnCount(14);
    clickCell(12, 2);
    EXPECT_TRUE(setPosition->isEnabled());
    EXPECT_FALSE(page.PlacementArmed());
    EXPECT_EQ(Entries(level())[2], (Entry{6, 6, 1}));

    // Armed again, a click on the cell of entry 1 selects it and moves nothing.
    click("MapBtn7");
    clickCell(2, 2);
    EXPECT_EQ(Model().selectedPlaced, 1);
    EXPECT_EQ(find<QListWidget>("MapList3")->currentRow(), 1);
    EXPECT_EQ(Entries(level()), (std::vector<Entry>{{1, 1, 0}, {2, 2, 0}, {6, 6, 1}}));
    EXPECT_TRUE(setPosition->isEnabled());

    // Page shown again: the placement ends.
    click("MapBtn7");
    page.hide();
    page.show();
    EXPECT_FALSE(page.PlacementArmed());
    EXPECT_TRUE(setPosition->isEnabled());
}

// Paints entry `index` of the placed list into a 185 x 34 item at (0, 0).
class PlacedEntryTest : public PlacedObjectsPageTest {
protected:
    QImage Paint(int index, bool selected = false, bool focus = false) {
        QImage image(185, 34, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QImage scratch;
        QString text;
        PaintPlacedEntry(painter, Model(), index, image.rect(), selected, focus, scratch, text);
        return image;
    }
    // The texts and images entry `index` paints.
    std::unique_ptr<test::PaintRecorder> Record(int index) {
        auto recorder = std::make_unique<test::PaintRecorder>(QSize(185, 34));
        QPainter painter(recorder.get());
        QImage scratch(kListThumbnailWidth, kListThumbnailHeight, QImage::Format_RGB32);
        QString text;
        PaintPlacedEntry(painter, Model(), index, QRect(0, 0, 185, 34), false, true, scratch, text);
        return recorder;
    }
    // Pixels of `image` in the rectangle that differ from `color`.
    static int Differ(const QImage& image, QRect area, std::uint32_t color) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) != Opaque(color);
        return n;
    }
};

TEST_F(PlacedEntryTest, ColoursTextsAndThumbnails) {
    level().placedCount = 5;
    level().placed[0] = {3, 4, 45};
    level().placed[1] = {5, 2, 0};     // the enemy, 12 x 8 picture
    level().placed[2] = {1, 1, 2};     // the power-up, 100 x 20 picture
    level().placed[3] = {0, 0, 7};     // no such object
    level().placed[4] = {0, 0, 254};

    const QImage hero = Paint(0);
    EXPECT_EQ(hero.pixel(1, 1), Opaque(0xBFBFFF));
    EXPECT_GT(Differ(hero, QRect(6, 0, 60, 34), 0xBFBFFF), 0) << "hero text";
    EXPECT_EQ(Differ(hero, QRect(0, 0, 5, 34), 0xBFBFFF), 0) << "no thumbnail for the hero";

    const QImage enemy = Paint(1);
    EXPECT_EQ(enemy.pixel(1, 1), Opaque(GreyColor(0)));
    EXPECT_EQ(enemy.pixel(2, 1), Opaque(GreyColor(1)));
    EXPECT_EQ(enemy.pixel(12, 8), Opaque(GreyColor(1)));
    EXPECT_EQ(enemy.pixel(13, 1), Opaque(0xFFBFBF)) << "right of the picture";
    EXPECT_EQ(enemy.pixel(1, 9), Opaque(0xFFBFBF)) << "below the picture";
    EXPECT_EQ(Differ(enemy, QRect(20, 0, 79, 34), 0xFFBFBF), 0) << "nothing between thumbnail and number";
    EXPECT_GT(Differ(enemy, QRect(100, 0, 18, 34), 0xFFBFBF), 0) << "type number";
    EXPECT_GT(Differ(enemy, QRect(120, 0, 65, 34), 0xFFBFBF), 0) << "cell";

    // 100 x 20 is shown from every second pixel: 50 x 10, the item colour around it.
    const QImage powerup = Paint(2);
    EXPECT_EQ(powerup.pixel(1, 1), Opaque(GreyColor(0)));
    EXPECT_EQ(powerup.pixel(50, 10), Opaque(GreyColor(1)));
    EXPECT_EQ(powerup.pixel(51, 5), Opaque(0xFFFFBF));
    EXPECT_EQ(powerup.pixel(20, 11), Opaque(0xFFFFBF));

    const QImage unknown = Paint(3);
    EXPECT_EQ(Differ(unknown, QRect(0, 0, 99, 34), 0xFFBFBF), 0) << "default colour, no thumbnail";
    EXPECT_EQ(Paint(4).pixel(1, 1), Opaque(0xBBBBBB));

    // Focus rule: a selected entry of a list without the focus is outlined.
    EXPECT_NE(Paint(4, true, false).pixel(0, 0), Opaque(0xBBBBBB));
    EXPECT_EQ(Paint(4, true, true).pixel(0, 0), Opaque(0xBBBBBB));
    EXPECT_EQ(Paint(5).pixel(1, 1), Opaque(0x000000)) << "no entry: nothing drawn";
}

TEST_F(PlacedEntryTest, TextsSayTheCellAsXThenY) {
    level().placedCount = 4;
    level().placed[0] = {3, 4, 45};
    level().placed[1] = {5, 2, 0};
    level().placed[2] = {12, 200, 7};
    level().placed[3] = {0, 9, 255};

    const auto hero = Record(0);
    EXPECT_EQ(hero->textsIn(QRect(0, 0, 185, 34)), "Hero: (3, 4)");
    ASSERT_EQ(hero->texts.size(), 1u);
    EXPECT_EQ(hero->texts[0].at.x(), kHeroTextX);
    EXPECT_EQ(hero->images.size(), 0u);

    struct Case {
        int index;
        const char* type;
        const char* cell;
        int thumbnails;
    };
    for (const Case& c : {Case{1, "0", "(5, 2)", 1}, Case{2, "7", "(12, 200)", 0}, Case{3, "255", "(0, 9)", 0}}) {
        SCOPED_TRACE(c.index);
        const auto entry = Record(c.index);
        EXPECT_EQ(entry->textsIn(QRect(kPlacedTypeTextX, 0, kPlacedCellTextX - kPlacedTypeTextX, 34)), c.type);
        EXPECT_EQ(entry->textsIn(QRect(kPlacedCellTextX, 0, 185 - kPlacedCellTextX, 34)), c.cell);
        EXPECT_EQ(entry->textsIn(QRect(0, 0, kPlacedTypeTextX, 34)), "");
        EXPECT_EQ(entry->imagesIn(QRect(0, 0, kPlacedTypeTextX, 34)), c.thumbnails);
    }
}

// A three-digit marker keeps a space between its number and its cell, and
// numbers read on their colours (white on the dark grey of 253).
TEST_F(PlacedEntryTest, WideNumbersKeepASpaceBeforeTheCell) {
    level().placedCount = 3;
    level().placed[0] = {0, 0, 0};
    level().placed[1] = {8, 2, 255};
    level().placed[2] = {8, 2, 253};
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter measure(&probe);
    const QFontMetrics metrics = measure.fontMetrics();
    const int numberEnd = kPlacedTypeTextX + metrics.horizontalAdvance(QStringLiteral("255"));
    const int cellStart = kPlacedTypeTextX + metrics.horizontalAdvance(QStringLiteral("255 "));
    for (int index : {1, 2}) {
        const QImage entry = Paint(index);
        const std::uint32_t color = index == 1 ? 0x00FF00 : 0x555555;
        EXPECT_EQ(Differ(entry, QRect(numberEnd + 1, 0, cellStart - numberEnd - 1, 34), color), 0)
            << "blank between number and cell, entry " << index;
        EXPECT_GT(Differ(entry, QRect(cellStart, 0, 40, 34), color), 0) << "the cell follows, entry " << index;
    }
    // The text's strongest pixel on dark grey is white.
    const QImage marker = Paint(2);
    int brightest = 0;
    for (int x = 100; x < 185; ++x)
        for (int y = 0; y < 34; ++y) brightest = std::max(brightest, qGray(marker.pixel(x, y)));
    EXPECT_GT(brightest, 200);
}

TEST_F(PlacedObjectsPageTest, Screenshot) {
    level().placedCount = 5;
    level().placed[0] = {3, 4, 45};
    level().placed[1] = {5, 2, 0};
    level().placed[2] = {1, 6, 2};
    level().placed[3] = {8, 3, 1};
    level().placed[4] = {8, 3, 254};
    level().cells[2][2].leftWall = 0;
    // More entries than the list shows: it scrolls vertically only.
    for (int i = 5; i < 12; ++i) level().placed[level().placedCount++] = {static_cast<std::uint8_t>(i - 4), 7, static_cast<std::uint8_t>(i % 3)};
    Model().selectedPlaced = 2;
    page.RefreshMapPage();
    auto* list = find<QListWidget>("MapList3");
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QImage shot = page.grab().toImage();
    const QPoint hero = grid->viewport()->mapTo(&page, grid->ToViewport(grid->CellRect(3, 4).center()));
    EXPECT_EQ(shot.pixel(hero), Opaque(0xBFBFFF));
    QDir().mkpath(CORVANE_BINARY_DIR "/screenshots");
    EXPECT_TRUE(shot.save(CORVANE_BINARY_DIR "/screenshots/map-page-placed.png"));
}

}  // namespace
}  // namespace corvane
