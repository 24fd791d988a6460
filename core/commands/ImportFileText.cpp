#include "core/commands/ImportFileText.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>

namespace tv::core {

namespace {

constexpr qint64 kReadBlock = 1 << 16;

// The fields of a line up to its last one that is not blank.
int usedFields(QByteArrayView line)
{
    int fields = 1, used = 0;
    bool blank = true;
    for (const char c : line) {
        if (c == '\t') {
            if (!blank)
                used = fields;
            ++fields;
            blank = true;
        } else if (c != ' ') {
            blank = false;
        }
    }
    return blank ? used : fields;
}

} // namespace

ImportLineSplitter importLineSplitter(const ImportFileFormat &format)
{
    return ImportLineSplitter(format.lineEnd, format.columns, format.bom);
}

QString importLineTooLongMessage(qint64 line)
{
    return QStringLiteral("Řádek %1 importního souboru je delší než 64 kB, soubor nelze zpracovat.").arg(line);
}

class ImportFormatScanner::Counter : public ImportFieldTokens::Sink {
public:
    explicit Counter(ImportFormatScanner &s) : s_(s) {}
    void text(QByteArrayView bytes) override
    {
        head(bytes.size());
        if (!s_.headEnded_)
            return;
        const auto tabs = std::count(bytes.begin(), bytes.end(), '\t');
        for (Shape &shape : s_.shapes_) {
            shape.fields += tabs;
            shape.open = shape.open || !bytes.isEmpty();
        }
    }
    void lineBreak(ImportBreak kind, qint64) override
    {
        if (!s_.headEnded_) {
            s_.headEnded_ = true;
            s_.headEnd_ = kind;
            return;
        }
        ++(kind == ImportBreak::CrLf ? s_.crLf_ : kind == ImportBreak::Lf ? s_.lf_ : s_.cr_);
        for (const ImportLineEnd end : {ImportLineEnd::CrLf, ImportLineEnd::Lf, ImportLineEnd::Cr}) {
            if (!ends(end, kind))
                continue;
            s_.shapes_[int(end)].end();
        }
    }

private:
    void head(qsizetype n)
    {
        if (s_.headEnded_)
            return;
        s_.head_ += n;
        if (s_.head_ > kMaxImportLineBytes)
            throw ImportLineTooLong(1);
    }
    ImportFormatScanner &s_;
};

bool ImportFormatScanner::ends(ImportLineEnd end, ImportBreak kind)
{
    return kind == ImportBreak::CrLf || (kind == ImportBreak::Lf && end == ImportLineEnd::Lf)
           || (kind == ImportBreak::Cr && end == ImportLineEnd::Cr);
}

void ImportFormatScanner::Shape::end()
{
    ++lines;
    ++byFields[fields];
    fields = 1;
    open = false;
}

qint64 ImportFormatScanner::Shape::alike() const
{
    qint64 most = 0;
    for (auto it = byFields.cbegin(); it != byFields.cend(); ++it)
        if (it.key() >= 2)
            most = std::max(most, it.value());
    return most;
}

void ImportFormatScanner::feed(QByteArrayView block)
{
    const qsizetype before = start_.size();
    if (before < text::kWideSample)
        start_.append(block.first(std::min(block.size(), text::kWideSample - before)));
    if (tokens_) {
        feedTokens(block);
        return;
    }
    // The tokens begin once the BOM is known.
    if (start_.size() < text::kUtf8BomSize && start_.size() == before + block.size())
        return;
    tokens_.emplace(text::startsWithUtf8Bom(start_) ? text::kUtf8BomSize : 0);
    feedTokens(QByteArrayView(start_).first(before));
    feedTokens(block);
}

void ImportFormatScanner::feedTokens(QByteArrayView block)
{
    Counter counter(*this);
    tokens_->feed(block, counter);
}

ImportFileFormat ImportFormatScanner::finish()
{
    Counter counter(*this);
    if (!tokens_) {
        tokens_.emplace(text::startsWithUtf8Bom(start_) ? text::kUtf8BomSize : 0);
        tokens_->feed(start_, counter);
    }
    tokens_->finish(counter);
    ImportFileFormat format;
    format.bom = text::startsWithUtf8Bom(start_);
    const auto endOf = [](ImportBreak b) {
        return b == ImportBreak::CrLf ? ImportLineEnd::CrLf : b == ImportBreak::Lf ? ImportLineEnd::Lf : ImportLineEnd::Cr;
    };
    // The data lines' end: the most frequent one; the header's on a tie.
    const auto count = [&](ImportLineEnd e) {
        return e == ImportLineEnd::CrLf ? crLf_ : e == ImportLineEnd::Lf ? lf_ : cr_;
    };
    const qint64 most = std::max({crLf_, lf_, cr_});
    format.lineEnd = endOf(headEnd_);
    if (count(format.lineEnd) != most)
        for (const ImportLineEnd e : {ImportLineEnd::CrLf, ImportLineEnd::Lf, ImportLineEnd::Cr})
            if (count(e) == most) {
                format.lineEnd = e;
                break;
            }
    // Lone breaks typed in texts may outnumber the CR LFs that end the rows:
    // then the rows CR LF ends are alike, the pieces the lone breaks cut are not.
    for (Shape &shape : shapes_)
        if (shape.open) // the last line, without an end
            shape.end();
    if (const Shape &crLf = shapes_[int(ImportLineEnd::CrLf)], &lone = shapes_[int(format.lineEnd)];
        format.lineEnd != ImportLineEnd::CrLf && crLf_ > 0 && crLf.alike() * lone.lines > lone.alike() * crLf.lines)
        format.lineEnd = ImportLineEnd::CrLf;
    // A BOM declares UTF-8; otherwise the bytes decide (ImportLineCheck).
    format.encoding = format.bom ? ImportEncoding::Utf8 : ImportEncoding::Cp1250;
    return format;
}

void ImportLineCheck::place(Place &p, qint64 offset, qint64 end)
{
    p.offset = offset;
    if (p.line == 0 && offset >= 0 && offset < end)
        p.line = lines_;
}

ImportLineFault ImportLineCheck::line(const ImportLine &l)
{
    ++lines_;
    wide_ = false;
    place(nul_, bytes_.firstNul(), l.end);
    place(notUtf8_, bytes_.firstNotUtf8(), l.end);
    place(letter_, bytes_.firstLetterUtf8(), l.end);
    place(undefined_, bytes_.firstUndefined1250(), l.end);
    const auto damaged = [&](Damage d) {
        if (firstDamaged_ == 0) {
            firstDamaged_ = lines_;
            damage_ = d;
        }
        return ImportLineFault::Damaged;
    };
    if (nul_.line == lines_)
        return damaged(Damage::Nul);
    // A file decided (or declared) UTF-8 must read so to its end.
    if ((decided_ || format_.bom) && format_.encoding == ImportEncoding::Utf8 && notUtf8_.line == lines_)
        return damaged(Damage::NotUtf8);

    const QByteArrayView text = l.text;
    if (!isImportDataLine(text)) {
        if (dataLines_ == 0 && text.contains('\t'))
            headerFields_ = usedFields(text);
        return ImportLineFault::None;
    }
    ++dataLines_;
    const qsizetype fields = std::count(text.begin(), text.end(), '\t') + 1;
    if (l.twoRows || (format_.columns > 0 && fields < format_.columns)) {
        ++fieldFaults_;
        if (listed_.size() < kListed)
            listed_ << lines_;
        return ImportLineFault::Fields;
    }
    if (headerFields_ > 0 && fields > headerFields_ && usedFields(text) > headerFields_) {
        wide_ = true;
        ++wideLines_;
    }
    return ImportLineFault::None;
}

void ImportLineCheck::finish()
{
    bytes_.finish();
    // What the end of the file showed (a character cut by it) is in the last line.
    for (auto [p, offset] : {std::pair{&nul_, bytes_.firstNul()}, {&notUtf8_, bytes_.firstNotUtf8()},
                             {&letter_, bytes_.firstLetterUtf8()}, {&undefined_, bytes_.firstUndefined1250()}}) {
        p->offset = offset;
        if (offset >= 0 && p->line == 0)
            p->line = std::max<qint64>(lines_, 1);
    }
}

ImportFileFormat ImportLineCheck::format() const
{
    ImportFileFormat f = format_;
    if (!decided_)
        f.encoding = bytes_.encoding();
    return f;
}

QString importLineNumbers(const QList<qint64> &lines, qint64 total)
{
    if (lines.isEmpty())
        return {};
    QStringList numbers;
    for (const qint64 n : lines)
        numbers << QString::number(n);
    return (lines.size() == 1 && total == 1 ? QStringLiteral(" (řádek ") : QStringLiteral(" (řádky "))
        + numbers.join(QStringLiteral(", ")) + (total > lines.size() ? QStringLiteral(" …)") : QStringLiteral(")"));
}

QString importBadFieldsMessage(qint64 count, const QList<qint64> &first)
{
    return QStringLiteral("Řádky bez některého ze sloupců, které import čte, nebo se sloupci dvou řádků "
                          "(vynechány): %1%2.")
        .arg(count)
        .arg(importLineNumbers(first, count));
}

QString importWideFieldsMessage(qint64 count, const QList<qint64> &first)
{
    return QStringLiteral("Řádky s více sloupci, než má záhlaví souboru (importovány; zkontrolujte, zda se jejich "
                          "hodnoty neposunuly): %1%2.")
        .arg(count)
        .arg(importLineNumbers(first, count));
}

QString ImportLineCheck::refusal(const QString &path) const
{
    const QString cannot = QStringLiteral(" Soubor nelze zpracovat.");
    const auto notUtf8 = [&](qint64 line) {
        return QStringLiteral("Importní soubor %1 je poškozený: řádek %2 není platný text v kódování UTF-8 "
                              "(např. znak rozdělený na půl).")
                   .arg(path, QString::number(line))
            + cannot;
    };
    switch (damage_) {
    case Damage::None:
        break;
    case Damage::Nul:
        return QStringLiteral("Importní soubor %1 je poškozený: řádek %2 obsahuje nulový bajt.")
                   .arg(path, QString::number(firstDamaged_))
            + cannot;
    case Damage::NotUtf8:
        return notUtf8(firstDamaged_);
    }
    switch (bytes_.refusal(true)) {
    case text::TextBytes::Refusal::None:
        break;
    case text::TextBytes::Refusal::BomNotUtf8:
        return notUtf8(notUtf8_.line);
    case text::TextBytes::Refusal::Mixed:
        return QStringLiteral("Importní soubor %1 je poškozený nebo smíšený z více kódování: řádek %2 obsahuje text "
                              "v kódování UTF-8, řádek %3 bajty, které UTF-8 nepřečte.")
                   .arg(path, QString::number(letter_.line), QString::number(notUtf8_.line))
            + cannot;
    case text::TextBytes::Refusal::Undefined:
        return QStringLiteral("Importní soubor %1 není text v kódování UTF-8 ani windows-1250: v UTF-8 ho nedává "
                              "řádek %2, ve windows-1250 řádek %3.")
                   .arg(path, QString::number(notUtf8_.line), QString::number(undefined_.line))
            + cannot;
    }
    if (decided_ && !bytes_.ascii() && bytes_.encoding() != format_.encoding)
        return QStringLiteral("Importní soubor %1 se od otevření změnil. Otevřete ho znovu.").arg(path);
    if (fieldFaults_ * 2 > dataLines_)
        return QStringLiteral("Importní soubor %1 nelze zpracovat: %2 z %3 datových řádků nemá některý ze sloupců, "
                              "které import čte, nebo obsahuje sloupce dvou řádků%4.")
            .arg(path, QString::number(fieldFaults_), QString::number(dataLines_),
                 importLineNumbers(listed_, fieldFaults_));
    return {};
}

QString importFileEmptyMessage(const QString &path)
{
    return QStringLiteral("Importní soubor %1 je prázdný.").arg(path);
}

namespace {

// Reads a file in blocks; false when it cannot be read.
bool readBlocks(QFile &file, const std::function<bool(QByteArrayView)> &onBlock)
{
    QByteArray block(kReadBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), kReadBlock);
        if (got < 0)
            return false;
        if (got == 0 || !onBlock(QByteArrayView(block.constData(), got)))
            return true;
    }
}

} // namespace

