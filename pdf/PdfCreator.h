// clsPDFCreator: writes one PDF 1.3 file (uncompressed, text in code page
// 1250, TrueType fonts named but not embedded) from start to end. One object
// per document: set the properties, InitPDFFile, draw, CreatePDFZaver,
// ClosePDFFile.
//
// Coordinates and lengths are in the unit of ScaleMode (0 points, 1 inches,
// 2 millimetres, 3 centimetres) with the origin at the lower-left corner of
// the page; text sizes are in points.
//
// The file is written to a temporary file beside the target and takes the
// target's name only when ClosePDFFile succeeds: a document that is not closed
// (failure, early return, exception) leaves no file behind (OutputFile.h).
//
// Errors: InitPDFFile and ClosePDFFile return false (LastError() holds the
// reason). Misuse that would corrupt the file throws: an object number beyond
// 32767 (std::overflow_error), an object begun inside an open content stream
// (std::logic_error), a font style outside 0-3 or a colour below -255
// (std::out_of_range), an Arc step of 0 (std::invalid_argument).
#pragma once

#include "ContentSink.h"
#include "FontMetrics.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tv::pdf {

class OutputFile;

class clsPDFCreator {
public:
    clsPDFCreator();
    ~clsPDFCreator();
    clsPDFCreator(const clsPDFCreator &) = delete;
    clsPDFCreator &operator=(const clsPDFCreator &) = delete;

    // --- document and object table ---
    // Page count declared by the maker; the page tree counts the pages written.
    qint16 SetPages() const;
    void SetPages(qint16 pages);
    // Highest object number allocated so far; the next object gets + 1.
    qint16 MaxObjects() const;
    void EncodeASCII85(bool on);
    void Margin(float value);      // user unit
    void PaperWidth(float value);  // user unit; paper size code becomes 255
    void PaperHeight(float value); // user unit; paper size code becomes 255
    // Pages begun with BeginPage.
    qint16 Pages() const;
    void ScaleMode(qint32 mode);
    void PaperSize(qint32 code); // 0 A4, 1 A3, 2 Letter, 3 612 x 864 pt
    void Orientation(qint32 orientation);
    void Title(const QString &title);
    // Opens the file and writes the header and the information dictionary.
    // An empty name becomes "~<hex>.pdf" in the temporary folder and is written
    // back (a fresh unique name each time). An existing file of that name is
    // replaced only when ClosePDFFile commits the new one. False when the
    // file cannot be made (LastError() says why).
    bool InitPDFFile(QString &fileName);
    // Writes the page tree, the resources, the cross-reference table and the
    // trailer and gives the file its name. pageList[1..] may order the pages
    // written; index 0 is not used. False when the file could not be written.
    bool ClosePDFFile(const QList<int> &pageList = {});

    // --- pages and content streams ---
    qint16 BeginPage();
    void EndPage();

    // --- text ---
    void SetWordSpacing(float value);
    void SetCharSpacing(float value);
    void SetTextHorizontalScaling(float percent);
    void SetTextRenderingMode(float mode);
    // alignment: 1 right (text ends at x), 2 centred on x, other: starts at x.
    void DrawText(float x, float y, const QString &text, const QString &fontName, float size,
                  qint32 alignment, float angle);

    // --- graphics state and paths ---
    // colour: -255..0 grey (0 black, -255 white), else 0x00BBGGRR.
    void SetColorStroke(qint32 colour);
    void SetColorFill(qint32 colour);
    void SetDash(float dash, float gap);
    void SetLineWidth(float width);
    void SetLineCap(qint16 style);
    void SetLineJoin(qint16 style);
    void SetMiterLimit(float limit);
    qint32 MoveTo(float x, float y, bool Measure);
    qint32 LineTo(float x, float y, qint32 reserved, bool Measure);
    // mode bits: 1 stroke, 2 close, 4 fill.
    void Path(qint32 mode);
    // The width written is width + 1 user unit for straight corners.
    qint32 Rectangle(float x, float y, float width, float height, qint32 mode, float radius,
                     bool Measure);
    void Curve(float x1, float y1, float x2, float y2, float x3, float y3, qint32 mode);
    void DrawCircle(float cx, float cy, float r, qint32 mode);
    void Arc(float cx, float cy, float r, float startAngle, float endAngle, float yRatio,
             bool &pie, float rotation, qint16 step, qint32 mode);

    // --- images ---
    // Reads a Windows bitmap and writes it as image `name`; false (and nothing
    // written) when the file is missing, truncated or not a supported BMP.
    // With non-empty encodedData the bitmap is only read.
    bool LoadImgFromBMPFile(const QString &name, const QString &fileName, qint32 grey,
                            const QByteArray &encodedData = {});
    void LoadImgFromBuffer(const QString &name, const QByteArray &pixels,
                           const QByteArray &palette, qint32 width, qint32 height,
                           quint8 bitsPerPixel, qint32 grey);
    void LoadImgFromArray(const QString &name, const QByteArray &pixels,
                          const QByteArray &palette, qint32 width, qint32 height,
                          quint8 bitsPerPixel, qint32 grey, const QByteArray &encodedData);
    qint32 DrawImg(const QString &name, float x, float y, float width, float height, bool Measure);

