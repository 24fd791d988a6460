// Form objects: content drawn once into an object of its own and placed by
// name, optionally repeated on the pages begun with BeginPage.
#include "PdfCreator.h"

#include "PdfFormat.h"

namespace tv::pdf {

// The stream's length is unknown until EndObject, so the header points to object + 1. The next
// object begun has to be that length object; starting another one between StartObject and
// EndObject would break the reference.
void clsPDFCreator::StartObject(const QString &name, qint32 flags)
{
    const qint16 object = BeginObject();
    const QByteArray n = toPdfBytes(name);
    WriteLine("<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r/Name /" + n + "\r/BBox ["
              + FormatPdfNumber(m_margin, 3) + ' ' + FormatPdfNumber(m_margin, 3) + ' '
              + FormatPdfNumber(m_paperWidth - m_margin, 3) + ' '
              + FormatPdfNumber(m_paperHeight - m_margin, 3)
              + "]\r/Matrix [1 0 0 1 0 0]\r/Length " + QByteArray::number(object + 1)
              + " 0 R >>\rstream");
    m_streamStart = FilePosition();
    m_directStream = true;
    m_formResources += '/' + n + ' ' + QByteArray::number(object) + " 0 R \r";
    m_forms.push_back({name, flags});
}

void clsPDFCreator::EndObject()
{
    EndStreamWithLengthObject();
}

void clsPDFCreator::DrawObject(const QString &name)
{
    // The name is not checked here; it has to match one given to StartObject.
    WriteLine('/' + toPdfBytes(name) + " Do");
}

void clsPDFCreator::DrawRepeatedObjects()
{
    const int page = m_pageCount;
    for (const FormObject &form : m_forms) {
        const qint32 f = form.flags;
        bool draw;
        // Bit 2 draws on even pages and bit 4 on odd ones. Bit 8 leaves out page 1 unless the
        // three low bits are all set: flags 12 draw on page 3 but not on page 1, flags 15 draw on
        // both.
        if (page % 2 == 0)
            draw = (f & 2) != 0;
        else
            draw = (f & 4) != 0 && !(page == 1 && (f & 8) != 0 && (f & 7) != 7);
        if (draw)
            DrawObject(form.name);
    }
}

} // namespace tv::pdf
