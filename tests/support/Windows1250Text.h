// Text in windows-1250 read by the C library's iconv, for the checks of the
// files the program writes in that code page: the expected text is never
// read back through the program's own codec.
#pragma once

#include <QByteArray>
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

} // namespace tv::test
