// windows-1250 (Central European) codec used for HTML documents, PDF text,
// text widths and import files.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tv::cp1250 {

// The cp1250 byte of a character, or nothing when the code page lacks it.
std::optional<unsigned char> toByte(char32_t ch);

// The character of a cp1250 byte; undefined bytes (0x81, 0x83, 0x88, 0x90,
// 0x98) map to U+FFFD.
char32_t fromByte(unsigned char b);

// Encodes text; a character outside cp1250 becomes `replacement`.
QByteArray encode(const QString &text, char replacement = '?');

// Encodes text for an HTML document: a character outside cp1250 becomes a
// numeric entity "&#NNNN;".
QByteArray encodeHtml(QStringView text);

QString decode(QByteArrayView bytes);

// True when every character of the text exists in cp1250.
bool canEncode(const QString &text);

} // namespace tv::cp1250
