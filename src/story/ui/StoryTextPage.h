// The "Story text" page: the text of the selected story level in a multi-line
// field, stored at every change, with the reflow commands "Unwrap" and "Wrap".
#pragma once

#include <string_view>

#include "widgets/Page.h"

class QPlainTextEdit;

namespace corvane {

class StoryTextPage : public Page {
    Q_OBJECT
public:
    explicit StoryTextPage(PageHost& host, QWidget* parent = nullptr);

    // Puts a level's text into the field, each LF starting a new line. The
    // level is not written back until the field changes.
    void ShowStoryText(std::string_view text);
    // The selected story text level's text (nothing for another level).
    void Refresh() override;

    // Stores the field into the selected level (each change of the field).
    void StoreText();
    // "Unwrap" and "Wrap": reflow the field's text.
    void UnwrapText();
    void WrapText();

protected:
    // The field's focus loss ends a typing step; the document's undo keys
    // reach the main window instead of the field's own undo.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string FieldText() const;

    QPlainTextEdit* textField;
};

}  // namespace corvane
