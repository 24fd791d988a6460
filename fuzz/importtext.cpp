// Accounting exports as bytes: the format decision (line end, BOM, UTF-16,
// the encoding its lines decide), the line splitter, the line check and the
// chunk files. The result does not depend on how the bytes are handed in
// blocks; no line is longer than the bound or holds a line end; a file read
// as UTF-8 has a BOM or is valid UTF-8 with a character of Czech text, one
// read as windows-1250 has no byte that code page leaves undefined and no
// UTF-8 sequence of Czech text, bytes without a byte over 0x7F are
// windows-1250; the file readers agree with the byte readers.
#include "fuzz/FuzzInput.h"
#include "core/commands/ImportFileText.h"
#include "import/ChunkFiles.h"

#include <QStringDecoder>

using namespace tv;
using core::ImportFileFormat;

namespace {

// Block sizes that depend on the input: odd cuts of every kind.
qsizetype blockOf(QByteArrayView bytes, qsizetype at)
{
    return 1 + (bytes.isEmpty() ? 0 : (static_cast<unsigned char>(bytes[at % bytes.size()]) * 7 + at) % 97);
}

struct Scan {
    std::optional<ImportFileFormat> format;
    bool utf16 = false;
    qint64 tooLongLine = 0;
};

Scan scan(QByteArrayView bytes, bool inBlocks)
{
    Scan out;
    core::ImportFormatScanner s;
    try {
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype n = inBlocks ? std::min(blockOf(bytes, at), bytes.size() - at) : bytes.size();
            s.feed(bytes.sliced(at, n));
            at += n;
        }
        out.utf16 = s.utf16();
        out.format = s.finish();
    } catch (const core::ImportLineTooLong &e) {
        out.tooLongLine = e.line;
    }
    return out;
}

struct Lines {
    QList<QByteArray> lines;
    qint64 tooLongLine = 0;
};

Lines split(QByteArrayView bytes, const ImportFileFormat &format, bool inBlocks)
{
    Lines out;
    core::ImportLineSplitter splitter(format);
    const auto take = [&](QByteArrayView line) { out.lines.append(line.toByteArray()); };
    try {
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype n = inBlocks ? std::min(blockOf(bytes, at + 1), bytes.size() - at) : bytes.size();
            splitter.feed(bytes.sliced(at, n), take);
            at += n;
        }
        splitter.finish(take);
        fuzz::require(splitter.lines() == out.lines.size(), "the splitter counts other lines");
    } catch (const core::ImportLineTooLong &e) {
        out.tooLongLine = e.line;
    }
    return out;
}

bool validUtf8(QByteArrayView bytes)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = d.decode(bytes); // decoded when converted
    return !d.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const Scan whole = scan(bytes, false);
    const Scan blocks = scan(bytes, true);
    fuzz::require(whole.format == blocks.format && whole.utf16 == blocks.utf16
                      && whole.tooLongLine == blocks.tooLongLine,
                  "the format depends on the blocks");

    const QString path = fuzz::scratchFile(QStringLiteral("export.txt"), bytes);
    const core::ImportFileScan fileScan = core::scanImportFile(path);
    if (!whole.format) {
        fuzz::require(!fileScan.format && fileScan.message == core::importLineTooLongMessage(whole.tooLongLine),
                      "a long first line the file scan let through", fileScan.message);
        return 0;
    }
    if (whole.utf16) {
        fuzz::require(!fileScan.format && fileScan.message.contains(QStringLiteral("UTF-16")), "UTF-16 let through",
                      fileScan.message);
        return 0;
    }
    ImportFileFormat format = *whole.format;

    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    fuzz::require(format.bom == bom, "BOM");
    fuzz::require(!bom || format.encoding == core::ImportEncoding::Utf8, "a BOM read as windows-1250");

    const Lines lines = split(bytes, format, false);
    const Lines cut = split(bytes, format, true);
    fuzz::require(lines.lines == cut.lines && lines.tooLongLine == cut.tooLongLine, "the lines depend on the blocks");
    core::ImportLineCheck check(format, false);
    bool damaged = false; // the scan stops at a damaged line
    for (const QByteArray &line : lines.lines) {
        fuzz::require(line.size() <= core::kMaxImportLineBytes, "a line over the bound");
        fuzz::require(!line.contains('\r') && !line.contains('\n'), "a line end inside a line");
        damaged = check.line(line) == core::ImportLineFault::Damaged;
        if (damaged)
            break;
    }
    const QString refusal = !damaged && lines.tooLongLine > 0 ? core::importLineTooLongMessage(lines.tooLongLine)
                                                              : check.refusal(path);
    format = check.format();
    fuzz::require(fileScan.message == refusal && fileScan.format.has_value() == refusal.isEmpty()
                      && (!fileScan.format || *fileScan.format == format),
                  "the file scan differs", fileScan.message);
    if (fileScan.format) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? 3 : 0);
        const EncodingSigns signs = encodingSigns(body);
        bool nonAscii = false;
        for (const char c : body)
            nonAscii = nonAscii || static_cast<unsigned char>(c) > 0x7F;
        if (format.encoding == core::ImportEncoding::Utf8)
            fuzz::require(validUtf8(body) && (bom || signs.czechUtf8 > 0), "read as UTF-8 without being Czech UTF-8");
        else
            fuzz::require(!nonAscii || (signs.undefined1250 == 0 && signs.czechUtf8 == 0),
                          "read as windows-1250 with an undefined byte or Czech UTF-8");
        for (const QByteArray &line : lines.lines) {
            core::decodeImportText(line, format.encoding);
            import::chunkLineText(line, format.encoding);
        }
    }
    if (bom && !lines.lines.isEmpty())
        fuzz::require(!lines.lines.first().startsWith("\xEF\xBB\xBF") || bytes.mid(3).startsWith("\xEF\xBB\xBF"),
                      "the BOM in the first line");
    if (lines.tooLongLine > 0 && lines.lines.isEmpty())
        return 0;

    const QString first = lines.lines.isEmpty() ? QString() : core::decodeImportText(lines.lines.first(), format.encoding);
    fuzz::require(core::firstImportLine(bytes, format) == first, "the first line differs");
    const core::ImportHeaderRead header = core::readFirstImportLine(path, format);
    fuzz::require(header.line == first, "the file's first line differs", header.message);
    if (!refusal.isEmpty())
        return 0;

    // The chunk files: every line, in its chunk form.
    qsizetype n = 0;
    const qint64 written = import::SplitImportFile(
        path, fuzz::scratchFolder(),
        [&](const import::ChunkLine &chunkLine) {
            fuzz::require(n < lines.lines.size() && chunkLine.number == n + 1 && chunkLine.partRead >= 0
                              && chunkLine.partRead <= 1,
                          "a chunk line too many or a wrong part");
            QByteArray expected = lines.lines.at(n++);
            expected.replace(',', '.');
            expected.replace('"', QByteArray());
            expected.replace('\xFF', QByteArray());
            fuzz::require(chunkLine.bytes == expected, "a chunk line differs");
        },
        format);
    fuzz::require(written == lines.lines.size() && n == written, "the chunks count other lines");
    return 0;
}