    qint32 DrawBinaryText(float x, float y, const QString &text, const QString &fontName,
                          float size, qint32 alignment, float angle, bool Measure);
    // Loads one of the standard Type1 fonts (WinAnsiEncoding, no metrics).
    void LoadFontStandard(const QString &resourceName, const QString &fontName, qint32 style);

    void LoadStrem(qint32 length);
    // Writes a page for content stream `contents` (0: the highest object);
    // leaves the highest object number - 1 in `contents`.
    void TypePage(qint16 &contents);
    void EndStrem();

    // Loads a TrueType face (Times New Roman, Courier New, Symbol, else Arial)
    // as four objects; fontObject is the number its font dictionary receives.
    void LoadFont(const QString &resourceName, double fontObject, const QString &faceName,
                  qint32 style);

    // --- form objects ---
    // flags: 2 even pages, 4 odd pages, 8 not on page 1 (7 in the flags cancels 8).
    void StartObject(const QString &name, qint32 flags);
    void EndObject();
    void DrawObject(const QString &name);

    // Width of the text in the user unit (0 for a font not loaded by LoadFont).
    float Length(const QString &text, const QString &resourceName, float fontSize) const;

    bool LoadBmpData(const QString &fileName, QByteArray &pixels, QByteArray &palette,
                     qint32 &width, qint32 &height, quint8 &bitsPerPixel, qint32 grey) const;

    // Writes the catalogue; the argument is not used.
    void CreatePDFZaver(const clsPDFCreator *owner = nullptr);

    // --- not in the original interface ---
    // The reason of the last failed InitPDFFile or ClosePDFFile.
    QString LastError() const;

private:
    struct FormObject {
        QString name;
        qint32 flags;
    };

    // objects and output (PdfCreator.cpp)
    qint16 BeginObject(qint16 &number);
    qint16 BeginObject();
    void WriteEndObj();
    void WriteLine(const QByteArray &text);
    qint64 FilePosition() const;
    void Flush();
    void DiscardFile();
    float ToPoints(float value) const;
    float FromPoints(double value) const;
    QByteArray InfoDictionary() const;
    QByteArray KidsText(const QList<int> &pageList) const;
    QByteArray ResourcesText() const;
    void WriteCrossReference();

    // pages (PdfPages.cpp)
    void EndStreamWithLengthObject();

    // A sink on the open stream (or the file), or a counting one to measure.
    ContentSink Sink(bool measure);
    // Ends the line a sink wrote and hands it over, as WriteLine does.
    void EndLine(ContentSink &out);

    // text (PdfText.cpp)
    void TextObject(ContentSink &out, float x, float y, const QString &text,
                    const QString &fontName, float size, qint32 alignment, float angle,
                    bool fine) const;

    // graphics (PdfGraphics.cpp)
    QByteArray ColourText(qint32 colour) const;
    void P2(ContentSink &out, float value) const;
    QByteArray P3(float value) const;
    qint32 PointOperator(float x, float y, char op, bool Measure);

    // images (PdfImages.cpp)
    void WriteImage(const QString &name, const QByteArray &pixels, const QByteArray &palette,
                    qint32 width, qint32 height, quint8 bitsPerPixel, qint32 grey,
                    const QByteArray &encodedData, bool fromArray);
    bool ReadBmpFile(const QString &fileName, QByteArray &pixels, QByteArray &palette,
                     qint32 &width, qint32 &height, quint8 &bitsPerPixel, qint32 grey) const;
    static QByteArray Ascii85Encode(const QByteArray &bytes);
    static bool ReadFilteredFile(const QString &fileName, QString &text);

    // form objects (PdfForms.cpp)
    void DrawRepeatedObjects();

    // output
    std::unique_ptr<OutputFile> m_file;
    QByteArray m_out;       // written, not yet handed to the file
    qint64 m_flushed = 0;   // bytes handed to the file
    bool m_bufferStream = false; // a LoadStrem stream is collecting its data
    bool m_directStream = false; // a BeginPage or StartObject stream is open
    QByteArray m_stream;
    QString m_error;

    // document
    QString m_title = QStringLiteral("(bez názvu)");
    qint32 m_paperSize = 0;
    float m_paperWidth = 595.2f;
    float m_paperHeight = 842.0f;
    qint32 m_scaleMode = 3;
    qint32 m_orientation = 0;
    qint16 m_pageCount = 0;
    float m_margin = 0.0f;
    bool m_ascii85 = false;
    QByteArray m_fontResources;
    std::vector<std::optional<FontMetrics>> m_fonts; // index = font number - 1
    QHash<QString, int> m_fontIndex;                 // lower-case name -> font number
    QByteArray m_imageResources;
    QByteArray m_formResources;
    std::vector<FormObject> m_forms;
    qint32 m_maxObject = 0;
    qint64 m_streamStart = 0;
    float m_charSpacing = 0.0f;
    float m_wordSpacing = 0.0f;
    std::vector<qint64> m_offsets; // by object number - 1; -1 = never written
    qint32 m_declaredPages = 0;
    QList<int> m_pagesWritten;
    int m_catalog = 0;
};

} // namespace tv::pdf
