// The "Episodes" page: the episode list, the level list of the selected
// episode, the kind of the selected level and the file commands.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "widgets/Page.h"
#include "model/EpisodeCodec.h"

class QAbstractButton;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace corvane {

class EpisodesPage : public Page {
    Q_OBJECT
public:
    explicit EpisodesPage(PageHost& host, QWidget* parent = nullptr);

    // Rebuilds the lists, the kind buttons and the file labels from the model.
    // TForm1::RefreshEpisodesPage calls it; it stores nothing.
    void Rebuild();

    // Open of `path` without the dialog (the editor's command line argument).
    // A failure is reported; `atStartUp` words it for the start, when no
    // document was open before.
    void OpenEpisodeFile(const QString& path, bool atStartUp = false);

public slots:
    void EpList1Click();   // select episode
    // Selects episode `index` as a click in the list does, asking and telling
    // under `caption`; false when the user went back or the episode selected
    // until now could not be stored.
    bool SwitchEpisode(int index, const QString& caption);
    void EpBtn1Click();    // add episode
    void EpBtn2Click();    // delete episode
    void EpBtn3Click();    // rename episode
    void EpBtn11Click();   // move episode up
    void EpBtn12Click();   // move episode down
    void EpList2Click();   // select level
    void EpBtn8Click();    // add level
    void EpBtn9Click();    // delete level
    void EpBtn10Click();   // rename level
    void EpBtn13Click();   // move level up
    void EpBtn14Click();   // move level down
    void EpBtn15Click();   // duplicate level
    void EpRad1Click();    // "Action level"
    void EpRad2Click();    // "Story text level"
    void EpBtn4Click();    // New
    void EpBtn5Click();    // Open
    void EpBtn6Click();    // Save
    void EpBtn7Click();    // Save As

private:
    void SaveTo(const std::string& path);
    // Before the selected episode is stored: asks whether to go on when
    // pictures the user added or changed would be dropped. False: go back.
    bool DropUnusedPictures(const QString& caption, const QString& goBack);
    QString EpisodeName(int index);
    void WarnDamaged(const QString& caption, DecodeSection section);

    QListWidget* EpList1;   // episodes
    QListWidget* EpList2;   // levels of the selected episode
    QRadioButton* EpRad1;
    QRadioButton* EpRad2;
    QLabel* EpLbl1;         // file name
    QLabel* EpLbl2;         // file size figure
    // Controls enabled exactly while their command can act.
    std::vector<std::pair<QAbstractButton*, bool (*)(const EditorModel&)>> enabledBy_;
};

}  // namespace corvane
