// Names and texts are bytes; on screen each byte is one ISO-8859-1 character.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace corvane {

inline QString FromLatin1Bytes(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Characters outside ISO-8859-1 become '?'.
inline std::string ToLatin1Bytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        out.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    }
    return out;
}

}  // namespace corvane
