// "Import image": shows what an image becomes as a picture before it is taken.
// The choices: fit into the editor's current size or keep the image's own size
// (at most 127 x 127), 1 or 2 bits per pixel, the dithering (none, ordered,
// error diffusion) and the mask from the alpha channel with its threshold, or
// none. The preview shows the result as the editor shows it (masked-out pixels
// yellow), enlarged to fill its place (at least twice its size), beside the
// image, with its size in bytes.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "imageeditor/ImageEditor.h"
#include "imageeditor/ImageExchange.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace corvane {

class ImageControl;

class ImportImageDialog : public QDialog {
    Q_OBJECT
public:
    // `image`: what was read; `current`: the editor's picture (its size,
    // depth and mask give the starting choices).
    ImportImageDialog(const QImage& image, const ImageEditorState& current, QWidget* parent = nullptr);
    ~ImportImageDialog() override;

    ImportOptions Options() const;
    // "OK" with a result too large for a picture: the dialog stays open with
    // its choices, and this is told the bytes the result needs (the window
    // says so through its dialog service).
    std::function<void(int neededBytes)> tooLarge;

    void accept() override;
    // The picture the choices make, as the editor would show it.
    const ImageEditorState& Result() const { return *result_; }

private:
    void Convert();

    std::vector<std::uint8_t> grey_, alpha_;
    int imageWidth_, imageHeight_;
    int currentWidth_, currentHeight_;
    std::unique_ptr<ImageEditorState> result_;

    QRadioButton* sizeFit_;
    QRadioButton* sizeOwn_;
    QComboBox* depth_;
    QComboBox* dithering_;
    QCheckBox* mask_;
    QSpinBox* threshold_;
    ImageControl* source_;
    ImageControl* preview_;
    QLabel* info_;
};

}  // namespace corvane
