// "Export map image..." on the Level map page against `corvane-ep render`.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "map/ui/MapPage.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "support/FindWidget.h"
#include "support/TempFiles.h"
#include "support/TestHost.h"
#include "widgets/GridView.h"

namespace corvane {
namespace {

const std::string kExample = std::string(CORVANE_BINARY_DIR) + "/examples/example.ep";

class MapExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadEpisodeFile(host.Model(), kExample).IsDone());
        page.resize(800, 540);
        page.show();
    }
    void Select(int episode, int level) {
        EditorModel& m = host.Model();
        m.selectedEpisode = episode;
        ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
        m.selectedLevel = level;
        page.RefreshMapPage();
    }
    std::string Path(const std::string& name) const { return (temp / name).string(); }
    // The editor's export of the selected level at `grid`.
    void Export(int grid, const std::string& file) {
        host.scripted().numberAnswers.push_back(grid);
        host.scripted().saveImageAnswers.push_back(QString::fromStdString(Path(file)));
        test::FindWidget<QPushButton>(page, "MapExportBtn")->click();
    }
    int Render(int episode, int level, int grid, const std::string& file) {
        std::ostringstream out, err;
        return cli::RunCli({"render", kExample, "--episode", std::to_string(episode), "--level", std::to_string(level),
                            "--grid", std::to_string(grid), "-o", Path(file)},
                           out, err);
    }

    test::TestHost host;
    MapPage page{host};
    test::TempDir temp{"corvane-map-export"};
};

}  // namespace

TEST_F(MapExport, TheEditorAndRenderWriteTheSamePngForEveryLevelOfTheExample) {
    struct Level {
        int episode, level;
    };
    for (Level l : {Level{0, 1}, Level{0, 2}, Level{1, 0}})
        for (int grid : {16, 9, 4}) {
            SCOPED_TRACE(testing::Message() << "episode " << l.episode << ", level " << l.level << ", grid " << grid);
            Select(l.episode, l.level);
            Export(grid, "editor.png");
            ASSERT_EQ(Render(l.episode, l.level, grid, "render.png"), 0);
            const std::string editor = test::ReadFile(Path("editor.png"));
            ASSERT_FALSE(editor.empty());
            EXPECT_EQ(editor, test::ReadFile(Path("render.png")));
        }
    EXPECT_EQ(host.scripted().count("error"), 0);
    EXPECT_EQ(host.scripted().last("number")->caption, "Export map image");
    EXPECT_EQ(host.scripted().last("saveImage")->text, "Wine cellar.png");  // the level's name is offered
}

// The image is what the map grid shows on screen, cell for cell.
TEST_F(MapExport, TheImageIsWhatTheGridShows) {
    Select(0, 1);  // 17 x 14 cells: 289 x 238 pixels at grid size 16, all in view
    Export(16, "gatehouse.png");
    const QImage exported(QString::fromStdString(Path("gatehouse.png")));
    ASSERT_EQ(exported.size(), QSize(289, 238));
    GridView& grid = page.Grid();
    ASSERT_GE(grid.viewport()->width(), 289);
    QImage screen(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&screen);
    int differing = 0;
    for (int y = 0; y < 238; ++y)
        for (int x = 0; x < 289; ++x) differing += screen.pixel(x, y) != exported.pixel(x, y);
    EXPECT_EQ(differing, 0);

    // The grid view paints with the same painter, so a line that both lack
    // would pass the comparison: the lines right of the last column and below
    // the last row are the grid's grey, and so are those of the first cell.
    const QRgb line = 0xFFC0C0C0;
    for (int y = 0; y < 238; ++y) EXPECT_EQ(exported.pixel(288, y), line) << "right of the last column, y " << y;
    for (int x = 0; x < 289; ++x) EXPECT_EQ(exported.pixel(x, 237), line) << "below the last row, x " << x;
    EXPECT_EQ(exported.pixel(16, 5), line);
    EXPECT_EQ(exported.pixel(5, 16), line);
}

TEST_F(MapExport, CancelledOrFailedExportsWriteNothing) {
    Select(0, 1);
    host.scripted().numberAnswers.push_back(std::nullopt);
    test::FindWidget<QPushButton>(page, "MapExportBtn")->click();
    EXPECT_EQ(host.scripted().count("saveImage"), 0);
    Export(16, "no/such/folder/x.png");
    ASSERT_EQ(host.scripted().count("error"), 1);
    EXPECT_NE(host.scripted().last("error")->text.indexOf("could not be written"), -1);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));

    // A map too large for an image at the chosen grid size is refused before
    // a file name is asked for, with the size it would have.
    host.Model().levels[1].width = 255;
    host.Model().levels[1].height = 255;
    Export(256, "huge.png");
    ASSERT_EQ(host.scripted().count("error"), 2);
    EXPECT_EQ(host.scripted().last("error")->text,
              "At grid size 256 the image would be 65535 x 65535 pixels (4095 megapixels), more than the 64 megapixels "
              "an image may have; grid size 31 fits this map.");
    EXPECT_EQ(host.scripted().count("saveImage"), 1);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

}  // namespace corvane
