// Stamps: blocks of a map kept for later, each a part file (the clipboard's
// JSON text, model/PartJson.h) named for the stamp in a folder of the user's
// (the editor's data folder, stamps/). A stamp is a region part with the walls
// and objects it uses, so it pastes into any episode.
//
// The file of stamp "Pillar hall" is "Pillar hall.json"; a name is 1 to 40
// ISO-8859-1 bytes, stored in the file name as UTF-8. The listing reads no
// file: each is read when it is shown or chosen, and one that cannot be read
// is shown with its reason.
#pragma once

#include <string>
#include <vector>

#include "model/CellBlock.h"
#include "model/EditorModel.h"
#include "model/Outcome.h"
#include "model/Part.h"

namespace corvane {

inline constexpr int kMaxStampNameBytes = 40;
// The listing stops after this many files.
inline constexpr int kMaxListedStamps = 500;
inline constexpr const char* kStampExtension = ".json";

struct StampEntry {
    std::string name;   // ISO-8859-1 bytes
    std::string path;
};

// Why `name` cannot name a stamp, as a sentence; empty when it can.
std::string StampNameProblem(const std::string& name);
// The file of stamp `name` in `folder`.
std::string StampPath(const std::string& folder, const std::string& name);

// The stamps in `folder` (the files ending in .json), by name. A folder that
// does not exist holds none; one that cannot be read sets `problem`.
std::vector<StampEntry> ListStamps(const std::string& folder, std::string& problem);

// Reads the stamp's part: refused with what is wrong with the file, or when
// it holds no region of a map.
Outcome ReadStamp(const std::string& path, Part& part);

// The parts of the stamps read last, so that choosing a stamp the palette has
// shown floats it without reading and parsing its file again. An entry counts
// while its file's size and modification time are those it was read with.
class StampCache {
public:
    explicit StampCache(int capacity = 8);
    // ReadStamp, from the cache when it holds the file as it is now.
    Outcome Read(const std::string& path, Part& part);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::string path;
        long long size = 0;
        long long modified = 0;   // nanoseconds
        PartPtr part;
        unsigned long long used = 0;
    };
    int capacity_;
    unsigned long long clock_ = 0;
    std::vector<Entry> entries_;
};

// "Save as stamp": the "Select:" block's copy (as Ctrl+C copies it) kept as
// stamp `name` in `folder` (made when missing). Refused for a bad name, a
// name in use, a block outside the map, or a file that cannot be written.
Outcome SaveStamp(const EditorModel& model, const CellBlock& block, const std::string& folder,
                  const std::string& name, Part& scratch);
Outcome RenameStamp(const std::string& folder, const std::string& from, const std::string& to);
Outcome DeleteStamp(const std::string& folder, const std::string& name);

}  // namespace corvane
