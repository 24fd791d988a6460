// Text in windows-1250 read and written by the C library's iconv, for the
// checks of the files the program writes in that code page: the expected
// text is never read or written through the program's own codec.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <iconv.h>

#include <stdexcept>

namespace tv::test {

inline QString fromWindows1250(const QByteArray &bytes)
{
    const iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
    if (cd == iconv_t(-1))
        throw std::runtime_error("iconv knows no WINDOWS-1250");
    QByteArray out(bytes.size() * 3 + 1, '\0');
    char *in = const_cast<char *>(bytes.constData());
    std::size_t inLeft = std::size_t(bytes.size());
    char *to = out.data();
    std::size_t toLeft = std::size_t(out.size());
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
    iconv_close(cd);
    if (done == std::size_t(-1))
        throw std::runtime_error("not windows-1250 text");
    out.truncate(out.size() - qsizetype(toLeft));
    return QString::fromUtf8(out);
}

// `text` in windows-1250 as an HTML page holds it: each character iconv
// cannot write there becomes a numeric character reference ("&#128512;").
inline QByteArray toWindows1250Html(const QString &text)
{
    const iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
    if (cd == iconv_t(-1))
        throw std::runtime_error("iconv knows no WINDOWS-1250");
    QByteArray out;
    for (const char32_t c : text.toUcs4()) {
        QByteArray one = QString::fromUcs4(&c, 1).toUtf8();
        char *in = one.data();
        std::size_t inLeft = std::size_t(one.size());
        char buf[8];
        char *to = buf;
        std::size_t toLeft = sizeof buf;
        if (iconv(cd, &in, &inLeft, &to, &toLeft) == std::size_t(-1)) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += "&#" + QByteArray::number(quint32(c)) + ';';
        } else {
            out.append(buf, qsizetype(sizeof buf - toLeft));
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace tv::test
