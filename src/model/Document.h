// The document: the one owner of the model, its history, its file name and
// save point, and of the protocol between the episode slots and the working
// tables (the selected episode is read into the tables; it is stored back
// before a save, a switch to another episode or an undo of a step made on
// another episode).
//
// The pages, the main window and corvane-ep's writing commands change the
// document through it. It asks nobody anything: where the user must decide
// (pictures that storing the episode would drop), an operation answers with
// a question; the caller asks the user and calls again with the answer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DocumentHistory.h"
#include "model/EditorModel.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "model/Outcome.h"

namespace corvane {

// ---- the operations on a bare model (the Document runs them) ----

// An empty untitled document, nothing selected.
void NewDocument(EditorModel& model);

// Reads the file at `path` as the new document, untitled selections, named
// after `path`. On failure the current document and its name stay as they were.
Outcome OpenDocument(EditorModel& model, const std::string& path);

// Refused: nothing was written; encodeFailed tells that the selected episode
// could not be stored (the reason is the encoder's) from a failed write.
struct SaveOutcome : Outcome {
    bool encodeFailed = false;
};

// Encodes the selected episode, writes the document to `path` and, when all
// went well, names the document after `path`. On failure the name, the file
// on disk and the working tables stay as they were.
SaveOutcome SaveDocument(EditorModel& model, const std::string& path);

struct SelectEpisodeResult {
    EncodeOutcome encode;                            // refused: nothing changed
    DecodeSection damaged = DecodeSection::None;     // the section of the new episode that could not be read
};

// Stores the working tables into the episode selected until now, selects
// `index` (-1 or any invalid index: none) and reads it into the working
// tables, which leaves no level selected. Selecting the selected episode again
// stores and rereads it. `store` false skips storing: the caller knows that
// the tables hold exactly what was read from that episode's slot.
SelectEpisodeResult SelectEpisode(EditorModel& model, std::int32_t index, bool store = true);

// What a recovery copy holds, taken from the model on the window's thread
// (quick: the selected episode is encoded, the stored episodes copied) and
// written later on any thread.
struct RecoverySnapshot {
    std::string originalPath;   // empty: untitled
    std::int32_t episodeCount = 0;
    std::array<std::int32_t, kMaxEpisodes> recordSizes{};   // name + data of each episode
    std::vector<std::uint8_t> records;                      // the records, one after another
};

// Fills `out` with the document as it stands: the selected episode's working
// tables encoded as a save encodes them (when they cannot be, its slot's last
// stored bytes), the other episodes as stored. The model is left as it was
// but for names normalised in memory, as a save leaves them.
void TakeRecoverySnapshot(EditorModel& model, RecoverySnapshot& out);

// ---- the document ----

// The user's answer to a question an operation asked.
enum class Consent : std::uint8_t {
    None,           // nothing agreed yet
    DropPictures,   // store the episode without the pictures named
};

// What Save, a switch of episodes, Undo and Redo give back: done; refused with
// a reason; or a question (`Asks()`), to be answered by calling again with
// Consent::DropPictures.
class DocumentOutcome : public Outcome {
public:
    DocumentOutcome() = default;
    DocumentOutcome(Outcome outcome) : Outcome(std::move(outcome)) {}  // NOLINT: an outcome converts

    // The pictures that storing the selected episode would drop, as lines for
    // the user: the operation did nothing and waits for the user's consent.
    bool Asks() const { return !lostPictures_.empty(); }
    const std::string& LostPictures() const { return lostPictures_; }
    // Refused because the selected episode cannot be stored (its tables do not
    // fit or hold what the format cannot keep), not because of the file.
    bool EpisodeNotStored() const { return notStored_; }
    // The episode read into the working tables is damaged in this section;
    // `damagedName` is its name as it was read.
    DecodeSection Damaged() const { return damaged_; }
    const std::string& DamagedName() const { return damagedName_; }
    // Undo and Redo: the page the step was made on (-1: none), and whether a
    // step was taken back or done again.
    std::int32_t Page() const { return page_; }
    bool Stepped() const { return stepped_; }
    // Undo and Redo: another episode was read into the working tables first.
    bool Switched() const { return switched_; }

