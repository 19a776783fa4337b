/*
 * Constructs the page entirely through its Page base, adding no controls here.
 */
#include "map/ui/StoryTextPage.h"

namespace corvane {

StoryTextPage::StoryTextPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet3"), parent) {}

}  // namespace corvane