QString openImportFile(QFile &file, const QString &path)
{
    QString reason;
    switch (files::openRegularFile(file, path, &reason)) {
    case files::WholeFileProblem::None:
        return {};
    case files::WholeFileProblem::Missing:
        return QStringLiteral("Importní soubor %1 neexistuje.").arg(path);
    case files::WholeFileProblem::NotRegular:
        return QStringLiteral("Importní soubor %1 není soubor (je to složka nebo jiný objekt), nelze ho číst.")
            .arg(path);
    case files::WholeFileProblem::TooLarge:
    case files::WholeFileProblem::Unreadable:
        break;
    }
    return QStringLiteral("Importní soubor %1 nelze otevřít.").arg(path)
        + (reason.isEmpty() ? QString() : u' ' + reason);
}

ImportFileScan scanImportFile(const QString &path, int columns)
{
    QFile file;
    if (const QString problem = openImportFile(file, path); !problem.isEmpty())
        return {std::nullopt, problem};
    const QString unreadable = QStringLiteral("Importní soubor %1 nelze číst.").arg(path);
    try {
        // The line ends from all the bytes, then every line checked by them:
        // the bytes decide the encoding.
        ImportFormatScanner scanner;
        if (!readBlocks(file, [&](QByteArrayView b) {
                scanner.feed(b);
                return true;
            }))
            return {std::nullopt, unreadable};
        if (const text::WideEncoding wide = scanner.wide(); wide != text::WideEncoding::None)
            return {std::nullopt, QStringLiteral("Importní soubor %1 je v kódování %2; program čte soubory "
                                                 "v kódování UTF-8 nebo windows-1250. Soubor nelze zpracovat.")
                                      .arg(path, text::wideEncodingName(wide))};
        ImportFileFormat format = scanner.finish();
        format.columns = columns;
        if (!file.seek(0))
            return {std::nullopt, unreadable};
        ImportLineSplitter splitter = importLineSplitter(format);
        ImportLineCheck check(format, false);
        const ImportLineSplitter::LineHandler take = [&](const ImportLine &line) { check.line(line); };
        if (!readBlocks(file, [&](QByteArrayView b) {
                check.bytes(b);
                splitter.feed(b, take);
                return check.firstDamaged() == 0;
            }))
            return {std::nullopt, unreadable};
        if (check.firstDamaged() == 0) {
            splitter.finish(take);
            check.finish();
        }
        const QString refusal = check.refusal(path);
        if (!refusal.isEmpty())
            return {std::nullopt, refusal};
        return {check.format(), {}};
    } catch (const ImportLineTooLong &e) {
        return {std::nullopt, importLineTooLongMessage(e.line)};
    }
}

