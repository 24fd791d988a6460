// Where a drawing operation puts its content-stream text: appended to the
// stream, or only counted for the measuring pass of the page protocol. Each
// operator is described once against a sink, so that what a measure counts
// is what a draw writes, and a measure builds no text. A writing sink
// gathers an operator's bytes and hands them over with finish().
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>

namespace tv::pdf {

class ContentSink {
public:
    // Appends to `out`; without one the sink only counts.
    explicit ContentSink(QByteArray *out = nullptr) : out_(out) {}
    ContentSink(const ContentSink &) = delete;
    ContentSink &operator=(const ContentSink &) = delete;
    ~ContentSink() { finish(); }

    // Bytes put so far.
    qsizetype count() const { return count_ + used_; }

    void put(char c)
    {
        if (!out_) {
            ++count_;
            return;
        }
        if (used_ == kBuffer)
            finish();
        buf_[used_++] = c;
    }
    void put(QByteArrayView bytes)
    {
        if (!out_) {
            count_ += bytes.size();
            return;
        }
        if (used_ + bytes.size() > kBuffer) {
            finish();
            if (bytes.size() > kBuffer) {
                out_->append(bytes);
                count_ += bytes.size();
                return;
            }
        }
        std::memcpy(buf_ + used_, bytes.data(), std::size_t(bytes.size()));
        used_ += bytes.size();
    }
    // FormatPdfNumber of the value.
    void number(float value, int decimals);
    // The text as the writer puts it into a literal string: cp1250 (a sign
    // the code page lacks by its look-alike, "?" for another character it
    // lacks) with "\", "(" and ")" escaped, as EscapePdfText(toPdfBytes(text)).
    void text(const QString &text) { cp1250Text(text, true); }
    // A name (font, image) as toPdfBytes gives it, nothing escaped.
    void name(const QString &name) { cp1250Text(name, false); }

    // The bytes gathered before they are handed over.
    static constexpr qsizetype kBufferSize = 512;

    // Hands what was gathered to the output.
    void finish()
    {
        if (used_ == 0)
            return;
        out_->append(buf_, used_);
        count_ += used_;
        used_ = 0;
    }

private:
    void cp1250Text(const QString &text, bool escaped);

    static constexpr qsizetype kBuffer = kBufferSize;
    QByteArray *out_;
    qsizetype count_ = 0; // handed over (or counted)
    qsizetype used_ = 0;  // gathered in buf_
    char buf_[kBuffer];
};

} // namespace tv::pdf
