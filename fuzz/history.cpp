// Arbitrary bytes as a sequence of editing commands on a small document, each
// in its own edit of the document history, with episode switches, undos and
// redos in between as the main window makes them, and parts copied and
// pasted through one clipboard. Then every step is taken
// back: the document must be exactly the one it started from; and done again
// (up to where the sequence left it): exactly the one the commands left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "episodes/EpisodeCommands.h"
#include "episodes/LevelParts.h"
#include "map/MapTools.h"
#include "map/PlacedObjects.h"
#include "map/Regions.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/ObjectTypes.h"
#include "model/Part.h"
#include "model/PartLibrary.h"
#include "model/Picture.h"
#include "model/StoredPictures.h"
#include "objects/Frames.h"
#include "objects/ObjectCommands.h"
#include "story/StoryText.h"
#include "walls/WallLibrary.h"

namespace {

using namespace corvane;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    bool empty() const { return at_ >= end_; }
    int Byte() { return at_ < end_ ? *at_++ : 0; }
    int Below(int n) { return Byte() % n; }
    std::string Text(std::size_t most) {
        const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(Byte()) % (most + 1),
                                                         static_cast<std::size_t>(end_ - at_));
        std::string text(reinterpret_cast<const char*>(at_), length);
        at_ += length;
        return text;
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

// Two episodes of two levels (one a story text level), two walls and two
// objects with a picture each; episode 1's first level, second wall and
// second object differ from episode 0's; episode 0 selected.
void BuildDocument(EditorModel& m) {
    ResetModelSelections(m);
    AddEpisode(m);
    AddEpisode(m);
    for (int e = 1; e >= 0; --e) {
        SelectEpisode(m, e);
        for (int i = 0; i < 2; ++i) {
            AddWall(m);
            AddLevel(m);
            AddObject(m);
            SelectObject(m, i);
            AddObjectPicture(m);
        }
        SelectLevel(m, 0);
        SetMapWidth(m, 6);
        SetMapHeight(m, 5);
        ApplyMapTool(m, MapMode::Draw, 0, 1, 1, 1, 0);
        AddPlacedObject(m, -1);
        AddPlacedObject(m, 1);
        SelectLevel(m, 1);
        SetLevelKind(m, 1);
        StoreSelectedStoryText(m, "Story");
        if (e == 1) {
            // The episodes differ, so that the tables of one taken for the
            // other show, and a part of one brings new walls and objects
            // into the other.
            SelectLevel(m, 0);
            RenameLevel(m, "Cellar");
            m.selectedWall = 1;
            WritePicture(*WallPictureToEdit(m, WallPicture::Face), 4, 4, 2, 0,
                         std::vector<std::uint8_t>(16, 2), {});
            SelectObject(m, 1);
            SetObjectType(m, kFurniture, kObjectTypeCount);
        }
    }
    SelectEpisode(m, 1);
    SelectEpisode(m, 0);
    SelectLevel(m, 0);
}

// The main window's switch: tables that were only read are not stored. A
// store that would lose pictures no frame uses is answered No (what it loses
// is no step, so the history could not give it back).
bool Switch(EditorModel& m, DocumentHistory& history, std::int32_t episode) {
    if (!LostPicturesText(m).empty()) return false;
    const SelectEpisodeResult result = SelectEpisode(m, episode, history.WorkingTablesChanged());
    if (!result.encode.ok) return false;
    history.WorkingTablesStored(result.damaged == DecodeSection::None);
    return true;
}

// Ctrl+Z / Ctrl+Y: the step's episode is selected first. Unswitchable: the
// selected episode cannot be stored (too large for its slot), as the main
// window would say.
enum class Back { Done, Unswitchable, Refused };
Back StepBack(EditorModel& m, DocumentHistory& history, bool undo) {
    history.EndMerge();
    const std::int32_t episode = undo ? history.UndoEpisode() : history.RedoEpisode();
    if (m.selectedEpisode != episode && !Switch(m, history, episode)) return Back::Unswitchable;
    return (undo ? history.Undo(m) : history.Redo(m)) ? Back::Done : Back::Refused;
}

// The commands that move parts: copies into the clipboard's part and pastes
// from it, as the map page and the lists make them (a part copied in one
// episode may be pasted in another).
constexpr int kPartCommands = 11;

void PartCommand(EditorModel& m, Part& clipboard, Input& in, int command, int x, int y) {
    const CellBlock block{x, y, x + in.Below(20), y + in.Below(20)};
    switch (command) {
        case 0: CopyRegion(m, block, clipboard, in.Below(2) == 0); break;
        case 1: CutRegion(m, block, clipboard); break;
        case 2: ClearRegion(m, block); break;
        case 3: TransformRegion(clipboard, static_cast<RegionTransform>(in.Below(4))); break;
        // The region's top-left cell may land left of or above the map.
        case 4: PasteRegion(m, clipboard, x - 8, y - 8); break;
        case 5: MoveRegion(m, block, in.Below(40) - 8, in.Below(40) - 8, clipboard); break;
        case 6: CopyLevelToPart(m, in.Below(m.levelCount + 1) - 1, clipboard); break;
        case 7: InsertLevelPart(m, clipboard); break;
        case 8: {
            const int from = in.Below(4), to = from + in.Below(4);
            in.Below(2) == 0 ? CopyWallsToPart(m, from, to, clipboard) : CopyObjectsToPart(m, from, to, clipboard);
            break;
        }
        case 9: PasteIntoLibraryList(m, clipboard, in.Below(2) == 0 ? LibraryList::Walls : LibraryList::Objects); break;
        default: PasteLibraryPart(m, clipboard); break;
    }
}

void Command(EditorModel& m, Part& clipboard, Input& in, bool trace) {
    const int x = in.Below(40), y = in.Below(40), wall = in.Below(6);
    // Codes 0..251 name the first 36 commands as they did before the part
    // commands came (the inputs found before keep their meaning); 252..255
    // are a part command, named by the next byte.
    const int code = in.Byte();
    const int command = code < 252 ? code % 36 : 36 + in.Below(kPartCommands);
    if (trace) std::fprintf(stderr, "  command %d\n", command);
    switch (command) {
        case 0: {
            const MapMode mode = in.Below(3) == 0 ? MapMode::Door : in.Below(2) == 0 ? MapMode::Clear : MapMode::Draw;
            const int button = in.Below(2), edges = 1 + in.Below(8), kind = in.Below(4);
            for (int k = 0; k < edges; ++k) ApplyMapTool(m, mode, button, x + k, y, wall, kind);
            break;
        }
        case 1: MapRoom(m, MapMode::Select, {x, y, x + in.Below(20), y + in.Below(20)}, wall); break;
        case 2: MapClearBlock(m, MapMode::Select, {x, y, x + in.Below(20), y + in.Below(20)}); break;
        case 3: SetMapWidth(m, in.Byte()); break;
        case 4: SetMapHeight(m, in.Byte()); break;
        case 5: SetCeilingColor(m, in.Below(5) - 1); SetFloorColor(m, in.Below(5) - 1); break;
        case 6: AddPlacedObject(m, in.Below(5) - 1); break;
        case 7: DeletePlacedObject(m); break;
        case 8: in.Below(2) == 0 ? MovePlacedUp(m) : MovePlacedDown(m); break;
        case 9: PlaceSelectedAt(m, x, y); break;
        case 10: SetHeroDirection(m, in.Byte() * 2); break;
        case 11: AddEpisode(m); break;
        case 12: DeleteEpisode(m); break;
        case 13: RenameEpisode(m, in.Text(40)); break;
        case 14: in.Below(2) == 0 ? MoveEpisodeUp(m) : MoveEpisodeDown(m); break;
        case 15: AddLevel(m); break;
        case 16: DeleteLevel(m); break;
        case 17: RenameLevel(m, in.Text(40)); break;
        case 18: in.Below(2) == 0 ? MoveLevelUp(m) : MoveLevelDown(m); break;
        case 19: DuplicateLevel(m); break;
        case 20: SetLevelKind(m, in.Below(2)); break;
        case 21: AddWall(m); break;
        case 22: DeleteWall(m); break;
        case 23: in.Below(2) == 0 ? MoveWallUp(m) : MoveWallDown(m); break;
        case 24: SetWallCornerImage(m, in.Below(2) == 0); break;
        case 25: SetWallTransparency(m, in.Below(2) == 0 ? WallPicture::Face : WallPicture::Corner, in.Below(2) == 0); break;
        case 26: {
            PictureSlot* slot = WallPictureToEdit(m, in.Below(2) == 0 ? WallPicture::Face : WallPicture::Corner);
            const int width = 1 + in.Below(16), height = 1 + in.Below(16);
            const std::vector<std::uint8_t> values(static_cast<std::size_t>(width * height),
                                                   static_cast<std::uint8_t>(in.Below(4)));
            if (slot != nullptr) WritePicture(*slot, width, height, 2, 0, values, {});
            break;
        }
        case 27: AddObject(m); break;
        case 28: DeleteObject(m); break;
        case 29: in.Below(2) == 0 ? MoveObjectUp(m) : MoveObjectDown(m); break;
        case 30: AddObjectPicture(m); break;
        case 31: DeleteObjectPicture(m); break;
        case 32: in.Below(2) == 0 ? MoveObjectPictureUp(m) : MoveObjectPictureDown(m); break;
        case 33: SetPlacementValue(m, static_cast<PlacementField>(in.Below(4)), in.Byte() - 128); break;
        case 34: SetObjectType(m, in.Below(7) - 1, kObjectTypeCount); break;
        case 35: {
            const int column = in.Below(4), row = in.Below(12);
            const std::string text = std::to_string(in.Byte() - 100);
            in.Below(2) == 0 ? SetParameterText(m, column, row, text) : SetFrameEntry(m, column, row, text);
            break;
        }
        default: PartCommand(m, clipboard, in, command - 36, x, y); break;
    }
}

// An episode added and never stored holds no data; stored, it holds its
// empty tables: the same episode. Such slots are stored on both sides of a
// comparison, in copies, so that neither history is touched.
void StoreEmptySlots(EditorModel& model) {
    const std::int32_t selected = model.selectedEpisode;
    for (std::int32_t i = 0; i < model.episodeCount; ++i) {
        if (model.episodes[i].length != 0) continue;
        SelectEpisode(model, i, false);
        if (!EncodeEpisode(model).ok) std::abort();
    }
    SelectEpisode(model, selected, false);
}

// The document as `expected` holds it: a new selection alone is no step, so
// the episode `expected` selects is selected (its tables read) and the other
// selections are left out; the selected episode is stored, as a save does.
enum class Compared { Same, Differs, Unswitchable };
Compared Compare(EditorModel& m, DocumentHistory& history, EditorModel& expected) {
    if (expected.selectedEpisode < 0) {
        // Without a selected episode the working tables are no part of the
        // document: both read the first episode, if there is one, and store
        // it again below (an episode added and never selected holds no data
        // yet; stored, it holds its empty tables).
        if (expected.episodeCount != m.episodeCount) return Compared::Differs;
        if (expected.episodeCount == 0) return Compared::Same;
        if (!SelectEpisode(expected, 0, false).encode.ok || !EncodeEpisode(expected).ok) std::abort();
    }
    if (m.selectedEpisode != expected.selectedEpisode && !Switch(m, history, expected.selectedEpisode))
        return Compared::Unswitchable;
    if (!EncodeEpisode(m).ok) return Compared::Unswitchable;
    for (auto selection : {&EditorModel::selectedLevel, &EditorModel::selectedPlaced, &EditorModel::selectedWall,
                           &EditorModel::selectedObject, &EditorModel::selectedPicture})
        expected.*selection = m.*selection;
    std::string where;
    static ModelPtr left = AllocateModel();
    static ModelPtr right = AllocateModel();
    CopyUsedParts(*left, m);
    CopyUsedParts(*right, expected);
    StoreEmptySlots(*left);
    StoreEmptySlots(*right);
    if (UsedPartsEqual(*left, *right, &where)) return Compared::Same;
    std::fprintf(stderr, "the document differs at %s\n", where.c_str());
    return Compared::Differs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DocumentHistory history;
    ModelPtr model = AllocateModel();
    ModelPtr start = AllocateModel();
    ModelPtr end = AllocateModel();
    static PartPtr clipboard = AllocatePart();
    ClearPart(*clipboard);
    EditorModel& m = *model;
    BuildDocument(m);
    history.Reset();
    if (!EncodeEpisode(m).ok) std::abort();
    CopyUsedParts(*start, m);

    Input in(data, size);
    bool tooLarge = false;
    static const bool trace = std::getenv("CORVANE_FUZZ_TRACE") != nullptr;
    for (int n = 0; n < 64 && !in.empty(); ++n) {
        const int what = in.Below(16);
        if (trace)
            std::fprintf(stderr, "%d: %d (steps %d of %d, episode %d, slot lengths %d %d)\n", n, what,
                         history.UndoCount(), history.StepCount(), m.selectedEpisode, m.episodes[0].length,
                         m.episodes[1].length);
        if (what == 0) {
            Switch(m, history, in.Below(m.episodeCount + 1) - 1);
        } else if (what == 1) {
            SelectLevel(m, in.Below(m.levelCount + 1) - 1);
            m.selectedWall = in.Below(m.wallCount + 1) - 1;
            SelectObject(m, in.Below(m.objectCount + 1) - 1);
            SelectObjectPicture(m, in.Below(3) - 1);
            SelectPlaced(m, in.Below(3) - 1);
        } else if (what == 2) {
            const bool undo = in.Below(3) != 0;
            if (undo ? history.CanUndo() : history.CanRedo()) StepBack(m, history, undo);
        } else if (what == 3) {
            // Typing in the story text of the selected level, one key at a time.
            const std::string text = in.Text(12);
            std::string typed(TextView(m.levels[std::max(m.selectedLevel, 0)]));
            for (char c : text) {
                DocumentEdit edit(&history, m, 2, StepKind::Typing);
                StoreSelectedStoryText(m, typed += c);
            }
            if (in.Below(2) == 0) history.EndMerge();
        } else {
            DocumentEdit edit(&history, m, in.Below(5));
            Command(m, *clipboard, in, trace);
        }
        tooLarge = history.TakeTooLargeNotice() || tooLarge;
    }
    // Not comparable: the history was emptied on the way, or the selected
    // episode is too large to store.
    if (tooLarge || !EncodeEpisode(m).ok) return 0;
    CopyUsedParts(*end, m);
    const std::int32_t done = history.UndoCount();   // steps after these were taken back

    for (const bool undo : {true, false}) {
        while (undo ? history.CanUndo() : history.UndoCount() < done) {
            const Back back = StepBack(m, history, undo);
            if (back == Back::Unswitchable) return 0;
            if (back == Back::Refused) std::abort();
        }
        const Compared compared = Compare(m, history, undo ? *start : *end);
        if (compared == Compared::Unswitchable) return 0;
        if (compared == Compared::Differs) {
            std::fprintf(stderr, "after %s every step\n", undo ? "undoing" : "redoing");
            std::abort();
        }
    }
    return 0;
}