QString decodeImportText(QByteArrayView bytes, ImportEncoding encoding)
{
    return text::decode(bytes, encoding);
}

namespace {

struct FirstLineFound {};

} // namespace

QString firstImportLine(QByteArrayView bytes, const ImportFileFormat &format)
{
    ImportLineSplitter splitter = importLineSplitter(format);
    QString line;
    const ImportLineSplitter::LineHandler take = [&](const ImportLine &l) {
        line = decodeImportText(l.text, format.encoding);
        throw FirstLineFound{};
    };
    try {
        splitter.feed(bytes, take);
        splitter.finish(take);
    } catch (const FirstLineFound &) {
    }
    return line;
}

ImportHeaderRead readFirstImportLine(const QString &path, const ImportFileFormat &format)
{
    QFile file;
    if (const QString problem = openImportFile(file, path); !problem.isEmpty())
        return {std::nullopt, problem};
    ImportLineSplitter splitter = importLineSplitter(format);
    QString line;
    const ImportLineSplitter::LineHandler take = [&](const ImportLine &l) {
        line = decodeImportText(l.text, format.encoding);
        throw FirstLineFound{};
    };
    try {
        if (!readBlocks(file, [&](QByteArrayView b) {
                splitter.feed(b, take);
                return true;
            }))
            return {std::nullopt, QStringLiteral("Importní soubor %1 nelze číst.").arg(path)};
        splitter.finish(take);
    } catch (const FirstLineFound &) {
    } catch (const ImportLineTooLong &e) {
        return {std::nullopt, importLineTooLongMessage(e.line)};
    }
    return {line, {}};
}

} // namespace tv::core
