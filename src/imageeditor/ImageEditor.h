// The Image Editor's working state and every operation on it. The editor shows
// one picture as a grid of palette indices, addressed [x][y] as displayed;
// wall pictures are stored transposed and shown with rows and columns swapped.
// Nothing here allocates: the state is one fixed record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/EditorModel.h"
#include "model/MouseButtons.h"
#include "model/Outcome.h"

namespace corvane {

inline constexpr int kEditorCells = 128;       // side of the pixel array
inline constexpr int kMaxPictureSide = 127;    // largest width or height a header holds
inline constexpr int kMaxPaletteCount = 5;
inline constexpr int kPaletteBoxWidth = 20;    // palette strip: one box per index
inline constexpr std::uint32_t kTransparentColor = 0xFFFF00;

// paintButton while no button is held over the grid.
inline constexpr int kNoButton = -1;

struct ImageEditorState {
    std::int32_t pixels[kEditorCells][kEditorCells];  // palette index, [x][y] as displayed
    std::int32_t width;                                // displayed columns, 0..127
    std::int32_t height;                               // displayed rows, 0..127
    std::uint32_t palette[kMaxPaletteCount];           // 0xRRGGBB of each index
    std::int32_t paletteCount;                         // 2..5; 0 before the first load
    std::int32_t depth;                                // bits per pixel, 1 or 2
    std::int32_t masked;                               // 0 or 1
    std::int32_t leftColorIndex;                       // painted by the left button
    std::int32_t rightColorIndex;                      // painted by other buttons; fills uncovered pixels
    std::int32_t paintButton;                          // kNoButton, kLeftButton or kOtherButton
    std::int32_t strokeChanged;                        // 1 once the stroke in progress changed a pixel
    std::uint16_t fillStack[kEditorCells * kEditorCells];  // work space of the flood fill
};

// Sets width and height to 0 and the palette to nothing: the state at creation.
void ResetEditorState(ImageEditorState& state);

// The palette of a depth and mask: black, [dark grey, light grey,] white,
// [transparent]. Sets palette and paletteCount.
void BuildEditorPalette(ImageEditorState& state, int depth, int masked);

// Index of the transparent entry (2^depth) or -1 when the picture has no mask.
int TransparentIndex(const ImageEditorState& state);

// Decodes a picture into the state: palette from its header, pixels (masked-out
// pixels take the transparent index), left colour black, right colour the last
// palette entry, no button held. With `transposed` 1 the stored rows become the
// displayed columns. A null picture leaves width and height 0. Reads never pass
// the slot; a damaged header's missing bits read as 0.
void LoadEditorPicture(ImageEditorState& state, const PictureSlot* picture, int transposed);

// Byte length of the picture the state would store.
int EditorPictureLength(const ImageEditorState& state);
inline bool EditorPictureFits(const ImageEditorState& state) {
    return EditorPictureLength(state) <= kPictureCapacity;
}

// Encodes the state into `picture` (transposed back when `transposed` is 1):
// transparent pixels store value 0 and mask bit 0; the high bits of the last
// byte are 0 and the bytes after the picture are left alone. Returns the bytes
// written, or -1 with nothing written when the picture does not fit the slot.
int StoreEditorPicture(const ImageEditorState& state, PictureSlot& picture, int transposed);

// Painting with the mouse over the grid. BeginPaint runs on a button press
// (pressing another button while one is held switches the painting colour);
// EndPaint on a release ends the stroke only when the released button is the
// one painting, and returns true then.
void BeginPaint(ImageEditorState& state, int buttonCode);
bool EndPaint(ImageEditorState& state, int buttonCode);

// Paints the cell with the colour of the held button, or with `fill` floods the
// 4-connected area of cells equal to it. Cells outside the picture and calls
// without a held button do nothing. Returns true when a pixel changed.
bool PaintCell(ImageEditorState& state, int column, int row, bool fill);

// A move of the pointer from cell (fromColumn, fromRow) to (toColumn, toRow)
// while a button is held: paints (or with `fill` floods from) every cell of the
// straight line between them, the first cell excluded (the press or the move
// before painted it). Cells may lie outside the picture; those are skipped.
// Returns true when a pixel changed.
bool PaintLine(ImageEditorState& state, int fromColumn, int fromRow, int toColumn, int toRow, bool fill);

// Floods the 4-connected area of cells equal to (column, row) with `color`.
bool FloodFill(ImageEditorState& state, int column, int row, int color);

// Palette strip click at x: the box under it becomes the left colour (left
// button) or the right colour (other buttons). False right of the last box.
bool PickPaletteColor(ImageEditorState& state, int buttonCode, int x);

// Width and height changes, limited to 0..127. Columns or rows the picture
// gains take the right colour, also where it had them before shrinking.
bool SetEditorWidth(ImageEditorState& state, int width);
bool SetEditorHeight(ImageEditorState& state, int height);

// Shifts by one pixel without wrap-around; the uncovered row or column takes
// the right colour.
enum class ShiftDirection { Up, Down, Left, Right };
bool ShiftEditorPicture(ImageEditorState& state, ShiftDirection direction);

// Whether the shifts, flips and "Rotate" can act: the picture has pixels
// (neither its width nor its height is 0).
inline bool CanTransformEditorPicture(const ImageEditorState& state) { return state.width > 0 && state.height > 0; }

bool FlipEditorHorizontal(ImageEditorState& state);  // mirror left to right
bool FlipEditorVertical(ImageEditorState& state);    // mirror top to bottom
bool FlipEditorDiagonal(ImageEditorState& state);    // transpose: swaps width and height
bool RotateEditorPicture(ImageEditorState& state);   // a quarter turn clockwise

// Display colour of a pixel as the editor shows it.
inline std::uint32_t EditorPixelColor(const ImageEditorState& state, int x, int y) {
    return state.palette[state.pixels[x][y]];
}

// Colour of a grid cell's left and top border: the cell's own colour moved 20%
// towards black (light cells) or towards white (dark cells). The border
// separates the cells without changing how light a cell looks, so that light
// and dark grey stay easy to tell apart even in small cells.
std::uint32_t EditorCellBorderColor(std::uint32_t cellColor);

// Clipboard exchange: the picture as displayed (never transposed) as decimal
// byte values separated by ", ". Refused, with `text` untouched, when the
// picture does not fit a slot (PictureTooLargeSentence).
Outcome ExportEditorPicture(const ImageEditorState& state, std::string& text);
// "The picture needs 3400 bytes, 86 more than the 3314 bytes a picture may
// take. Make it smaller first."
std::string PictureTooLargeSentence(int length);
// Reads a picture text and loads it as displayed. Refused, with nothing
// changed, when the text holds fewer numbers than its header announces; the
// reason says what is wrong with the text (ReadPictureText).
Outcome ImportEditorPicture(ImageEditorState& state, std::string_view text);

}  // namespace corvane
