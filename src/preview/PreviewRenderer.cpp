#include "preview/PreviewRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/ObjectTypes.h"
#include "model/Picture.h"

namespace corvane {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kFar = std::numeric_limits<float>::max();
constexpr double kNearest = 0.05;   // objects closer than this to the eye are not drawn
constexpr double kFarthest = 1e6;   // nor objects farther than this: less than a pixel

// Pixel reads of one picture slot. A picture whose header fits its slot is read
// directly; any other through the slot-safe readers.
class PictureReader {
public:
    explicit PictureReader(const PictureSlot& slot) : slot_(slot) {
        const PictureHeader h = ReadPictureHeader(slot);
        width = h.width;
        height = h.height;
        depth_ = h.depth;
        masked_ = h.masked;
        valueMask_ = depth_ == 2 ? 3 : 1;
        fits_ = PictureFitsSlot(slot);
    }

    // Value 0..3 of stored pixel (x, y), -1 when it is masked out.
    int At(int x, int y) const {
        if (!fits_) {
            if (PictureMaskBit(slot_, x, y) == 0) return -1;
            return PicturePixelValue(slot_, x, y);
        }
        const int k = y * width + x;
        const int bit = k * depth_;
        if (masked_) {
            const int m = width * height * depth_ + k;
            if (((slot_[2 + (m >> 3)] >> (m & 7)) & 1) == 0) return -1;
        }
        return (slot_[2 + (bit >> 3)] >> (bit & 7)) & valueMask_;
    }

    bool masked() const { return masked_ != 0; }
    bool empty() const { return width == 0 || height == 0; }

    int width = 0;
    int height = 0;

private:
    const PictureSlot& slot_;
    int depth_ = 1;
    int masked_ = 0;
    int valueMask_ = 1;
    bool fits_ = true;
};

struct View {
    ViewVector dir;
    ViewVector right;
    double planeScale;  // tan(field of view / 2)
};

View MakeView(const ViewCamera& camera) {
    View view;
    view.dir = ViewDirection(camera.degrees);
    view.right = {-view.dir.y, view.dir.x};
    view.planeScale = std::tan(kPreviewFieldOfView * kPi / 360.0);
    return view;
}

double Focal(int width) { return (width / 2.0) / std::tan(kPreviewFieldOfView * kPi / 360.0); }

int Grey(std::int32_t value) { return value & 3; }

// The first pixel (0..size) whose centre lies at or after `edge`; compared
// before the conversion, so that any value (even an infinite one) is taken.
int FirstPixel(double edge, int size) {
    const double first = std::ceil(edge - 0.5);
    if (!(first > 0)) return 0;
    return first < size ? static_cast<int>(first) : size;
}

// Fills a layer for the face of edge `code` that the ray meets at `distance`,
// `hit` being the place of the hit along the edge from its start (its north or
// west end, 0..1), `forward` true when the viewer's left is that start, and
// `open` how far a door stands open (0..1). Returns false when the ray passes
// this edge at that place (the open part of a door).
bool MakeLayer(const EditorModel& model, WallCode code, double distance, double hit, bool forward, double open,
               WallLayer& layer) {
    // The place from the viewer's left: a picture reads left to right from either side.
    double along = forward ? hit : 1 - hit;
    layer.code = code;
    layer.distance = distance;
    layer.dithered = false;
    layer.fade = 0;
    if (IsDoor(code)) {
        if (open >= 1) return false;
        switch (DoorKindOf(code)) {
            case DoorKind::Middle: {
                // The leaf slides along the edge toward its start, into the wall.
                if (hit >= 1 - open) return false;
                along = forward ? hit + open : 1 - (hit + open);
                break;
            }
            case DoorKind::Left:
                // The leaf stands half open, slid to the viewer's left: its right
                // half fills the left half of the edge, and opens on to the left.
                if (along >= 0.5 * (1 - open)) return false;
                along += 0.5 + 0.5 * open;
                break;
            case DoorKind::Right:
                if (along < 0.5 + 0.5 * open) return false;
                along -= 0.5 + 0.5 * open;
                break;
            case DoorKind::Vanish:
                layer.dithered = true;
                layer.fade = FadeStep(open);
                break;
        }
    }
    const int wall = WallCodeIndex(code);
    layer.wall = wall < model.wallCount ? wall : -1;
    if (layer.wall < 0) {
        layer.textureColumn = 0;
        layer.opaque = true;  // a wall the library lacks shows black
        return true;
    }
    const PictureReader picture(model.walls[layer.wall].image);
    // Wall pictures are stored transposed: the shown width is the stored height.
    const int shownWidth = picture.height;
    layer.textureColumn = std::clamp(static_cast<int>(along * shownWidth), 0, std::max(0, shownWidth - 1));
    layer.opaque = !picture.empty() && !picture.masked() && !layer.dithered;
    return true;
}

}  // namespace

