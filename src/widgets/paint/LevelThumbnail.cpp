#include "widgets/paint/LevelThumbnail.h"

#include <algorithm>

#include "model/MapCells.h"

namespace corvane {

QImage PaintLevelThumbnail(const LevelRecord& level, int maxSide) {
    const int columns = std::clamp(level.width, 1, kMaxMapDimension);
    const int rows = std::clamp(level.height, 1, kMaxMapDimension);
    const int side = std::max(1, maxSide);
    const int longest = std::max(columns, rows);
    // Cells of `scale` pixels; a level longer than `side` gets a pixel for
    // several cells, dark where any of them has a wall.
    const int scale = std::max(1, side / longest);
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
