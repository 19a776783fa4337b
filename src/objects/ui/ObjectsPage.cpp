#include "objects/ui/ObjectsPage.h"

namespace corvane {

ObjectsPage::ObjectsPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet5"), parent) {}

}  // namespace corvane
