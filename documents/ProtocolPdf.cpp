/*
 * Builds the PDF of one archived protocol: it checks the key, copies the row out of the database,
 * lays out the fields and writes one or two pages. The stored columns are lists that belong
 * together by index, so entry i of each describes the same field. The font and size of the last
 * typed field carry over to the page labels and the corrections. Each check that fails returns a
 * message at once, and those on the key, the row and the file name come before the PDF is begun.
 */
#include "documents/ProtocolPdf.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "documents/FooterBlock.h"
#include "documents/PdfDocument.h"
#include "documents/ProtocolPage.h"
#include "documents/WrapTildeText.h"
#include "pdf/PdfCreator.h"
#include "platform/Paths.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tv::documents {

QString protocolsFolder()
{
    QString folder = core::readBothStores(QStringLiteral("NASTAVENI"), QStringLiteral("PROTOKOLY_SAVE"), QString(),
                                          32767);
    if (folder.isEmpty())
        folder = core::GetZadankySaveDir() + QStringLiteral("/Protokoly");
    folder = paths::FixPath(folder);
    QDir().mkpath(folder);
    return folder;
}

QString protocolFileName(const QString &cisloProt)
{
    QString name = cisloProt;
    name.replace(QLatin1Char('\\'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    name = paths::safeFileName(name.trimmed());
    return name.isEmpty() ? QString() : name + QStringLiteral(".pdf");
}

PdfOutcome BuildProtocolPdfFile(const QString &key, const QString &title, const QString &logoFile)
{
    return BuildProtocolPdfFile(key, title, logoFile, core::ConnStrDb(), protocolsFolder());
}

namespace {

// The row's columns, copied so that the connection is gone before layout and drawing start. The
// lists may differ in length, so they are read with value(i).
struct Snapshot {
    QStringList data, types, positions, bolds, fonts;
    QString cislo;
    QString corrections;
    QStringList formParam;
};

} // namespace

PdfOutcome BuildProtocolPdfFile(const QString &key, const QString &title, const QString &logoFile,
                                const QString &workConnection, const QString &folder)
{
    // Eighteen digits always fit a qint64, whose largest value has nineteen, so the conversion
    // below cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,18}\\s*$"));
    if (!digits.match(key).hasMatch())
        return {{}, QStringLiteral("Protokol není vybrán, PDF nebylo vytvořeno.")};

    Snapshot s;
    {
        db::Connection conn(workConnection);
        // The left join keeps a protocol whose document type no longer exists; with several types
        // of the same id, the one with the lowest key gives the form parameters.
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT a.*, d.`form_param` AS doc_form_param FROM archiv a "
                           "LEFT JOIN documents d ON d.`id` = a.`id` WHERE a.`key` = ? ORDER BY d.`key` LIMIT 1"),
            {key.trimmed().toLongLong()});
        if (rs.eof())
            return {{}, QStringLiteral("Protokol %1 v archivu neexistuje, PDF nebylo vytvořeno.").arg(key.trimmed())};
        const QChar t(QLatin1Char('~'));
        s.data = rs.text(QStringLiteral("data_fields")).split(t);
        s.types = rs.text(QStringLiteral("type_fields")).split(t);
        // Split at line ends, not at "~", because each position is itself a list of four numbers
        // joined by "~".
        s.positions = rs.text(QStringLiteral("pozice_fields")).split(QStringLiteral("\r\n"));
        s.bolds = rs.text(QStringLiteral("bold_fields")).split(t);
        s.fonts = rs.text(QStringLiteral("font_fields")).split(t);
        s.cislo = rs.text(QStringLiteral("cislo_prot"));
        s.corrections = rs.text(QStringLiteral("korekce_fields"));
        s.formParam = rs.text(QStringLiteral("doc_form_param")).split(t);
    }
    const QString fileName = protocolFileName(s.cislo);
    if (fileName.isEmpty())
        return {{}, QStringLiteral("Protokol nemá číslo použitelné jako název souboru, PDF nebylo vytvořeno.")};
    const QString file = paths::FixPath(folder + QLatin1Char('/') + fileName);

    QStringList formParam = s.formParam;
    // Only a missing, zero or negative width falls back to the global parameters; pageScaleOf then
    // applies its own limits to whichever list was chosen.
    if (!(itemNumber(formParam.value(2)) > 0))
        formParam = core::globals().FormParam;
    const double scale = pageScaleOf(formParam);

    // An empty name stands for no logo from here on, so the page refers to "Img1" only when the
    // image is also loaded below.
    const QString logo = !logoFile.isEmpty() && QFileInfo::exists(logoFile) ? logoFile : QString();

    // The fields of page 1, the font of the last typed field.
    QList<FormField> fields;
    QString lastFont = QStringLiteral("Fnt1a");
    float lastSize = 0;
    for (qsizetype i = 0; i < s.data.size(); ++i) {
        // A missing type reads as 0 and the field is left out, without changing the last font.
        // Types 5 to 9 get no lines, so they print nothing but still set that font.
        const int type = int(itemNumberIn(s.types.value(i), 0, 9));
        if (type == 0)
            continue;
        const QStringList pos = s.positions.value(i).split(QLatin1Char('~'));
        const QString font = itemNumber(s.bolds.value(i)) == 1 ? QStringLiteral("Fnt1b") : QStringLiteral("Fnt1a");
        const float size = float(itemNumberIn(s.fonts.value(i), 0, kMaxFontPoints));
        lastFont = font;
        lastSize = size;
        // Stored values are held to what a form may hold.
        auto twips = [&](int k, double lo) { return itemNumberIn(pos.value(k), lo, kMaxFormTwips); };
        // A position is stored as top, left, height, width: "1200~600~285~3000" gives left 600,
        // top 1200, width 3000 and height 285.
        FormField field{type, twips(1, -kMaxFormTwips), twips(0, -kMaxFormTwips), twips(3, 0), twips(2, 0), {}, font, size};
        const QString text = s.data.value(i);
        if (type == 1 || type == 2 || type == 4) {
            field.lines = QStringList{text};
        } else if (type == 3) {
            QString t = text;
            // A CR LF pair becomes one break, "a\r\nb" giving "a~b"; the text holds no "~" of its
            // own, since the column was split at it.
            t.replace(QLatin1Char('\r'), QLatin1Char('~')).remove(QLatin1Char('\n'));
            const QString wrapped = WrapTildeText(t, size == 8.25f ? 138 : 110);
            field.lines = wrapped.isEmpty() ? QStringList{QStringLiteral("   -")} : wrapped.split(QLatin1Char('~'));
        }
        fields.append(field);
    }
    PageTexts texts = layoutFormFields(fields, scale);
    // Without a typed field, or when the last one has no size, the labels and corrections still
    // need a type to print in.
    if (lastSize <= 0)
        lastSize = 8;
    const bool twoPages = !s.corrections.trimmed().isEmpty();
    // Added after the layout, so the page label, which lies below the frame, does not limit the
    // height of a multi-line box.
    if (twoPages)
        texts.append({19, 1.5f, QStringLiteral("Str. 2/1"), lastFont, lastSize,
                      linesBox(19, 1.5f, kSheetWidth, 1.5f, lastSize)});

    pdf::clsPDFCreator pdf;
    QString error;
    if (!InitPdfDocument(pdf, file, title, &error))
        return {{}, error};
    const FooterBlockText footer = FooterBlockLines();
    // Entry 0 is a placeholder that makes page numbers the indexes, hence the size less one given
    // to SetPages.
    QList<int> pages{0};
    pages.append(drawLetterheadPage(pdf, footer, texts, !logo.isEmpty()));

    if (twoPages) {
        QString c = s.corrections;
        // The order matters: stored "~" become blanks first, so that only real line ends turn into
        // breaks.
        c.replace(QLatin1Char('~'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char('~')).remove(QLatin1Char('\n'));
        QStringList lines;
        for (const QString &line : WrapTildeText(c, 110).split(QLatin1Char('~')))
            if (!line.isEmpty())
                lines << line;
        PageTexts second = layoutCorrections(lines, lastFont, lastSize);
        second.prepend({2.57f, 27.5f, QStringLiteral("Korekce:"), QStringLiteral("Fnt1b"), lastSize,
                        linesBox(2.57f, 27.5f, 20.1f, 27.5f, lastSize)});
        second.append({19, 1.5f, QStringLiteral("Str. 2/2"), lastFont, lastSize,
                       linesBox(19, 1.5f, kSheetWidth, 1.5f, lastSize)});
        // Drawn after the letterhead page, which loaded the fonts used here.
        pages.append(drawTextPage(pdf, second, 27));
    }
    if (!logo.isEmpty())
        pdf.LoadImgFromBMPFile(QStringLiteral("Img1"), logo, 0);
    pdf.SetPages(qint16(pages.size() - 1));
    pdf.CreatePDFZaver(&pdf);
    if (const QString failed = ClosePdfDocument(pdf, file, pages); !failed.isEmpty())
        return {{}, failed};
    return {file, {}};
}

} // namespace tv::documents
