/*
 * Edits one small palette-indexed picture held in a fixed record: a stored picture is decoded into
 * a grid of indices, the grid is changed by strokes, floods, resizes, shifts and flips, and the
 * result is packed back into a slot or turned into text. The grid array keeps its full size
 * whatever the picture measures, so width and height alone decide which cells count. Painting
 * needs a BeginPaint first, since the held button selects the colour. The right colour doubles as
 * the filler for cells that a resize or shift uncovers.
 */
#include "imageeditor/ImageEditor.h"

#include <algorithm>
#include <utility>

#include "model/LineWalk.h"
#include "model/Picture.h"
#include "imageeditor/PictureText.h"

namespace corvane {

// Leaves the pixel array and the palette entries as they were; with both sides and paletteCount at
// 0 they no longer count as content.
void ResetEditorState(ImageEditorState& state) {
    state.width = 0;
    state.height = 0;
    state.paletteCount = 0;
    state.depth = 1;
    state.masked = 0;
    state.leftColorIndex = 0;
    state.rightColorIndex = 0;
    state.paintButton = kNoButton;
    state.strokeChanged = 0;
}

// Any depth other than 2 becomes 1. The order of the entries fixes the meaning of the pixel
// values: depth 2 with a mask gives black 0, dark grey 1, light grey 2, white 3 and transparent 4.
void BuildEditorPalette(ImageEditorState& state, int depth, int masked) {
    state.depth = depth == 2 ? 2 : 1;
    state.masked = masked ? 1 : 0;
    int n = 0;
    state.palette[n++] = 0x000000;
    if (state.depth == 2) {
        state.palette[n++] = 0x808080;
        state.palette[n++] = 0xC0C0C0;
    }
    state.palette[n++] = 0xFFFFFF;
    if (state.masked) state.palette[n++] = kTransparentColor;
    state.paletteCount = n;
}

// Matches the palette order, where the transparent entry follows the 2^depth real colours: index 2
// at depth 1, index 4 at depth 2.
int TransparentIndex(const ImageEditorState& state) { return state.masked ? 1 << state.depth : -1; }

void LoadEditorPicture(ImageEditorState& state, const PictureSlot* picture, int transposed) {
    // Only the size is cleared here; palette, chosen colours and a held button stay as they were.
    if (picture == nullptr) {
        state.width = 0;
        state.height = 0;
        return;
    }
    const PictureHeader h = ReadPictureHeader(*picture);
    BuildEditorPalette(state, h.depth, h.masked);
    const int transparent = TransparentIndex(state);
    // Stored pixel (x, y) is displayed at (y, x) when transposed.
    state.width = transposed ? h.height : h.width;
    state.height = transposed ? h.width : h.height;
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            const int index = (h.masked && PictureMaskBit(*picture, x, y) == 0)
                                  ? transparent
                                  : PicturePixelValue(*picture, x, y);
            if (transposed)
                state.pixels[y][x] = index;
            else
                state.pixels[x][y] = index;
        }
    state.leftColorIndex = 0;
    // The last entry is transparent for a masked picture and white otherwise, so cells uncovered
    // later start out as that.
    state.rightColorIndex = state.paletteCount - 1;
    state.paintButton = kNoButton;
    state.strokeChanged = 0;
}

int EditorPictureLength(const ImageEditorState& state) {
    // 23 is 16 bits beyond the pixel data plus 7 to round up to whole bytes. A 64 x 64 picture of
    // depth 2 with a mask takes 4096 * 3 = 12288 bits, and (12288 + 23) / 8 gives 1538 bytes.
    return (state.width * state.height * (state.depth + state.masked) + 23) / 8;
}

int StoreEditorPicture(const ImageEditorState& state, PictureSlot& picture, int transposed) {
    if (!EditorPictureFits(state)) return -1;
    // Row by row of the stored picture; values first, then the mask bits.
    const int storedWidth = transposed ? state.height : state.width;
    const int storedHeight = transposed ? state.width : state.height;
    const int transparent = TransparentIndex(state);
    const int values = 1 << state.depth;
    std::uint8_t valueRun[kMaxPictureSide * kMaxPictureSide];
    std::uint8_t maskRun[kMaxPictureSide * kMaxPictureSide];
    int k = 0;
    for (int y = 0; y < storedHeight; ++y)
        for (int x = 0; x < storedWidth; ++x, ++k) {
            const int index = transposed ? state.pixels[y][x] : state.pixels[x][y];
            // The transparent index equals `values`, one past the largest storable value, so it
            // must become 0 to fit the depth. Without a mask `transparent` is -1, which no palette
            // index equals, and each mask entry is 1.
            valueRun[k] = static_cast<std::uint8_t>(index < values ? index : 0);
            maskRun[k] = static_cast<std::uint8_t>(index != transparent);
        }
    return WritePicture(picture, storedWidth, storedHeight, state.depth, state.masked,
                        std::span<const std::uint8_t>(valueRun, k), std::span<const std::uint8_t>(maskRun, k));
}

