#include "core/commands/ImportLineCheck.h"

#include <QStringList>

#include <algorithm>

namespace tv::core {

namespace {

// Parts of a cut row held at most, beside the bound on their bytes.
constexpr std::size_t kMaxParts = 1024;

// The parts of a line cut at its breaks that are data lines of `width`
// fields: rows run together.
qint64 rowParts(QByteArrayView text, std::span<const qsizetype> breaks, int width)
{
    qint64 rows = 0;
    qsizetype from = 0;
    for (std::size_t i = 0; i <= breaks.size(); ++i) {
        const qsizetype to = i < breaks.size() ? breaks[i] : text.size();
        const QByteArrayView part = text.sliced(from, to - from);
        rows += importLineFields(part) == width && isImportDataLine(part) ? 1 : 0;
        from = to + 1;
    }
    return rows;
}

} // namespace

void ImportLineCheck::place(Place &p, qint64 offset, qint64 end)
{
    p.offset = offset;
    if (p.line == 0 && offset >= 0 && offset < end)
        p.line = lines_;
}

ImportLineFault ImportLineCheck::line(const ImportLine &l, const Settled &settled)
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

    Held h;
    h.number = lines_;
    h.fields = importLineFields(l.text);
    h.data = h.fields > 1 && isImportDataLine(l.text);
    const int width = format_.width;
    if (width > 0 && h.fields > width) {
        h.rows = l.breaks.empty() ? 0 : rowParts(l.text, l.breaks, width);
        h.alone = h.rows > 0 ? ImportLineFault::Joined : h.data ? ImportLineFault::Wide : ImportLineFault::None;
    } else if (h.data && format_.columns > 0 && h.fields < format_.columns) {
        h.alone = ImportLineFault::Fields;
    }
    if (held_.empty() && !beginsCut(h)) {
        settle(settled, l.text, h.number, h.data, h.alone, h.rows);
        return ImportLineFault::None;
    }
    h.text = l.text.toByteArray();
    heldBytes_ += h.text.size();
    held_.push_back(std::move(h));
    settleHeld(settled, false);
    return ImportLineFault::None;
}

bool ImportLineCheck::beginsCut(const Held &h) const
{
    return format_.width > 0 && h.data && h.fields < format_.width;
}

void ImportLineCheck::settleHeld(const Settled &settled, bool end)
{
    const int width = format_.width;
    while (!held_.empty()) {
        if (beginsCut(held_.front())) {
            // The parts of one row: each narrower than a row, together one row.
            qint64 fields = held_.front().fields;
            std::size_t k = 1;
            bool open = true;
            for (; k < held_.size(); ++k) {
                if (held_[k].fields >= width) {
                    open = false;
                    break;
                }
                fields += held_[k].fields - 1;
                if (fields >= width) {
                    open = false;
                    break;
                }
            }
            if (!open && k < held_.size() && held_[k].fields < width && fields == width) {
                for (std::size_t i = 0; i <= k; ++i) {
                    settle(settled, held_.front().text, held_.front().number, held_.front().data,
                           ImportLineFault::Cut);
                    heldBytes_ -= held_.front().text.size();
                    held_.pop_front();
                }
                continue;
            }
            if (open && !end && heldBytes_ <= kMaxImportLineBytes && held_.size() <= kMaxParts)
                return; // the next lines decide
        }
        const Held &h = held_.front();
        settle(settled, h.text, h.number, h.data, h.alone, h.rows);
        heldBytes_ -= h.text.size();
        held_.pop_front();
    }
}

void ImportLineCheck::settle(const Settled &settled, QByteArrayView text, qint64 number, bool data,
                             ImportLineFault fault, qint64 rows)
{
    const int f = int(fault);
    if (fault != ImportLineFault::None) {
        ++counts_[f];
        if (listed_[f].size() < kListed)
            listed_[f] << number;
    }
    const qint64 dataRows = fault == ImportLineFault::Joined ? rows : data ? 1 : 0;
    dataLines_ += dataRows;
    if (fault == ImportLineFault::Joined)
        joinedRows_ += rows;
    if (fault != ImportLineFault::None && dataRows > 0) {
        faultyData_ += dataRows;
        if (listedData_.size() < kListed)
            listedData_ << number;
    }
    if (settled)
        settled(ImportCheckedLine{text, number, fault, rows});
}

void ImportLineCheck::finish(const Settled &settled)
{
    settleHeld(settled, true);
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
    return QStringLiteral("Řádky s více sloupci, než mají ostatní řádky souboru, např. tabulátor zapsaný v textu "
                          "(vynechány, hodnoty by byly posunuté): %1%2.")
        .arg(count)
        .arg(importLineNumbers(first, count));
}

QString importCutRowsMessage(qint64 count, const QList<qint64> &first)
{
    return QStringLiteral("Části řádků rozdělených zalomením řádku v buňce (vynechány; uložte soubor s uvozovkami "
                          "kolem textů, nebo s konci řádků CR LF): %1%2.")
        .arg(count)
        .arg(importLineNumbers(first, count));
}

QString importJoinedRowsMessage(qint64 lines, qint64 rows, const QList<qint64> &first)
{
    QStringList numbers;
    for (const qint64 n : first)
        numbers << QString::number(n);
    const QString at = numbers.join(QStringLiteral(", ")) + (lines > first.size() ? QStringLiteral(" …") : QString());
    return (lines == 1 ? QStringLiteral("Na řádku %1 je připojen další export s jiným koncem řádků, jeho řádky dat "
                                        "byly vynechány: %2.")
                       : QStringLiteral("Na řádcích %1 jsou připojeny další exporty s jiným koncem řádků, jejich řádky "
                                        "dat byly vynechány: %2."))
        .arg(at)
        .arg(rows);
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
    if (faultyData_ * 2 > dataLines_)
        return QStringLiteral("Importní soubor %1 nelze zpracovat: %2 z %3 datových řádků nemá některý ze sloupců, "
                              "které import čte, má více sloupců než ostatní řádky souboru, nebo je částí řádku "
                              "rozděleného zalomením řádku v buňce%4.")
                   .arg(path, QString::number(faultyData_), QString::number(dataLines_),
                        importLineNumbers(listedData_, faultyData_))
            + (counts_[int(ImportLineFault::Cut)] + counts_[int(ImportLineFault::Joined)] > 0
                   ? QStringLiteral(" Uložte ho s uvozovkami kolem textů, nebo s konci řádků CR LF, a importujte "
                                    "znovu.")
                   : QString());
    return {};
}

} // namespace tv::core
