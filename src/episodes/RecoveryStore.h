// Recovery copies of modified documents, one per running editor, so that a
// crash or a closed window loses no more than the last few seconds.
//
// Each editor keeps its copy in the data folder as "<id>.rcopy": one file of
// a small header (the document's own path, when it was written, a checksum)
// and the document as an episode file, written in one atomic replace, so the
// copy never exists without its path. Beside it, "<id>.lock" is locked
// (flock) while the editor runs: the kernel lets go of it when the process
// ends in any way, which tells a live editor's copy from one left behind.
// The document's own file is never touched.
//
// Editors of an older version kept one copy for all of them in the data
// folder itself: the document as a plain episode file "recovery.ep" and,
// beside it, its path in "recovery.path". Such a pair is offered like the
// copies of editors that ended.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Document.h"
#include "model/EditorModel.h"
#include "model/EpisodeFile.h"

namespace corvane {

// RecoverySnapshot and TakeRecoverySnapshot: model/Document.h.

// Compresses the snapshot into an episode file and writes the copy `file`
// with its header in one atomic replace. Refused with the reason.
Outcome WriteRecoveryFile(const std::string& file, const RecoverySnapshot& snapshot, std::int64_t writtenAtMs);

// A copy found in the folder.
struct RecoveryEntry {
    std::string id;
    std::string file;             // the copy's path
    bool readable = false;        // its header is whole (the document is checked when opened)
    std::string reason;           // why it cannot be opened, when !readable
    std::string originalPath;     // the document's file; empty: untitled
    std::int64_t writtenAtMs = 0; // milliseconds since 1970 (UTC)
    std::int64_t size = 0;        // bytes of the document inside the copy
    // The older form: `file` is its "recovery.ep", `pathFile` its
    // "recovery.path"; `id` is empty.
    bool legacy = false;
    std::string pathFile;
};

// The copies in `folder` whose editor no longer runs, oldest first, `ownId`'s
// left out, and the older form's pair in `legacyFolder` when there is one
// (none looked for when it is empty). Reads only each copy's header, so the
// time does not grow with the copies' sizes; opens nothing that is not a
// regular file; an entry whose header cannot be read says why. A missing
// folder holds none.
std::vector<RecoveryEntry> ListRecoveryCopies(const std::string& folder, const std::string& ownId,
                                              const std::string& legacyFolder = {});

// Reads the header of the copy `file` and checks it against the file's size.
RecoveryEntry ReadRecoveryEntry(const std::string& file);

// The older form's pair in `folder`: false when it holds no "recovery.ep".
// Only its episode file's header is read; a path file that is missing or
// cannot be read leaves the document untitled.
bool ReadLegacyRecoveryEntry(const std::string& folder, RecoveryEntry& entry);

// Opens the copy as the document, named after its original file, after
// checking it whole: like Open, on failure the current document stays as it
// was.
Outcome OpenRecoveryFile(EditorModel& model, const std::string& file);
// The same for a listed entry of either form.
Outcome OpenRecoveryEntry(EditorModel& model, const RecoveryEntry& entry);

// The copy and lock file names of `id` in `folder`.
std::string RecoveryCopyPath(const std::string& folder, const std::string& id);
std::string RecoveryLockPath(const std::string& folder, const std::string& id);

// Removes the copy of `id` (and its lock file when `withLock`). Done when it
// was removed or there was none, else refused with the reason.
Outcome RemoveRecoveryFiles(const std::string& folder, const std::string& id, bool withLock);
// Removes a listed entry of `folder` (the older form: both its files).
Outcome RemoveRecoveryEntry(const std::string& folder, const RecoveryEntry& entry);

// Whether a copy's time of writing can be shown: from 1970 to the year 9999.
bool RecoveryTimeKnown(std::int64_t writtenAtMs);

// A name for this editor's copy, unique among editors that run or ran.
std::string NewRecoveryId();

// The lock that marks an editor's copy as in use: held from Acquire until
// Release or the end of the process.
class RecoveryLock {
public:
    RecoveryLock() = default;
    ~RecoveryLock();
    RecoveryLock(const RecoveryLock&) = delete;
    RecoveryLock& operator=(const RecoveryLock&) = delete;

    // Creates the folder and the lock file and locks it. Refused with the
    // reason (another editor holds it, or it cannot be made).
    Outcome Acquire(const std::string& folder, const std::string& id);
    // Unlocks; `removeFile`: removes the lock file first.
    void Release(bool removeFile);
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
};

// True while some process holds the lock of `id` in `folder`.
bool RecoveryCopyInUse(const std::string& folder, const std::string& id);

}  // namespace corvane
