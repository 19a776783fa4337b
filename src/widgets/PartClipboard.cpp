#include "widgets/PartClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include "model/PartBytes.h"
#include "model/PartJson.h"

namespace corvane {

namespace {

const QString kTextType = QStringLiteral("text/plain");

QString PartType() { return QString::fromLatin1(kPartMimeType); }

std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A part on the clipboard: its binary form, which editors read, and its JSON
// text, made only when a program asks for the plain text.
class PartMimeData : public QMimeData {
public:
    explicit PartMimeData(QByteArray bytes) : bytes_(std::move(bytes)) {}

    QStringList formats() const override { return {PartType(), kTextType}; }
    bool hasFormat(const QString& type) const override { return type == PartType() || type == kTextType; }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (type == PartType()) return bytes_;
        if (type != kTextType) return {};
        if (text_.isNull()) {
            // Read back from the bytes this editor wrote: it cannot fail, but
            // a refusal gives no text rather than a wrong one.
            PartPtr part = AllocatePart();
            if (!ReadPartBytes(View(bytes_), *part)) return {};
            const std::string text = PartText(*part);
            text_ = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        return text_;
    }

private:
    QByteArray bytes_;
    mutable QString text_;
};

}  // namespace

void PutPartOnClipboard(const Part& part) {
    std::string bytes;
    WritePartBytes(part, bytes);
    // The clipboard owns the data.
    QGuiApplication::clipboard()->setMimeData(
        new PartMimeData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

std::string TakePartFromClipboard(Part& part) {
    ClearPart(part);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QByteArray bytes;
    const QString mime = PartType();
    if (data != nullptr && data->hasFormat(mime))
        bytes = data->data(mime);
    else if (data != nullptr && data->hasText())
        bytes = data->text().toUtf8();
    if (bytes.isEmpty()) return "The clipboard holds nothing to paste.";
    // Our own type holds the binary form; an editor of an earlier version put
    // the JSON text there.
    if (LooksLikePartBytes(View(bytes))) {
        const Outcome read = ReadPartBytes(View(bytes), part);
        if (!read) return "The clipboard's part is damaged: " + read.Reason() + ".";
        return {};
    }
    const Outcome read = ReadPart(View(bytes), part);
    if (!read) return "The clipboard's text is not a part: " + read.Reason() + ".";
    return {};
}

bool ClipboardMayHoldPart() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && (data->hasFormat(PartType()) || data->hasText());
}

}  // namespace corvane
