/*
 * Draws levels by writing wall edges straight into image pixels; only the story page uses a
 * painter. The thumbnail has a fixed square size and a fractional scale, so its cells may differ
 * by a pixel, and it marks the hero. The map picture takes its size from the level, with whole
 * pixels a cell or several cells a pixel. Both read just the left and top wall of each cell, and
 * where edges share a pixel the one drawn last gives the colour.
 */
#include "widgets/paint/LevelThumbnail.h"

#include <QPainter>
#include <algorithm>

#include "model/MapCells.h"

namespace corvane {

namespace {

constexpr QRgb kBackground = 0xFFFFFFFF;
constexpr QRgb kMapGround = 0xFFF2F2EA;
constexpr QRgb kWall = 0xFF202020;
constexpr QRgb kDoor = 0xFFA0602A;
constexpr QRgb kHero = 0xFFE02020;

// A story text level: a page with a folded corner and lines of text.
void PaintStoryMark(QImage& image) {
    const int size = image.width();
    QPainter painter(&image);
    const int left = size / 5;
    const int right = size - size / 5;
    const int top = size / 8;
    const int bottom = size - size / 8;
    const int fold = size / 6;
    painter.setPen(QPen(QColor(0x3050A0), 1));
    painter.setBrush(QColor(0xFFF8DC));
    const QPoint page[] = {{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}};
    painter.drawPolygon(page, 5);
    painter.drawLine(right - fold, top, right - fold, top + fold);
    painter.drawLine(right - fold, top + fold, right, top + fold);
    painter.setPen(QPen(QColor(0x3050A0), std::max(1, size / 32)));
    // At size 64 the lines stand at 24, 31, 38 and 45. The least step of 3 keeps the loop moving
    // at sizes under 9, where size / 9 is 0.
    for (int y = top + fold + size / 10; y < bottom - size / 16; y += std::max(3, size / 9))
        painter.drawLine(left + size / 12, y, right - size / 12, y);
}

}  // namespace

QImage PaintLevelThumbnail(const LevelRecord& level, int size) {
    size = std::max(size, 8);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kBackground);
    if (level.kind != LevelKind::Action) {
        PaintStoryMark(image);
        return image;
    }
    // At least 1, because the scale divides by the longer side.
    const int width = std::clamp(level.width, 1, kMapSize);
    const int height = std::clamp(level.height, 1, kMapSize);
    // One scale both ways, the map centred; an edge of a cell spans `scale` pixels.
    const double scale = static_cast<double>(size - 1) / std::max(width, height);
    // A map 9 wide and 7 high at size 64 has a scale of 63 / 9 = 7, so offsetX is 0 and offsetY is
    // (63 - 49) / 2 = 7.
    const int offsetX = static_cast<int>((size - 1 - width * scale) / 2);
    const int offsetY = static_cast<int>((size - 1 - height * scale) / 2);
    auto px = [&](int x) { return std::clamp(offsetX + static_cast<int>(x * scale), 0, size - 1); };
    auto py = [&](int y) { return std::clamp(offsetY + static_cast<int>(y * scale), 0, size - 1); };
    for (int y = py(0); y <= py(height); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + px(0), row + px(width) + 1, kMapGround);
    }
    auto colour = [](WallCode code) { return IsDoor(code) ? kDoor : kWall; };
    for (int x = 0; x < width; ++x) {
        const int x0 = px(x);
        // The next cell's first pixel is filled too, so that neighbouring edges join without a
        // gap.
        const int x1 = px(x + 1);
        for (int y = 0; y < height; ++y) {
            const MapCell& cell = level.cells[x][y];
            const int y0 = py(y);
            if (!IsEmptyWall(cell.topWall)) {
                QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y0));
                std::fill(row + x0, row + x1 + 1, colour(cell.topWall));
            }
            if (!IsEmptyWall(cell.leftWall)) {
                const QRgb c = colour(cell.leftWall);
                const int y1 = py(y + 1);
                for (int yy = y0; yy <= y1; ++yy) reinterpret_cast<QRgb*>(image.scanLine(yy))[x0] = c;
            }
        }
    }
    // Drawn after the walls, so that they cannot cover the hero. At a scale of 7 the centre lies 3
    // pixels into the cell and r is 2, a square of 5 by 5.
    if (level.placedCount > 0) {
        const PlacedObject& hero = level.placed[0];
        const int cx = px(hero.x) + static_cast<int>(scale / 2);
        const int cy = py(hero.y) + static_cast<int>(scale / 2);
        const int r = std::max(1, static_cast<int>(scale / 3));
        for (int y = std::max(0, cy - r); y <= std::min(size - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(size - 1, cx + r); ++x)
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = kHero;
    }
    return image;
}

QImage PaintLevelMapPicture(const LevelRecord& level, int maxSide) {
    // The image needs at least one cell each way, while the loops below use sizes clamped from 0,
    // so an empty level stays white and none of its cells is read.
    const int columns = std::clamp(level.width, 1, kMaxMapDimension);
    const int rows = std::clamp(level.height, 1, kMaxMapDimension);
    const int side = std::max(1, maxSide);
    const int longest = std::max(columns, rows);
    // Cells of `scale` pixels; a level longer than `side` gets a pixel for
    // several cells, dark where any of them has a wall.
    const int scale = std::max(1, side / longest);
    // For a level 25 by 7 and a side of 10, cells 5, 6 and 7 all fall on pixel 2.
    const auto toPixel = [&](int cell) { return longest > side ? cell * side / longest : cell * scale; };
    const QSize size = longest > side ? QSize(std::max(1, columns * side / longest), std::max(1, rows * side / longest))
                                      : QSize(columns * scale, rows * scale);
    QImage image(size, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    const int width = std::clamp(level.width, 0, kMaxMapDimension);
    const int height = std::clamp(level.height, 0, kMaxMapDimension);
    const int along = longest > side ? 1 : scale;
    const auto colour = [](WallCode code) { return IsDoor(code) ? 0xFFC00000u : 0xFF202020u; };
    for (int y = 0; y < height; ++y) {
        // Rounding can put the last cells one past the image: in that level the height is 7 * 10 /
        // 25 = 2, yet row 6 maps to 2 and is drawn on row 1.
        const int py = std::min(toPixel(y), size.height() - 1);
        for (int x = 0; x < width; ++x) {
            const int px = std::min(toPixel(x), size.width() - 1);
            const MapCell& cell = level.cells[x][y];
            if (!IsEmptyWall(cell.leftWall)) {
                const QRgb rgb = colour(cell.leftWall);
                for (int k = 0; k < along; ++k) reinterpret_cast<QRgb*>(image.scanLine(py + k))[px] = rgb;
            }
            if (!IsEmptyWall(cell.topWall)) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
                std::fill(line + px, line + px + along, colour(cell.topWall));
            }
        }
    }
    return image;
}

}  // namespace corvane