void BeginPaint(ImageEditorState& state, int buttonCode) {
    // Switching buttons in mid-stroke keeps the flag, so a change made with the first button still
    // counts for the whole stroke.
    if (state.paintButton == kNoButton) state.strokeChanged = 0;
    state.paintButton = buttonCode == kLeftButton ? kLeftButton : kOtherButton;
}

bool EndPaint(ImageEditorState& state, int buttonCode) {
    const int code = buttonCode == kLeftButton ? kLeftButton : kOtherButton;
    // After pressing left and then another button, releasing left returns false and the stroke
    // goes on until a button of the other kind is released.
    if (state.paintButton == kNoButton || code != state.paintButton) return false;
    state.paintButton = kNoButton;
    return true;
}

bool PaintCell(ImageEditorState& state, int column, int row, bool fill) {
    if (state.paintButton == kNoButton) return false;
    if (column < 0 || row < 0 || column >= state.width || row >= state.height) return false;
    const int color = state.paintButton == kOtherButton ? state.rightColorIndex : state.leftColorIndex;
    bool changed;
    if (fill) {
        changed = FloodFill(state, column, row, color);
    } else {
        changed = state.pixels[column][row] != color;
        state.pixels[column][row] = color;
    }
    // Only ever raised here, never cleared, so a later cell that changes nothing doesn't hide an
    // earlier change. EndPaint leaves it readable too.
    if (changed) state.strokeChanged = 1;
    return changed;
}

bool PaintLine(ImageEditorState& state, int fromColumn, int fromRow, int toColumn, int toRow, bool fill) {
    if (state.paintButton == kNoButton) return false;
    bool changed = false;
    bool first = true;
    WalkLine(fromColumn, fromRow, toColumn, toRow, [&](int column, int row) {
        // `|=` evaluates PaintCell for each cell even once `changed` is true; a short-circuiting
        // `||` would stop painting after the first change.
        if (!first) changed |= PaintCell(state, column, row, fill);
        first = false;
    });
    return changed;
}

bool FloodFill(ImageEditorState& state, int column, int row, int color) {
    if (column < 0 || row < 0 || column >= state.width || row >= state.height) return false;
    const int old = state.pixels[column][row];
    // The fill tells visited cells by their no longer being `old`. With equal colours that test
    // would never fail, and cells would be pushed again without end.
    if (old == color) return false;
    // Cells are coloured as they are pushed, so each enters the stack once.
    int top = 0;
    auto push = [&](int x, int y) {
        state.pixels[x][y] = color;
        // Packs both coordinates in 16 bits: cell (3, 5) becomes 3 * 128 + 5 = 389, and 389 / 128
        // and 389 % 128 give 3 and 5 back.
        state.fillStack[top++] = static_cast<std::uint16_t>(x * kEditorCells + y);
    };
    push(column, row);
    while (top > 0) {
        const int cell = state.fillStack[--top];
        const int x = cell / kEditorCells, y = cell % kEditorCells;
        if (x > 0 && state.pixels[x - 1][y] == old) push(x - 1, y);
        if (x + 1 < state.width && state.pixels[x + 1][y] == old) push(x + 1, y);
        if (y > 0 && state.pixels[x][y - 1] == old) push(x, y - 1);
        if (y + 1 < state.height && state.pixels[x][y + 1] == old) push(x, y + 1);
    }
    return true;
}

bool PickPaletteColor(ImageEditorState& state, int buttonCode, int x) {
    // Division truncates towards zero, so without this test x = -5 would select box 0.
    if (x < 0) return false;
    const int i = x / kPaletteBoxWidth;
    if (i >= state.paletteCount) return false;
    if (buttonCode == kLeftButton)
        state.leftColorIndex = i;
    else
        state.rightColorIndex = i;
    return true;
}

namespace {

// Sets one side of the picture; the pixels a growing side uncovers take the right color.
bool SetEditorSide(ImageEditorState& state, int ImageEditorState::*side, int size) {
    size = std::clamp(size, 0, kMaxPictureSide);
    if (size == state.*side) return false;
    const int width = side == &ImageEditorState::width ? size : state.width;
    const int height = side == &ImageEditorState::height ? size : state.height;
    // Compares with the old size, which is why the side is stored only after the loop. Growing a
    // 10 x 8 picture to width 12 fills columns 10 and 11 in rows 0 to 7; shrinking writes no
    // pixel.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (x >= state.width || y >= state.height) state.pixels[x][y] = state.rightColorIndex;
    state.*side = size;
    return true;
}

}  // namespace

bool SetEditorWidth(ImageEditorState& state, int width) { return SetEditorSide(state, &ImageEditorState::width, width); }

bool SetEditorHeight(ImageEditorState& state, int height) {
    return SetEditorSide(state, &ImageEditorState::height, height);
}

