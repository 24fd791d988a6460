#include "documents/HtmlToPlainText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tv::documents {
namespace {

enum class TagKind { Other, Block, Row, Cell, LineBreak, Head };

struct TagRead {
    TagKind kind = TagKind::Other;
    bool end = false; // "</…"
};

// Elements whose start and end end a line; the rows and tables are apart,
// as a letter's item table may want its rows on one line.
constexpr std::array<std::string_view, 44> kBlocks = {
    "address", "article", "aside",  "blockquote", "body",     "caption",    "center", "dd",     "details",
    "dialog",  "dir",     "div",    "dl",         "dt",       "fieldset",   "figcaption", "figure", "footer",
    "form",    "h1",      "h2",     "h3",         "h4",       "h5",         "h6",     "header", "hgroup",
    "hr",      "html",    "legend", "li",         "listing",  "main",       "menu",   "nav",    "o:p",
    "ol",      "p",       "plaintext", "pre",     "section",  "summary",    "ul",     "xmp"};
constexpr std::array<std::string_view, 5> kRows = {"table", "tbody", "tfoot", "thead", "tr"};

bool listed(const auto &names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool tagBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// What the tag `tag` ("<" to ">", both included) is, by its name (ASCII
// letters in any case).
TagRead readTag(QStringView tag)
{
    TagRead r;
    if (tag.size() == 6 && tag.compare(QLatin1String("<HEAD>"), Qt::CaseInsensitive) == 0) {
        r.kind = TagKind::Head;
        return r;
    }
    qsizetype i = 1;
    r.end = i < tag.size() && tag[i] == u'/';
    if (r.end)
        ++i;
    constexpr qsizetype kLongest = 10; // "figcaption"
    char name[kLongest];
    qsizetype n = 0;
    for (; i < tag.size() - 1 && !tagBlank(tag[i].unicode()) && tag[i] != u'/'; ++i) {
        const char16_t c = tag[i].unicode();
        if (n == kLongest || c > 0x7F)
            return r;
        name[n++] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    const std::string_view v(name, size_t(n));
    if (v == "br")
        r.kind = TagKind::LineBreak;
    else if (v == "td" || v == "th")
        r.kind = TagKind::Cell;
    else if (listed(kRows, v))
        r.kind = TagKind::Row;
    else if (listed(kBlocks, v))
        r.kind = TagKind::Block;
    return r;
}

// The text is read from `pos_` on and the plain text written over it from
// its start: nothing a tag or an entity gives is longer than the tag or the
// entity, so what is written stays behind what is still to be read.
class Writer {
public:
    Writer(QString text, const PlainTextTables &tables) : src_(std::move(text)), tables_(tables)
    {
        out_ = src_.data();
    }

    QString run()
    {
        const qsizetype n = src_.size();
        while (pos_ < n) {
            const qsizetype lt = src_.indexOf(QLatin1Char('<'), pos_);
            const qsizetype gt = lt < 0 ? -1 : src_.indexOf(QLatin1Char('>'), lt + 1);
            if (gt < 0) {
                text(n); // no tag left: the rest is text
                break;
            }
            text(lt);
            pos_ = gt + 1;
            tag(QStringView(src_).mid(lt, gt + 1 - lt));
        }
        cutBlanks(); // the end of the text ends its last line
        src_.truncate(written_);
        return std::move(src_);
    }

private:
    // The text up to `end`.
    void text(qsizetype end)
    {
        for (; pos_ < end; ++pos_) {
            const QChar c = src_.at(pos_);
            switch (c.unicode()) {
            case '\n':
            case ' ':
            case '\t': blank(c == u'\n' ? QChar(u' ') : c); break;
            case '~': lineEnd(); break;
            case '&':
                if (QStringView(src_).mid(pos_, 6) == u"&nbsp;") {
                    // Between parted cells a blank like any other.
                    if (parting() && inCell_)
                        blank(u' ');
                    else
                        content(u' ');
                    pos_ += 5;
                    break;
                }
                content(c);
                break;
            default: content(c);
            }
        }
    }

    void tag(QStringView t)
    {
        const TagRead r = readTag(t);
        switch (r.kind) {
        case TagKind::Other: break;
        case TagKind::LineBreak: lineEnd(); break;
        case TagKind::Block: boundary(); break;
        case TagKind::Row:
            if (inCell_ && marking())
                cellEnd(); // its end tag left out
            rowHasText_ = looseText_ = false;
            separators_ = 0;
            boundary();
            break;
        case TagKind::Cell:
            if (r.end) {
                if (inCell_ || !marking())
                    cellEnd();
            } else {
                if (inCell_ && marking())
                    cellEnd();
                cellStart();
            }
            break;
        case TagKind::Head: dropHead(); break;
        }
    }

    void put(QChar c) { out_[written_++] = c; }

    // At the start of the text or of a line.
    bool atLineStart() const { return written_ == 0 || out_[written_ - 1] == u'~'; }

    // Blanks at the end of the text written go: a line ends there.
    void cutBlanks()
    {
        if (blanksFrom_ >= 0)
            written_ = blanksFrom_;
        blanksFrom_ = -1;
    }

    // A line end due from a block is written before what follows it, unless
    // a line has just ended; inside a cell without lines of its own, a blank.
    void writeDueLineEnd()
    {
        if (!due_)
            return;
        due_ = false;
        if (!atLineStart()) {
            cutBlanks();
            put(dueInCell_ && inCell_ && marking() && !tables_.cellLines ? u' ' : u'~');
        }
    }

    bool parting() const { return !tables_.cellSeparator.isEmpty(); }
    // Cells are marked or parted: a cell's own line ends keep to it.
    bool marking() const { return parting() || !tables_.cellMark.isNull(); }

    // The separators due before the text of a further cell of the row, one
    // for each cell started since the row's last text: the first whole, each
    // further one without its leading blanks (" | | "). Each is due only
    // after a cell's start tag (4 characters at least, "<td>"), so what is
    // written stays behind what is read.
    void writeDueSeparators()
    {
        if (separators_ == 0)
            return;
        const int n = separators_;
        separators_ = 0;
        if (atLineStart())
            return;
        cutBlanks();
        for (const QChar c : tables_.cellSeparator)
            put(c);
        QStringView further = tables_.cellSeparator;
        while (!further.isEmpty() && further.front() == u' ')
            further = further.mid(1);
        for (int i = 1; i < n; ++i)
            for (const QChar c : further)
                put(c);
    }

    void content(QChar c)
    {
        writeDueLineEnd();
        writeDueSeparators();
        put(c);
        blanksFrom_ = -1;
        cellStart_ = false;
        // Text outside a cell in a row (a table nested in a cell ended it)
        // is parted from the row's next cell like a cell's.
        rowHasText_ = true;
        looseText_ = !inCell_;
    }

    // A blank of the HTML, which a line end takes with it.
    void blank(QChar c)
    {
        if (due_ || separators_ > 0 || atLineStart())
            return;
        if (blanksFrom_ < 0)
            blanksFrom_ = written_;
        put(c);
    }

    void lineEnd()
    {
        if (inCell_ && marking()) {
            cellLineEnd();
            return;
        }
        writeDueLineEnd();
        cutBlanks();
        put(u'~');
        cellStart_ = false;
    }

    // The start or end of a block: a line end once text follows, none at the
    // start of a cell.
    void boundary()
    {
        if (cellStart_)
            return;
        if (inCell_ && marking()) {
            cellLineEnd();
            return;
        }
        cutBlanks();
        if (!due_) {
            due_ = true;
            dueInCell_ = inCell_;
        }
    }

    // A line end inside a marked or parted cell: none before its text; due
    // before its next text (none at its end), there a line end or a blank.
    void cellLineEnd()
    {
        if (cellStart_)
            return;
        cutBlanks();
        due_ = true;
        dueInCell_ = true;
    }

    void mark()
    {
        put(tables_.cellMark);
        blanksFrom_ = -1;
    }

    void cellStart()
    {
        // A line end due from inside the cell before (its end tag left
        // out) goes with that cell.
        if (due_ && dueInCell_)
            due_ = false;
        if (parting() && rowHasText_)
            ++separators_;
        else if (looseText_ && !due_ && !atLineStart() && !tables_.cellMark.isNull()) {
            cutBlanks();
            mark(); // that text a cell of the row
        }
        looseText_ = false;
        cellStart_ = true;
        inCell_ = true;
    }

    void cellEnd()
    {
        if (due_ && dueInCell_)
            due_ = false; // the cell's own last block ends no line
        if (!tables_.cellMark.isNull()) {
            writeDueLineEnd();
            mark();
        }
        cellStart_ = false;
        inCell_ = false;
    }

    void dropHead()
    {
        if (noHeadEnd_)
            return;
        const qsizetype end = src_.indexOf(QLatin1String("</HEAD>"), pos_, Qt::CaseInsensitive);
        if (end < 0) {
            noHeadEnd_ = true; // none further on either
            return;
        }
        pos_ = end + 7;
        written_ = 0;
        blanksFrom_ = -1;
        separators_ = 0;
        due_ = cellStart_ = inCell_ = rowHasText_ = looseText_ = false;
    }

    QString src_;
    const PlainTextTables tables_;
    QChar *out_ = nullptr;
    qsizetype pos_ = 0;
    qsizetype written_ = 0;
    qsizetype blanksFrom_ = -1; // where the blanks at the end of the output begin
    bool due_ = false;          // a block ended or began: a line end before more text
    bool dueInCell_ = false;    // ... inside a table cell
    bool cellStart_ = false;    // in a cell before its first text
    bool inCell_ = false;
    bool rowHasText_ = false;   // a cell of the row, or text outside its cells, holds text
    bool looseText_ = false;    // the last text written stands outside a cell
    int separators_ = 0;        // the cell separators due before more text
    bool noHeadEnd_ = false;
};

} // namespace

QString HtmlToPlainText(QString html, const PlainTextTables &tables)
{
    html.remove(QLatin1Char('\r')); // first, so that "&nb\rsp;" is "&nbsp;"
    return Writer(std::move(html), tables).run();
}

QString withoutBlanksBetweenBlocks(const QString &html)
{
    const QStringView text(html);
    auto structural = [](QStringView tag) {
        const TagKind kind = readTag(tag).kind;
        return kind == TagKind::Block || kind == TagKind::Row || kind == TagKind::Cell || kind == TagKind::LineBreak;
    };
    QString out;
    out.reserve(html.size());
    // The tag that ended right before the run, when there is one.
    QStringView before;
    bool atStart = true;
    for (qsizetype i = 0; i < text.size();) {
        if (tagBlank(text[i].unicode())) {
            qsizetype end = i;
            while (end < text.size() && tagBlank(text[end].unicode()))
                ++end;
            QStringView after;
            if (end < text.size() && text[end] == u'<') {
                const qsizetype close = text.indexOf(u'>', end);
                if (close > 0)
                    after = text.mid(end, close - end + 1);
            }
            const bool leftSide = atStart || (!before.isEmpty() && structural(before));
            const bool rightSide = end == text.size() || (!after.isEmpty() && structural(after));
            const bool betweenTags = (atStart || !before.isEmpty()) && (end == text.size() || !after.isEmpty());
            if (!(betweenTags && (leftSide || rightSide)))
                out += text.mid(i, end - i);
            i = end;
            continue;
        }
        atStart = false;
        if (text[i] == u'<') {
            const qsizetype close = text.indexOf(u'>', i);
            if (close > 0) {
                before = text.mid(i, close - i + 1);
                out += before;
                i = close + 1;
                continue;
            }
        }
        before = {};
        out += text[i];
        ++i;
    }
    return out;
}

} // namespace tv::documents
