// Drawing a picture into an image control at twice its size.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>

#include "model/EditorModel.h"
#include "model/Thumbnails.h"

namespace corvane {

class ImageControl;

// Replaces the control's bitmap by the picture, each pixel a 2 x 2 block:
// 2W x 2H as stored, or 2H x 2W when `transposed` is 1 (wall pictures, whose
// stored rows are shown as columns). Masked-out pixels are yellow. A picture
// of width or height 0 gives the empty bitmap.
void DrawPicture(ImageControl& image, const PictureSlot& picture, int transposed);

// Draws thumbnail `t` of `picture` with its top-left pixel at `topLeft`,
// through `scratch` (grown once to the largest thumbnail).
void DrawThumbnail(QPainter& painter, QImage& scratch, const PictureSlot& picture, const Thumbnail& t, QPoint topLeft);

}  // namespace corvane
