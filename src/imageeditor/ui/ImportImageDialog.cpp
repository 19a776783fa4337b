/*
 * Shows an image beside the picture it would become and redoes that picture whenever a choice
 * changes. The constructor splits the image once into a grey and an alpha plane, sets the starting
 * choices and only then connects the controls. From there each change runs Convert, which reads
 * the controls through Options, converts the untouched planes into result_ and redraws the preview
 * and the byte count. OK ends in accept, which tests that same result_ and keeps the dialog open
 * when it needs more than kPictureCapacity bytes.
 */
#include "imageeditor/ui/ImportImageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

#include "widgets/Controls.h"
#include "widgets/ImageControl.h"

namespace corvane {

namespace {
constexpr int kShownSide = 260;  // the two image controls
}

ImportImageDialog::ImportImageDialog(const QImage& image, const ImageEditorState& current, QWidget* parent)
    : QDialog(parent), result_(std::make_unique<ImageEditorState>()) {
    setObjectName(QStringLiteral("ImportImageDialog"));
    setWindowTitle(QStringLiteral("Import image"));
    setFixedSize(560, 470);
    ResetEditorState(*result_);

    // ARGB32 holds each pixel in one 32-bit word, with the colour not premultiplied by alpha; the
    // cast of the scan lines below relies on that layout.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    imageWidth_ = argb.width();
    imageHeight_ = argb.height();
    currentWidth_ = current.width;
    currentHeight_ = current.height;
    const std::size_t pixels = static_cast<std::size_t>(imageWidth_) * imageHeight_;
    grey_.resize(pixels);
    alpha_.resize(pixels);
    for (int y = 0; y < imageHeight_; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        const std::size_t at = static_cast<std::size_t>(y) * imageWidth_;
        SplitGreyAlpha(std::span<const std::uint32_t>(line, static_cast<std::size_t>(imageWidth_)),
                       std::span<std::uint8_t>(grey_.data() + at, static_cast<std::size_t>(imageWidth_)),
                       std::span<std::uint8_t>(alpha_.data() + at, static_cast<std::size_t>(imageWidth_)));
    }

    Place(new QLabel(QStringLiteral("Image: %1 x %2").arg(imageWidth_).arg(imageHeight_), this), "ImageLabel", 8, 8,
          kShownSide, 17);
    Place(new QLabel(QStringLiteral("Picture:"), this), "PictureLabel", 288, 8, kShownSide, 17);
    source_ = Place(new ImageControl(this), "SourceImage", 8, 28, kShownSide, kShownSide);
    preview_ = Place(new ImageControl(this), "PreviewImage", 288, 28, kShownSide, kShownSide);
    info_ = Place(new QLabel(this), "SizeInfo", 288, 292, kShownSide, 17);

    // The image as read, scaled down to the control when larger, and a small
    // one enlarged by a whole number, pixel for pixel.
    QImage shown = argb;
    if (shown.width() > kShownSide || shown.height() > kShownSide) {
        shown = shown.scaled(kShownSide, kShownSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else if (!shown.isNull()) {
        // The whole-number factor is capped at 8: a 16 x 16 image gives 260 / 16 = 16 and is shown
        // at 128 x 128, one 100 wide is doubled, one 200 wide keeps its size. The isNull test
        // keeps an empty image from dividing by zero.
        const int factor = std::min(8, kShownSide / std::max(shown.width(), shown.height()));
        if (factor > 1) shown = shown.scaled(shown.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    QImage& sourceBitmap = source_->ResizeBitmap(shown.width(), shown.height());
    if (!sourceBitmap.isNull()) {
        sourceBitmap.fill(0xFFFFFF00u);  // yellow behind transparent parts, as in the editor
        QPainter(&sourceBitmap).drawImage(0, 0, shown);
    }

    sizeFit_ = Place(new QRadioButton(QStringLiteral("Fit into the current size (%1 x %2)").arg(currentWidth_).arg(currentHeight_), this),
                     "SizeFit", 8, 320, 270, 19);
    sizeOwn_ = Place(new QRadioButton(QStringLiteral("Keep the image's size (at most 127 x 127)"), this), "SizeOwn", 8,
                     344, 270, 19);
    // With a side of 0 there is no size to fit into, so that choice is disabled and the image's
    // own size is checked instead.
    const bool canFit = currentWidth_ > 0 && currentHeight_ > 0;
    sizeFit_->setEnabled(canFit);
    (canFit ? sizeFit_ : sizeOwn_)->setChecked(true);

    Place(new QLabel(QStringLiteral("Bits per pixel:"), this), "DepthLabel", 8, 376, 100, 17);
    depth_ = Place(new QComboBox(this), "Depth", 112, 372, 60, 23);
    depth_->addItems({QStringLiteral("1"), QStringLiteral("2")});
    depth_->setCurrentIndex(current.depth == 1 ? 0 : 1);

    Place(new QLabel(QStringLiteral("Dithering:"), this), "DitheringLabel", 8, 406, 100, 17);
    dithering_ = Place(new QComboBox(this), "Dithering", 112, 402, 140, 23);
    dithering_->addItems({QStringLiteral("None"), QStringLiteral("Ordered"), QStringLiteral("Error diffusion")});
    // Pixel art (an image that fits a picture as it is) keeps its flat areas
    // undithered; a larger image, such as a photo, is dithered by error diffusion.
    const bool pixelArt = imageWidth_ <= kMaxPictureSide && imageHeight_ <= kMaxPictureSide;
    dithering_->setCurrentIndex(pixelArt ? 0 : 2);

    mask_ = Place(new QCheckBox(QStringLiteral("Mask where alpha is below"), this), "MaskFromAlpha", 288, 320, 190, 19);
    // A mask when the picture has one or the image has transparent parts.
    const bool transparent = std::any_of(alpha_.begin(), alpha_.end(), [](std::uint8_t a) { return a < 255; });
    mask_->setChecked(current.masked != 0 || transparent);
    threshold_ = Place(new QSpinBox(this), "AlphaThreshold", 480, 318, 64, 23);
    threshold_->setRange(1, 255);
    threshold_->setValue(128);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    buttons->setGeometry(288, 432, 264, 30);
    // accept is virtual, so this connection reaches the override below with its size test.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Connected only now because Convert reads every choice through Options: a signal during the
    // setup above would have met controls not yet created. A switch between the radio buttons
    // toggles both and so converts twice, with the same end result.
    for (QRadioButton* radio : {sizeFit_, sizeOwn_}) connect(radio, &QRadioButton::toggled, this, &ImportImageDialog::Convert);
    for (QComboBox* box : {depth_, dithering_})
        connect(box, &QComboBox::currentIndexChanged, this, &ImportImageDialog::Convert);
    connect(mask_, &QCheckBox::toggled, this, [this](bool on) {
        threshold_->setEnabled(on);
        Convert();
    });
    connect(threshold_, &QSpinBox::valueChanged, this, &ImportImageDialog::Convert);
    // The box got its state before its signal was connected, so the spin box needs its first
    // enabled state set here.
    threshold_->setEnabled(mask_->isChecked());
    Convert();
}

ImportImageDialog::~ImportImageDialog() = default;

ImportOptions ImportImageDialog::Options() const {
    ImportOptions o;
    o.size = sizeFit_->isChecked() ? ImportSize::FitCurrent : ImportSize::KeepOwn;
    // The indexes follow the order in which the constructor added the items; reordering either
    // list means changing this mapping too.
    o.depth = depth_->currentIndex() == 0 ? 1 : 2;
    o.dithering = dithering_->currentIndex() == 0   ? Dithering::None
                  : dithering_->currentIndex() == 1 ? Dithering::Ordered
                                                    : Dithering::ErrorDiffusion;
    o.maskFromAlpha = mask_->isChecked();
    o.alphaThreshold = threshold_->value();
    return o;
}

void ImportImageDialog::accept() {
    // result_ is current here because every change of a choice has already run Convert. A result
    // of exactly kPictureCapacity bytes passes; with no tooLarge set the dialog just stays open.
    if (const int length = EditorPictureLength(*result_); length > kPictureCapacity) {
        if (tooLarge) tooLarge(length);
        return;
    }
    QDialog::accept();
}

void ImportImageDialog::Convert() {
    const GreyAlphaImage image{imageWidth_, imageHeight_, grey_, alpha_};
    ImportImage(image, Options(), currentWidth_, currentHeight_, *result_);
    const ImageEditorState& s = *result_;
    // As large as the control allows, at least twice the picture's size.
    const int scale = std::clamp(kShownSide / std::max({s.width, s.height, 1}), 2, 8);
    // For a longer side of 16, 260 / 16 = 16 is clamped to 8; for 127 the scale is 2, giving 254
    // pixels, which still fits. The 1 in the max avoids a division by zero for an empty picture.
    QImage& bitmap = preview_->ResizeBitmap(scale * s.width, scale * s.height);
    if (!bitmap.isNull())
        for (int y = 0; y < scale * s.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
            // Dividing by scale repeats each picture pixel over a square: at scale 8, x from 0 to
            // 7 reads column 0. The OR makes the pixel opaque whatever alpha the colour carries.
            for (int x = 0; x < scale * s.width; ++x) line[x] = 0xFF000000u | EditorPixelColor(s, x / scale, y / scale);
        }
    preview_->update();
    const int length = EditorPictureLength(s);
    if (length > kPictureCapacity) {
        info_->setText(QStringLiteral("%1 x %2, %3 bytes: too large (at most %4)").arg(s.width).arg(s.height).arg(length).arg(kPictureCapacity));
        info_->setStyleSheet(QStringLiteral("color: red"));
    } else {
        info_->setText(QStringLiteral("%1 x %2, %3 of %4 bytes").arg(s.width).arg(s.height).arg(length).arg(kPictureCapacity));
        // Clears the red left by an earlier oversized result.
        info_->setStyleSheet(QString());
    }
}

}  // namespace corvane
