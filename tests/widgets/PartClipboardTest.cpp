// A part on the system clipboard: editors get its binary form, other programs
// its JSON text, made when they ask; an earlier editor's text under our type
// is read too.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "map/RegionDrawing.h"
#include "model/PartBytes.h"
#include "model/PartJson.h"
#include "widgets/PartClipboard.h"

namespace corvane {
namespace {

const QString kType = QStringLiteral("application/x-corvane-part");

TEST(PartClipboard, EditorsGetTheBinaryFormAndOtherProgramsTheTextOfTheSamePart) {
    PartPtr part = AllocatePart();
    PartPtr back = AllocatePart();
    test::DrawRegion(*part, {"+-+ +", "|^ 1l", "+ +v+"});
    const std::string text = PartText(*part);
    std::string bytes;
    WritePartBytes(*part, bytes);

    PutPartOnClipboard(*part);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), (QStringList{kType, QStringLiteral("text/plain")}));
    const QByteArray ours = data->data(kType);
    EXPECT_EQ(std::string(ours.constData(), static_cast<std::size_t>(ours.size())), bytes);
    EXPECT_EQ(data->text().toStdString(), text);
    ASSERT_EQ(TakePartFromClipboard(*back), "");
    EXPECT_EQ(PartText(*back), text);

    // An editor of an earlier version put the JSON text under our type.
    auto* earlier = new QMimeData;
    earlier->setData(kType, QByteArray::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(earlier);
    ASSERT_EQ(TakePartFromClipboard(*back), "");
    EXPECT_EQ(test::RegionDrawing(*back), test::RegionDrawing(*part));

    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(TakePartFromClipboard(*back), "The clipboard holds nothing to paste.");
}

}  // namespace
}  // namespace corvane
