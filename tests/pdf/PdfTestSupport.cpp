/*
 * Builds BMP files byte by byte, runs outside programs and cuts streams and cross-reference tables
 * out of written PDF files. The drawing helper takes a document through the creator's whole life,
 * from opening to closing, and only then reads the file back to pick out its first stream.
 * Failures are reported to the running test through the test framework's macros, so a helper needs
 * no error result of its own; one that can't go on returns empty data.
 */
#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tv::pdf::test {
namespace {

// Lowest byte first, as BMP headers store numbers: 54 becomes 36 00 00 00 in hex.
void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

} // namespace

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file and an empty one give the same result, so a caller who must tell them
    // apart has to check the file itself.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed ASSERT leaves this helper only; the calling test goes on after it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray makeBmp(int width, int height, int bits, const QList<QByteArray> &rows,
                   const QByteArray &palette)
{
    // Bits are rounded up to whole bytes, then bytes to a multiple of four: 7 pixels of 24 bits
    // take 21 bytes in a stride of 24.
    const int rowBytes = (width * bits + 7) / 8;
    const int stride = (rowBytes + 3) / 4 * 4;
    const int offset = 14 + 40 + palette.size();
    QByteArray b = "BM";
    // The sizes come from the height given, not from the rows, so the list must hold exactly that
    // many rows for the header to be true.
    put32(b, quint32(offset + stride * height));
    put32(b, 0);
    put32(b, quint32(offset));
    put32(b, 40);
    put32(b, quint32(width));
    put32(b, quint32(height));
    put16(b, 1);
    put16(b, quint16(bits));
    put32(b, 0);
    put32(b, quint32(stride * height));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    b += palette;
    for (const QByteArray &row : rows) {
        QByteArray r = row.left(rowBytes);
        r.append(QByteArray(stride - r.size(), '\xEE')); // padding the reader drops
        b += r;
    }
    return b;
}

ToolResult runTool(const QString &program, const QStringList &args, bool *found)
{
    ToolResult result;
    const QString exe = QStandardPaths::findExecutable(program);
    *found = !exe.isEmpty();
    if (!*found) {
        ADD_FAILURE() << "The checking tool '" << program.toStdString()
                      << "' is not installed (packages qpdf and poppler-utils).";
        return result;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    p.waitForFinished(60000);
    // A crashed tool gives -1, which no expected exit code of 0 can match.
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.output = QString::fromUtf8(p.readAll());
    return result;
}

QString tool(const QString &program, const QStringList &args)
{
    bool found = false;
    const auto r = runTool(program, args, &found);
    EXPECT_TRUE(found) << program.toStdString() << " is missing (scripts/install-deps.sh installs it)";
    EXPECT_EQ(r.exitCode, 0) << program.toStdString() << ": " << r.output.toStdString();
    return r.output;
}

QByteArray firstStreamData(const QByteArray &file)
{
    const qsizetype start = file.indexOf("stream\r\n");
    const qsizetype end = file.indexOf("endstream", start);
    if (start < 0 || end < 0)
        return {};
    // 8 is the length of "stream" with its CR LF. A line end before "endstream" stays in the data.
    return file.mid(start + 8, end - start - 8);
}

QByteArray drawnStream(const std::function<void(clsPDFCreator &)> &draw)
{
    QTemporaryDir dir;
    QString name = dir.filePath("s.pdf");
    clsPDFCreator pdf;
    if (!pdf.InitPDFFile(name))
        return {};
    pdf.LoadStrem(0);
    draw(pdf);
    pdf.EndStrem();
    qint16 page = 0;
    pdf.TypePage(page);
    pdf.CreatePDFZaver(&pdf);
    // The file is read back only after closing.
    pdf.ClosePDFFile({});
    return firstStreamData(readFile(name));
}

QList<QByteArray> checkedXref(const QByteArray &file)
{
    QList<QByteArray> entries;
    // A lone CR follows the word, so the first CR LF after it ends the number, which starts 10
    // characters on.
    const qsizetype sx = file.lastIndexOf("startxref\r");
    EXPECT_GE(sx, 0);
    const qint64 xrefPos = file.mid(sx + 10, file.indexOf("\r\n", sx) - sx - 10).toLongLong();
    EXPECT_TRUE(file.mid(xrefPos).startsWith("xref\r\n0 "));
    // Skips "xref" with its CR LF (6 bytes) and finds the end of the line "0 N". The count is cut
    // out with its leading blank, which toInt ignores.
    qsizetype p = file.indexOf("\r\n", xrefPos + 6) + 2;
    const int count = file.mid(xrefPos + 7, p - 2 - xrefPos - 7).toInt();
    for (int i = 0; i < count; ++i) {
        // An entry takes 20 bytes: a 10-digit offset, a 5-digit generation and a letter with
        // blanks between them make 18, and CR LF the rest. Free entries end in "f" and have no
        // object to look for.
        const QByteArray line = file.mid(p, 18);
        EXPECT_EQ(file.mid(p + 18, 2), QByteArray("\r\n")) << "entry " << i;
        entries.append(line);
        if (line.endsWith(" n")) {
            const qint64 offset = line.left(10).toLongLong();
            EXPECT_TRUE(file.mid(offset).startsWith(QByteArray::number(i) + " 0 obj\r\n"))
                << "object " << i << " is not at " << offset;
        }
        p += 20;
    }
    return entries;
}

} // namespace tv::pdf::test
