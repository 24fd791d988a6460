#include "ContentSink.h"

#include "PdfFormat.h"
#include "platform/Cp1250.h"

namespace tv::pdf {

void ContentSink::number(float value, int decimals)
{
    if (out_ && used_ + kPdfNumberBuffer <= kBuffer) {
        used_ += formatPdfNumber(value, decimals, buf_ + used_);
        return;
    }
    char buf[kPdfNumberBuffer];
    put(QByteArrayView(buf, formatPdfNumber(value, decimals, buf)));
}

void ContentSink::cp1250Text(const QString &text, bool escaped)
{
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    if (!out_) {
        // One byte a character (a surrogate pair is one "?"), one more for an escape.
        qsizetype n = 0;
        for (; p < end; ++p) {
            const char16_t c = p->unicode();
            if (escaped && (c == u'\\' || c == u'(' || c == u')'))
                ++n;
            else if (QChar::isHighSurrogate(c) && p + 1 < end && p[1].isLowSurrogate())
                ++p;
            ++n;
        }
        count_ += n;
        return;
    }
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        if (c < 0x80) {
            if (escaped && (c == u'\\' || c == u'(' || c == u')'))
                put('\\');
            put(char(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && p + 1 < end && p[1].isLowSurrogate()) {
            ++p; // outside the code page
            put('?');
            continue;
        }
        const auto b = cp1250::toByte(c);
        put(b ? char(*b) : '?');
    }
}

} // namespace tv::pdf
