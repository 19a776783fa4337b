#include "story/ui/StoryTextPage.h"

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
    if (LevelRecord* level = SelectedLevel(model())) StoreStoryText(*level, FieldText());
}

namespace {

// Replaces the whole field as one step that Undo takes back.
void ReplaceField(QPlainTextEdit* field, const std::string& text) {
    QTextCursor cursor(field->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(FromLatin1Bytes(text));
}

}  // namespace

void StoryTextPage::TextBtn1Click() { ReplaceField(TextMemo1, UnwrapStoryText(FieldText())); }

void StoryTextPage::TextBtn2Click() { ReplaceField(TextMemo1, WrapStoryText(FieldText())); }

}  // namespace corvane
