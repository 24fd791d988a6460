/*
 * Cuts the bytes of an export, fed in blocks of any size, into lines under one reading of line
 * ends and quotes, and hands each line's text form to a handler. feed() is a state machine whose
 * state lies in members, so a CR LF, a doubled quote or a byte order mark may be split between two
 * blocks. Breaking the quote convention stops nothing: kept_ turns false for good and the
 * splitting goes on, so the caller has to ask conventionKept(). finish() must follow the last
 * block, or a last line without an end is never handed.
 */
#include "core/commands/ImportLineSplitter.h"

#include "core/commands/ImportFileText.h"
#include "platform/TextFileEncoding.h"

#include <algorithm>

namespace tv::core {

ImportLineTooLong::ImportLineTooLong(qint64 n)
    : std::runtime_error(importLineTooLongMessage(n).toStdString()), line(n)
{
}

bool isImportDataLine(QByteArrayView line)
{
    const qsizetype tab = line.indexOf('\t');
    if (tab < 0)
        return false;
    qsizetype last = tab - 1;
    // The cast matters where char is signed: a byte 0xFF then compares as -1 and would never equal
    // a plain 0xFF.
    while (last >= 0 && (line[last] == '"' || line[last] == char(0xFF)))
        --last;
    if (last < 0 || line[last] < '0' || line[last] > '9')
        return false;
    // A title a spreadsheet wrote, its other cells empty, is none.
    for (qsizetype i = tab + 1; i < line.size(); ++i)
        if (line[i] != '\t' && line[i] != ' ')
            return true;
    return false;
}

int importLineFields(QByteArrayView line)
{
    // Right only for the text form, where tabs inside quoted fields are already blanks. An empty
    // line has one field.
    return int(std::count(line.begin(), line.end(), '\t')) + 1;
}

ImportLineSplitter::ImportLineSplitter(ImportLineEnd lineEnd, bool quoted, bool bom)
    : end_(lineEnd), quoted_(quoted), skip_(bom ? text::kUtf8BomSize : 0)
{
}

void ImportLineSplitter::append(QByteArrayView bytes)
{
    // Checked before the append, so the buffer never passes the bound; a line of exactly the bound
    // is still accepted. lines_ counts ended lines, so the open one is lines_ + 1.
    if (line_.size() + bytes.size() > kMaxImportLineBytes)
        throw ImportLineTooLong(lines_ + 1);
    line_.append(bytes);
}

void ImportLineSplitter::textBreak()
{
    // Taken before the blank is added, so it is the blank's own index: "ab", LF, "cd" records 2.
    breaks_.append(line_.size());
    blank();
}

void ImportLineSplitter::endLine(qint64 end, const LineHandler &onLine)
{
    ++lines_;
    open_ = false;
    fieldStart_ = true;
    quote_ = Quote::None;
    // Clears after the handler returns or throws; any earlier would pull the buffer from under the
    // views it was handed.
    struct Clear {
        ImportLineSplitter &s;
        qint64 end;
        ~Clear()
        {
            s.line_.resize(0);
            s.breaks_.clear();
            s.lineStart_ = end;
        }
    } clear{*this, end};
    onLine(ImportLine{line_, lineStart_, end, std::span<const qsizetype>(breaks_.constData(), breaks_.size())});
}

void ImportLineSplitter::feed(QByteArrayView block, const LineHandler &onLine)
{
    const qsizetype skipped = std::min(skip_, block.size());
    skip_ -= skipped;
    // Skipped bytes still count as file offsets, so the first line starts after the mark.
    offset_ += skipped;
    if (lines_ == 0 && !open_)
        lineStart_ = offset_;
    block = block.sliced(skipped);
    const qint64 at = offset_; // the file offset of block[0]
    offset_ += block.size();
    const char *const d = block.data();
    const qsizetype n = block.size();
    for (qsizetype i = 0; i < n;) {
        const char c = d[i];
        // A CR is judged only by the byte after it. For a CR LF the line's end lies behind the LF;
        // for a CR alone in a CrLf reading it lies before the current byte, which is not consumed
        // and goes on below as the first of the next line.
        if (cr_) {
            cr_ = false;
            const bool afterClose = crAfterClose_;
            crAfterClose_ = false;
            if (c == '\n') {
                endLine(at + i + 1, onLine);
                ++i;
                continue;
            }
            if (end_ == ImportLineEnd::CrLf) {
                endLine(at + i, onLine);
            } else {
                // A CR alone is text in a LF reading: none may follow a closing quote.
                if (afterClose)
                    kept_ = false;
                textBreak();
                fieldStart_ = false;
            }
        }
        open_ = true;
        switch (quote_) {
        case Quote::In:
            ++i;
            if (c == '"') {
                quote_ = Quote::Seen;
            } else if (c == '\t' || c == '\n') {
                blank();
            } else if (c == '\r') {
                blank();
                quote_ = Quote::Cr;
            } else {
                qsizetype j = i;
                while (j < n && d[j] != '"' && d[j] != '\t' && d[j] != '\r' && d[j] != '\n')
                    ++j;
                append(block.sliced(i - 1, j - i + 1));
                i = j;
            }
            continue;
        case Quote::Cr:
            // The blank was written at the CR. A byte other than LF is not consumed here but read
            // again as quoted text.
            quote_ = Quote::In;
            if (c == '\n')
                ++i; // CR LF: one blank
            continue;
        case Quote::Seen:
            if (c == '"') {
                append(QByteArrayView("\"", 1));
                quote_ = Quote::In;
                ++i;
                continue;
            }
            // Closed: a tab or the line end must follow.
            quote_ = Quote::None;
            // Whether this CR may follow the closing quote depends on the byte after it, so the
            // verdict is left to the cr_ branch.
            if (c == '\r')
                crAfterClose_ = true;
            else if (c != '\t' && (c != '\n' || end_ == ImportLineEnd::CrLf))
                kept_ = false;
            break;
        case Quote::None:
            break;
        }
        switch (c) {
        case '"':
            // A quoted field opens; any other quote is text and dropped.
            if (quoted_) {
                if (fieldStart_)
                    quote_ = Quote::In;
                else
                    kept_ = false;
            }
            fieldStart_ = false;
            ++i;
            continue;
        case '\r':
            cr_ = true;
            crSeen_ = true;
            ++i;
            continue;
        case '\n':
            ++i;
            if (end_ == ImportLineEnd::Lf) {
                endLine(at + i, onLine);
            } else {
                if (!crSeen_)
                    lfFirst_ = true;
                textBreak(); // a LF alone is text
                fieldStart_ = false;
            }
            continue;
        default: {
            qsizetype j = i + 1;
            while (j < n && d[j] != '"' && d[j] != '\r' && d[j] != '\n')
                ++j;
            append(block.sliced(i, j - i));
            // The run may hold several fields, and only its last byte tells whether a quote that
            // stops it opens one: it does after "a", tab, but not after "a", tab, "b".
            fieldStart_ = d[j - 1] == '\t';
            i = j;
        }
        }
    }
}

void ImportLineSplitter::finish(const LineHandler &onLine)
{
    // A last CR ends the last line (in a LF reading it belongs to its end).
    cr_ = false;
    crAfterClose_ = false;
    // Quote::Seen is fine here: the closing quote was the file's last byte.
    if (quote_ == Quote::In || quote_ == Quote::Cr)
        kept_ = false; // a quoted field never closed
    // False after a final line end, so no empty extra line is handed.
    if (open_)
        endLine(offset_, onLine);
}

} // namespace tv::core
