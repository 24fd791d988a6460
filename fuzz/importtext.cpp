// Accounting exports as bytes: the format decision (encoding, line end), the
// line splitter and the chunk files. The result does not depend on how the
// bytes are handed in blocks; no line is longer than the bound or holds a
// line end; UTF-8 is chosen only for a BOM or valid UTF-8 with a byte over
// 0x7F; the file readers agree with the byte readers.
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
    fuzz::require(whole.format == blocks.format && whole.tooLongLine == blocks.tooLongLine,
                  "the format depends on the blocks");

    const QString path = fuzz::scratchFile(QStringLiteral("export.txt"), bytes);
    const core::ImportFileScan fileScan = core::scanImportFile(path);
    fuzz::require(fileScan.format == whole.format && fileScan.message.isEmpty() == whole.format.has_value(),
                  "the file scan differs", fileScan.message);
    if (!whole.format)
        return 0;
    const ImportFileFormat format = *whole.format;

    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    fuzz::require(format.bom == bom, "BOM");
    bool nonAscii = false;
    for (const char c : bytes)
        nonAscii = nonAscii || static_cast<unsigned char>(c) > 0x7F;
    fuzz::require((format.encoding == core::ImportEncoding::Utf8) == (bom || (nonAscii && validUtf8(bytes))),
                  "the encoding decision");

    const Lines lines = split(bytes, format, false);
    const Lines cut = split(bytes, format, true);
    fuzz::require(lines.lines == cut.lines && lines.tooLongLine == cut.tooLongLine, "the lines depend on the blocks");
    fuzz::require(lines.tooLongLine == 0, "a line over the bound that the scan let through");
    for (const QByteArray &line : lines.lines) {
        fuzz::require(line.size() <= core::kMaxImportLineBytes, "a line over the bound");
        fuzz::require(!line.contains('\r') && !line.contains('\n'), "a line end inside a line");
        core::decodeImportText(line, format.encoding);
        import::chunkLineText(line, format.encoding);
    }
    if (bom && !lines.lines.isEmpty())
        fuzz::require(!lines.lines.first().startsWith("\xEF\xBB\xBF") || bytes.mid(3).startsWith("\xEF\xBB\xBF"),
                      "the BOM in the first line");

    const QString first = lines.lines.isEmpty() ? QString() : core::decodeImportText(lines.lines.first(), format.encoding);
    fuzz::require(core::firstImportLine(bytes, format) == first, "the first line differs");
    const core::ImportHeaderRead header = core::readFirstImportLine(path, format);
    fuzz::require(header.line == first, "the file's first line differs", header.message);

    // The chunk files: every line, in its chunk form.
    qsizetype n = 0;
    const qint64 written = import::SplitImportFile(
        path, fuzz::scratchFolder(),
        [&](QByteArrayView chunkLine, double part) {
            fuzz::require(n < lines.lines.size() && part >= 0 && part <= 1, "a chunk line too many or a wrong part");
            QByteArray expected = lines.lines.at(n++);
            expected.replace(',', '.');
            expected.replace('"', QByteArray());
            expected.replace('\xFF', QByteArray());
            fuzz::require(chunkLine == expected, "a chunk line differs");
        },
        format);
    fuzz::require(written == lines.lines.size() && n == written, "the chunks count other lines");
    return 0;
}
