/*
 * Sets up a modal dialog of fixed size, whose blocking call returns only whether it was accepted.
 */
#include "pictures/ui/TForm2.h"

namespace corvane {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Image Editor"));
    setFixedSize(792, 566);
    setModal(true);
}

bool TForm2::ShowModal() { return exec() == QDialog::Accepted; }

}  // namespace corvane
