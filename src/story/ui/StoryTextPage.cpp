/*
 * Shows the selected story level's text in a plain text field and writes each change of the field
 * back to the level. Text comes in through Refresh and ShowStoryText with the field's signals
 * blocked; it goes out through textChanged, StoreText and FieldText inside an Edit step. The two
 * reflow buttons replace the field's content in a step of their own and rely on the same signal to
 * store the result.
 */
#include "story/ui/StoryTextPage.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>

#include "widgets/Latin1.h"
#include "story/StoryText.h"
#include "widgets/Controls.h"

namespace corvane {

StoryTextPage::StoryTextPage(PageHost& host, QWidget* parent)
    : Page(host, QStringLiteral("TabSheet3"), kStoryTextPage, parent) {
    textField = Place(new QPlainTextEdit(this), "TextMemo1", 16, 16, 353, 497);
    textField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(textField, &QPlainTextEdit::textChanged, this, &StoryTextPage::StoreText);
    // Typing is undone through the document history, with every other edit.
    textField->setUndoRedoEnabled(false);
    textField->installEventFilter(this);

    Place(new QPushButton(QStringLiteral("Unwrap"), this), "TextBtn1", 384, 16, 75, 25);
    Place(new QPushButton(QStringLiteral("Wrap"), this), "TextBtn2", 384, 48, 75, 25);
    // Each reflow is enabled while it would change the text.
    AddAction(QStringLiteral("TextBtn1"), QStringLiteral("Unwrap story text"), [this] { UnwrapText(); },
              [this] { return CanUnwrapStoryText(FieldText()); });
    AddAction(QStringLiteral("TextBtn2"), QStringLiteral("Wrap story text"), [this] { WrapText(); },
              [this] { return CanWrapStoryText(FieldText()); });
    UpdateActions();
    FitCaptions(this);
}

// With no level selected, or an action level, the field keeps the text it had.
void StoryTextPage::Refresh() {
    const LevelRecord* level = SelectedLevel(Model());
    if (level != nullptr && level->kind != LevelKind::Action) ShowStoryText(TextView(*level));
}

void StoryTextPage::ShowStoryText(std::string_view text) {
    // setPlainText would emit textChanged, and merely showing a level would then be recorded as
    // typing. The blocked signal is also why UpdateActions has to be called here.
    const QSignalBlocker block(textField);
    textField->setPlainText(FromLatin1Bytes(text));
    UpdateActions();
}

// The field's lines separated by '\n', as ISO-8859-1 bytes. A line break
// typed with Shift+Enter inside a paragraph is a line break too.
std::string StoryTextPage::FieldText() const {
    QString text;
    for (QTextBlock block = textField->document()->begin(); block.isValid(); block = block.next()) {
        // The break goes before each block but the first, so three blocks give two LFs.
        if (block != textField->document()->begin()) text.append(QLatin1Char('\n'));
        text.append(block.text());
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return ToLatin1Bytes(text);
}

void StoryTextPage::StoreText() {
    Edit(QStringLiteral("Type story text"), [this] { StoreSelectedStoryText(Model(), FieldText()); }, StepKind::Typing);
    UpdateActions();
}

bool StoryTextPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textField) {
        if (event->type() == QEvent::FocusOut) {
            // There may be no history, so the pointer is tested first.
            if (DocumentHistory* history = Host().History()) history->EndMerge();
        } else if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
                // The text field would accept this event and keep the key for itself. Ignoring it
                // and returning true stops it here, so the key goes on as a shortcut.
                event->ignore();
                return true;
            }
        }
    }
    return Page::eventFilter(watched, event);
}

namespace {

// Replaces the whole field at once.
void ReplaceField(QPlainTextEdit* field, const std::string& text) {
    // Signals stay on here: textChanged has to reach StoreText, or the new text would be shown but
    // not stored.
    QTextCursor cursor(field->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(FromLatin1Bytes(text));
}

}  // namespace

// The reflow is one step of its own, however many changes the field reports.
void StoryTextPage::UnwrapText() {
    Edit(QStringLiteral("Unwrap story text"), [this] { ReplaceField(textField, UnwrapStoryText(FieldText())); });
}

void StoryTextPage::WrapText() {
    // Uses the default width of 14, so "HELLO BRAVE WORLD" becomes "HELLO BRAVE" and "WORLD",
    // broken at the space at position 11.
    Edit(QStringLiteral("Wrap story text"), [this] { ReplaceField(textField, WrapStoryText(FieldText())); });
}

}  // namespace corvane
