// Accounting exports as bytes: the format decision (line end, quote rule,
// BOM, UTF-16 and UTF-32, the encoding its bytes decide), the line splitter,
// the line check and the chunk files. The
// result does not depend on how the bytes are handed in blocks; no line is
// longer than the bound or holds a line end; a file is read as UTF-8 exactly
// when it has a BOM or is valid UTF-8, and one read as windows-1250 has no
// byte that code page leaves undefined and no UTF-8 sequence of a letter
// U+00C0..U+017F; the file readers agree with the byte readers.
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
    ImportFileFormat format;
    text::WideEncoding wide = text::WideEncoding::None;
};

Scan scan(QByteArrayView bytes, bool inBlocks)
{
    Scan out;
    core::ImportFormatScanner s;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = inBlocks ? std::min(blockOf(bytes, at), bytes.size() - at) : bytes.size();
        s.feed(bytes.sliced(at, n));
        at += n;
    }
    out.wide = s.wide();
    out.format = s.finish();
    return out;
}

struct Lines {
    QList<QByteArray> lines;
    qint64 tooLongLine = 0;
};

Lines split(QByteArrayView bytes, const ImportFileFormat &format, bool inBlocks)
{
    Lines out;
    core::ImportLineSplitter splitter = core::importLineSplitter(format);
    const auto take = [&](const core::ImportLine &line) { out.lines.append(line.text.toByteArray()); };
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

// A valid UTF-8 sequence of a letter U+00C0..U+017F: a lead 0xC3..0xC5 (never
// a continuation byte) before a continuation byte; not "×" or "÷".
bool letterUtf8(QByteArrayView bytes)
{
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        if (a >= 0xC3 && a <= 0xC5 && b >= 0x80 && b <= 0xBF && !(a == 0xC3 && (b == 0x97 || b == 0xB7)))
            return true;
    }
    return false;
}

bool undefined1250(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (c == '\x81' || c == '\x83' || c == '\x88' || c == '\x90' || c == '\x98')
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const Scan whole = scan(bytes, false);
    const Scan blocks = scan(bytes, true);
    fuzz::require(whole.format == blocks.format && whole.wide == blocks.wide, "the format depends on the blocks");

    const QString path = fuzz::scratchFile(QStringLiteral("export.txt"), bytes);
    const core::ImportFileScan fileScan = core::scanImportFile(path);
    if (whole.wide != text::WideEncoding::None) {
        fuzz::require(!fileScan.format && fileScan.message.contains(text::wideEncodingName(whole.wide)),
                      "UTF-16 or UTF-32 let through", fileScan.message);
        return 0;
    }
    ImportFileFormat format = whole.format;

    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    fuzz::require(format.bom == bom, "BOM");
    fuzz::require(!bom || format.encoding == core::ImportEncoding::Utf8, "a BOM read as windows-1250");

    const Lines lines = split(bytes, format, false);
    const Lines cut = split(bytes, format, true);
    fuzz::require(lines.lines == cut.lines && lines.tooLongLine == cut.tooLongLine, "the lines depend on the blocks");
    // The check as the file scan runs it: the bytes, then the lines.
    core::ImportLineCheck check(format, false);
    check.bytes(bytes);
    core::ImportLineSplitter splitter = core::importLineSplitter(format);
    bool damaged = false; // the scan stops at a damaged line
    qint64 tooLong = 0;
    try {
        const auto take = [&](const core::ImportLine &line) {
            fuzz::require(line.text.size() <= core::kMaxImportLineBytes, "a line over the bound");
            fuzz::require(!line.text.contains('\r') && !line.text.contains('\n'), "a line end inside a line");
            fuzz::require(line.end <= bytes.size(), "a line ends after the file");
            if (!damaged)
                damaged = check.line(line) == core::ImportLineFault::Damaged;
        };
        splitter.feed(bytes, take);
        splitter.finish(take);
    } catch (const core::ImportLineTooLong &e) {
        tooLong = e.line;
    }
    fuzz::require(tooLong == lines.tooLongLine, "the check's split differs");
    if (!damaged)
        check.finish();
    const QString refusal = !damaged && lines.tooLongLine > 0 ? core::importLineTooLongMessage(lines.tooLongLine)
                                                              : check.refusal(path);
    format = check.format();
    fuzz::require(fileScan.message == refusal && fileScan.format.has_value() == refusal.isEmpty()
                      && (!fileScan.format || *fileScan.format == format),
                  "the file scan differs", fileScan.message);
    if (fileScan.format) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? 3 : 0);
        fuzz::require((format.encoding == core::ImportEncoding::Utf8) == (bom || validUtf8(body)),
                      "UTF-8 is not exactly the files with a BOM or of valid UTF-8");
        if (format.encoding == core::ImportEncoding::Utf8)
            fuzz::require(validUtf8(body), "read as UTF-8 without being UTF-8");
        else
            fuzz::require(!undefined1250(body) && !letterUtf8(body),
                          "read as windows-1250 with an undefined byte or a UTF-8 letter");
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
            expected.replace('\xFF', QByteArray());
            fuzz::require(chunkLine.bytes == expected, "a chunk line differs");
        },
        format);
    fuzz::require(written == lines.lines.size() && n == written, "the chunks count other lines");
    return 0;
}
