/*
 * Constructs the page by handing its base Page the name "TabSheet1".
 */
#include "app/ui/EpisodesPage.h"

namespace corvane {

EpisodesPage::EpisodesPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet1"), parent) {}

}  // namespace corvane
