#include "documents/HtmlDocument.h"

#include "documents/RefreshMeta.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace tv::documents {
namespace {

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Dokument nelze zapsat: %1 (%2)").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

DocumentError::DocumentError(const QString &text) : std::runtime_error(text.toStdString()) {}

HtmlLines &HtmlLines::operator<<(const QString &piece)
{
    text_ += piece;
    text_ += QStringLiteral("\r\n");
    return *this;
}

HtmlLines &HtmlLines::storedHtml(const QString &html, const QString &tail)
{
    stored_.push_back({text_.size(), html});
    return *this << tail;
}

void HtmlLines::append(const HtmlLines &other)
{
    for (const StoredHtml &s : other.stored_)
        stored_.push_back({text_.size() + s.at, s.html});
    text_ += other.text_;
}

void HtmlLines::forEachPiece(const std::function<void(QStringView)> &take) const
{
    qsizetype from = 0;
    for (const StoredHtml &s : stored_) {
        take(QStringView(text_).mid(from, s.at - from));
        withoutRefreshMetaInPieces(s.html, take);
        from = s.at;
    }
    take(QStringView(text_).mid(from));
}

QString HtmlLines::text() const
{
    if (stored_.empty())
        return text_;
    QString all;
    forEachPiece([&](QStringView piece) { all += piece; });
    return all;
}

void HtmlLines::repeat(const QString &piece, int count)
{
    for (int i = 0; i < count; ++i)
        *this << piece;
}

QByteArray HtmlLines::bytes() const
{
    return cp1250::encodeHtml(text());
}

namespace {

// Encodes text handed in pieces a chunk at a time and writes it: a large
// document is not encoded whole into a second buffer.
class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice &file) : file_(file) { chunk_.reserve(kChunk); }

    void put(QStringView text)
    {
        while (!text.isEmpty()) {
            const qsizetype n = std::min(text.size(), kChunk - chunk_.size());
            chunk_ += text.left(n);
            text = text.mid(n);
            if (chunk_.size() == kChunk)
                flush(false);
        }
    }

    // False when a write failed.
    bool finish()
    {
        flush(true);
        return ok_;
    }

private:
    void flush(bool last)
    {
        qsizetype n = chunk_.size();
        // A surrogate pair is one character: its high half waits for the low one.
        if (!last && n > 0 && chunk_.at(n - 1).isHighSurrogate())
            --n;
        const QByteArray data = cp1250::encodeHtml(QStringView(chunk_).left(n));
        ok_ = ok_ && file_.write(data) == data.size();
        chunk_.remove(0, n);
    }

    static constexpr qsizetype kChunk = 64 * 1024;
    QIODevice &file_;
    QString chunk_;
    bool ok_ = true;
};

} // namespace

bool HtmlLines::writeEncoded(QIODevice &file) const
{
    ChunkWriter out(file);
    forEachPiece([&](QStringView piece) { out.put(piece); });
    return out.finish();
}

void HtmlLines::writeTo(const QString &path) const
{
    if (const QString failed = paths::removeLinkAt(path); !failed.isEmpty())
        throw DocumentError(failed);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && writeEncoded(file) && file.commit())
        return;
    const QString reason = file.errorString();
    file.cancelWriting();
    throw DocumentError(failure(path, reason));
}

void HtmlLines::appendTo(const QString &path) const
{
    // A document begun by writeTo is a file of its own: a link put there
    // since is never followed.
    if (QFileInfo(path).isSymLink())
        throw DocumentError(failure(path, QStringLiteral("na místě souboru je symbolický odkaz")));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw DocumentError(failure(path, file.errorString()));
    const qint64 before = file.size();
    if (!writeEncoded(file) || !file.flush()) {
        const QString reason = file.errorString();
        file.resize(before);
        throw DocumentError(failure(path, reason));
    }
}

QString pagePolicyMeta()
{
    return QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src file: data:; "
                          "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">");
}

QString pageFitStyle()
{
    return QStringLiteral("<style>body, table, td, th, div, p, span, font { overflow-wrap: anywhere; word-break: "
                          "break-word } img { max-width: 100% }</style>");
}

namespace {

bool asciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool asciiLetter(QChar c) { return (c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'z'; }
bool asciiHexDigit(QChar c) { return asciiDigit(c) || ((c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'f'); }

// True when text[at] ("&") opens an entity: "&#" digits, "&#x" hex digits or
// "&" a letter and letters or digits, then ";". Reads only the entity's own
// characters, so a text full of "&" is still one pass.
bool opensEntity(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    auto run = [&](auto accepts) {
        const qsizetype from = i;
        while (i < n && accepts(text[i]))
            ++i;
        return i > from;
    };
    bool body = false;
    if (i < n && text[i] == QLatin1Char('#')) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
            ++i;
            body = run(asciiHexDigit);
        } else {
            body = run(asciiDigit);
        }
    } else if (i < n && asciiLetter(text[i])) {
        body = run([](QChar c) { return asciiLetter(c) || asciiDigit(c); });
    }
    return body && i < n && text[i] == QLatin1Char(';');
}

} // namespace

QString htmlText(const QString &plain)
{
    QString out;
    out.reserve(plain.size() + 8);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        switch (c.unicode()) {
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        case '&': out += opensEntity(plain, i) ? QStringLiteral("&") : QStringLiteral("&amp;"); break;
        default: out += c;
        }
    }
    return out;
}

QString titleOfPath(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    qint64 v = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128 && v < 1'000'000'000)
        v = v * 10 + (t[i++].unicode() - '0');
    return int(negative ? -v : v);
}

double numberValue(const QString &text, bool decimalComma)
{
    QString t;
    for (QChar c : text) {
        if (c == ' ')
            continue;
        t += (decimalComma && c == ',') ? QChar('.') : c;
    }
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    bool point = false;
    qsizetype digits = 0;
    qsizetype end = i;
    for (; end < t.size(); ++end) {
        const QChar c = t[end];
        if (c == '.' && !point)
            point = true;
        else if (c.unicode() >= '0' && c.unicode() <= '9')
            ++digits;
        else
            break;
    }
    if (digits == 0)
        return 0.0;
    return t.left(end).toDouble();
}

} // namespace tv::documents
