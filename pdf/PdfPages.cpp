// Pages and their content streams: the stream flow (LoadStrem, EndStrem,
// TypePage) of the system's documents and the page flow (BeginPage, EndPage).
#include "PdfCreator.h"

#include "OutputFile.h"

#include <algorithm>
#include <stdexcept>

namespace tv::pdf {
namespace {

// A collected stream this long goes to the file without a copy.
constexpr qsizetype kStreamWrittenDirectly = 4096;

} // namespace

void clsPDFCreator::LoadStrem(qint32 length)
{
    // The length given is the maker's estimate; the stream is collected and its
    // real byte count written by EndStrem. The room for it is taken once.
    BeginObject();
    m_stream.resize(0); // keeps the capacity of the last page's stream
    m_stream.reserve(std::max<qint32>(length, 0) + 64);
    m_bufferStream = true;
}

void clsPDFCreator::EndStrem()
{
    if (m_bufferStream) {
        m_bufferStream = false;
        WriteLine("<<\r/Length " + QByteArray::number(m_stream.size()) + "\r>>\rstream");
        if (m_file && m_stream.size() >= kStreamWrittenDirectly) {
            Flush();
            // The first failed write is kept and fails ClosePDFFile.
            if (!m_file->write(m_stream) && m_error.isEmpty())
                m_error = m_file->errorString();
            m_flushed += m_stream.size();
        } else {
            m_out += m_stream;
        }
        m_stream.resize(0);
    }
    WriteLine("endstream");
    WriteEndObj();
}

void clsPDFCreator::TypePage(qint16 &contents)
{
    const qint32 stream = contents == 0 ? m_maxObject : contents;
    const qint16 page = BeginObject();
    WriteLine("<<\r/Type/Page\r/Parent 2 0 R\r/MediaBox[ 0 0 595.276 841.89 ]\r/Contents "
              + QByteArray::number(stream) + " 0 R\r>>");
    WriteEndObj();
    m_pagesWritten.append(page);
    contents = qint16(m_maxObject - 1);
}

qint16 clsPDFCreator::BeginPage()
{
    // The page, its stream and the stream's length are three numbers in a row;
    // checked before narrowing, so that none wraps past 32767.
    if (m_maxObject + 3 > 32767)
        throw std::overflow_error("PDF object number beyond 32767");
    ++m_pageCount;
    const qint16 page = BeginObject();
    // The same A4 box as TypePage: a page needs one, and the page tree has none.
    WriteLine("<<\r/Type /Page\r/Parent 2 0 R\r/MediaBox[ 0 0 595.276 841.89 ]\r/Contents "
              + QByteArray::number(page + 1) + " 0 R\r>>");
    WriteEndObj();
    m_pagesWritten.append(page);

    qint16 stream = qint16(qint32(page) + 1);
    BeginObject(stream);
    WriteLine("<< /Length " + QByteArray::number(page + 2) + " 0 R >>\rstream");
    m_streamStart = FilePosition();
    m_directStream = true;
    DrawRepeatedObjects();
    m_charSpacing = 0.0f;
    m_wordSpacing = 0.0f;
    return m_pageCount;
}

void clsPDFCreator::EndPage()
{
    EndStreamWithLengthObject();
}

// Ends the stream begun at the stream start and writes its byte count as the
// next object, which its dictionary refers to.
void clsPDFCreator::EndStreamWithLengthObject()
{
    const qint64 length = FilePosition() - m_streamStart;
    m_directStream = false;
    WriteLine("endstream");
    WriteEndObj();
    BeginObject();
    WriteLine(QByteArray::number(length));
    WriteEndObj();
}

} // namespace tv::pdf
