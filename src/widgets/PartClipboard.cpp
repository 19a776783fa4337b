#include "widgets/PartClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "model/PartJson.h"

namespace corvane {

void PutPartOnClipboard(const Part& part) {
    const std::string text = PartText(part);
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kPartMimeType), bytes);
    data->setText(QString::fromUtf8(bytes));
    QGuiApplication::clipboard()->setMimeData(data);  // the clipboard owns it
}

std::string TakePartFromClipboard(Part& part) {
    ClearPart(part);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QByteArray bytes;
    const QString mime = QString::fromLatin1(kPartMimeType);
    if (data != nullptr && data->hasFormat(mime))
        bytes = data->data(mime);
    else if (data != nullptr && data->hasText())
        bytes = data->text().toUtf8();
    if (bytes.isEmpty()) return "The clipboard holds nothing to paste.";
    const Outcome read = ReadPart(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), part);
    if (!read) return "The clipboard's text is not a part: " + read.Reason() + ".";
    return {};
}

bool ClipboardMayHoldPart() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && (data->hasFormat(QString::fromLatin1(kPartMimeType)) || data->hasText());
}

}  // namespace corvane
