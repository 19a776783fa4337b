// The editor's whole working data: the document (stored episodes and the file
// name) and the working tables of the one selected episode, with the selection
// indices every page uses. One fixed-capacity record, allocated once, zeroed,
// never resized. Names and texts are bytes (ISO-8859-1 when shown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr int kMaxEpisodes = 16;
inline constexpr int kEpisodeDataCapacity = 120007;
inline constexpr int kNameLength = 32;          // characters of an episode or level name
inline constexpr int kNameBytes = kNameLength + 1;
inline constexpr int kMaxLevels = 256;
inline constexpr int kMapSize = 256;             // cells per side of the cell table
inline constexpr int kMaxMapDimension = 255;     // a stored map side is one byte
inline constexpr int kMaxPlaced = 1024;
inline constexpr int kTextBytes = 4096;          // story text: 4095 characters + zero
inline constexpr int kMaxTextLength = kTextBytes - 1;
inline constexpr int kMaxWalls = 64;
inline constexpr int kMaxObjects = 256;
inline constexpr int kParamCount = 12;
inline constexpr int kFrameCount = 42;           // 7 animations x 6 frames
inline constexpr int kAnimationCount = 7;
inline constexpr int kFramesPerAnimation = 6;
inline constexpr int kMaxPictures = 42;
inline constexpr int kPictureCapacity = 3314;
inline constexpr int kFileNameBytes = 4096;      // path bytes including the zero

using PictureSlot = std::uint8_t[kPictureCapacity];

struct EpisodeSlot {
    std::uint8_t name[kNameBytes];               // 33rd byte always 0
    std::uint8_t data[kEpisodeDataCapacity];     // EpisodeData
    std::int32_t length;                         // valid bytes of data, 0..120007
};

// One edge value: negative = no wall; bit 6 clear = plain wall 0..63;
// bit 6 set = door, bits 0-3 wall 0..15, bits 4-5 door kind.
using WallCode = std::int16_t;

struct MapCell {
    WallCode topWall;
    WallCode leftWall;
};

struct PlacedObject {
    std::uint8_t x;
    std::uint8_t y;
    std::uint8_t type;   // entry 0 (hero): direction in degrees / 2
};

struct LevelRecord {
    std::uint8_t name[kNameBytes];
    MapCell cells[kMapSize][kMapSize];           // [x][y]
    std::int32_t width;
    std::int32_t height;
    PlacedObject placed[kMaxPlaced];
    std::int32_t placedCount;
    std::int32_t ceilingColor;                   // 0..3
    std::int32_t floorColor;                     // 0..3
    std::int32_t kind;                           // 0 action level, 1 story text level
    std::uint8_t text[kTextBytes];
};

struct WallRecord {
    PictureSlot image;
    PictureSlot cornerImage;
    std::int32_t useCornerImage;
};

struct ObjectPicture {
    std::uint8_t horizSize;   // 0..128
    std::uint8_t vertSize;    // 0..128
    std::int8_t horizShift;
    std::int8_t vertShift;
    PictureSlot picture;
};
static_assert(sizeof(ObjectPicture) == 4 + kPictureCapacity, "prefix and picture are one byte run");

struct ObjectRecord {
    std::int32_t params[kParamCount];            // params[0] = type code 0..5
    std::int32_t frames[kFrameCount];            // 0 = none, k = picture k
    ObjectPicture pictures[kMaxPictures];
    std::int32_t pictureCount;
    // Not stored: 1 for a picture added or changed since the episode was read
    // (StoredPictures.h). Travels with its picture through moves and deletes.
    std::uint8_t pictureChanged[kMaxPictures];
};

struct EditorModel {
    char fileName[kFileNameBytes];               // path bytes, empty = untitled
    EpisodeSlot episodes[kMaxEpisodes];
    std::int32_t episodeCount;
    std::int32_t selectedEpisode;
    LevelRecord levels[kMaxLevels];
    std::int32_t levelCount;
    std::int32_t selectedLevel;
    std::int32_t selectedPlaced;
    WallRecord walls[kMaxWalls];
    std::int32_t wallCount;
    std::int32_t selectedWall;
    ObjectRecord objects[kMaxObjects];
    std::int32_t objectCount;
    std::int32_t selectedObject;
    std::int32_t selectedPicture;
};

struct ModelDeleter {
    void operator()(EditorModel* model) const noexcept;
};
using ModelPtr = std::unique_ptr<EditorModel, ModelDeleter>;

// Allocates one zeroed model. Pages that are never written are never mapped,
// so an empty document costs almost no resident memory. Throws std::bad_alloc.
ModelPtr AllocateModel();

// The state after the main window is first shown: no episodes, nothing selected.
void ResetModelSelections(EditorModel& model);

// Index helpers: an index designates an entry only while 0 <= index < count.
inline bool ValidIndex(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }
bool EpisodeSelected(const EditorModel& model);
bool LevelSelected(const EditorModel& model);          // episode and level valid
LevelRecord* SelectedLevel(EditorModel& model);         // nullptr when none
const LevelRecord* SelectedLevel(const EditorModel& model);

// Names: up to 32 bytes, the rest zero, 33rd byte zero.
void SetName(std::uint8_t (&name)[kNameBytes], std::string_view bytes);
std::string_view NameView(const std::uint8_t (&name)[kNameBytes]);
void NormaliseName(std::uint8_t (&name)[kNameBytes]);

// File name: false when the path does not fit (it is then left unchanged).
bool SetFileName(EditorModel& model, std::string_view path);
std::string_view FileNameView(const EditorModel& model);

// Story text as bytes up to its zero (at most 4095).
std::string_view TextView(const LevelRecord& level);

// Initialises a level with the values a newly added level gets.
void InitNewLevel(LevelRecord& level);
// Only the map part of those values: a 1 x 1 empty map, no placed objects,
// white ceiling and floor. Name, kind and text stay.
void ResetLevelMap(LevelRecord& level);

}  // namespace corvane
