#include "map/ui/MapPage.h"

namespace corvane {

MapPage::MapPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet2"), parent) {}

}  // namespace corvane
