// The cp1250 codec: any bytes decode, and the defined ones encode back to
// themselves; any text encodes (plain and for HTML) without overrunning.
#include "fuzz/FuzzInput.h"
#include "platform/Cp1250.h"

#include <QList>

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString decoded = cp1250::decode(bytes);
    fuzz::require(decoded.size() == bytes.size(), "decode: one character per byte");

    QByteArray defined;
    for (const char c : bytes)
        if (cp1250::fromByte(static_cast<unsigned char>(c)) != 0xFFFD)
            defined.append(c);
    fuzz::require(cp1250::encode(cp1250::decode(defined)) == defined, "encode(decode(b)) != b");
    fuzz::require(cp1250::canEncode(cp1250::decode(defined)), "canEncode of decoded bytes");

    // The same bytes as UTF-8 text (any characters, surrogate pairs included).
    const QString text = fuzz::textOf(data, size);
    const QByteArray plain = cp1250::encode(text);
    fuzz::require(plain.size() == text.toUcs4().size(), "encode: one byte per character");
    const QByteArray html = cp1250::encodeHtml(text);
    fuzz::require(html.size() >= plain.size(), "encodeHtml shorter than encode");
    if (cp1250::canEncode(text))
        fuzz::require(html == plain && !plain.contains('?') == !text.contains(u'?'), "encodeHtml of a cp1250 text");
    return 0;
}
