/*
 * Opens, saves and edits an episode file held in an EditorModel, and keeps the undo history in
 * step with it. The free functions work on the model alone; the Document methods wrap them, ending
 * open edits, resetting or marking the history and telling the listener. The selected episode is
 * worked on in decoded tables, which are encoded into its slot before a save or, if changed,
 * before another is selected. Operations that would lose pictures return an outcome that asks, and
 * the caller repeats the call with Consent::DropPictures.
 */
#include "model/Document.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "model/StoredPictures.h"

namespace corvane {

namespace {

// The length must stay below the buffer size to leave room for the terminating zero, and a zero
// inside the path would cut the stored name short.
bool UsablePath(const std::string& path) { return path.size() < kFileNameBytes && path.find('\0') == std::string::npos; }

}  // namespace

void NewDocument(EditorModel& model) {
    // The slots keep their old bytes; with a count of 0 they are no longer part of the document.
    model.episodeCount = 0;
    model.selectedEpisode = -1;
    model.selectedLevel = -1;
    model.fileName[0] = '\0';
}

Outcome OpenDocument(EditorModel& model, const std::string& path) {
    if (!UsablePath(path)) return Outcome::Refused("The file name is too long.");
    Outcome result = LoadEpisodeFile(model, path);
    if (!result) return result;
    // A newly opened document has no episode selected. The selection and file name change only
    // after the load succeeded.
    model.selectedEpisode = -1;
    model.selectedLevel = -1;
    SetFileName(model, path);
    return result;
}

SaveOutcome SaveDocument(EditorModel& model, const std::string& path) {
    auto refused = [](const std::string& reason, bool encodeFailed) {
        SaveOutcome outcome{Outcome::Refused(reason)};
        outcome.encodeFailed = encodeFailed;
        return outcome;
    };
    if (!UsablePath(path)) return refused("The file name is too long.", false);
    // Brings the slot of the selected episode up to date before the file is written. The flag lets
    // the caller tell tables that do not fit from a failure to write.
    const EncodeOutcome encoded = EncodeEpisode(model);
    if (!encoded) return refused(encoded.Reason(), true);
    const Outcome written = SaveEpisodeFile(model, path);
    if (!written) return refused(written.Reason(), false);
    // Comes after the write, so a failed save under a new name leaves the document with its old
    // one.
    SetFileName(model, path);
    return {};
}

SelectEpisodeResult SelectEpisode(EditorModel& model, std::int32_t index, bool store) {
    SelectEpisodeResult result;
    // Must precede the change of selection, because the tables still belong to the episode
    // selected until now. When this fails, the selection stays.
    if (store) result.encode = EncodeEpisode(model);
    if (!result.encode) return result;
    // An index outside the list, such as -1, deselects.
    model.selectedEpisode = ValidIndex(index, model.episodeCount) ? index : -1;
    result.damaged = DecodeEpisode(model);
    return result;
}

void TakeRecoverySnapshot(EditorModel& model, RecoverySnapshot& out) {
    out.originalPath = std::string(FileNameView(model));
    const int count = std::clamp(model.episodeCount, 0, kMaxEpisodes);
    out.episodeCount = count;
    // Sized for the largest case up front, so the buffer does not move while records are filled
    // in; the resize at the end trims it.
    out.records.resize(static_cast<std::size_t>(count) * (kNameLength + kEpisodeDataCapacity));
    std::size_t used = 0;
    for (int i = 0; i < count; ++i) {
        EpisodeSlot& slot = model.episodes[i];
        NormaliseName(slot.name);
        std::uint8_t* record = out.records.data() + used;
        std::memcpy(record, slot.name, kNameLength);
        const std::span<std::uint8_t> data(record + kNameLength, kEpisodeDataCapacity);
        std::int32_t length = std::clamp(slot.length, 0, kEpisodeDataCapacity);
        bool encoded = false;
        if (i == model.selectedEpisode) {
            // Tables too large to store keep the slot's bytes; finding that
            // out stops at the first level that does not fit.
            const EncodeOutcome result = EncodeEpisodeData(model, data, true);
            encoded = result.IsDone();
            if (encoded) length = result.Value();
        }
        // Also overwrites what a failed encoding may have left here; `length` is then still that
        // of the slot.
        if (!encoded) std::memcpy(data.data(), slot.data, static_cast<std::size_t>(length));
        out.recordSizes[static_cast<std::size_t>(i)] = kNameLength + length;
        // Records lie back to back without padding: after a first slot of 100 bytes the second
        // record starts at kNameLength + 100.
        used += static_cast<std::size_t>(kNameLength + length);
    }
    out.records.resize(used);
}

// ---- the document ----

DocumentOutcome DocumentOutcome::Asking(std::string lostPictures) {
    DocumentOutcome o;
    o.lostPictures_ = std::move(lostPictures);
    return o;
}

DocumentOutcome DocumentOutcome::NotStored(std::string reason) {
    DocumentOutcome o = Outcome::Refused(std::move(reason));
    o.notStored_ = true;
    return o;
}

Document::Document(std::size_t historyBudget) : model_(AllocateModel()), history_(historyBudget) {
    // The listener captures this, so a Document must stay at its address while its history can
    // report changes.
    history_.SetChangeListener([this] { Tell(Event::Changed); });
}

void Document::SetListener(std::function<void(Event)> listener) { listener_ = std::move(listener); }

void Document::New() {
    // The open edit has to end while the model still holds the contents it was made on. The old
    // steps are dropped afterwards, since they describe bytes of the replaced document.
    EndOpenEdit();
    NewDocument(*model_);
    history_.Reset();
    Tell(Event::Replaced);
}

Outcome Document::Open(const std::string& path) {
    EndOpenEdit();
    const Outcome result = OpenDocument(*model_, path);
    // A failed open leaves the history as it is and sends no event, though an open edit has been
    // ended by then.
    if (!result) return result;
    history_.Reset();
    Tell(Event::Replaced);
    return Outcome::Done();
}

void Document::Recovered() {
    // Expects the recovered contents to be in the model already; nothing is loaded here.
    history_.Reset(true);
    Tell(Event::Replaced);
}

DocumentOutcome Document::Save(Consent consent) {
    if (FileName().empty()) return Outcome::Refused("The document has no file name yet.");
    // Passes a copy of the name, because SaveDocument sets the model's file name from this very
    // path.
    return SaveAs(std::string(FileName()), consent);
}

DocumentOutcome Document::SaveAs(const std::string& path, Consent consent) {
    if (consent != Consent::DropPictures) {
        // Returns before anything is encoded or written, so the caller can ask the user and call
        // again.
        if (std::string lost = LostPicturesText(*model_); !lost.empty()) return DocumentOutcome::Asking(std::move(lost));
    }
    const SaveOutcome result = SaveDocument(*model_, path);
    if (!result && result.encodeFailed) return DocumentOutcome::NotStored(result.Reason());
    if (!result) return static_cast<const Outcome&>(result);
    // Reached only after a successful write. The listener is told last and so finds the history
    // already marked as saved.
    ForgetLostPictures(*model_);
    history_.WorkingTablesStored();
    history_.MarkSaved();
    Tell(Event::Saved);
    return {};
}

DocumentOutcome Document::SwitchEpisode(std::int32_t index, Consent consent) {
    if (consent != Consent::DropPictures) {
        if (std::string lost = LostPicturesText(*model_); !lost.empty()) return DocumentOutcome::Asking(std::move(lost));
    }
    // Tables that are still what was read from the slot need not be stored.
    const SelectEpisodeResult result = SelectEpisode(*model_, index, history_.WorkingTablesChanged());
    if (!result.encode) return DocumentOutcome::NotStored(result.encode.Reason());
    // After damage the decoded tables do not match the slot's bytes, so they are not reported as
    // stored.
    history_.WorkingTablesStored(result.damaged == DecodeSection::None);
    DocumentOutcome done;
    done.damaged_ = result.damaged;
    if (result.damaged != DecodeSection::None) done.damagedName_ = std::string(NameView(model_->episodes[model_->selectedEpisode].name));
    return done;
}

void Document::EndOpenEdit() { history_.EndOpenEdit(); }

DocumentOutcome Document::EditEpisodes(std::string_view name, std::int32_t page, const std::function<Outcome()>& edit,
                                       Consent consent) {
    // Ends both the open edit and any merging, so that this edit becomes a step of its own.
    EndOpenEdit();
    history_.EndMerge();
    if (consent != Consent::DropPictures) {
        if (std::string lost = LostPicturesText(*model_); !lost.empty()) return DocumentOutcome::Asking(std::move(lost));
    }
    DocumentEdit step(&history_, *model_, page, name);
    Outcome done = edit();
    if (!done) {
        // A refused edit is cancelled rather than ended, and its reason goes back to the caller.
        step.Cancel();
        return done;
    }
    step.End();
    return {};
}

DocumentOutcome Document::Undo(Consent consent) { return Step(true, consent); }

DocumentOutcome Document::Redo(Consent consent) { return Step(false, consent); }

DocumentOutcome Document::Step(bool undo, Consent consent) {
    EndOpenEdit();
    history_.EndMerge();
    if (undo ? !history_.CanUndo() : !history_.CanRedo()) return {};
    // The step changed the tables of the episode it was made in: that one is
    // read first, as a click in the episode list reads it.
    const std::int32_t episode = undo ? history_.UndoEpisode() : history_.RedoEpisode();
    // Undo starts from the state after the edit, redo from the state before it, hence the two
    // places. Both are read before the step moves the history's position.
    const std::int32_t page = (undo ? history_.UndoPlaceAfter() : history_.RedoPlaceBefore()).page;
    DocumentOutcome outcome;
    if (model_->selectedEpisode != episode) {
        outcome = SwitchEpisode(episode, consent);
        // The history has not moved yet, so a repeated call with consent takes the same step.
        if (outcome.Asks() || !outcome) return outcome;
        outcome.switched_ = true;
    }
    outcome.stepped_ = undo ? history_.Undo(*model_) : history_.Redo(*model_);
    outcome.page_ = page;
    return outcome;
}

}  // namespace corvane
