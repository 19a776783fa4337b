// Arbitrary bytes (up to 1 MB) as a part on the clipboard or in a file for
// `corvane-ep insert`: read as JSON text and as the clipboard's binary form.
// A part either form accepts writes the same text and the same bytes when
// read back from either, and what the binary reader accepts it writes again
// byte for byte. Each accepted part is pasted as the editor pastes it: a
// region at a cell given by the input, a level appended, walls and objects
// into their lists; the episode is then stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "episodes/EpisodeCommands.h"
#include "episodes/LevelParts.h"
#include "map/MapTools.h"
#include "map/PlacedObjects.h"
#include "map/Regions.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/PartBytes.h"
#include "model/PartJson.h"
#include "model/PartLibrary.h"
#include "objects/ObjectCommands.h"
#include "walls/WallLibrary.h"

namespace {

using namespace corvane;

void Check(bool ok) {
    if (!ok) std::abort();
}

// One episode: a 20 x 16 level with a wall on the map and two placed
// objects, a story level, three walls and two objects.
void ResetDocument(EditorModel& m) {
    ResetModelSelections(m);
    m.episodeCount = 0;
    AddEpisode(m);
    SelectEpisode(m, 0);
    for (int i = 0; i < 3; ++i) AddWall(m);
    for (int i = 0; i < 2; ++i) AddObject(m);
    AddLevel(m);
    AddLevel(m);
    SelectLevel(m, 0);
    SetMapWidth(m, 20);
    SetMapHeight(m, 16);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 16; ++y) m.levels[0].cells[x][y] = {kNoWall, kNoWall};
    ApplyMapTool(m, MapMode::Draw, 2, 3, 3, 5, 1);
    AddPlacedObject(m, -1);
    AddPlacedObject(m, 1);
    SelectLevel(m, 1);
    SetLevelKind(m, 1);
    SelectLevel(m, 0);
}

// The part read from either form writes the same text and bytes again.
void CheckBothForms(const Part& part, Part& back) {
    const std::string text = PartText(part);
    std::string bytes, again;
    WritePartBytes(part, bytes);
    Check(static_cast<bool>(ReadPartBytes(bytes, back)));
    Check(PartText(back) == text);
    Check(static_cast<bool>(ReadPart(text, back)));
    WritePartBytes(back, again);
    Check(again == bytes);
}

void Paste(EditorModel& m, const Part& part, int x, int y) {
    switch (part.kind) {
        case PartKind::Region: PasteRegion(m, part, x, y); break;
        case PartKind::Level: InsertLevelPart(m, part); break;
        case PartKind::Library:
            PasteIntoLibraryList(m, part, (x & 1) != 0 ? LibraryList::Objects : LibraryList::Walls);
            PasteLibraryPart(m, part);
            break;
        case PartKind::Empty: std::abort();
    }
    EncodeEpisode(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static ModelPtr model = AllocateModel();
    static PartPtr part = AllocatePart();
    static PartPtr back = AllocatePart();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Where a region lands: from the input's last bytes, across the map's borders too.
    const int x = size > 0 ? static_cast<int>(data[size - 1] % 40) - 10 : 0;
    const int y = size > 1 ? static_cast<int>(data[size - 2] % 40) - 10 : 0;

    if (ReadPart(input, *part)) {
        Check(part->kind != PartKind::Empty);
        CheckBothForms(*part, *back);
        ResetDocument(*model);
        Paste(*model, *part, x, y);
    } else {
        Check(part->kind == PartKind::Empty);
    }
    if (ReadPartBytes(input, *part)) {
        std::string again;
        WritePartBytes(*part, again);
        Check(again == input);
        CheckBothForms(*part, *back);
        ResetDocument(*model);
        Paste(*model, *part, x, y);
    } else {
        Check(part->kind == PartKind::Empty);
    }
    return 0;
}
