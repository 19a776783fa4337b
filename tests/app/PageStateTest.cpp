// The main window's pages show what the current document holds: the file's
// name, controls enabled only while they can act, nothing left over from an
// earlier document or level, and no picture dropped without a question.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "app/MainWindowFixture.h"
#include "model/Picture.h"

using namespace corvane;

namespace {

enum Tab { kEpisodesTab, kMapTab, kStoryTab, kWallsTab, kObjectsTab };

class PageState : public corvane::test::MainWindow {
protected:
    void showTab(Tab tab) {
        ASSERT_TRUE(form.PageControl1->isTabVisible(tab)) << tab;
        form.PageControl1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(PageState, FileNameIsShortenedInTheMiddleAndNamesTheWindow) {
    EXPECT_EQ(form.windowTitle(), "Untitled - Corvane Episode Editor");
    const QString folder = path(QString(60, QLatin1Char('f')) + "/" + QString(60, QLatin1Char('g')));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/doc.ep";
    addEpisode(1);
    dialogs.saveAnswers = {file};
    click("EpBtn7");
    ASSERT_TRUE(QFileInfo::exists(file));

    QLabel* label = get<QLabel>("EpLbl1");
    EXPECT_EQ(label->toolTip(), file);
    EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith("/doc.ep"));
    EXPECT_TRUE(label->text().startsWith(file.left(4)));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_LE(label->mapTo(&form, QPoint(label->width(), 0)).x(), form.width());
    EXPECT_EQ(form.windowTitle(), "doc.ep - Corvane Episode Editor");

    // A short path shows whole.
    dialogs.saveAnswers = {path("a.ep")};
    click("EpBtn7");
    EXPECT_EQ(label->text(), path("a.ep"));
    EXPECT_EQ(form.windowTitle(), "a.ep - Corvane Episode Editor");

    dialogs.confirmAnswers = {true};
    click("EpBtn4");
    EXPECT_EQ(form.windowTitle(), "Untitled - Corvane Episode Editor");
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->toolTip(), "");
}

TEST_F(PageState, LongNamesShowWholeInTheirTooltips) {
    addEpisode(1);
    const QString name = "An episode name of 32 characters";
    ASSERT_EQ(name.size(), 32);
    dialogs.inputAnswers = {name};
    click("EpBtn3");
    clickRow("EpList2", 0);
    dialogs.inputAnswers = {name};
    click("EpBtn10");
    EXPECT_EQ(get<QListWidget>("EpList1")->item(0)->toolTip(), name);
    EXPECT_EQ(get<QListWidget>("EpList2")->item(0)->toolTip(), name);
}

// Each button of the Episodes page is enabled exactly while its command can act.
TEST_F(PageState, EpisodeButtonsAreEnabledWhileTheirCommandCanAct) {
    const char* names[] = {"EpBtn1", "EpBtn2", "EpBtn3", "EpBtn11", "EpBtn12", "EpBtn8", "EpBtn9",
                           "EpBtn10", "EpBtn13", "EpBtn14", "EpBtn15", "EpRad1", "EpRad2"};
    struct Case { const char* what; int episodes; int episode; int levels; int level; const char* expected; };
    //                                                                1 2 3 11 12 8 9 10 13 14 15 R1 R2
    for (Case c : {Case{"empty document", 0, -1, 0, -1, "1000000000000"},
                   Case{"no episode selected", 3, -1, 2, -1, "1000000000000"},
                   Case{"first episode, no level", 3, 0, 2, -1, "1110110000000"},
                   Case{"last episode, last level", 3, 2, 2, 1, "1111011110111"},
                   Case{"16 episodes, first level", 16, 5, 2, 0, "0111111101111"},
                   Case{"256 levels", 1, 0, 256, 3, "1110001111011"}}) {
        Model().episodeCount = c.episodes;
        for (int i = 0; i < c.episodes; ++i) SetName(Model().episodes[i].name, "E");
        Model().selectedEpisode = c.episode;
        Model().levelCount = c.levels;
        for (int i = 0; i < c.levels; ++i) InitNewLevel(Model().levels[i]);
        Model().selectedLevel = c.level;
        form.RefreshEpisodesPage();
        std::string enabled;
        for (const char* name : names) enabled += get<QAbstractButton>(name)->isEnabled() ? '1' : '0';
        EXPECT_EQ(enabled, c.expected) << c.what;
    }
}

// After New, Add episode or Add level, every page shows the new level's,
// episode's or document's values, never those of the level shown before.
TEST_F(PageState, PagesShowNothingLeftFromAnEarlierDocumentOrLevel) {
    struct Case {
        const char* action;
        bool sameEpisode;   // the walls and objects shown before stay current
    };
    for (Case c : {Case{"New", false}, Case{"Add episode", false}, Case{"Add level", true}}) {
        SCOPED_TRACE(c.action);
        // An episode whose first level has a hero facing 92 degrees, dark greys,
        // a selected masked wall with a masked corner and a picture with a
        // placement, each shown on its page.
        dialogs.confirmAnswers = {true};
        click("EpBtn4");
        addEpisode(1);
        clickRow("EpList2", 0);
        EditorModel& m = Model();
        LevelRecord& level = m.levels[0];
        level.placedCount = 1;
        level.placed[0] = {1, 1, 46};
        level.ceilingColor = 1;
        level.floorColor = 0;
        m.selectedPlaced = 0;
        m.wallCount = 1;
        SetDefaultWallPicture(m.walls[0].image);
        SetDefaultWallPicture(m.walls[0].cornerImage);
        m.walls[0].image[1] |= 0x80;
        m.walls[0].cornerImage[1] |= 0x80;
        m.walls[0].useCornerImage = 1;
        m.selectedWall = 0;
        m.objectCount = 1;
        m.objects[0].pictureCount = 1;
        m.objects[0].frames[0] = 1;
        SetDefaultObjectPicture(m.objects[0].pictures[0].picture);
        m.objects[0].pictures[0].horizSize = 40;
        m.objects[0].pictures[0].vertShift = -7;
        m.selectedObject = 0;
        m.selectedPicture = 0;
        showTab(kMapTab);
        ASSERT_EQ(get<QSpinBox>("MapEd4")->value(), 92);
        ASSERT_EQ(get<QComboBox>("MapList4")->currentIndex(), 1);
        showTab(kWallsTab);
        ASSERT_TRUE(get<QCheckBox>("WallCheck3")->isChecked());
        showTab(kObjectsTab);
        ASSERT_EQ(get<QSpinBox>("ObjEd1")->value(), 40);
        showTab(kEpisodesTab);

        if (std::string(c.action) == "New") {
            dialogs.confirmAnswers = {true};
            click("EpBtn4");
            EXPECT_FALSE(get<QRadioButton>("EpRad1")->isChecked()) << "no level, no kind";
            addEpisode(1);
            clickRow("EpList2", 0);
        } else if (std::string(c.action) == "Add episode") {
            addEpisode(1);
            clickRow("EpList2", 0);
        } else {
            click("EpBtn8");
            clickRow("EpList2", 1);
        }
        EXPECT_TRUE(get<QRadioButton>("EpRad1")->isChecked());

        showTab(kMapTab);
        EXPECT_EQ(get<QSpinBox>("MapEd4")->value(), 0) << "the new level has no hero";
        EXPECT_FALSE(get<QSpinBox>("MapEd4")->isEnabled());
        EXPECT_EQ(get<QComboBox>("MapList4")->currentIndex(), 3);
        EXPECT_EQ(get<QComboBox>("MapList5")->currentIndex(), 3);
        EXPECT_EQ(get<QListWidget>("MapList3")->count(), 0);

        showTab(kWallsTab);
        for (const char* box : {"WallCheck1", "WallCheck2", "WallCheck3"}) {
            EXPECT_EQ(get<QCheckBox>(box)->isChecked(), c.sameEpisode) << box;
            EXPECT_EQ(get<QCheckBox>(box)->isEnabled(), c.sameEpisode) << box;
        }
        showTab(kObjectsTab);
        EXPECT_EQ(get<QSpinBox>("ObjEd1")->value(), c.sameEpisode ? 40 : 0);
        EXPECT_EQ(get<QSpinBox>("ObjEd4")->value(), c.sameEpisode ? -7 : 0);
        EXPECT_EQ(get<QSpinBox>("ObjEd1")->isEnabled(), c.sameEpisode);
        showTab(kEpisodesTab);
    }
}

// A picture that no frame uses is not stored. Saving or leaving an episode
// that would drop one the user added or changed asks first; No stores nothing
// and keeps the selection.
TEST_F(PageState, StoringAnEpisodeAsksBeforeDroppingEditedPictures) {
    addEpisode(1);
    click("EpBtn1");   // a second episode, not selected
    showTab(kObjectsTab);
    click("ObjBtn1");
    clickRow("ObjList1", 0);
    click("ObjBtn5");   // picture 1: no frame uses it
    showTab(kEpisodesTab);

    const QString file = path("doc.ep");
    dialogs.saveAnswers = {file};
    dialogs.confirmAnswers = {false};
    click("EpBtn6");
    ASSERT_EQ(dialogs.count("confirm"), 1);
    EXPECT_EQ(dialogs.last("confirm")->caption, "Save episode");
    EXPECT_TRUE(dialogs.last("confirm")->text.contains("object 0: picture 1")) << dialogs.last("confirm")->text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file)) << "No: nothing is saved";
    EXPECT_EQ(Model().selectedEpisode, 0);

    // Leaving the episode: No keeps it selected with its tables.
    dialogs.confirmAnswers = {false};
    clickRow("EpList1", 1);
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_EQ(dialogs.last("confirm")->caption, "Select episode");
    EXPECT_EQ(Model().selectedEpisode, 0);
    EXPECT_EQ(selectedRow("EpList1"), 0);
    EXPECT_EQ(Model().objects[0].pictureCount, 1);

    // Yes saves without the picture, and the same picture is not asked about again.
    dialogs.saveAnswers = {file};
    dialogs.confirmAnswers = {true};
    click("EpBtn6");
    EXPECT_TRUE(QFileInfo::exists(file));
    click("EpBtn6");
    EXPECT_EQ(dialogs.count("confirm"), 3);

    // A picture used by a frame is stored without a question.
    Model().objects[0].frames[0] = 1;
    click("EpBtn6");
    EXPECT_EQ(dialogs.count("confirm"), 3);
    Model().objects[0].frames[0] = 0;

    // Switching with Yes drops it: back in the episode, the object has no picture.
    showTab(kObjectsTab);
    clickRow("ObjList3", 0);
    click("ObjBtn5");   // picture 2, added; picture 1 was let go at the save
    showTab(kEpisodesTab);
    dialogs.confirmAnswers = {true};
    clickRow("EpList1", 1);
    EXPECT_EQ(dialogs.count("confirm"), 4);
    EXPECT_TRUE(dialogs.last("confirm")->text.contains("object 0: picture 2")) << dialogs.last("confirm")->text.toStdString();
    EXPECT_EQ(Model().selectedEpisode, 1);
    clickRow("EpList1", 0);
    EXPECT_EQ(Model().objects[0].pictureCount, 0);
    EXPECT_EQ(dialogs.count("confirm"), 4);
}

// Ctrl+Tab moves between the pages that are shown, never onto a hidden one.
TEST_F(PageState, CtrlTabSkipsHiddenPages) {
    addEpisode(2);
    clickRow("EpList2", 0);
    click("EpRad2");   // a story text level: "Level map" is hidden
    ASSERT_EQ(visibleTabs(), "Episodes,Story text,Walls,Objects");
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(form.PageControl1, Qt::Key_Tab, Qt::ControlModifier);
        visited << form.PageControl1->tabText(form.PageControl1->currentIndex());
    }
    EXPECT_EQ(visited.join(","), "Story text,Walls,Objects,Episodes");
    visited.clear();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(form.PageControl1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        visited << form.PageControl1->tabText(form.PageControl1->currentIndex());
    }
    EXPECT_EQ(visited.join(","), "Objects,Walls,Story text,Episodes");
}
