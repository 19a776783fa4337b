// The document's operations (model/Document.h) as the user meets them: the
// questions they ask and what they tell, in one place for the Episodes page
// and the main window. Each rebuilds the Episodes page (the host's
// RefreshEpisodesPage) where the document or its selection changed.
#pragma once

#include <QString>
#include <string_view>

#include "model/Document.h"
#include "widgets/PageHost.h"

namespace corvane {

// Selects episode `index` as a click in the episode list does, asking and
// telling under `caption`; false when the user went back or the episode
// selected until now could not be stored.
bool SwitchEpisodeAsking(PageHost& host, int index, const QString& caption);

// Opens `path` as the document; a failure is told (`atStartUp` words it for
// the start, when no document was open before). True when it was opened.
bool OpenTelling(PageHost& host, const QString& path, bool atStartUp = false);

// Save (an untitled document asks for its file name, as Save As does) and
// Save As; a failure is told.
void SaveTelling(PageHost& host, bool saveAs);

// Ctrl+Z / Ctrl+Y: takes back or does again one step, after selecting the
// episode it was made on (with that switch's question and messages). The
// outcome says whether a step was applied and the page it was made on.
DocumentOutcome StepAsking(PageHost& host, bool undo);

// The next save writes back only what could be read, so the user must know:
// episode `name` is damaged in `section` (nothing said for None).
void WarnDamaged(PageHost& host, const QString& caption, std::string_view name, DecodeSection section);

}  // namespace corvane
