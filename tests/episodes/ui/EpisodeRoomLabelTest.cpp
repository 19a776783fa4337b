/*
 * Checks that the text of EpLblRoom follows the episode being edited: it changes when a level is
 * added, returns to the exact earlier text on undo and to the later text on redo.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/MainWindowFixture.h"

namespace corvane::test {
namespace {

class EpisodeRoomLabelTest : public MainWindow {};

TEST_F(EpisodeRoomLabelTest, TheFigureMovesWithAnEditAndWithItsUndo) {
    EXPECT_EQ(text("EpLblRoom"), "");   // no episode yet
    addEpisode(1);
    const QString one = text("EpLblRoom");
    EXPECT_TRUE(one.startsWith("Episode: ") && one.endsWith(" of 120,007 bytes")) << one.toStdString();
    const QString fileSize = text("EpLbl2");
    click("EpBtn8");   // a second level
    const QString two = text("EpLblRoom");
    EXPECT_NE(two, one);
    EXPECT_EQ(text("EpLbl2"), fileSize);   // "File size:" is the stored file's, until a save
    form.activateWindow();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    // Queued events run before the label is read, so a refresh posted by the key press is not
    // missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(Model().levelCount, 1);
    EXPECT_EQ(text("EpLblRoom"), one);
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(text("EpLblRoom"), two);
}

}  // namespace
}  // namespace corvane::test