    static DocumentOutcome Asking(std::string lostPictures);
    static DocumentOutcome NotStored(std::string reason);

private:
    friend class Document;
    std::string lostPictures_;
    bool notStored_ = false;
    DecodeSection damaged_ = DecodeSection::None;
    std::string damagedName_;
    std::int32_t page_ = -1;
    bool stepped_ = false;
    bool switched_ = false;
};

class Document {
public:
    // Allocates the model (zeroed, as AllocateModel leaves it) and the
    // history. Throws std::bad_alloc.
    explicit Document(std::size_t historyBudget = kDefaultHistoryBudget);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    EditorModel& Model() { return *model_; }
    const EditorModel& Model() const { return *model_; }
    DocumentHistory& History() { return history_; }
    const DocumentHistory& History() const { return history_; }
    // The file's path bytes; empty: untitled.
    std::string_view FileName() const { return FileNameView(*model_); }
    bool Modified() const { return history_.Modified(); }

    // What happened to the document, for the windows that follow it.
    enum class Event : std::uint8_t {
        Changed,    // a step done, undone or redone, or the history reset (the history's listener)
        Saved,      // written to its file: this point is unmodified
        Replaced,   // New, Open, a recovered copy: the document before is given up
    };
    void SetListener(std::function<void(Event)> listener);

    // An empty untitled document; the history starts again. An open edit
    // ends first.
    void New();
    // Reads `path` as the document (an open edit ends first). Refused with the reason (the document
    // stays as it was) when it cannot be read.
    Outcome Open(const std::string& path);
    // A recovered copy was read into the model: the history starts again,
    // marked modified (the copy differs from its file until it is saved).
    void Recovered();
    // Stores the selected episode and writes the document to `path` (Save:
    // its own file name), which then names it. Asks when pictures would be
    // dropped; refused when the episode cannot be stored (nothing written) or
    // the file cannot be written.
    DocumentOutcome SaveAs(const std::string& path, Consent consent = Consent::None);
    // The same to the document's own file; refused while it is untitled.
    DocumentOutcome Save(Consent consent = Consent::None);
    // Stores the working tables into the selected episode and reads episode
    // `index` (none: -1) into them. Asks when pictures would be dropped;
    // refused, the episode staying selected, when it cannot be stored.
    DocumentOutcome SwitchEpisode(std::int32_t index, Consent consent = Consent::None);
    // Takes back / does again one step: ends an open edit first (its step is
    // the one taken back), then selects the episode the step was made on (as
    // SwitchEpisode, with its question and refusal), then applies it.
    DocumentOutcome Undo(Consent consent = Consent::None);
    DocumentOutcome Redo(Consent consent = Consent::None);
    // Ends an open edit (a map stroke while its button is held): its step is
    // recorded. The page that opened it sees it ended (DocumentEdit::Ended).
    void EndOpenEdit();

    // One step named `name` for an edit that may read other episodes into the
    // working tables and store them back (a script's run, a replace over every
    // episode): `edit` does the work (touching what it writes, and calling
    // TouchWorkingTables before it reads another episode into the tables, so
    // that one Undo brings back every episode and the selection exactly). A
    // refusal from `edit` gives the step up: every touched record and the
    // selection are written back, and the refusal comes back. Asks first
    // when storing the selected episode would drop pictures. `edit` may hand
    // the work to another thread (EditOnThisThread) and wait for it while
    // this thread touches nothing of the document.
    DocumentOutcome EditEpisodes(std::string_view name, std::int32_t page, const std::function<Outcome()>& edit,
                                 Consent consent = Consent::None);

    // The recovery copy's contents (TakeRecoverySnapshot).
    void TakeSnapshot(RecoverySnapshot& out) { TakeRecoverySnapshot(*model_, out); }

private:
    DocumentOutcome Step(bool undo, Consent consent);
    void Tell(Event event) const {
        if (listener_) listener_(event);
    }

    ModelPtr model_;
    DocumentHistory history_;
    std::function<void(Event)> listener_;
};

}  // namespace corvane
