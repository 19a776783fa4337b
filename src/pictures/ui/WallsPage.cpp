/*
 * Forwards the host, the parent and a fixed string to Page.
 */
#include "pictures/ui/WallsPage.h"

namespace corvane {

WallsPage::WallsPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet4"), parent) {}

}  // namespace corvane
