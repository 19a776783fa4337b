// Bringing a part's walls and objects into the selected episode's library:
// each wall is matched with a wall of the library whose face and corner
// pictures are byte-identical, each object with an object whose parameters,
// frames and pictures are identical; what has no match is appended. The plan
// is made first and changes nothing; applying it appends (touching the added
// records for the document history).
#pragma once

#include <cstdint>
#include <string>

#include "model/EditorModel.h"
#include "model/Outcome.h"
#include "model/Part.h"

namespace corvane {

// The number a source wall or object gets in the target library.
struct LibraryPlan {
    // -1: the part carries no such wall (object); the number stays as it is.
    std::int16_t wallTarget[kMaxWalls];
    std::int16_t objectTarget[kMaxObjects];
    std::int32_t wallsAdded = 0;
    std::int32_t objectsAdded = 0;
};

// True when the two walls look the same: face pictures byte-identical (as far
// as their headers say), both with or both without a corner picture, and the
// corner pictures byte-identical.
bool SameWall(const WallRecord& a, const WallRecord& b);
// True when the two objects are the same: parameters, frames, picture count,
// and each picture's placement values and bytes.
bool SameObject(const ObjectRecord& a, const ObjectRecord& b);

// Plans the walls and objects of `part` into `model`'s library. A match at
// the source's own number is preferred (a part pasted back into the episode
// it came from keeps its numbers). Walls the part's doors use must land on
// walls 0..15, objects its placed entries name on objects 0..252. Refused
// with why when the part cannot come in (the library has no room, a door
// would name a wall above 15, a placed entry an object above 252).
Outcome PlanLibrary(const EditorModel& model, const Part& part, LibraryPlan& plan);

// Appends what the plan adds; touches the added records.
void ApplyLibrary(EditorModel& model, const Part& part, const LibraryPlan& plan);
// PlanLibrary, then ApplyLibrary when the part can come in.
Outcome BringInLibrary(EditorModel& model, const Part& part, LibraryPlan& plan);

// An edge value or a placed type with the source's numbers replaced by the
// plan's.
WallCode PlannedEdge(const LibraryPlan& plan, WallCode code);
std::uint8_t PlannedObjectType(const LibraryPlan& plan, std::uint8_t type);

// "2 walls and 1 object added to the library"; empty when nothing was added.
std::string LibraryAdditionText(const LibraryPlan& plan);

// Pastes a Library part (walls and objects) into the selected episode:
// matched ones are found, the rest appended. Refused with the reason when the
// library has no room; nothing changes then.
struct LibraryPasted {
    std::string added;   // the addition text ("Nothing added: ..." when nothing was)
    // The number in the library of the part's first wall and first object
    // (matched or added); -1 when the part has none.
    std::int32_t firstWall = -1;
    std::int32_t firstObject = -1;
};
OutcomeOf<LibraryPasted> PasteLibraryPart(EditorModel& model, const Part& part);

// What a part holds, for messages: "a level", "a block of a map", "2 walls
// and 1 object", "nothing".
std::string DescribePart(const Part& part);

// The list of a page that a Library part is pasted into.
enum class LibraryList { Walls, Objects };

// Can-check of PasteIntoLibraryList: an episode is selected.
bool CanPasteIntoLibrary(const EditorModel& model);

// Pastes a Library part into the wall (object) list: as PasteLibraryPart, and
// the part's first wall (object) is selected. Refused, with nothing changed,
// when the part holds no wall (object): "The clipboard holds a level, not a
// wall."
OutcomeOf<LibraryPasted> PasteIntoLibraryList(EditorModel& model, const Part& part, LibraryList list);

// Copies walls [from, to) or objects [from, to) of the selected episode into
// `part` as a Library part. False (part emptied) when the range names none.
bool CopyWallsToPart(const EditorModel& model, int from, int to, Part& part);
bool CopyObjectsToPart(const EditorModel& model, int from, int to, Part& part);

}  // namespace corvane
