/*
 * Chooses size and sampling step for small picture views from the picture header alone, without
 * reading pixels. A picture that fits is shown at step 1, a larger one at step 2.
 */
#include "model/Thumbnails.h"

#include <algorithm>

#include "model/Picture.h"

namespace corvane {

Thumbnail ListThumbnail(const PictureSlot& picture) {
    const PictureHeader h = ReadPictureHeader(picture);
    if (h.width <= kListThumbnailWidth && h.height <= kListThumbnailHeight) return {h.width, h.height, 1};
    // The width needs no limit: a header width is at most 127, and half of that is 63.
    return {h.width / 2, std::min(h.height / 2, kListThumbnailHeight), 2};
}

Thumbnail WallListThumbnail(const PictureSlot& picture) {
    const PictureHeader h = ReadPictureHeader(picture);
    const int step = h.width > kWallThumbnailSize || h.height > kWallThumbnailSize ? 2 : 1;
    // Width and height trade places because stored rows are shown as columns.
    return {std::min(h.height, kWallThumbnailSize), std::min(h.width, kWallThumbnailSize), step, true};
}

Thumbnail FrameThumbnail(const PictureSlot& picture, int cellWidth, int cellHeight) {
    const PictureHeader h = ReadPictureHeader(picture);
    // A cell narrower than the number's space gives an area of 0, not a negative width.
    const int areaWidth = std::max(cellWidth - kFrameNumberWidth, 0);
    const int areaHeight = std::max(cellHeight, 0);
    if (h.width <= areaWidth && h.height <= areaHeight) return {h.width, h.height, 1};
    return {std::min(h.width, areaWidth), std::min(h.height, areaHeight), 2};
}

}  // namespace corvane
