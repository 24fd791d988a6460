// Form definition files (".form"). A file that is accepted is written back
// by the export (numbers in the Czech form) and read again as the same form;
// its patient links are kept whole or refused whole; the same file broken
// off one byte short is refused or reads as the same form.
#include "fuzz/FuzzInput.h"
#include "protocols/FormFile.h"
#include "protocols/ParamStrings.h"

#include <QFile>
#include <QLocale>

#include <algorithm>

using namespace tv;
using namespace tv::protocols;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool czech = [] {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        return true;
    }();
    (void)czech;

    const QByteArray bytes = fuzz::bytesOf(data, size);
    const FormFileRead read = parseFormFile(bytes, QStringLiteral("fuzz.form"));
    fuzz::require(read.problem.has_value() == !read.error.isEmpty(), "a problem without a message or the reverse");
    if (read.problem)
        return 0;
    // Patient links checked against a column list: refused whole, or kept.
    const QStringList columns{QString(), QStringLiteral("DATUMTVOR"), QStringLiteral("CISLOPROT"),
                              QStringLiteral("PRIJMENI"), QStringLiteral("RC"), QStringLiteral("RC_MATKY")};
    FormFileRead linked = read;
    checkPatientLinks(linked, QStringLiteral("fuzz.form"), columns);
    fuzz::require(linked.problem.has_value() == !linked.error.isEmpty()
                      && (linked.problem ? linked.content.fields.isEmpty() && linked.problem->line > 0
                                         : linked.content.fields.size() == read.content.fields.size()),
                  "a refused link keeps content, or a kept one loses it");
    if (!linked.problem) {
        FormFileRead shorter = parseFormFile(bytes.chopped(1), QStringLiteral("fuzz.form"));
        checkPatientLinks(shorter, QStringLiteral("fuzz.form"), columns);
        const auto same = [](const FormFileContent &a, const FormFileContent &b) {
            if (a.name != b.name || a.formParam != b.formParam || a.fields.size() != b.fields.size())
                return false;
            for (qsizetype i = 0; i < a.fields.size(); ++i) {
                const FormFileField &x = a.fields.at(i), &y = b.fields.at(i);
                if (x.type != y.type || x.id != y.id || x.razeni != y.razeni || x.param != y.param
                    || x.pacField != y.pacField)
                    return false;
            }
            return true;
        };
        fuzz::require(shorter.problem.has_value() || same(shorter.content, linked.content),
                      "a file broken off one byte short reads as another form");
    }

    const FormFileContent &c = read.content;
    clsDocument fields;
    for (const FormFileField &ff : c.fields) {
        clsField f;
        f.Typ = ff.type;
        f.ID = ff.id;
        f.TabIndex = ff.razeni;
        readFieldParam(ff.param, f);
        fields.Add(f);
    }
    const QString path = fuzz::scratchFolder() + QStringLiteral("/export.form");
    QFile::remove(path);
    const ExportOutcome exported = ExportFormFile(path, c.name, 7, c.formParam.split(u'~'), fields);
    if (!exported.ok())
        return 0; // refused with a message: nothing is written
    const FormFileRead back = readFormFile(path);
    fuzz::require(!back.problem, "an exported file is refused", back.error);
    fuzz::require(back.content.name == c.name && back.content.formParam == c.formParam
                      && back.content.fields.size() == c.fields.size(),
                  "an exported file reads as another form", c.name);
    fuzz::require(back.cut == exported.cut, "the import cuts other captions than the export named");
    for (qsizetype i = 0; i < c.fields.size(); ++i) {
        clsField a, b;
        readFieldParam(c.fields.at(i).param, a);
        readFieldParam(back.content.fields.at(i).param, b);
        // Only a caption may come back shorter: by more than blanks only when
        // the export named it.
        const bool cut = exported.cut.contains(QStringLiteral("POLE_%1_PARAM_FIELDS").arg(i + 1));
        const QStringView lost = QStringView(a.Caption).mid(b.Caption.size());
        const bool blanksLost = std::all_of(lost.begin(), lost.end(), [](QChar ch) { return ch.isSpace(); });
        fuzz::require(back.content.fields.at(i).type == c.fields.at(i).type && a.Height == b.Height
                          && a.Width == b.Width && a.Top == b.Top && a.Left == b.Left && a.Font == b.Font
                          && a.Bold == b.Bold && a.EditList == b.EditList && a.Caption.startsWith(b.Caption)
                          && cut != blanksLost,
                      "an exported field reads otherwise", c.fields.at(i).param);
    }
    return 0;
}
