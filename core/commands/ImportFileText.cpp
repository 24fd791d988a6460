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
    return ImportLineSplitter(format.lineEnd, format.quoted, format.bom);
}

QString importLineTooLongMessage(qint64 line)
{
    return QStringLiteral("Řádek %1 importního souboru je delší než 64 kB, soubor nelze zpracovat.").arg(line);
}

void ImportFormatScanner::feed(QByteArrayView block)
{
    const qsizetype before = start_.size();
    if (before < text::kWideSample)
        start_.append(block.first(std::min(block.size(), text::kWideSample - before)));
    if (started_) {
        rules_.feed(block);
        return;
    }
    // The rules read the bytes once the BOM is known.
    if (start_.size() < text::kUtf8BomSize && start_.size() == before + block.size())
        return;
    started_ = true;
    const qsizetype skip = text::startsWithUtf8Bom(start_) ? text::kUtf8BomSize : 0;
    const QByteArrayView seen = QByteArrayView(start_).first(before);
    rules_.feed(seen.sliced(std::min(skip, seen.size())));
    rules_.feed(block.sliced(std::max<qsizetype>(0, std::min(skip - before, block.size()))));
}

ImportFileFormat ImportFormatScanner::finish()
{
    if (!started_) {
        started_ = true;
        rules_.feed(QByteArrayView(start_).sliced(text::startsWithUtf8Bom(start_) ? text::kUtf8BomSize : 0));
    }
    rules_.finish();
    ImportFileFormat format;
    format.bom = text::startsWithUtf8Bom(start_);
    format.lineEnd = rules_.lineEnd();
    format.quoted = rules_.quoted();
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
    const qsizetype fields = std::count(text.begin(), text.end(), '\t') + 1;
    if (fields == 1)
        return ImportLineFault::None; // a title, a footer, a page number
    const bool data = isImportDataLine(text);
    if (!data && dataLines_ == 0) {
        headerFields_ = fields;
        return ImportLineFault::None;
    }
    if (data)
        ++dataLines_;
    const auto listData = [&] {
        if (data && listedData_.size() < kListed)
            listedData_ << lines_;
    };
    if (headerFields_ > 0 && fields > headerFields_ && usedFields(text) > headerFields_) {
        ++wideLines_;
        if (data) {
            ++wideData_;
            listData();
        }
        return ImportLineFault::Wide;
    }
    if (data && format_.columns > 0 && fields < format_.columns) {
        ++fieldFaults_;
        if (listed_.size() < kListed)
            listed_ << lines_;
        listData();
        return ImportLineFault::Fields;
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
    return QStringLiteral("Řádky bez některého ze sloupců, které import čte (vynechány): %1%2.")
        .arg(count)
        .arg(importLineNumbers(first, count));
}

QString importWideFieldsMessage(qint64 count, const QList<qint64> &first)
{
    return QStringLiteral("Řádky s vyplněnými sloupci navíc oproti záhlaví souboru, např. dva řádky spojené v jeden "
                          "(vynechány, hodnoty by byly posunuté): %1%2.")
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
    {
        // The letter read both ways: "č" in UTF-8 is "ÄŤ" in windows-1250.
        const QByteArray letter = bytes_.firstLetterBytes();
        return QStringLiteral("Importní soubor %1 je poškozený nebo smíšený z více kódování: řádek %2 obsahuje text "
                              "v kódování UTF-8 („%3“, ve windows-1250 by to bylo „%4“), řádek %5 bajty, které "
                              "UTF-8 nepřečte.")
                   .arg(path, QString::number(letter_.line), text::decode(letter, text::Encoding::Utf8),
                        text::decode(letter, text::Encoding::Cp1250), QString::number(notUtf8_.line))
            + cannot
            + QStringLiteral(" Je-li soubor celý ve windows-1250, uložte ho v kódování UTF-8 (např. v tabulkovém "
                             "procesoru volbou Uložit jako, kódování UTF-8) a importujte znovu.");
    }
    case text::TextBytes::Refusal::Undefined:
        return QStringLiteral("Importní soubor %1 není text v kódování UTF-8 ani windows-1250: v UTF-8 ho nedává "
                              "řádek %2, ve windows-1250 řádek %3.")
                   .arg(path, QString::number(notUtf8_.line), QString::number(undefined_.line))
            + cannot;
    }
    if (decided_ && !bytes_.ascii() && bytes_.encoding() != format_.encoding)
        return QStringLiteral("Importní soubor %1 se od otevření změnil. Otevřete ho znovu.").arg(path);
    if (const qint64 faulty = fieldFaults_ + wideData_; faulty * 2 > dataLines_)
        return QStringLiteral("Importní soubor %1 nelze zpracovat: %2 z %3 datových řádků nemá některý ze sloupců, "
                              "které import čte, nebo má vyplněno více sloupců, než má záhlaví%4.")
            .arg(path, QString::number(faulty), QString::number(dataLines_), importLineNumbers(listedData_, faulty));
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
