// The document as a whole: properties, opening and closing the file, object
// numbering with byte offsets, page tree, resources, catalogue, cross-reference
// table and trailer.
#include "PdfCreator.h"

#include "OutputFile.h"
#include "PdfFormat.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace tv::pdf {
namespace {

constexpr char kCR = '\r';
// A threshold, not a limit: one long line may take the buffer well past it before it is flushed.
constexpr qsizetype kFlushSize = 1 << 16;

// Fixed texts of the information dictionary.
const QByteArray kAuthor = QByteArrayLiteral("Tarvido");
const QByteArray kCreator = QByteArrayLiteral("Tarvido clsPDFCreator");
const QByteArray kProducer = QByteArrayLiteral("Tarvido MySQL");

// A title goes into the file as cp1250 bytes when a viewer reads these bytes
// back as the same characters (PDFDocEncoding agrees with cp1250 on printable
// ASCII and on the Latin-1 letters the code page shares); any other title is
// written as UTF-16 so that "ř", "č" and the like show as themselves.
bool readsBackUnchanged(const QString &text)
{
    for (char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c <= 0x7E)
            continue;
        // U+00AD is left out because PDFDocEncoding does not define that code.
        if (c >= 0xA1 && c <= 0xFF && c != 0xAD) {
            const auto b = tv::cp1250::toByte(c);
            // The byte must equal the code point: "é" (U+00E9) is E9 in cp1250 and passes, while
            // "ř" (U+0159) already failed the range test.
            if (b && *b == c)
                continue;
        }
        return false;
    }
    return true;
}

