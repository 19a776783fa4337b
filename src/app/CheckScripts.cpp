#include "app/CheckScripts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>

#include "model/StoredPictures.h"
#include "scripting/ScriptRun.h"

namespace corvane {

namespace {

// The script at `path` as it stands: a change of its file is a new script.
std::string Stamp(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const auto time = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    return path + "\n" + std::to_string(size) + "\n" + std::to_string(time);
}

Severity SeverityFrom(const std::string& name) {
    return name == "error" ? Severity::Error : name == "note" ? Severity::Note : Severity::Warning;
}

// The finding's place, where the selected episode has it: a level, cell or
// entry it does not have falls back to what it has.
Place Checked(const EditorModel& model, const ScriptFinding& finding) {
    Place place = ScriptPlace(finding);
    if (place.kind == PlaceKind::Episode) return place;
    if (!ValidIndex(place.level, model.levelCount)) return Place{PlaceKind::Episode, place.episode};
    const LevelRecord& level = model.levels[place.level];
    if (level.kind != LevelKind::Action || place.x >= level.width || place.y >= level.height) {
        place.kind = PlaceKind::Level;
        return place;
    }
    if (place.kind == PlaceKind::Placed && place.index >= level.placedCount) place.kind = PlaceKind::Cell;
    return place;
}

// A finding on the episode itself.
OwnFinding OnEpisode(std::int16_t episode, Severity severity, std::string text, std::string rule) {
    OwnFinding finding;
    finding.place = Place{PlaceKind::Episode, episode};
    finding.severity = severity;
    finding.text = std::move(text);
    finding.rule = std::move(rule);
    return finding;
}

}  // namespace

CheckScripts::CheckScripts(QString folder) {
    if (folder.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!data.isEmpty()) folder = data + QStringLiteral("/scripts/checks");
    }
    folder_ = QFile::encodeName(folder).toStdString();
}

void CheckScripts::Run(EditorModel& model, std::vector<OwnFinding>& out) {
    if (folder_.empty() || !EpisodeSelected(model)) return;
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) return;
    const std::int16_t episode = static_cast<std::int16_t>(model.selectedEpisode);
    // A script may read the other episodes: the selected one is stored first,
    // which would drop pictures that no frame uses.
    if (!LostPicturesText(model).empty()) {
        out.push_back(OnEpisode(episode, Severity::Note,
                                "The check scripts wait: storing the episode would drop pictures that no frame uses.",
                                "script"));
        return;
    }
    CheckFolderOptions options;
    options.timeoutMs = kTimeoutMs;
    options.episode = model.selectedEpisode;
    options.skip = [&](const std::string& path) {
        if (stopped_.count(Stamp(path)) == 0) return false;
        const std::filesystem::path file(path);
        std::string text = file.filename().string();
        text.append(" was stopped after ").append(std::to_string(kTimeoutMs / 1000)).append(" s; it runs again once its file changes.");
        std::string rule = "script:";
        rule.append(file.stem().string());
        out.push_back(OnEpisode(episode, Severity::Error, std::move(text), std::move(rule)));
        return true;
    };
    const CheckFolderRun run = RunCheckScriptFolder(model, folder_, options);
    for (const std::string& path : run.stopped) stopped_.insert(Stamp(path));
    for (const CheckScriptFinding& found : run.findings)
        out.push_back({Checked(model, found.finding), SeverityFrom(found.finding.severity), found.finding.text, found.rule});
}

}  // namespace corvane