int WaitPictureNumber(const ObjectRecord& object, unsigned tick) {
    const auto names = [&](int entry) { return entry >= 1 && entry <= object.pictureCount; };
    int count = 0;
    for (int f = 0; f < kFramesPerAnimation; ++f) count += names(object.frames[f]);
    if (count > 0) {
        unsigned pick = tick % static_cast<unsigned>(count);
        for (int f = 0; f < kFramesPerAnimation; ++f)
            if (names(object.frames[f]) && pick-- == 0) return object.frames[f];
    }
    for (int f = kFramesPerAnimation; f < kFrameCount; ++f)
        if (names(object.frames[f])) return object.frames[f];
    return 0;
}

int PreviewRenderer::CastColumn(const EditorModel& model, const LevelRecord& level, const ViewCamera& camera,
                                int column, int width, std::span<WallLayer> layers, const PreviewDoors* doors) {
    if (layers.empty() || width < 1) return 0;
    const int mapWidth = std::clamp(level.width, 0, kMapSize);
    const int mapHeight = std::clamp(level.height, 0, kMapSize);
    const View view = MakeView(camera);
    const double cameraX = 2.0 * (column + 0.5) / width - 1.0;
    const double rdx = view.dir.x + view.right.x * view.planeScale * cameraX;
    const double rdy = view.dir.y + view.right.y * view.planeScale * cameraX;
    const double px = camera.x, py = camera.y;
    // Checked before any conversion: a camera outside the map meets nothing.
    if (!(px >= 0 && py >= 0 && px < mapWidth && py < mapHeight)) return 0;
    int cx = static_cast<int>(px);
    int cy = static_cast<int>(py);

    const double inf = std::numeric_limits<double>::infinity();
    const int stepX = rdx > 0 ? 1 : -1;
    const int stepY = rdy > 0 ? 1 : -1;
    const double deltaX = rdx != 0 ? std::abs(1.0 / rdx) : inf;
    const double deltaY = rdy != 0 ? std::abs(1.0 / rdy) : inf;
    double nextX = rdx > 0 ? (cx + 1 - px) * deltaX : rdx < 0 ? (px - cx) * deltaX : inf;
    double nextY = rdy > 0 ? (cy + 1 - py) * deltaY : rdy < 0 ? (py - cy) * deltaY : inf;

    const int capacity = static_cast<int>(std::min<std::size_t>(layers.size(), kPreviewMaxLayers));
    int count = 0;
    double opaqueAt = inf;
    auto add = [&](const WallLayer& layer) {
        if (layer.distance >= opaqueAt) return;
        if (count == capacity) {
            // Keep the nearest faces: replace the farthest.
            auto farthest = std::max_element(layers.begin(), layers.begin() + count,
                                             [](const WallLayer& a, const WallLayer& b) { return a.distance < b.distance; });
            if (farthest->distance <= layer.distance) return;
            *farthest = layer;
        } else {
            layers[static_cast<std::size_t>(count++)] = layer;
        }
        if (layer.opaque) opaqueAt = std::min(opaqueAt, layer.distance);
    };

    while (true) {
        const bool vertical = nextX < nextY;  // the ray crosses a vertical line (a left edge) first
        const double t = vertical ? nextX : nextY;
        if (t >= opaqueAt || t == inf) break;
        const int ex = vertical ? (stepX > 0 ? cx + 1 : cx) : cx;
        const int ey = vertical ? cy : (stepY > 0 ? cy + 1 : cy);
        if (ex < mapWidth && ey < mapHeight) {
            const MapCell& cell = level.cells[ex][ey];
            const WallCode code = vertical ? cell.leftWall : cell.topWall;
            if (!IsEmptyWall(code)) {
                WallLayer layer;
                layer.cellX = ex;
                layer.cellY = ey;
                layer.top = !vertical;
                double distance = t;
                // Where the ray meets the face, along the edge from its start.
                double hit = vertical ? py + distance * rdy - ey : px + distance * rdx - ex;
                if (IsDoor(code) && (code & kDoorKindMask) == static_cast<int>(DoorKind::Middle) && hit >= 0 &&
                    hit < 1) {
                    // The leaf stands half a cell behind the edge, as seen from the viewer.
                    distance = vertical ? (ex + 0.5 * stepX - px) / rdx : (ey + 0.5 * stepY - py) / rdy;
                    const double recessed = vertical ? py + distance * rdy - ey : px + distance * rdx - ex;
                    if (recessed >= 0 && recessed < 1) {
                        hit = recessed;
                    } else {
                        // A slanting ray that enters the doorway meets the side of the
                        // recess before the leaf: the leaf's end shows there, so
                        // the closed door fills its edge whole.
                        const double side = recessed < 0 ? 0.0 : 1.0;
                        distance = vertical ? (ey + side - py) / rdy : (ex + side - px) / rdx;
                        hit = side == 0 ? 0.0 : std::nextafter(1.0, 0.0);
                    }
                }
                const bool forward = vertical ? stepX > 0 : stepY < 0;
                const double open =
                    doors != nullptr && IsDoor(code) ? doors->Openness({ex, ey, !vertical}) : 0.0;
                if (hit >= 0 && hit < 1 && MakeLayer(model, code, distance, hit, forward, open, layer)) add(layer);
            }
        }
        if (vertical) {
            nextX += deltaX;
            cx += stepX;
            if (cx < 0 || cx >= mapWidth) break;
        } else {
            nextY += deltaY;
            cy += stepY;
            if (cy < 0 || cy >= mapHeight) break;
        }
    }

    // Nearest first, and nothing behind the first opaque face.
    std::sort(layers.begin(), layers.begin() + count,
              [](const WallLayer& a, const WallLayer& b) { return a.distance < b.distance; });
    for (int i = 0; i < count; ++i)
        if (layers[static_cast<std::size_t>(i)].opaque) return i + 1;
    return count;
}

