#include "core/commands/ImportLineSplitter.h"

#include "core/commands/ImportFileText.h"
#include "platform/TextFileEncoding.h"

namespace tv::core {

ImportLineTooLong::ImportLineTooLong(qint64 n)
    : std::runtime_error(importLineTooLongMessage(n).toStdString()), line(n)
{
}

bool isImportDataLine(QByteArrayView line)
{
    const qsizetype tab = line.indexOf('\t');
    qsizetype last = (tab < 0 ? line.size() : tab) - 1;
    while (last >= 0 && (line[last] == '"' || line[last] == char(0xFF)))
        --last;
    return last >= 0 && line[last] >= '0' && line[last] <= '9';
}

class ImportLineSplitter::Builder : public ImportFieldTokens::Sink {
public:
    explicit Builder(ImportLineSplitter &s) : s_(s) {}
    void text(QByteArrayView bytes) override { s_.text(bytes); }
    void lineBreak(ImportBreak kind, qint64 end) override { s_.lineBreak(kind, end); }

private:
    ImportLineSplitter &s_;
};

ImportLineSplitter::ImportLineSplitter(ImportLineEnd lineEnd, int columns, bool bom)
    : end_(lineEnd), columns_(columns), tokens_(bom ? text::kUtf8BomSize : 0)
{
}

void ImportLineSplitter::feed(QByteArrayView block, const LineHandler &onLine)
{
    struct Handler {
        const LineHandler *&at;
        ~Handler() { at = nullptr; }
    } handler{onLine_ = &onLine};
    Builder builder(*this);
    offset_ += block.size();
    tokens_.feed(block, builder);
    keep(); // the block goes
}

void ImportLineSplitter::finish(const LineHandler &onLine)
{
    struct Handler {
        const LineHandler *&at;
        ~Handler() { at = nullptr; }
    } handler{onLine_ = &onLine};
    Builder builder(*this);
    tokens_.finish(builder);
    keep();
    if (breakLast_) {
        // A lone break at the very end of the file ended its last line.
        record_.chop(1);
        if (!lone_.isEmpty() && lone_.last().at == record_.size())
            lone_.removeLast();
        breakLast_ = false;
    }
    if (!record_.isEmpty())
        resolve(offset_);
    lone_.clear();
}

void ImportLineSplitter::keep()
{
    if (!piece_.isEmpty()) {
        record_.append(piece_);
        piece_ = {};
    }
}

void ImportLineSplitter::text(QByteArrayView bytes)
{
    breakLast_ = false;
    if (record_.isEmpty() && piece_.isEmpty() && lone_.isEmpty()) {
        // A line in one piece is handed without a copy.
        piece_ = bytes;
        if (bytes.size() > kMaxImportLineBytes)
            throw ImportLineTooLong(lines_ + 1);
        return;
    }
    keep();
    record_.append(bytes);
    if (record_.size() > (lone_.isEmpty() ? kMaxImportLineBytes : kMaxImportRecordBytes))
        throw ImportLineTooLong(lines_ + 1);
}

void ImportLineSplitter::lineBreak(ImportBreak kind, qint64 end)
{
    // The first line ends at any break.
    const bool ends = lines_ == 0 || kind == ImportBreak::CrLf || (kind == ImportBreak::Lf && end_ == ImportLineEnd::Lf)
                      || (kind == ImportBreak::Cr && end_ == ImportLineEnd::Cr);
    if (ends) {
        if (record_.isEmpty() && !piece_.isEmpty()) {
            const QByteArrayView line = piece_;
            piece_ = {};
            handOut(line, end, false);
            return;
        }
        keep();
        resolve(end);
        return;
    }
    // Text: in a CR LF file it may still end a line (resolve).
    keep();
    if (end_ == ImportLineEnd::CrLf && columns_ > 0)
        lone_.append({record_.size(), end});
    text(QByteArrayView(" ", 1));
    breakLast_ = true;
}

bool ImportLineSplitter::dataLine(qsizetype from, qsizetype to) const
{
    const qsizetype last = lastSign_[std::min(nextTab_[from], to)];
    return last >= from && record_[last] >= '0' && record_[last] <= '9';
}

bool ImportLineSplitter::whole(qsizetype from, qsizetype to) const
{
    return dataLine(from, to) && tabsBefore_[to] - tabsBefore_[from] + 1 >= columns_;
}

void ImportLineSplitter::resolve(qint64 end)
{
    if (lone_.isEmpty()) {
        handOut(record_, end, false);
        record_.resize(0);
        breakLast_ = false;
        return;
    }
    const qsizetype n = record_.size();
    tabsBefore_.resize(n + 1);
    nextTab_.resize(n + 1);
    lastSign_.resize(n + 1);
    tabsBefore_[0] = 0;
    lastSign_[0] = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = record_[i];
        tabsBefore_[i + 1] = tabsBefore_[i] + (c == '\t' ? 1 : 0);
        lastSign_[i + 1] = c == '"' || c == char(0xFF) ? lastSign_[i] : i;
    }
    nextTab_[n] = n;
    for (qsizetype i = n; i-- > 0;)
        nextTab_[i] = record_[i] == '\t' ? i : nextTab_[i + 1];

    qsizetype start = 0;
    bool twoRows = false;
    for (const LoneBreak &b : std::as_const(lone_)) {
        const bool before = whole(start, b.at);
        const bool after = whole(b.at + 1, n);
        if (before && after) {
            handOut(QByteArrayView(record_).sliced(start, b.at - start), b.end, twoRows);
            start = b.at + 1;
            twoRows = false;
        } else if (after && dataLine(start, b.at)) {
            twoRows = true; // a row short of the columns, then a whole row
        }
    }
    handOut(QByteArrayView(record_).sliced(start), end, twoRows);
    record_.resize(0);
    lone_.clear();
    breakLast_ = false;
}

void ImportLineSplitter::handOut(QByteArrayView text, qint64 end, bool twoRows)
{
    if (text.size() > kMaxImportLineBytes)
        throw ImportLineTooLong(lines_ + 1);
    ++lines_;
    (*onLine_)(ImportLine{text, end, twoRows});
}

} // namespace tv::core
