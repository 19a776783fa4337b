/*
 * Carries out switching, opening, saving and undoing on the host's document and puts the outcome
 * to the user through the host's dialogs. Switch, save and undo/redo share one pattern: the
 * operation is tried without consent, and if the outcome asks, DropPictures puts the question and
 * a Yes repeats the same call with Consent::DropPictures. The Episodes page is rebuilt before a
 * failure or damage is told, so it already matches the model while the message box is open.
 * Without a document, each operation returns at once.
 */
#include "widgets/DocumentCommands.h"

#include <QFile>
#include <QFileInfo>
#include <string>

#include "model/SaveAsName.h"
#include "widgets/DialogService.h"
#include "widgets/Latin1.h"

namespace corvane {

namespace {

// Qt's local file name encoding. Messages turn such a path back with QFile::decodeName, its
// counterpart.
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// `index` is not checked here, so it must be a valid index into model.episodes.
QString EpisodeName(const EditorModel& model, int index) {
    return FromLatin1Bytes(NameView(model.episodes[index].name));
}

// Before the selected episode is stored: whether to go on when pictures the
// user added or changed would be dropped. False: go back.
bool DropPictures(PageHost& host, const DocumentOutcome& asked, const QString& caption, const QString& goBack) {
    // Both values go into one arg() call, which fills the places in a single pass: a picture name
    // that contains "%2" stays as it is. `goBack` ends the sentence that explains the No button.
    return host.Dialogs().confirm(
        caption, QStringLiteral("Pictures that no frame uses are not stored. These pictures were added or changed "
                                "and would be lost:\n\n%1\n\nStore the episode without them?\n(No: %2)")
                     .arg(FromLatin1Bytes(asked.LostPictures()), goBack));
}

// Shared with undo and redo, which may have to select another episode first and then ask the same
// question.
const QString kSwitchGoBack = QStringLiteral("go back; nothing is stored and the episode stays selected.");

// What a switch of episodes tells when it was refused or read a damaged episode.
void TellSwitch(PageHost& host, const DocumentOutcome& outcome, const QString& caption) {
    if (!outcome) {
        // A refused switch leaves the selection alone, so selectedEpisode is still the episode
        // that could not be stored.
        host.Dialogs().error(caption, QStringLiteral("Episode \"%1\" cannot be stored, so it stays selected:\n%2")
                                          .arg(EpisodeName(host.Model(), host.Model().selectedEpisode),
                                               QString::fromStdString(outcome.Reason())));
        return;
    }
    WarnDamaged(host, caption, outcome.DamagedName(), outcome.Damaged());
}

}  // namespace

void WarnDamaged(PageHost& host, const QString& caption, std::string_view name, DecodeSection section) {
    // None means nothing was damaged, so callers can pass on an outcome's section without testing
    // it.
    if (section == DecodeSection::None) return;
    host.Dialogs().warning(caption,
                           QStringLiteral("Episode \"%1\" is damaged: its %2 could not be read completely.\n"
                                          "What could be read is shown; saving stores only that.")
                               .arg(FromLatin1Bytes(name), QLatin1String(SectionName(section))));
}

bool SwitchEpisodeAsking(PageHost& host, int index, const QString& caption) {
    Document* document = host.EditedDocument();
    if (document == nullptr) return false;
    DocumentOutcome outcome = document->SwitchEpisode(index);
    if (outcome.Asks()) {
        if (!DropPictures(host, outcome, caption, kSwitchGoBack)) {
            // Rebuilt although nothing was switched, so that the page agrees with the model, where
            // the former episode is still selected.
            host.RefreshEpisodesPage();
            return false;
        }
        // The whole switch runs again, and its outcome replaces the one that asked; the messages
        // below are about this second try.
        outcome = document->SwitchEpisode(index, Consent::DropPictures);
    }
    host.RefreshEpisodesPage();
    TellSwitch(host, outcome, caption);
    return outcome.IsDone();
}

bool OpenTelling(PageHost& host, const QString& path, bool atStartUp) {
    Document* document = host.EditedDocument();
    if (document == nullptr) return false;
    const Outcome opened = document->Open(PathBytes(path));
    // Done on failure as well, and before the error box opens.
    host.RefreshEpisodesPage();
    if (opened) return true;
    const QString after = atStartUp ? QStringLiteral("The editor starts with a new, empty document.")
                                    : QStringLiteral("The current document stays open.");
    host.Dialogs().error(QStringLiteral("Open episode"), QStringLiteral("\"%1\" could not be opened:\n%2\n%3")
                                                             .arg(path, QString::fromStdString(opened.Reason()), after));
    return false;
}

void SaveTelling(PageHost& host, bool saveAs) {
    Document* document = host.EditedDocument();
    if (document == nullptr) return;
    std::string path(document->FileName());
    const QString caption = QStringLiteral("Save episode");
    // An empty path marks an untitled document, so a plain Save goes through the file dialog too.
    if (saveAs || path.empty()) {
        const QString chosen = host.Dialogs().saveFileName();
        if (chosen.isEmpty()) return;
        // From here on name.path counts, not the name as chosen: the question shows it and the
        // save writes to it.
        const SaveAsName name = EpisodeSaveAsName(PathBytes(chosen));
        if (name.askToReplace &&
            !host.Dialogs().confirm(caption, QStringLiteral("\"%1\" already exists. Replace it?\n(No: nothing is saved.)")
                                                 .arg(QFileInfo(QFile::decodeName(name.path.c_str())).fileName())))
            return;
        path = name.path;
    }
    DocumentOutcome outcome = document->SaveAs(path);
    if (outcome.Asks()) {
        // No ends the command before anything is written. Yes saves under the path already
        // settled, so the file name is not asked for twice.
        if (!DropPictures(host, outcome, caption, QStringLiteral("go back; nothing is saved."))) return;
        outcome = document->SaveAs(path, Consent::DropPictures);
    }
    host.RefreshEpisodesPage();
    if (outcome) return;
    const QString reason = QString::fromStdString(outcome.Reason());
    // Two kinds of failure are told apart: the selected episode could not be stored, so the
    // message names the episode; otherwise the message names the file.
    if (outcome.EpisodeNotStored()) {
        host.Dialogs().error(caption, QStringLiteral("Nothing was saved: episode \"%1\" cannot be stored:\n%2")
                                          .arg(EpisodeName(host.Model(), host.Model().selectedEpisode), reason));
    } else {
        host.Dialogs().error(caption,
                             QStringLiteral("\"%1\" could not be saved:\n%2").arg(QFile::decodeName(path.c_str()), reason));
    }
}

DocumentOutcome StepAsking(PageHost& host, bool undo) {
    Document* document = host.EditedDocument();
    if (document == nullptr) return {};
    const QString caption = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
    // Both tries go through this one function, so the repeat with consent goes in the same
    // direction as the first.
    auto step = [&](Consent consent) { return undo ? document->Undo(consent) : document->Redo(consent); };
    DocumentOutcome outcome = step(Consent::None);
    if (outcome.Asks()) {
        if (!DropPictures(host, outcome, caption, kSwitchGoBack)) {
            host.RefreshEpisodesPage();
            return {};
        }
        outcome = step(Consent::DropPictures);
    }
    // A step that succeeds within the selected episode is neither told nor followed by a rebuild
    // here; the caller learns from the returned outcome what to bring up to date.
    if (!outcome || outcome.Switched()) {
        // The switch's messages, as a click in the episode list gives them.
        host.RefreshEpisodesPage();
        TellSwitch(host, outcome, caption);
    }
    return outcome;
}

}  // namespace corvane
