// The user's check scripts in the Check window: every `*.js` file of a folder
// (the user's data folder's scripts/checks) that defines check(episode) adds
// its findings for the selected episode, with their places. A script that
// cannot run is one error finding with its message. A script that runs past
// its time is stopped and not run again until its file changes, so that the
// window, which checks after every edit, stays responsive.
#pragma once

#include <QString>
#include <set>
#include <string>
#include <vector>

#include "checks/ui/CheckWindow.h"

namespace corvane {

class CheckScripts {
public:
    // `folder` empty: the user's data folder's scripts/checks.
    explicit CheckScripts(QString folder = {});
    // The findings of the folder's scripts for the selected episode; nothing
    // when the folder does not exist.
    void Run(EditorModel& model, std::vector<OwnFinding>& out);

    static constexpr int kTimeoutMs = 2000;

private:
    std::string folder_;
    std::set<std::string> stopped_;   // path, size and time of each stopped script
};

}  // namespace corvane
