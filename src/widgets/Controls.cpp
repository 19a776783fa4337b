#include "widgets/Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>

namespace corvane {

namespace {

constexpr double kSmallestPoints = 6.0;
constexpr int kSmallestPixels = 8;

// Push buttons keep this much space between the caption and either side of
// the room the style leaves inside the frame.
constexpr int kButtonMargin = 4;

// The largest size of the control's font (point or pixel sized, as it is set)
// at which `text` takes at most `room` pixels, down to the smallest readable size.
void FitText(QWidget* control, QString text, int room) {
    text.remove(QLatin1Char('&'));  // accelerator marks take no room
    QFont font = control->font();
    const auto tooWide = [&] { return QFontMetrics(font).horizontalAdvance(text) > room; };
    if (font.pixelSize() > 0) {
        while (font.pixelSize() > kSmallestPixels && tooWide()) font.setPixelSize(font.pixelSize() - 1);
    } else if (font.pointSizeF() > 0) {
        while (font.pointSizeF() > kSmallestPoints && tooWide()) font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    if (font != control->font()) control->setFont(font);
}

class NumberEdit : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QSpinBox::keyPressEvent(event);  // Enter: takes the typed number
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
    }
};

}  // namespace

QSpinBox* SpinEdit(QWidget* parent, const char* objectName, int x, int y, int minimum, int maximum, int step,
                   int value) {
    auto* edit = Place(static_cast<QSpinBox*>(new NumberEdit(parent)), objectName, x, y, 57, 21);
    edit->setRange(minimum, maximum);
    edit->setSingleStep(step);
    edit->setValue(value);
    edit->setWrapping(false);
    edit->setKeyboardTracking(false);
    return edit;
}

int CaptionRoom(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button) != nullptr) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(button) != nullptr) contents = QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const int margin = contents == QStyle::SE_PushButtonContents ? 2 * kButtonMargin : 1;
    return room.width() - margin;
}

void FitCaption(QAbstractButton* button) { FitText(button, button->text(), CaptionRoom(button)); }

void FitCaption(QLabel* label, int width) { FitText(label, label->text(), width); }

void FitCaptions(QWidget* container) {
    for (QAbstractButton* button : container->findChildren<QAbstractButton*>()) FitCaption(button);
}

}  // namespace corvane
