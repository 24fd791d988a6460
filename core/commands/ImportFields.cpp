#include "core/commands/ImportFields.h"

#include <cstring>

namespace tv::core {

namespace {

// The first CR, LF or double quote in [from, n) of d, or n.
qsizetype nextSpecial(const char *d, qsizetype from, qsizetype n)
{
    const char *const p = d + from;
    const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(n - from)));
    const char *stop = lf ? lf : d + n;
    if (const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(stop - p))))
        stop = cr;
    if (const auto *q = static_cast<const char *>(std::memchr(p, '"', size_t(stop - p))))
        stop = q;
    return stop - d;
}

// The text of a quoted field's content: "" one quote, a tab, CR, LF or CR
// LF one blank.
void resolveQuoted(QByteArrayView content, QByteArray &out)
{
    out.resize(0);
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '"') {
            out.append('"');
            ++i; // its pair
        } else if (c == '\t' || c == '\n') {
            out.append(' ');
        } else if (c == '\r') {
            out.append(' ');
            if (i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else {
            out.append(c);
        }
    }
}

} // namespace

void ImportFieldTokens::feed(QByteArrayView block, Sink &sink)
{
    const qsizetype skipped = std::min(skip_, block.size());
    skip_ -= skipped;
    offset_ += skipped;
    block = block.sliced(skipped);
    if (block.isEmpty())
        return;
    offset_ += block.size();
    if (carry_.isEmpty()) {
        run(block, offset_ - block.size(), false, sink);
        return;
    }
    // An open quoted field goes on in this block.
    carry_.append(block);
    const qsizetype from = quoted(carry_, carryAt_, 0, carryScanned_, false, sink);
    if (from < 0)
        return; // still open
    const QByteArray view = std::move(carry_);
    carry_.clear();
    run(QByteArrayView(view).sliced(from), carryAt_ + from, false, sink);
}

void ImportFieldTokens::finish(Sink &sink)
{
    if (!carry_.isEmpty()) {
        const qsizetype from = quoted(carry_, carryAt_, 0, carryScanned_, true, sink);
        const QByteArray view = std::move(carry_);
        carry_.clear();
        run(QByteArrayView(view).sliced(from), carryAt_ + from, true, sink);
    }
    if (pendingCr_) {
        pendingCr_ = false;
        fieldStart_ = true;
        sink.lineBreak(ImportBreak::Cr, offset_);
    }
}

void ImportFieldTokens::run(QByteArrayView view, qint64 viewAt, bool last, Sink &sink)
{
    const char *const d = view.data();
    const qsizetype n = view.size();
    qsizetype i = 0;
    if (pendingCr_ && n > 0) {
        pendingCr_ = false;
        fieldStart_ = true;
        if (d[0] == '\n') {
            sink.lineBreak(ImportBreak::CrLf, viewAt + 1);
            i = 1;
        } else {
            sink.lineBreak(ImportBreak::Cr, viewAt);
        }
    }
    while (i < n) {
        const char c = d[i];
        if (c == '"' && fieldStart_) {
            i = quoted(view, viewAt, i, i + 1, last, sink);
            if (i < 0)
                return;
            continue;
        }
        if (c != '"' && c != '\r' && c != '\n') {
            const qsizetype j = nextSpecial(d, i, n);
            sink.text(view.sliced(i, j - i)); // tabs in it separate fields
            fieldStart_ = d[j - 1] == '\t';
            i = j;
            continue;
        }
        ++i;
        switch (c) {
        case '"': // a quote outside a quoted field is dropped
            fieldStart_ = false;
            break;
        case '\n':
            fieldStart_ = true;
            sink.lineBreak(ImportBreak::Lf, viewAt + i);
            break;
        default: // '\r'
            if (i < n) {
                fieldStart_ = true;
                const bool lf = d[i] == '\n';
                i += lf ? 1 : 0;
                sink.lineBreak(lf ? ImportBreak::CrLf : ImportBreak::Cr, viewAt + i);
            } else if (last) {
                fieldStart_ = true;
                sink.lineBreak(ImportBreak::Cr, viewAt + i);
            } else {
                pendingCr_ = true; // a LF may open the next block
            }
            break;
        }
    }
}

qsizetype ImportFieldTokens::quoted(QByteArrayView view, qint64 viewAt, qsizetype open, qsizetype from, bool last,
                                    Sink &sink)
{
    const char *const d = view.data();
    const qsizetype n = view.size();
    // The closing quote stands at most kMaxImportLineBytes after the opening one.
    const qsizetype limit = open + 1 + kMaxImportLineBytes;
    const auto close = [&](qsizetype at) {
        resolveQuoted(view.sliced(open + 1, at - open - 1), quotedText_);
        if (!quotedText_.isEmpty())
            sink.text(quotedText_);
        fieldStart_ = false;
    };
    const auto wait = [&](qsizetype scanned) {
        if (view.data() != carry_.constData()) // else carry_ holds it already
            carry_ = view.sliced(open).toByteArray();
        carryAt_ = viewAt + open;
        carryScanned_ = scanned - open;
        return qsizetype(-1);
    };
    for (qsizetype k = from;;) {
        const qsizetype stop = std::min(n, limit + 1);
        const auto *q = k < stop ? static_cast<const char *>(std::memchr(d + k, '"', size_t(stop - k))) : nullptr;
        if (!q) {
            if (n > limit || last)
                break; // no closing quote
            return wait(n);
        }
        k = q - d;
        if (k + 1 == n) {
            if (!last)
                return wait(k);
            close(k);
            return n;
        }
        const char f = d[k + 1];
        if (f == '"') {
            k += 2;
            continue;
        }
        if (f == '\t' || f == '\r' || f == '\n') {
            close(k);
            return k + 1;
        }
        break; // a quote inside the field: no quoted field
    }
    // Read as unquoted text from after the opening quote, which is dropped.
    fieldStart_ = false;
    return open + 1;
}

} // namespace tv::core
