#include "widgets/paint/LevelThumbnail.h"

#include <algorithm>

#include "model/MapCells.h"

namespace corvane {

QImage PaintLevelThumbnail(const LevelRecord& level, int maxSide) {
    const int columns = std::clamp(level.width, 1, kMaxMapDimension);
    const int rows = std::clamp(level.height, 1, kMaxMapDimension);
    const int scale = std::max(1, std::max(1, maxSide) / std::max(columns, rows));
    QImage image(columns * scale, rows * scale, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    const int width = std::clamp(level.width, 0, kMaxMapDimension);
    const int height = std::clamp(level.height, 0, kMaxMapDimension);
    const auto colour = [](WallCode code) { return IsDoor(code) ? 0xFFC00000u : 0xFF202020u; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const MapCell& cell = level.cells[x][y];
            if (!IsEmptyWall(cell.leftWall)) {
                const QRgb rgb = colour(cell.leftWall);
                for (int k = 0; k < scale; ++k)
                    reinterpret_cast<QRgb*>(image.scanLine(y * scale + k))[x * scale] = rgb;
            }
            if (!IsEmptyWall(cell.topWall)) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y * scale));
                std::fill(line + x * scale, line + (x + 1) * scale, colour(cell.topWall));
            }
        }
    }
    return image;
}

}  // namespace corvane
