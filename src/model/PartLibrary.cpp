/*
 * Merges the walls and objects that a part carries into an episode's library, and builds library
 * parts from a range of library entries. Merging runs in two steps. Planning leaves the model
 * alone and gives each source number a target, either an equal library entry or a new number at
 * the end; applying then writes the new entries and redirects object references to where the named
 * objects landed. The resulting LibraryPlan is the shared state: the edge and placed-entry
 * translators and the summary text read it, so they need a plan that was accepted first.
 */
#include "model/PartLibrary.h"

#include <algorithm>
#include <cstring>

#include "model/DocumentHistory.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Picture.h"
#include "model/StoredPictures.h"

namespace corvane {

namespace {

// Counts come from records and may be out of range, so loops run over the clamped value: with a
// most of 10, -3 gives 0 and 12 gives 10.
int Clamped(std::int32_t count, int most) { return std::clamp(count, 0, most); }

// The bytes of a picture slot its header describes, never past the slot.
std::size_t UsedBytes(const PictureSlot& picture) {
    return static_cast<std::size_t>(std::min(PictureLength(picture), kPictureCapacity));
}

// Bytes past the described length are ignored, so leftovers in a slot do not make two equal
// pictures differ.
bool SamePicture(const PictureSlot& a, const PictureSlot& b) {
    const std::size_t length = UsedBytes(a);
    return length == UsedBytes(b) && std::memcmp(a, b, length) == 0;
}

// A hash of bytes, eight at a time.
std::uint64_t Mix(std::uint64_t hash, const void* data, std::size_t size) {
    // Words are read with memcpy because the data need not be aligned to eight bytes. A size of 20
    // takes two words and then four single bytes. The result serves as a quick filter within one
    // run; a full comparison still decides equality.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
    return hash;
}

// The parameter slot of `object` that names another object (an "Enemy"'s
// "Power-up" of 0 or more, a "Weapon"'s "Damage" of 0 or less), or -1.
int ReferenceSlot(const ObjectRecord& object) {
    // A negative reference means that the object names none. Past this test an object that is not
    // a weapon is taken to be an enemy, as those are the two kinds with a reference slot.
    if (ParameterObjectReference(object) < 0) return -1;
    return object.params[0] == kWeapon ? kWeaponDamageSlot : kEnemyPowerUpSlot;
}

// The value of reference slot `slot` that names object `number`.
std::int32_t ReferenceValue(int slot, int number) { return slot == kWeaponDamageSlot ? -number : number; }

// The part's entry of the object that part entry k's parameters name, or -1
// when they name none or one outside the part.
int ReferencedEntry(const Part& part, int k) {
    // The value is range-checked while still 64 bits wide, before it is narrowed to int for the
    // lookup.
    const std::int64_t named = ParameterObjectReference(part.objects[k]);
    return named >= 0 && named < kMaxObjects ? PartObjectEntry(part, static_cast<int>(named)) : -1;
}

// A hash of an object's used bytes; a reference slot counts as 0, so that
// objects naming their objects by other numbers still meet.
std::uint64_t ObjectHash(const ObjectRecord& object) {
    std::int32_t params[kParamCount];
    std::copy(std::begin(object.params), std::end(object.params), params);
    // The number is zeroed in the copy, not in the object. A weapon with Damage -5 and an
    // otherwise equal one with Damage -12 therefore hash alike, and SameObjectWith later checks
    // the number itself.
    if (const int slot = ReferenceSlot(object); slot >= 0) params[slot] = 0;
    std::uint64_t hash = Mix(0xCBF29CE484222325ULL, params, sizeof params);
    hash = Mix(hash, object.frames, sizeof object.frames);
    const int pictures = Clamped(object.pictureCount, kMaxPictures);
    hash = Mix(hash, &pictures, sizeof pictures);
    // The 4 bytes in front of the picture are hashed together with its used bytes in one run,
    // which relies on the picture starting at offset 4 of ObjectPicture. SameObjectWith compares
    // the same bytes, so equal objects get equal hashes.
    for (int m = 0; m < pictures; ++m) hash = Mix(hash, &object.pictures[m], 4 + UsedBytes(object.pictures[m].picture));
    return hash;
}

// `a` has the parameters `params` and frames and pictures of `b`.
bool SameObjectWith(const ObjectRecord& a, const std::int32_t (&params)[kParamCount], const ObjectRecord& b) {
    // The parameters are passed apart from `b` so that a caller can compare with a reference
    // already rewritten to its target number, without copying the whole object.
    if (std::memcmp(a.params, params, sizeof params) != 0 || std::memcmp(a.frames, b.frames, sizeof a.frames) != 0)
        return false;
    const int pictures = Clamped(a.pictureCount, kMaxPictures);
    if (pictures != Clamped(b.pictureCount, kMaxPictures)) return false;
    for (int m = 0; m < pictures; ++m) {
        const ObjectPicture& p = a.pictures[m];
        const ObjectPicture& q = b.pictures[m];
        if (std::memcmp(&p, &q, 4) != 0 || !SamePicture(p.picture, q.picture)) return false;
    }
    return true;
}

std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Which source walls the part's doors name and which source objects its
// placed entries name: those must land where a door or a placed entry can
// name them.
void NumbersInUse(const Part& part, bool (&doorWall)[kMaxWalls], bool (&placedObject)[kMaxObjects]) {
    // Other kinds have no map, so both arrays stay false and the ordinary library limits apply to
    // their entries.
    if (part.kind != PartKind::Region && part.kind != PartKind::Level) return;
    const auto& grid = PartGrid(part);
    // Edges lie on both sides of the cells, so there is one more column and row than cells: a part
    // 3 wide and 2 high has 4 columns and 3 rows to scan.
    const int columns = Clamped(part.width, kMaxRegionSide) + 1;
    const int rows = Clamped(part.height, kMaxRegionSide) + 1;
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
            for (const WallCode code : {grid[x][y].leftWall, grid[x][y].topWall})
                if (!IsEmptyWall(code) && IsDoor(code)) doorWall[WallCodeIndex(code)] = true;
    // Types from kFirstPlacedMarker up are markers rather than object numbers, so they set no
    // limit.
    for (int k = 0; k < Clamped(part.placedCount, kMaxPlaced - 1); ++k)
        if (part.placed[k].type < kFirstPlacedMarker) placedObject[part.placed[k].type] = true;
}

// Finds or adds each of the part's `count` entries. `same(i, k)`: library
// entry i equals part entry k; `samePart(j, k)`: part entries j and k are
// equal. `limit[number]`: the highest target number the entry may get.
template <class Same, class SamePart>
int PlanEntries(int count, const std::int16_t* numbers, int libraryCount, const int* limit, std::int16_t* target,
                Same same, SamePart samePart, int& lowFailure) {
    int added = 0;
    lowFailure = -1;
    // Three choices are tried in order: the entry's own number, the lowest equal library entry,
    // then an equal part entry already given a new number. Trying the own number first keeps
    // numbering stable when the library holds duplicates.
    for (int k = 0; k < count; ++k) {
        const int number = numbers[k];
        const int most = limit[number];
        int found = -1;
        if (number < libraryCount && number <= most && same(number, k)) found = number;
        // The search stops at the entry's limit. With a limit of 15 and a library of 20, an equal
        // wall at 17 is passed over for a door, and the wall would be added as 20, which is then
        // reported as a low failure.
        for (int i = 0; found < 0 && i < std::min(libraryCount, most + 1); ++i)
            if (same(i, k)) found = i;
        // Entries whose target is below libraryCount were matched to the library, so they are left
        // out here; this step shares numbers among the additions.
        for (int j = 0; found < 0 && j < k; ++j)
            if (target[numbers[j]] >= libraryCount && target[numbers[j]] <= most && samePart(j, k))
                found = target[numbers[j]];
        if (found < 0) {
            found = libraryCount + added++;
            // Planning goes on after a failure so that the caller still gets the full number of
            // additions, and the first failing entry is the one kept.
            if (found > most && lowFailure < 0) lowFailure = k;
        }
        target[number] = static_cast<std::int16_t>(found);
    }
    return added;
}

// Plans the part's `count` objects into a library of `libraryCount` (as
// PlanEntries does). An object whose parameters name another object of the
// part matches a library object only when that one names the object where the
// named one lands: named objects are planned first, along each chain of
// references; at the end of a loop the named object is assumed at its own
// number, and a match that the finished plan contradicts is dropped and the
// plan made again. What is added gets its numbers in part order.
int PlanObjects(const EditorModel& model, const Part& part, const int* limit, std::int16_t* target,
                int& lowFailure) {
    lowFailure = -1;
    const int libraryCount = Clamped(model.objectCount, kMaxObjects);
    const int count = Clamped(part.objectCount, kMaxObjects);
    if (count == 0) return 0;
    // Hashes are computed once per object, so the searches below, which may be repeated, make a
    // full comparison only where two hashes agree.
    std::uint64_t libraryHash[kMaxObjects];
    std::uint64_t partHash[kMaxObjects];
    for (int i = 0; i < libraryCount; ++i) libraryHash[i] = ObjectHash(model.objects[i]);
    for (int k = 0; k < count; ++k) partHash[k] = ObjectHash(part.objects[k]);

    int named[kMaxObjects];   // the part entry that entry k names, or -1
    for (int k = 0; k < count; ++k) named[k] = ReferencedEntry(part, k);
    // Each entry after the entries it leads to along its chain of references.
    int order[kMaxObjects];
    {
        std::uint8_t seen[kMaxObjects] = {};
        int chain[kMaxObjects];
        int ordered = 0;
        // Each walk follows references until it meets an entry already seen, which also ends
        // loops, and is then emitted backwards. If entry 0 names 1 and 1 names 2, the order is 2,
        // 1, 0, and the later starts add nothing.
        for (int start = 0; start < count; ++start) {
            int length = 0;
            for (int k = start; k >= 0 && seen[k] == 0; k = named[k]) {
                seen[k] = 1;
                chain[length++] = k;
            }
            while (length > 0) order[ordered++] = chain[--length];
        }
    }

    // Both values are negative, so a decided value of 0 or more is a library match. They must
    // differ: kUndecided marks a named entry not reached yet, as in a loop, while kAppended marks
    // one known to have no match.
    constexpr int kUndecided = -1;
    constexpr int kAppended = -2;
    bool noMatch[kMaxObjects] = {};
    int decided[kMaxObjects];
    // Each repeat bars at least one more entry that had matched, and bars are not lifted, so the
    // loop ends after at most count + 1 rounds.
    for (;;) {
        std::fill(decided, decided + count, kUndecided);
        for (int p = 0; p < count; ++p) {
            const int k = order[p];
            const ObjectRecord& object = part.objects[k];
            const int most = limit[part.objectNumber[k]];
            // An object that names one outside the part gets -1 here, so its parameter is compared
            // with the library unchanged.
            const int slot = named[k] >= 0 ? ReferenceSlot(object) : -1;
            std::int32_t params[kParamCount];
            std::copy(std::begin(object.params), std::end(object.params), params);
            bool possible = !noMatch[k];
            if (slot >= 0 && named[k] != k && decided[named[k]] != kUndecided) {
                possible = possible && decided[named[k]] != kAppended;   // nothing here names a new number
                // The comparison uses the number where the named object landed. If a weapon has
                // Damage -5 and object 5 was matched to library object 12, a library weapon must
                // have Damage -12 to match.
                params[slot] = ReferenceValue(slot, decided[named[k]]);
            }
            auto matches = [&](int i) {
                // The wanted value changes with each candidate: an object that names itself
                // matches library object 9 only if that one names 9.
                if (slot >= 0 && named[k] == k) params[slot] = ReferenceValue(slot, i);   // names itself
                return libraryHash[i] == partHash[k] && SameObjectWith(model.objects[i], params, object);
            };
            const int number = part.objectNumber[k];
            int found = kAppended;
            if (possible && number < libraryCount && number <= most && matches(number)) found = number;
            for (int i = 0; possible && found < 0 && i < std::min(libraryCount, most + 1); ++i)
                if (matches(i)) found = i;
            decided[k] = found;
        }
        // A loop's assumption that the finished plan contradicts drops its match.
        bool dropped = false;
        // Suppose objects 3 and 5 name each other. Object 5 is planned first, assuming 3 stays at
        // 3, and matches a library object naming 3. If object 3 then matches at 7, the match of 5
        // is wrong and is barred; in the next round 5 is appended, and so 3 is too.
        for (int k = 0; k < count; ++k) {
            const int n = named[k];
            const int slot = ReferenceSlot(part.objects[k]);
            if (decided[k] < 0 || n < 0 || n == k || slot < 0) continue;
            const int lands = decided[n] >= 0 ? decided[n] : -1;
            // A matched library object that names something now to be appended fails here as well,
            // since lands is then -1.
            if (lands < 0 || model.objects[decided[k]].params[slot] != ReferenceValue(slot, lands)) {
                noMatch[k] = true;
                dropped = true;
            }
        }
        if (!dropped) break;
    }

    // Numbers are given out only now because the planning order follows references and not part
    // order. Equal appended objects share one number, compared with their source references as
    // they stand, which both count in the same part.
    int added = 0;
    for (int k = 0; k < count; ++k) {
        const int number = part.objectNumber[k];
        const int most = limit[number];
        int found = decided[k];
        for (int j = 0; found < 0 && j < k; ++j)
            if (decided[j] == kAppended && target[part.objectNumber[j]] <= most && partHash[j] == partHash[k] &&
                SameObject(part.objects[j], part.objects[k]))
                found = target[part.objectNumber[j]];
        if (found < 0) {
            found = libraryCount + added++;
            if (found > most && lowFailure < 0) lowFailure = k;
        }
        target[number] = static_cast<std::int16_t>(found);
    }
    return added;
}

}  // namespace

// The corner images count only when both walls use one; otherwise whatever their slots hold is
// ignored.
bool SameWall(const WallRecord& a, const WallRecord& b) {
    const bool corner = a.useCornerImage != 0;
    return corner == (b.useCornerImage != 0) && SamePicture(a.image, b.image) &&
           (!corner || SamePicture(a.cornerImage, b.cornerImage));
}

bool SameObject(const ObjectRecord& a, const ObjectRecord& b) { return SameObjectWith(a, b.params, b); }

// The model is not changed here. After a refusal the plan may hold targets past the end of a
// library, so it must not be applied.
Outcome PlanLibrary(const EditorModel& model, const Part& part, LibraryPlan& plan) {
    // A target of -1 marks a source number that the part does not carry; the translators below
    // leave such numbers as they are.
    std::fill(std::begin(plan.wallTarget), std::end(plan.wallTarget), -1);
    std::fill(std::begin(plan.objectTarget), std::end(plan.objectTarget), -1);
    plan.wallsAdded = 0;
    plan.objectsAdded = 0;

    bool doorWall[kMaxWalls] = {};
    bool placedObject[kMaxObjects] = {};
    NumbersInUse(part, doorWall, placedObject);
    int wallLimit[kMaxWalls];
    int objectLimit[kMaxObjects];
    // Limits are indexed by source number, as the targets are, and not by the entry's position in
    // the part.
    for (int w = 0; w < kMaxWalls; ++w) wallLimit[w] = doorWall[w] ? kMaxDoorWall : kMaxWalls - 1;
    for (int o = 0; o < kMaxObjects; ++o) objectLimit[o] = placedObject[o] ? kFirstPlacedMarker - 1 : kMaxObjects - 1;

    const int libraryWalls = Clamped(model.wallCount, kMaxWalls);
    const int partWalls = Clamped(part.wallCount, kMaxWalls);
    int lowWall = -1;
    plan.wallsAdded = PlanEntries(
        partWalls, part.wallNumber, libraryWalls, wallLimit, plan.wallTarget,
        [&](int i, int k) { return SameWall(model.walls[i], part.walls[k]); },
        [&](int j, int k) { return SameWall(part.walls[j], part.walls[k]); }, lowWall);

    const int libraryObjects = Clamped(model.objectCount, kMaxObjects);
    int lowObject = -1;
    plan.objectsAdded = PlanObjects(model, part, objectLimit, plan.objectTarget, lowObject);

    // Room is checked before the limits on doors and placed entries, so a full library is the
    // reason given when both fail. A library filled exactly to its maximum is accepted.
    if (libraryWalls + plan.wallsAdded > kMaxWalls) {
        return Outcome::Refused("The wall library has no room: " + Count(plan.wallsAdded, "wall", "walls") +
                       " would be added to its " + std::to_string(libraryWalls) + ", and it holds at most " +
                       std::to_string(kMaxWalls) + ".");
    } else if (libraryObjects + plan.objectsAdded > kMaxObjects) {
        return Outcome::Refused("The object library has no room: " + Count(plan.objectsAdded, "object", "objects") +
                       " would be added to its " + std::to_string(libraryObjects) + ", and it holds at most " +
                       std::to_string(kMaxObjects) + ".");
    } else if (lowWall >= 0) {
        const int number = part.wallNumber[lowWall];
        return Outcome::Refused("A door uses wall " + std::to_string(number) + ", which would be added as wall " +
                                std::to_string(plan.wallTarget[number]) + ": doors can use only walls 0 to 15.");
    } else if (lowObject >= 0) {
        const int number = part.objectNumber[lowObject];
        return Outcome::Refused("A placed entry names object " + std::to_string(number) +
                                ", which would be added as object " + std::to_string(plan.objectTarget[number]) +
                                ": placed entries can name only objects 0 to 252.");
    }
    return Outcome::Done();
}

// Needs a plan made for this same part and for the model as it still is: the library counts tell
// matched entries from new ones.
void ApplyLibrary(EditorModel& model, const Part& part, const LibraryPlan& plan) {
    // Taken before the loop because wallCount grows inside it. Reading the live count instead
    // would make later additions look like matches and skip them.
    const int libraryWalls = Clamped(model.wallCount, kMaxWalls);
    for (int k = 0; k < Clamped(part.wallCount, kMaxWalls); ++k) {
        const int target = plan.wallTarget[part.wallNumber[k]];
        // Targets below the old count are matches and need no write. Equal part entries that share
        // a new target write the same content twice, which does no harm.
        if (target < libraryWalls || target >= kMaxWalls) continue;
        TouchWall(model, target);
        model.walls[target] = part.walls[k];
        model.wallCount = std::max(model.wallCount, target + 1);
    }
    const int libraryObjects = Clamped(model.objectCount, kMaxObjects);
    for (int k = 0; k < Clamped(part.objectCount, kMaxObjects); ++k) {
        // The object loop follows the same rule as the walls, with the count again taken before
        // anything is added.
        const int target = plan.objectTarget[part.objectNumber[k]];
        if (target < libraryObjects || target >= kMaxObjects) continue;
        TouchObject(model, target);
        ObjectRecord& object = model.objects[target];
        object = part.objects[k];
        // A parameter that names an object of the part names it where it landed.
        const int named = ReferencedEntry(part, k);
        // The named entry is looked up by its source number and written as its target: a Power-up
        // of 5 becomes 12 if object 5 landed at 12. A reference to an object outside the part
        // keeps its number.
        if (const int slot = ReferenceSlot(object); named >= 0 && slot >= 0)
            object.params[slot] = ReferenceValue(slot, plan.objectTarget[part.objectNumber[named]]);
        // New to this episode: storing must not drop its pictures unasked.
        ClearPictureMarks(object);
        for (int m = 0; m < Clamped(object.pictureCount, kMaxPictures); ++m) MarkPictureChanged(object, m);
        model.objectCount = std::max(model.objectCount, target + 1);
    }
}

// A refusal returns before anything is written, so the model is either given the whole part's
// library or left as it was.
Outcome BringInLibrary(EditorModel& model, const Part& part, LibraryPlan& plan) {
    if (Outcome planned = PlanLibrary(model, part, plan); !planned) return planned;
    ApplyLibrary(model, part, plan);
    return Outcome::Done();
}

// Map edges carry source wall numbers and must pass through here before they go into the model.
// Empty edges and walls that the part did not carry come back unchanged.
WallCode PlannedEdge(const LibraryPlan& plan, WallCode code) {
    if (IsEmptyWall(code)) return code;
    const int target = plan.wallTarget[WallCodeIndex(code)];
    return target < 0 ? code : WithWallIndex(code, target);
}

std::uint8_t PlannedObjectType(const LibraryPlan& plan, std::uint8_t type) {
    if (type >= kFirstPlacedMarker) return type;
    const int target = plan.objectTarget[type];
    // The narrowing holds for placed types of the planned part, because an accepted plan keeps
    // their targets below kFirstPlacedMarker.
    return target < 0 ? type : static_cast<std::uint8_t>(target);
}

// Gives text such as "2 walls and 1 object added to the library", or an empty string when
// everything matched, which PasteLibraryPart uses to tell the two cases apart.
std::string LibraryAdditionText(const LibraryPlan& plan) {
    std::string text;
    if (plan.wallsAdded > 0) text = Count(plan.wallsAdded, "wall", "walls");
    if (plan.objectsAdded > 0) text += (text.empty() ? "" : " and ") + Count(plan.objectsAdded, "object", "objects");
    return text.empty() ? text : text + " added to the library";
}

OutcomeOf<LibraryPasted> PasteLibraryPart(EditorModel& model, const Part& part) {
    if (!EpisodeSelected(model) || part.kind != PartKind::Library) return Outcome::Refused("Nothing to paste here.");
    LibraryPlan plan;
    if (Outcome brought = BringInLibrary(model, part, plan); !brought) return brought;
    LibraryPasted result;
    result.added = LibraryAdditionText(plan);
    if (result.added.empty()) result.added = "Nothing added: the library holds the same already";
    // The target is given even if the first entry matched an existing wall, so the caller can
    // select it although nothing was added. Without walls, firstWall keeps its initial value.
    if (part.wallCount > 0) result.firstWall = plan.wallTarget[part.wallNumber[0]];
    if (part.objectCount > 0) result.firstObject = plan.objectTarget[part.objectNumber[0]];
    return OutcomeOf<LibraryPasted>::Done(std::move(result));
}

// Returns a phrase to be set into a sentence, such as "3 walls and 1 object". A library part with
// neither falls through to "nothing", as an empty part does.
std::string DescribePart(const Part& part) {
    switch (part.kind) {
    case PartKind::Level:
        return "a level";
    case PartKind::Region:
        return "a block of a map";
    case PartKind::Library: {
        const int walls = Clamped(part.wallCount, kMaxWalls);
        const int objects = Clamped(part.objectCount, kMaxObjects);
        std::string text = walls > 0 ? Count(walls, "wall", "walls") : std::string();
        if (objects > 0) text += (text.empty() ? "" : " and ") + Count(objects, "object", "objects");
        if (!text.empty()) return text;
        break;
    }
    case PartKind::Empty:
        break;
    }
    return "nothing";
}

bool CanPasteIntoLibrary(const EditorModel& model) { return EpisodeSelected(model); }

OutcomeOf<LibraryPasted> PasteIntoLibraryList(EditorModel& model, const Part& part, LibraryList list) {
    const bool walls = list == LibraryList::Walls;
    const bool holds = part.kind == PartKind::Library && (walls ? part.wallCount > 0 : part.objectCount > 0);
    // Without a selected episode this message is passed over, and PasteLibraryPart gives its own
    // refusal instead.
    if (!holds && CanPasteIntoLibrary(model))
        return Outcome::Refused("The clipboard holds " + DescribePart(part) + (walls ? ", not a wall." : ", not an object."));
    // The whole part is pasted, even when it holds both walls and objects; the list decides only
    // which selection moves.
    OutcomeOf<LibraryPasted> result = PasteLibraryPart(model, part);
    if (!result) return result;
    if (walls) {
        model.selectedWall = result.Value().firstWall;
    } else {
        model.selectedObject = result.Value().firstObject;
        // The picture index belonged to the object selected before, so it is reset along with the
        // change of object.
        model.selectedPicture = -1;
    }
    return result;
}

// Copies the half-open range from..to, cut to the library: 2 and 5 copy walls 2, 3 and 4. The old
// content of the part is dropped even when the range turns out empty, which leaves an Empty part
// and returns false.
bool CopyWallsToPart(const EditorModel& model, int from, int to, Part& part) {
    ClearPart(part);
    for (int w = std::max(from, 0); w < std::min(to, Clamped(model.wallCount, kMaxWalls)); ++w) AddPartWall(part, model, w);
    part.kind = part.wallCount > 0 ? PartKind::Library : PartKind::Empty;
    return part.wallCount > 0;
}

bool CopyObjectsToPart(const EditorModel& model, int from, int to, Part& part) {
    ClearPart(part);
    for (int o = std::max(from, 0); o < std::min(to, Clamped(model.objectCount, kMaxObjects)); ++o)
        AddPartObject(part, model, o);
    // The kind follows from what was really copied, so a part marked Library here holds at least
    // one object.
    part.kind = part.objectCount > 0 ? PartKind::Library : PartKind::Empty;
    return part.objectCount > 0;
}

}  // namespace corvane