QByteArray pdfTextString(const QString &text)
{
    if (readsBackUnchanged(text))
        return '(' + EscapePdfText(toPdfBytes(text)) + ')';
    // The leading FE FF marks the string as big-endian UTF-16. As a hex string it needs no
    // escaping: "ř" becomes <FEFF0159>. A character beyond U+FFFF goes out as its two surrogates.
    QByteArray utf16("\xFE\xFF", 2);
    for (QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// "D:YYYYMMDDHHmmSS+HH'mm'" with the machine's real offset from UTC.
QByteArray creationDate(const QDateTime &now)
{
    // The sign is taken apart from the amount so that the division works on a positive number:
    // 19800 seconds are 330 minutes, written +05'30'.
    const int offset = now.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+")
                            + QByteArray::number(minutes / 60).rightJustified(2, '0') + '\''
                            + QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
    return "D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + zone;
}

// "~" + a fresh UUID's hex digits: unique, in the private temporary folder.
QString temporaryPdfName()
{
    return tv::paths::tempFolder() + "/~" + QUuid::createUuid().toString(QUuid::Id128).toUpper()
           + ".pdf";
}

// Cross-reference entries have a fixed length of 20 bytes, these 18 plus the CR LF added by the
// caller, so a reader can seek straight to one. Offset 1234 becomes "0000001234 00000 n".
QByteArray offsetEntry(qint64 offset)
{
    return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n";
}

QByteArray freeEntry(int nextFree, int generation)
{
    return QByteArray::number(nextFree).rightJustified(10, '0') + ' '
           + QByteArray::number(generation).rightJustified(5, '0') + " f";
}

} // namespace

clsPDFCreator::clsPDFCreator() = default;

// Drops a document that was begun but not closed; after ClosePDFFile there is no file left to
// discard.
clsPDFCreator::~clsPDFCreator()
{
    DiscardFile();
}

// --- properties ---

qint16 clsPDFCreator::SetPages() const
{
    return qint16(m_declaredPages);
}

void clsPDFCreator::SetPages(qint16 pages)
{
    m_declaredPages = pages;
}

qint16 clsPDFCreator::MaxObjects() const
{
    return qint16(m_maxObject);
}

void clsPDFCreator::EncodeASCII85(bool on)
{
    m_ascii85 = on;
}

// Converted at once with the scale mode in force, so ScaleMode must be set first; changing it
// later does not convert stored lengths again. The same holds for PaperWidth and PaperHeight.
void clsPDFCreator::Margin(float value)
{
    m_margin = ToPoints(value);
}

void clsPDFCreator::PaperWidth(float value)
{
    m_paperWidth = ToPoints(value);
    m_paperSize = 255;
}

void clsPDFCreator::PaperHeight(float value)
{
    m_paperHeight = ToPoints(value);
    m_paperSize = 255;
}

qint16 clsPDFCreator::Pages() const
{
    return m_pageCount;
}

void clsPDFCreator::ScaleMode(qint32 mode)
{
    m_scaleMode = mode;
}

void clsPDFCreator::PaperSize(qint32 code)
{
    m_paperSize = code;
    static const float sizes[4][2] = {{595.2f, 842.0f}, {842.0f, 1190.5f}, {612.0f, 792.0f},
                                      {612.0f, 864.0f}};
    // Sizes are in points whatever the scale mode. Any other code is stored but leaves width and
    // height as they were.
    if (code >= 0 && code <= 3) {
        m_paperWidth = sizes[code][0];
        m_paperHeight = sizes[code][1];
    }
}

void clsPDFCreator::Orientation(qint32 orientation)
{
    m_orientation = orientation;
}

void clsPDFCreator::Title(const QString &title)
{
    m_title = title;
}

QString clsPDFCreator::LastError() const
{
    return m_error;
}

// --- file ---

bool clsPDFCreator::InitPDFFile(QString &fileName)
{
    m_error.clear();
    // A document still open from an earlier call is dropped, along with its stream state.
    DiscardFile();
    if (fileName.isEmpty()) {
        try {
            fileName = temporaryPdfName();
        } catch (const tv::paths::PathError &e) {
            m_error = e.text();
            return false;
        }
    }
    const QString path = tv::paths::FixPath(fileName);
    // A file of its own, never the file a link at the path names.
    if (m_error = tv::paths::removeLinkAt(path); !m_error.isEmpty())
        return false;

    // An existing file stays until the new one is committed over it.
    auto file = std::make_unique<OutputFile>(path);
    // The directory test comes first, so that no provisional file is made beside a folder that
    // cannot be replaced.
    if (QFileInfo(path).isDir() || !file->open()) {
        m_error = QFileInfo(path).isDir() ? QStringLiteral("Is a directory") : file->errorString();
        return false;
    }
    m_file = std::move(file);
    m_out.clear();
    // Object offsets are counted from here, so both the buffer and this counter must be empty
    // before the header is written.
    m_flushed = 0;
    m_offsets.clear();
    m_pagesWritten.clear();
    m_catalog = 0;

    WriteLine("%PDF-1.3");
    m_maxObject = 0;
    qint16 info = 1;
    BeginObject(info);
    WriteLine(InfoDictionary());
    WriteEndObj();
    // 2 (page tree) and 3 (resources) come with ClosePDFFile; 4 stays unused.
    m_maxObject = 4;
    // Slots 2 to 4 start as never written. The next object numbered automatically becomes 5.
    m_offsets.resize(4, -1);
    return true;
}

QByteArray clsPDFCreator::InfoDictionary() const
{
    QByteArray d = "<<";
    d += kCR + QByteArray("/Title ") + pdfTextString(m_title);
    d += kCR + QByteArray("/Author (") + EscapePdfText(kAuthor) + ')';
    d += kCR + QByteArray("/Creator  (") + EscapePdfText(kCreator) + ')';
    d += kCR + QByteArray("/Producer (") + EscapePdfText(kProducer) + ')';
    d += kCR + QByteArray("/CreationDate (") + creationDate(QDateTime::currentDateTime()) + ')';
    d += kCR + QByteArray(">>");
    return d;
}

bool clsPDFCreator::ClosePDFFile(const QList<int> &pageList)
{
    if (!m_file) {
        m_error = QStringLiteral("No file is open");
        return false;
    }
    qint16 number = 2;
    BeginObject(number);
    // The resources hang on the root of the page tree, from which pages inherit them. Object 3 is
    // named here before it is written, which PDF allows.
    WriteLine("<<\r/Type/Pages\r/Kids[\r" + KidsText(pageList) + "\r]\r/Count "
              + QByteArray::number(m_pagesWritten.size()) + "\r/Resources 3 0 R\r>>");
    WriteEndObj();

    number = 3;
    BeginObject(number);
    WriteLine(ResourcesText());
    WriteEndObj();

    WriteCrossReference();
    Flush();
    // Errors from earlier flushes surface here too, so a document with a lost block is discarded
    // instead of committed.
    if (!m_error.isEmpty()) {
        DiscardFile();
        return false;
    }
    const bool ok = m_file->commit();
    if (!ok)
        m_error = m_file->errorString();
    m_file.reset();
    return ok;
}

QByteArray clsPDFCreator::KidsText(const QList<int> &pageList) const
{
    // The pages written, in the maker's order when its list names exactly them.
    QList<int> pages = m_pagesWritten;
    // Entry 0 is unused, so a list of two names a single page and has no order to settle.
    if (pageList.size() > 2) {
        QList<int> listed = pageList.mid(1);
        QList<int> a = listed, b = m_pagesWritten;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // Sorted copies are compared, so a missing, foreign or repeated number makes the order of
        // writing stand. With pages 6 and 9 written, {0, 9, 6} puts 9 first.
        if (a == b)
            pages = listed;
    }
    QByteArray kids;
    if (pages.size() == 1)
        return QByteArray::number(pages.first()) + " 0 R";
    for (int page : pages)
        kids += QByteArray::number(page) + " 0 R" + kCR;
    return kids;
}

QByteArray clsPDFCreator::ResourcesText() const
{
    QByteArray r = "<<";
    r += kCR;
    if (!m_fontResources.isEmpty())
        r += "/ProcSet[/PDF/Text /ImageB /ImageC /ImageI ]\r/Font <<\r" + m_fontResources + ">>\r";
    // Images and forms share one dictionary, so an image and a form must not have the same name.
    if (!m_imageResources.isEmpty() || !m_formResources.isEmpty())
        r += "/XObject <<\r" + m_imageResources + kCR + m_formResources + ">>\r";
    r += ">>";
    return r;
}

void clsPDFCreator::WriteCrossReference()
{
    // Taken before the table is added, because startxref must point at the word "xref".
    const qint64 start = FilePosition();
    const int size = m_maxObject + 1;
    m_offsets.resize(std::size_t(m_maxObject), -1);

    // Numbers never written are free entries, linked from entry 0.
    std::vector<int> freeNumbers;
    for (int i = 1; i <= m_maxObject; ++i)
        if (m_offsets[std::size_t(i - 1)] < 0)
            freeNumbers.push_back(i);
    // The closing 0 ends the chain. With 4 and 7 free, entry 0 points to 4, entry 4 to 7 and entry
    // 7 back to 0.
    freeNumbers.push_back(0);

    QByteArray table = "xref\r\n0 " + QByteArray::number(size) + "\r\n";
    table += freeEntry(freeNumbers.front(), 65535) + "\r\n";
    // Starts at 1 because entry 0 has used the first number; each free entry then names the one
    // after itself.
    std::size_t nextFree = 1;
    for (int i = 1; i <= m_maxObject; ++i) {
        const qint64 offset = m_offsets[std::size_t(i - 1)];
        table += (offset >= 0 ? offsetEntry(offset) : freeEntry(freeNumbers[nextFree++], 0))
                 + "\r\n";
    }
    // Added directly, since the rows already carry their line ends and WriteLine would append
    // another.
    m_out += table;

    const int root = m_catalog > 0 ? m_catalog : m_maxObject;
    WriteLine("trailer\r<<\r/Size " + QByteArray::number(size) + "\r/Info 1 0 R\r/Root "
              + QByteArray::number(root) + " 0 R\r>>");
    WriteLine("startxref\r" + QByteArray::number(start));
    WriteLine("%%EOF\r");
}

// Must come before ClosePDFFile, which names this object as the trailer's root. The page tree it
// refers to is written later under its fixed number 2.
void clsPDFCreator::CreatePDFZaver(const clsPDFCreator *)
{
    qint16 number = 0;
    m_catalog = BeginObject(number);
    WriteLine("<<\r/Type /Catalog\r/Pages 2 0 R\r>>");
    WriteEndObj();
}

// --- objects and lines ---

qint16 clsPDFCreator::BeginObject(qint16 &number)
{
    if (m_bufferStream || m_directStream)
        throw std::logic_error("PDF object begun inside an open content stream");
    // Zero asks for the next free number, which is handed back through the argument. The sum is
    // kept in 32 bits so that 32768 is caught below before it is narrowed.
    qint32 n = number == 0 ? m_maxObject + 1 : number;
    if (n > 32767)
        throw std::overflow_error("PDF object number beyond 32767");
    if (n < 1)
        throw std::out_of_range("PDF object number below 1");
    number = qint16(n);
    m_maxObject = std::max(m_maxObject, n);
    if (m_offsets.size() < std::size_t(m_maxObject))
        m_offsets.resize(std::size_t(m_maxObject), -1);
    // Recorded before the "obj" line is written, as the offset must be that of the object number's
    // first digit.
    m_offsets[std::size_t(n - 1)] = FilePosition();
    WriteLine(QByteArray::number(n) + " 0 obj");
    return number;
}

qint16 clsPDFCreator::BeginObject()
{
    qint16 number = 0;
    return BeginObject(number);
}

void clsPDFCreator::WriteEndObj()
{
    WriteLine("endobj");
}

void clsPDFCreator::WriteLine(const QByteArray &text)
{
    // While a stream is being buffered its text stays in m_stream and does not move the file
    // position.
    QByteArray &target = m_bufferStream ? m_stream : m_out;
    target += text;
    target += "\r\n";
    if (m_out.size() >= kFlushSize)
        Flush();
}

// The target is chosen when the sink is made, so a sink must be finished before a stream is opened
// or closed.
ContentSink clsPDFCreator::Sink(bool measure)
{
    return ContentSink(measure ? nullptr : m_bufferStream ? &m_stream : &m_out);
}

void clsPDFCreator::EndLine(ContentSink &out)
{
    out.put("\r\n");
    // Without this the bytes still held by the sink would be missing from the size tested next.
    out.finish();
    if (m_out.size() >= kFlushSize)
        Flush();
}

// A flush moves bytes from one term to the other and leaves the sum alone: 65536 flushed and 120
// waiting give 65656.
qint64 clsPDFCreator::FilePosition() const
{
    return m_flushed + m_out.size();
}

void clsPDFCreator::Flush()
{
    if (!m_file || m_out.isEmpty())
        return;
    // The first failed write is kept and fails ClosePDFFile.
    if (!m_file->write(m_out) && m_error.isEmpty())
        m_error = m_file->errorString();
    // Advances even after a failed write, so positions stay consistent until ClosePDFFile reports
    // the error.
    m_flushed += m_out.size();
    m_out.resize(0); // keeps its capacity
}

void clsPDFCreator::DiscardFile()
{
    if (m_file)
        m_file->cancel();
    m_file.reset();
    // A flag left set would make the first BeginObject of the next document throw.
    m_bufferStream = false;
    m_directStream = false;
    m_stream.clear();
}

// Worked in double and narrowed once at the end: 2.54 in mode 3 gives 72 points. An unknown mode
// turns every length into 0.
float clsPDFCreator::ToPoints(float value) const
{
    const double v = value;
    switch (m_scaleMode) {
    case 0: return float(v);
    case 1: return float(v * 72.0);
    case 2: return float(v * 72.0 / 25.4);
    case 3: return float(v * 72.0 / 2.54);
    default: return 0.0f;
    }
}

// The inverse of ToPoints, with the same 0 for an unknown mode: 72 points in mode 2 give 25.4.
float clsPDFCreator::FromPoints(double value) const
{
    switch (m_scaleMode) {
    case 0: return float(value);
    case 1: return float(value / 72.0);
    case 2: return float(value / 72.0 * 25.4);
    case 3: return float(value / 72.0 * 2.54);
    default: return 0.0f;
    }
}

} // namespace tv::pdf
