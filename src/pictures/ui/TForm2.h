// The Image Editor window (Form2): edits one picture slot at a time, modally.
#pragma once

#include <QDialog>

#include "model/EditorModel.h"

namespace corvane {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Set by the page that opens the editor: the slot to edit and whether it
    // holds a wall picture (stored transposed, 1) or an object picture (0).
    PictureSlot* targetPicture = nullptr;
    int transposed = 0;

    // Shows the window modally; true when closed with "OK" (slot rewritten).
    bool ShowModal();
};

}  // namespace corvane
