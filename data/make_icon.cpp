// Draws the editor's icon: a level map on a slate tile, with walls in the map
// view's wall colours, a door and two placed squares. Writes the SVG and PNG
// files of every size from the one list of shapes below, so they always agree.
// Usage: make_icon OUTPUT_DIR   (writes corvane-editor.svg, corvane-editor-N.png)
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// In a 64 x 64 canvas.
struct Shape {
    // Tile is a filled rectangle with corners rounded by 10 units, Fill a filled one with square
    // corners, Box an outline with nothing painted inside. A new kind needs a case in both Svg()
    // and Png(), or the two outputs stop matching.
    enum Kind { Tile, Fill, Line, Box } kind;
    double x1, y1, x2, y2;   // Tile, Fill, Box: left, top, width, height; Line: end points
    const char* color;
    // Tile and Fill entries carry 0 here, and neither renderer reads it for them.
    double width;            // stroke width (Line, Box)
};

// The order is the paint order, as later shapes cover earlier ones: the tile and white map come
// first, then grid lines, then walls, and each placed square's fill precedes its outline. Strokes
// are centred on their coordinates, so the outer walls at 11 to 53 with width 4 cover 9 to 55,
// exactly the edge of the white map.
constexpr Shape kShapes[] = {
    {Shape::Tile, 2, 2, 60, 60, "#2b3440", 0},
    {Shape::Fill, 9, 9, 46, 46, "#ffffff", 0},
    {Shape::Line, 20.5, 9, 20.5, 55, "#c0c0c0", 1},
    {Shape::Line, 32.5, 9, 32.5, 55, "#c0c0c0", 1},
    {Shape::Line, 43.5, 9, 43.5, 55, "#c0c0c0", 1},
    {Shape::Line, 9, 20.5, 55, 20.5, "#c0c0c0", 1},
    {Shape::Line, 9, 32.5, 55, 32.5, "#c0c0c0", 1},
    {Shape::Line, 9, 43.5, 55, 43.5, "#c0c0c0", 1},
    {Shape::Box, 11, 11, 42, 42, "#ff0000", 4},     // outer walls
    {Shape::Line, 32, 11, 32, 25, "#0000ff", 4},
    {Shape::Line, 32, 37, 32, 53, "#0000ff", 4},
    {Shape::Line, 11, 32, 24, 32, "#00c000", 4},
    {Shape::Line, 28, 29, 28, 35, "#000000", 1.5},  // door marks across the gap
    {Shape::Line, 36, 29, 36, 35, "#000000", 1.5},
    {Shape::Fill, 39, 39, 10, 10, "#bfbfff", 0},    // the hero
    {Shape::Box, 39, 39, 10, 10, "#000000", 1.5},
    {Shape::Fill, 15, 15, 9, 9, "#ffbfbf", 0},      // an enemy
    {Shape::Box, 15, 15, 9, 9, "#000000", 1.5},
};

// Emits one element per shape with its coordinates unchanged, since the viewBox is the same 64 x
// 64 canvas.
std::string Svg() {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
    // Must hold the longest formatted element: snprintf cuts off anything beyond 255 characters,
    // which would leave malformed XML.
    char line[256];
    for (const Shape& s : kShapes) {
        switch (s.kind) {
        case Shape::Tile:
            std::snprintf(line, sizeof line, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"10\" fill=\"%s\"/>\n",
                          s.x1, s.y1, s.x2, s.y2, s.color);
            break;
        case Shape::Fill:
            std::snprintf(line, sizeof line, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"/>\n", s.x1,
                          s.y1, s.x2, s.y2, s.color);
            break;
        case Shape::Line:
            // The square cap extends each end by half the stroke width: the wall from y 11 to 25
            // reaches 27 and the one from 37 starts at 35, leaving a door gap of 8 units.
            std::snprintf(line, sizeof line,
                          "  <line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\" stroke-width=\"%g\" "
                          "stroke-linecap=\"square\"/>\n",
                          s.x1, s.y1, s.x2, s.y2, s.color, s.width);
            break;
        case Shape::Box:
            std::snprintf(line, sizeof line,
                          "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"%s\" "
                          "stroke-width=\"%g\"/>\n",
                          s.x1, s.y1, s.x2, s.y2, s.color, s.width);
            break;
        }
        out += line;
    }
    return out + "</svg>\n";
}

QImage Png(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the area outside the rounded tile is never
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Strokes scale along with coordinates, so a wall of width 4 is one pixel wide at size 16. The
    // divisor is floating point because 16 / 64 in integers would be 0.
    painter.scale(size / 64.0, size / 64.0);
    for (const Shape& s : kShapes) {
        const QColor color(QString::fromLatin1(s.color));
        const QRectF rect(s.x1, s.y1, s.x2, s.y2);
        switch (s.kind) {
        case Shape::Tile: {
            QPainterPath path;
            path.addRoundedRect(rect, 10, 10);
            painter.fillPath(path, color);
            break;
        }
        case Shape::Fill:
            painter.fillRect(rect, color);
            break;
        case Shape::Line:
            painter.setPen(QPen(color, s.width, Qt::SolidLine, Qt::SquareCap));
            painter.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
            break;
        case Shape::Box:
            // The miter join gives the sharp corners that SVG strokes have by default.
            painter.setPen(QPen(color, s.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
            break;
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::ofstream(dir + "/corvane-editor.svg") << Svg();
    // Every size is drawn afresh from the shapes rather than resampled. The first failed save ends
    // the run with status 1, leaving files already written in place.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        if (!Png(size).save(QString::fromStdString(dir + "/corvane-editor-" + std::to_string(size) + ".png"), "PNG")) {
            std::fprintf(stderr, "make_icon: cannot write the %d pixel icon\n", size);
            return 1;
        }
    return 0;
}
