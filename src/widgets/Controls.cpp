#include "widgets/Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace corvane {

namespace {

constexpr double kSmallestPoints = 6.0;

void FitText(QWidget* control, QString text, int room) {
    text.remove(QLatin1Char('&'));  // accelerator marks take no room
    QFont font = control->font();
    if (font.pointSizeF() <= 0) return;  // a pixel-sized font: leave it
    while (font.pointSizeF() > kSmallestPoints && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (font != control->font()) control->setFont(font);
}

}  // namespace

void FitCaption(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button) != nullptr) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<QRadioButton*>(button) != nullptr) contents = QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    // Push buttons keep a little space on either side of the text.
    const int margin = contents == QStyle::SE_PushButtonContents ? 4 : 1;
    FitText(button, button->text(), room.width() - margin);
}

void FitCaption(QLabel* label, int width) { FitText(label, label->text(), width); }

void FitCaptions(QWidget* container) {
    for (QAbstractButton* button : container->findChildren<QAbstractButton*>()) FitCaption(button);
}

}  // namespace corvane
