#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "widgets/Controls.h"

namespace corvane {
namespace {

// A caption that would be cut off shrinks until it fits the button with a
// margin on both sides, whether the font is sized in points or in pixels (the
// editor sets a pixel size), and never below a readable size.
TEST(Controls, ButtonCaptionsShrinkToKeepAMargin) {
    struct Case {
        const char* caption;
        int width;
        int pixels;   // font pixel size, or 0 for a point size
        double points;
    };
    const Case cases[] = {
        {"Flip horiz.", 49, 10, 0},   {"Import (Paste)", 75, 10, 0}, {"Export (Copy)", 75, 12, 0},
        {"Flip horiz.", 49, 0, 9.0},  {"Import (Paste)", 75, 0, 9.0}, {"OK", 75, 10, 0},
    };
    for (const Case& c : cases) {
        QPushButton button(QString::fromLatin1(c.caption));
        QFont font = QApplication::font();
        if (c.pixels > 0)
            font.setPixelSize(c.pixels);
        else
            font.setPointSizeF(c.points);
        button.setFont(font);
        button.resize(c.width, 25);
        FitCaption(&button);

        QStyleOptionButton option;
        option.initFrom(&button);
        const QRect inside = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        const int text = QFontMetrics(button.font()).horizontalAdvance(button.text());
        EXPECT_LE(text + 8, inside.width()) << c.caption << " at " << c.pixels << " px / " << c.points << " pt";
        if (QFontMetrics(font).horizontalAdvance(button.text()) + 8 <= inside.width()) {
            EXPECT_EQ(button.font(), font) << c.caption << ": a caption that fits keeps its font";
        }
        if (c.pixels > 0) {
            EXPECT_GE(button.font().pixelSize(), 8) << c.caption;
        } else {
            EXPECT_GE(button.font().pointSizeF(), 6.0) << c.caption;
        }
    }
}

}  // namespace
}  // namespace corvane