bool ShiftEditorPicture(ImageEditorState& state, ShiftDirection direction) {
    const int w = state.width, h = state.height;
    if (w == 0 || h == 0) return false;
    const int fill = state.rightColorIndex;
    // Each case copies starting at the edge the picture moves towards, so a cell is read before it
    // is overwritten. Going the other way would smear one row or column over the rest. Down turns
    // rows a, b, c into fill, a, b.
    switch (direction) {
        case ShiftDirection::Up:
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y + 1 < h; ++y) state.pixels[x][y] = state.pixels[x][y + 1];
                state.pixels[x][h - 1] = fill;
            }
            break;
        case ShiftDirection::Down:
            for (int x = 0; x < w; ++x) {
                for (int y = h - 1; y > 0; --y) state.pixels[x][y] = state.pixels[x][y - 1];
                state.pixels[x][0] = fill;
            }
            break;
        case ShiftDirection::Left:
            for (int x = 0; x + 1 < w; ++x)
                for (int y = 0; y < h; ++y) state.pixels[x][y] = state.pixels[x + 1][y];
            for (int y = 0; y < h; ++y) state.pixels[w - 1][y] = fill;
            break;
        case ShiftDirection::Right:
            for (int x = w - 1; x > 0; --x)
                for (int y = 0; y < h; ++y) state.pixels[x][y] = state.pixels[x - 1][y];
            for (int y = 0; y < h; ++y) state.pixels[0][y] = fill;
            break;
    }
    return true;
}

bool FlipEditorHorizontal(ImageEditorState& state) {
    // Stops at the middle, as going on would swap the pairs back. With width 5, columns 0 and 4
    // and columns 1 and 3 trade places and column 2 stays.
    for (int x = 0; x < state.width / 2; ++x)
        for (int y = 0; y < state.height; ++y)
            std::swap(state.pixels[x][y], state.pixels[state.width - 1 - x][y]);
    // Tells whether there was something to mirror, not whether a pixel differs: a symmetric
    // picture also gives true.
    return state.width > 1 && state.height > 0;
}

bool FlipEditorVertical(ImageEditorState& state) {
    for (int x = 0; x < state.width; ++x)
        for (int y = 0; y < state.height / 2; ++y)
            std::swap(state.pixels[x][y], state.pixels[x][state.height - 1 - y]);
    return state.height > 1 && state.width > 0;
}

bool FlipEditorDiagonal(ImageEditorState& state) {
    // The array is square, so transposing all of it in place moves every
    // displayed pixel to its place and needs no second array.
    const int side = std::max(state.width, state.height);
    for (int x = 0; x < side; ++x)
        for (int y = x + 1; y < side; ++y) std::swap(state.pixels[x][y], state.pixels[y][x]);
    std::swap(state.width, state.height);
    return side > 0;
}

// Transposing takes (x, y) to (y, x), and mirroring then takes it to (height - 1 - y, x), with the
// height before the turn. In a 3 x 2 picture the top left cell lands at (1, 0), the top right.
// Mirroring first would turn it counterclockwise.
bool RotateEditorPicture(ImageEditorState& state) {
    const bool changed = FlipEditorDiagonal(state);
    FlipEditorHorizontal(state);
    // The mirror's own result is ignored because it is false for a picture one row high, which the
    // transpose has still changed.
    return changed;
}

std::uint32_t EditorCellBorderColor(std::uint32_t cellColor) {
    const int r = (cellColor >> 16) & 0xFF, g = (cellColor >> 8) & 0xFF, b = cellColor & 0xFF;
    // Weighted brightness from 0 to 255, with cells of 96 and up darkened and the others
    // lightened. White becomes 0xCCCCCC and black 0x333333.
    const int target = (299 * r + 587 * g + 114 * b) / 1000 >= 0x60 ? 0x00 : 0xFF;
    const auto towards = [target](int channel) {
        return static_cast<std::uint32_t>(channel + (target - channel) * 2 / 10);
    };
    return towards(r) << 16 | towards(g) << 8 | towards(b);
}

Outcome ExportEditorPicture(const ImageEditorState& state, std::string& text) {
    // Zeroed because storing leaves the bytes after the picture alone.
    PictureSlot buffer{};
    if (StoreEditorPicture(state, buffer, 0) < 0) return Outcome::Refused(PictureTooLargeSentence(EditorPictureLength(state)));
    WritePictureText(buffer, text);
    return Outcome::Done();
}

std::string PictureTooLargeSentence(int length) {
    std::string text = "The picture needs ";
    text += std::to_string(length);
    text += " bytes, ";
    // Meant for a length above the capacity; otherwise the difference reads as zero or negative.
    text += std::to_string(length - kPictureCapacity);
    text += " more than the ";
    text += std::to_string(kPictureCapacity);
    text += " bytes a picture may take. Make it smaller first.";
    return text;
}

Outcome ImportEditorPicture(ImageEditorState& state, std::string_view text) {
    // Decoding goes to a local slot first, so a refused text never touches the state. A successful
    // load also resets the chosen colours and ends a stroke in progress.
    PictureSlot buffer;
    Outcome read = ReadPictureText(text, buffer);
    if (read) LoadEditorPicture(state, &buffer, 0);
    return read;
}

}  // namespace corvane