void PreviewRenderer::Reserve(int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    if (depth_.size() < pixels) depth_.resize(pixels);
    if (columnDepth_.size() < static_cast<std::size_t>(std::max(width, 0))) columnDepth_.resize(static_cast<std::size_t>(width));
    if (sprites_.size() < kMaxPlaced) sprites_.resize(kMaxPlaced);
}

void PreviewRenderer::Render(const EditorModel& model, const LevelRecord& level, const ViewCamera& camera,
                             unsigned tick, PreviewFrame frame, const PreviewDoors* doors) {
    const int w = frame.width, h = frame.height;
    if (frame.pixels == nullptr || w < 1 || h < 1) return;
    Reserve(w, h);
    std::uint8_t* const pixels = frame.pixels;
    float* const depth = depth_.data();

    // Ceiling above the eye, floor below.
    const int horizon = h / 2;
    std::memset(pixels, Grey(level.ceilingColor), static_cast<std::size_t>(horizon) * w);
    std::memset(pixels + static_cast<std::size_t>(horizon) * w, Grey(level.floorColor),
                static_cast<std::size_t>(h - horizon) * w);
    std::fill(depth, depth + static_cast<std::size_t>(w) * h, kFar);

    const double focal = Focal(w);
    const double middle = h / 2.0;
    WallLayer layers[kPreviewMaxLayers];
    for (int c = 0; c < w; ++c) {
        const int count = CastColumn(model, level, camera, c, w, layers, doors);
        columnDepth_[static_cast<std::size_t>(c)] = kFar;
        // Farthest first, so nearer faces cover it.
        for (int i = count - 1; i >= 0; --i) {
            const WallLayer& layer = layers[i];
            const double d = std::max(layer.distance, 1e-6);
            const double top = middle - focal * (1.0 - kPreviewEyeHeight) / d;
            const double bottom = middle + focal * kPreviewEyeHeight / d;
            const int first = FirstPixel(top, h);
            const int last = FirstPixel(bottom, h) - 1;
            if (layer.opaque) columnDepth_[static_cast<std::size_t>(c)] = static_cast<float>(d);
            const float z = static_cast<float>(d);
            if (layer.wall < 0) {
                for (int r = first; r <= last; ++r) {
                    pixels[static_cast<std::size_t>(r) * w + c] = 0;
                    depth[static_cast<std::size_t>(r) * w + c] = z;
                }
                continue;
            }
            const PictureReader picture(model.walls[layer.wall].image);
            if (picture.empty()) continue;
            // Shown column u is stored row u; shown row v is stored column v.
            const int u = layer.textureColumn;
            const int shownHeight = picture.width;
            const double scale = shownHeight / (bottom - top);
            for (int r = first; r <= last; ++r) {
                const int v = std::clamp(static_cast<int>((r + 0.5 - top) * scale), 0, shownHeight - 1);
                if (layer.dithered && (((u + v) & 1) || FadeWeight(u, v) < layer.fade)) continue;
                const int value = picture.At(v, u);
                if (value < 0) continue;
                pixels[static_cast<std::size_t>(r) * w + c] = static_cast<std::uint8_t>(value);
                depth[static_cast<std::size_t>(r) * w + c] = z;
            }
        }
    }

    // Objects, farthest first, each in the centre of its cell.
    const View view = MakeView(camera);
    const int mapWidth = std::clamp(level.width, 0, kMapSize);
    const int mapHeight = std::clamp(level.height, 0, kMapSize);
    const int placed = std::clamp(level.placedCount, 0, kMaxPlaced);
    int spriteCount = 0;
    for (int i = 1; i < placed; ++i) {  // entry 0 is the hero: the camera itself
        const PlacedObject& entry = level.placed[i];
        if (entry.type >= kFirstPlacedMarker || entry.type >= model.objectCount) continue;
        if (entry.x >= mapWidth || entry.y >= mapHeight) continue;
        const double rx = entry.x + 0.5 - camera.x, ry = entry.y + 0.5 - camera.y;
        const double d = rx * view.dir.x + ry * view.dir.y;
        if (!(d >= kNearest && d < kFarthest)) continue;
        sprites_[static_cast<std::size_t>(spriteCount++)] = {static_cast<float>(d), static_cast<std::int16_t>(i)};
    }
    std::sort(sprites_.begin(), sprites_.begin() + spriteCount,
              [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });

    for (int s = 0; s < spriteCount; ++s) {
        const Sprite& sprite = sprites_[static_cast<std::size_t>(s)];
        const PlacedObject& entry = level.placed[sprite.entry];
        const ObjectRecord& object = model.objects[entry.type];
        const int number = WaitPictureNumber(object, tick);
        if (number == 0) continue;
        const ObjectPicture& slot = object.pictures[number - 1];
        const PictureReader picture(slot.picture);
        if (picture.empty()) continue;
        const double d = sprite.depth;
        const double rx = entry.x + 0.5 - camera.x, ry = entry.y + 0.5 - camera.y;
        // Sizes are parts of a cell in 128ths, shifts in the same unit.
        const double worldWidth = slot.horizSize ? slot.horizSize / 128.0 : picture.width / kPreviewDefaultPixelsPerCell;
        const double worldHeight = slot.vertSize ? slot.vertSize / 128.0 : picture.height / kPreviewDefaultPixelsPerCell;
        const double lateral = rx * view.right.x + ry * view.right.y + slot.horizShift / 128.0;
        const double centreHeight = kPreviewEyeHeight - slot.vertShift / 128.0;
        const double screenWidth = focal * worldWidth / d;
        const double screenHeight = focal * worldHeight / d;
        const double left = w / 2.0 + focal * lateral / d - screenWidth / 2.0;
        const double top = middle - focal * (centreHeight + worldHeight / 2.0 - kPreviewEyeHeight) / d;
        if (screenWidth <= 0 || screenHeight <= 0) continue;
        // Screen places are brought into the frame before they become whole
        // numbers: a camera far away puts them anywhere.
        const int c0 = FirstPixel(left, w);
        const int c1 = FirstPixel(left + screenWidth, w) - 1;
        const int r0 = FirstPixel(top, h);
        const int r1 = FirstPixel(top + screenHeight, h) - 1;
        const float z = static_cast<float>(d);
        const double sx = picture.width / screenWidth, sy = picture.height / screenHeight;
        for (int c = c0; c <= c1; ++c) {
            if (z >= columnDepth_[static_cast<std::size_t>(c)]) continue;
            const int tx = std::clamp(static_cast<int>((c + 0.5 - left) * sx), 0, picture.width - 1);
            for (int r = r0; r <= r1; ++r) {
                const std::size_t at = static_cast<std::size_t>(r) * w + c;
                if (z >= depth[at]) continue;
                const int ty = std::clamp(static_cast<int>((r + 0.5 - top) * sy), 0, picture.height - 1);
                const int value = picture.At(tx, ty);
                if (value >= 0) pixels[at] = static_cast<std::uint8_t>(value);
            }
        }
    }
}

}  // namespace corvane
