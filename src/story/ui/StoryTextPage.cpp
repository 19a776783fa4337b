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

StoryTextPage::StoryTextPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet3"), parent) {
    TextMemo1 = Place(new QPlainTextEdit(this), "TextMemo1", 16, 16, 353, 497);
    TextMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(TextMemo1, &QPlainTextEdit::textChanged, this, &StoryTextPage::TextMemo1Change);
    // Typing is undone through the document history, with every other edit.
    TextMemo1->setUndoRedoEnabled(false);
    TextMemo1->installEventFilter(this);

    auto addButton = [this](const char* name, const QString& caption, int y, void (StoryTextPage::*handler)()) {
        auto* button = Place(new QPushButton(caption, this), name, 384, y, 75, 25);
        connect(button, &QPushButton::clicked, this, handler);
    };
    addButton("TextBtn1", QStringLiteral("Unwrap"), 16, &StoryTextPage::TextBtn1Click);
    addButton("TextBtn2", QStringLiteral("Wrap"), 48, &StoryTextPage::TextBtn2Click);
    FitCaptions(this);
}

void StoryTextPage::ShowStoryText(std::string_view text) {
    const QSignalBlocker block(TextMemo1);
    TextMemo1->setPlainText(FromLatin1Bytes(text));
}

// The field's lines separated by '\n', as ISO-8859-1 bytes. A line break
// typed with Shift+Enter inside a paragraph is a line break too.
std::string StoryTextPage::FieldText() const {
    QString text;
    for (QTextBlock block = TextMemo1->document()->begin(); block.isValid(); block = block.next()) {
        if (block != TextMemo1->document()->begin()) text.append(QLatin1Char('\n'));
        text.append(block.text());
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return ToLatin1Bytes(text);
}

void StoryTextPage::TextMemo1Change() {
    DocumentEdit edit(host().history(), model(), kStoryTextPage, StepKind::Typing);
    StoreSelectedStoryText(model(), FieldText());
}

bool StoryTextPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TextMemo1) {
        if (event->type() == QEvent::FocusOut) {
            if (DocumentHistory* history = host().history()) history->EndMerge();
        } else if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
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
    QTextCursor cursor(field->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(FromLatin1Bytes(text));
}

}  // namespace

// The reflow is one step of its own, however many changes the field reports.
void StoryTextPage::TextBtn1Click() {
    DocumentEdit edit(host().history(), model(), kStoryTextPage);
    ReplaceField(TextMemo1, UnwrapStoryText(FieldText()));
}

void StoryTextPage::TextBtn2Click() {
    DocumentEdit edit(host().history(), model(), kStoryTextPage);
    ReplaceField(TextMemo1, WrapStoryText(FieldText()));
}

}  // namespace corvane
