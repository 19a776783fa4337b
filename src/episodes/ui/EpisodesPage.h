// The "Episodes" page: the episode list, the level list of the selected
// episode, the kind of the selected level and the file commands.
#pragma once

#include <string>

#include "widgets/Page.h"
#include "model/EpisodeCodec.h"
#include "model/Part.h"
#include "episodes/EpisodeRoom.h"

class QLabel;
class QListWidget;
class QRadioButton;

namespace corvane {

class EpisodesPage : public Page {
    Q_OBJECT
public:
    explicit EpisodesPage(PageHost& host, QWidget* parent = nullptr);

    // Rebuilds the lists, the kind buttons, the file labels and the enabled
    // state of the actions from the model. MainWindow::RefreshEpisodesPage
    // calls it; it stores nothing.
    void Rebuild();
    // The room label: the episode's size measured again where a step wrote.
    void ShowRoom();

    // The page's rebuild: Rebuild.
    void Refresh() override { Rebuild(); }

    // The page's commands; each button runs one through its action.
    void SelectClickedEpisode();
    void AddEpisode();
    void DeleteEpisode();
    void RenameEpisode();
    void MoveEpisodeUp();
    void MoveEpisodeDown();
    void SelectClickedLevel();
    void AddLevel();
    void DeleteLevel();
    void RenameLevel();
    void MoveLevelUp();
    void MoveLevelDown();
    void DuplicateLevel();
    // Ctrl+C and Ctrl+V on the level list: the selected level, with the walls
    // and objects it uses, to the clipboard; the clipboard's level appended to
    // the selected episode ("Paste level").
    void CopyLevel();
    void PasteLevel();
    void MakeActionLevel();
    void MakeStoryTextLevel();
    void NewFile();
    // "Open": asks for the file; OpenFileNamed opens `path` (after the same question).
    void OpenFile() { OpenFileNamed({}); }
    void OpenFileNamed(const QString& path);
    void Save();
    void SaveAs();

private:
    QString EpisodeName(int index);
    // Runs `command` as one step named `step` and rebuilds.
    void EditAndRefresh(const QString& step, bool (*command)(EditorModel&));
    // Runs a command of the selected episode or level as one step, named by
    // `stepFormat` with its number for %1, and rebuilds.
    void EditEpisode(const char* stepFormat, bool (*command)(EditorModel&));
    void EditLevel(const char* stepFormat, bool (*command)(EditorModel&));

    QListWidget* episodeList;
    QListWidget* levelList;           // levels of the selected episode
    QRadioButton* actionLevelRadio;   // "Action level"
    QRadioButton* storyLevelRadio;    // "Story text level"
    QLabel* fileNameLabel;
    QLabel* fileSizeLabel;
    // The selected episode's encoded size against its limit, beside "File size:".
    QLabel* roomLabel;
    QLabel* pasteLabel;               // what the last paste added to the library
    PartPtr part_;                    // the level copied or pasted
    EpisodeRoom room_;                // the room label's measure, level by level
};

}  // namespace corvane
