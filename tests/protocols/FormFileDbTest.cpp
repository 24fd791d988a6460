// Form definition files against the real server: export and import round
// trip, fields linked by a file, and malformed files that change nothing.
#include "platform/Cp1250.h"
#include "platform/ProfileFile.h"
#include "protocols/FormFile.h"
#include "protocols/FormStore.h"
#include "tests/protocols/ProtocolTestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <string>

using namespace tv::protocols;

// A test stores a document type and its fields through the helpers of ProtocolDbTest, or writes a
// file by hand, then runs ExportFormFile or ImportFormFile and checks the outcome. In a round trip
// the data goes from rows through loadFields into a file in `dir`, through ImportFormFile into new
// rows under the returned idForm, and through loadFields again for the comparison. Refusals are
// checked by their Czech message and mostly by row counts as well. The checks that expect zero
// rows need `documents` and `formulars` to be empty when the test begins.
class FormFileDb : public tv::test::ProtocolDbTest
{
protected:
    // Opens without QIODevice::Text, so the bytes reach the disk exactly as given and a case can
    // choose its own line ends and encoding. An existing file of that name is truncated, which
    // lets a loop reuse one name. The file is flushed and closed when `f` goes out of scope,
    // before the caller uses the returned path.
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // GoogleTest builds a new fixture for each test, so every test gets its own directory and the
    // same file name in two tests never collides. The directory and what it holds are removed with
    // the fixture.
    QTemporaryDir dir;
};

// Follows one form all the way round: rows, file, new rows. The file is also read directly with
// ProfileFile between the two steps, because a mistake made alike by export and import would not
// show in the final comparison.
TEST_F(FormFileDb, ExportedFormImportsAsNewDocumentType)
{
    // Ten items separated by "~", most with a blank in front. The blanks belong to the value: the
    // string is split for the export, and the imported `form_param` must equal it character for
    // character.
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    // A stored parameter string has ten items: height, width, top, left, font size, bold, a
    // seventh item, edit list, caption and the lab flag. The numbers before the string are the
    // field's type and its order, and the optional last argument is the linked patient column.
    addField(doc, 1, 1, QStringLiteral("195~2000~100~200~8~1~1~0~Jméno pacienta~1"), QStringLiteral("PRIJMENI"));
    addField(doc, 4, 2, QStringLiteral("300~2500,5~400~250~10~0~2~3~Nález~1"));
    addField(doc, 3, 3, QStringLiteral("900~9000~700~200~12~0~3~0~Popis~0"));
    // Other keys and surplus fields of an older export stay in the file.
    const QString path = writeFile(QStringLiteral("biopsie.form"),
                                   "[FORMULAR]\r\nPOLE_9_TYPE=2\r\n[JINE]\r\nklic=hodnota\r\n");

    // The fields are loaded once and serve twice, as the input of the export and as the reference
    // for the imported form. Both sides of the comparison have then passed through the same
    // parsing of "2500,5".
    const clsDocument fields = loadFields(sys, doc, LinkContext{});
    ASSERT_EQ(ExportFormFile(path, QStringLiteral("Protokoly Biopsie"), doc, formParam.split('~'), fields).error,
              QString());
    tv::settings::ProfileFile file(path);
    EXPECT_EQ(file.value("JINE", "klic").value_or(QString()), QStringLiteral("hodnota"));
    // POLE_9_TYPE has no partner in the exported form. It does no harm on import because
    // POLE_MAX=3 bounds the fields that are read, as the count of three further down confirms.
    EXPECT_EQ(file.value("FORMULAR", "POLE_9_TYPE").value_or(QString()), QStringLiteral("2"));
    EXPECT_EQ(file.value("FORMULAR", "POLE_MAX").value_or(QString()), QStringLiteral("3"));
    // Three things change between the row and the file. The width "2500,5" is written with the
    // decimal sign of the default locale, here a point; the seventh item "2" is left empty; and
    // the tenth item, the lab flag, is dropped, so the string ends with the caption.
    EXPECT_EQ(file.value("FORMULAR", "POLE_2_PARAM_FIELDS").value_or(QString()),
              QStringLiteral("300~2500.5~400~250~10~0~~3~Nález"));

    const ImportOutcome out = ImportFormFile(sys, path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    tv::db::Connection c(sys);
    auto d = c.openRecordset(QStringLiteral("SELECT * FROM documents WHERE `id` = ?"), {out.idForm});
    ASSERT_FALSE(d.eof());
    // The import gives the new document row one number for both `key` and `id`, and reports that
    // number as idForm. The fields are found through it as well.
    EXPECT_EQ(d.value("key").toLongLong(), out.idForm);
    EXPECT_EQ(d.text("name"), QStringLiteral("Protokoly Biopsie"));
    EXPECT_EQ(d.text("form_param"), formParam);

    const clsDocument imported = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(imported.Count(), 3);
    // Item counts from 1. Fields 1 and 2 were stored with the lab flag set and field 1 with a
    // patient column, so the last two checks compare against values that really were there to
    // lose.
    for (int i = 1; i <= 3; ++i) {
        const clsField &a = fields.Item(i), &b = imported.Item(i);
        EXPECT_EQ(b.Typ, a.Typ) << i;
        EXPECT_EQ(b.ID, a.ID) << i;
        EXPECT_EQ(b.TabIndex, a.TabIndex) << i;
        EXPECT_EQ(b.Height, a.Height) << i;
        EXPECT_EQ(b.Width, a.Width) << i;
        EXPECT_EQ(b.Top, a.Top) << i;
        EXPECT_EQ(b.Left, a.Left) << i;
        EXPECT_EQ(b.Font, a.Font) << i;
        EXPECT_EQ(b.Bold, a.Bold) << i;
        EXPECT_EQ(b.EditList, a.EditList) << i;
        EXPECT_EQ(b.Caption, a.Caption) << i;
        EXPECT_FALSE(b.Access) << i;        // the lab flag does not travel
        EXPECT_EQ(b.MDB, QString()) << i;   // nor does the patient column
    }
}

// A file may carry a patient link although the export does not write one. This file also leaves
// out what the import can do without: neither field has an ID, field 1 has no order and field 2
// has an empty caption.
TEST_F(FormFileDb, PatientColumnsOfAFileAreKept)
{
    // Section and key names are mixed in case on purpose, since the import finds them regardless
    // of case. DOKUMENT has three parts separated by "#": the name, a number and the ten form
    // parameters. The document is stored under a number of its own, which the test takes from
    // idForm.
    const QString path = writeFile(QStringLiteral("ruka.form"),
                                   "[formular]\nDokument=Ruční#7# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\npole_max=2\n"
                                   "POLE_1_TYPE=1\nPOLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~Příjmení\n"
                                   "POLE_1_PAC_FIELDS=PRIJMENI\nPOLE_2_TYPE=2\nPOLE_2_RAZENI=4\n"
                                   "POLE_2_PARAM_FIELDS=195~2000~10~10~8.25~0~~0~\n");
    const ImportOutcome out = ImportFormFile(sys, path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Item(1).MDB, QStringLiteral("PRIJMENI"));
    EXPECT_EQ(f.Item(1).Caption, QStringLiteral("Příjmení"));
    EXPECT_EQ(f.Item(2).TabIndex, 4);
}

// A file is checked before anything is stored, and a failure while storing is rolled back. The
// first part of the test covers the checks, the second the failure in the database.
TEST_F(FormFileDb, MalformedFilesChangeNothing)
{
    // A sound DOKUMENT line, so that the rows built on it fail for the one key they are about. It
    // has the three parts and ten form items that the rows "two parts" and "nine form items" fall
    // short of.
    const QByteArray ok = "DOKUMENT=Forma#1# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\n";
    // `key` is the text the message has to contain, mostly the name of the offending key. The two
    // rows of binary data pass an explicit length because a QByteArray built from a plain C string
    // would end at the first zero byte. In "missing field" POLE_MAX promises two fields and the
    // file holds one, so the message must name the first absent key, POLE_2_TYPE.
    const struct {
        const char *what;
        QByteArray text;
        const char *key;
    } cases[] = {
        {"no section", "", "DOKUMENT"},
        {"no DOKUMENT", "[FORMULAR]\nPOLE_MAX=0\n", "DOKUMENT"},
        {"two parts", "[FORMULAR]\nDOKUMENT=Forma# 0~ 0\nPOLE_MAX=0\n", "DOKUMENT"},
        {"empty name", "[FORMULAR]\nDOKUMENT=  #1# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\nPOLE_MAX=0\n", "DOKUMENT"},
        {"nine form items", "[FORMULAR]\nDOKUMENT=Forma#1# 0~ 0~ 10935~ 6000~0~0~0~0~0\nPOLE_MAX=0\n", "DOKUMENT"},
        {"no POLE_MAX", "[FORMULAR]\n" + ok, "POLE_MAX"},
        {"POLE_MAX not whole", "[FORMULAR]\n" + ok + "POLE_MAX=2,5\n", "POLE_MAX"},
        {"POLE_MAX negative", "[FORMULAR]\n" + ok + "POLE_MAX=-1\n", "POLE_MAX"},
        {"missing field", "[FORMULAR]\n" + ok + "POLE_MAX=2\nPOLE_1_TYPE=1\nPOLE_1_PARAM_FIELDS=195~2000~1~1~8~0~~0~x\n",
         "POLE_2_TYPE"},
        {"type 5", "[FORMULAR]\n" + ok + "POLE_MAX=1\nPOLE_1_TYPE=5\n", "POLE_1_TYPE"},
        {"type text", "[FORMULAR]\n" + ok + "POLE_MAX=1\nPOLE_1_TYPE=LABEL\n", "POLE_1_TYPE"},
        {"binary junk with a UTF-16 mark", QByteArray("\xff\xfe\x00\x01[FORMULAR]\x00=\x01", 14), "UTF-16"},
        {"binary junk", QByteArray("\x01\x02[FORMULAR]\x00=\x01\n", 15), "DOKUMENT"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("bad%1.form").arg(++n), c.text);
        const ImportOutcome out = ImportFormFile(sys, path);
        EXPECT_FALSE(out.ok()) << c.what;
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.key))) << c.what << ": " << out.error.toStdString();
    }
    // A path with no file behind it is refused through the same outcome as a malformed file, so a
    // caller needs only one check.
    EXPECT_FALSE(ImportFormFile(sys, dir.filePath(QStringLiteral("chybi.form"))).ok());
    // Counted once after the loop: a single row written by any of the refused files would show
    // here.
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
    EXPECT_EQ(count(QStringLiteral("formulars")), 0);

    // A database failure midway leaves nothing behind either.
    tv::db::Connection c(sys);
    // The column is narrowed so that a file which passes every check still fails when its field is
    // stored: the parameter string below has 21 characters and the column now takes 5. Only then
    // does the test reach the point where the import has begun to write.
    c.execute(QStringLiteral("ALTER TABLE formulars MODIFY `param_field` VARCHAR(5)"));
    const QString tooLong = writeFile(QStringLiteral("dlouhe.form"),
                                      "[FORMULAR]\n" + ok +
                                          "POLE_MAX=1\nPOLE_1_TYPE=1\nPOLE_1_PARAM_FIELDS=195~2000~1~1~8~0~~0~x\n");
    const ImportOutcome failed = ImportFormFile(sys, tooLong);
    EXPECT_FALSE(failed.ok());
    // The wording differs from that of a malformed file, which begins with "Soubor ... není platný
    // formulář". This prefix tells the user that the file was accepted and the storing failed.
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("Formulář nebyl importován: "))) << failed.error.toStdString();
    // The document type belongs to the same unit of work as its fields. If it stayed behind after
    // the field failed, the user would see a form with no fields.
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
}

// Blanks at the ends of values and numbers with a decimal comma are what a plain key=value file
// loses most easily. The export runs under a Czech locale and the import under the previous one,
// so a file must be readable where the decimal sign is different.
TEST_F(FormFileDb, BlanksAndLocaleNumbersSurviveTheRoundTrip)
{
    // A default constructed QLocale is a copy of the current default, kept here so that it can be
    // put back. The default is shared by the whole process and would otherwise leak into the tests
    // that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    addField(doc, 1, 1, QStringLiteral("195~2000.5~100~200~10.5~1~1~0~Jméno  ~1"));
    addField(doc, 2, 2, QStringLiteral("300~2500~400~250~8~0~2~0~  ~0"));
    addField(doc, 1, 3, QStringLiteral("195~2000~700~200~8~0~3~0~ \"v uvozovkách\" ~0"));
    // A width with more digits than a double holds (found by fuzzing).
    addField(doc, 2, 4, QStringLiteral("300~2500,444444444444444444444444445~400~10~8,25~0~~3~\" ~0"));
    // Loaded while the Czech locale is in force. The stored strings mix "2000.5" and "8,25", so
    // loading must accept both decimal signs whatever the locale says.
    const clsDocument fields = loadFields(sys, doc, LinkContext{});
    const QString path = dir.filePath(QStringLiteral("mezery.form"));
    const QString error =
        ExportFormFile(path, QStringLiteral("Protokoly Biopsie  "), doc, formParam.split('~'), fields).error;
    // Restored before the first ASSERT after the export, because a failing ASSERT returns from the
    // test at once and would leave the Czech locale set.
    QLocale::setDefault(before);
    ASSERT_EQ(error, QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The value stands in quotes because its caption ends in two blanks, which reading would strip
    // from a bare value. The stored "2000.5" and "10.5" appear with commas here, the opposite of
    // the form exported under the other locale in the first test.
    EXPECT_TRUE(text.contains(QStringLiteral("POLE_1_PARAM_FIELDS=\"195~2000,5~100~200~10,5~1~~0~Jméno  \"")))
        << text.toStdString();

    const ImportOutcome out = ImportFormFile(sys, path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    // Blanks at the end of a document name survive too. Blanks at its beginning do not, and the
    // export refuses such a name.
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `name` FROM documents WHERE `id` = ?"), {out.idForm}).toString(),
              QStringLiteral("Protokoly Biopsie  "));
    const clsDocument back = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(back.Count(), 4);
    EXPECT_EQ(back.Item(1).Caption, QStringLiteral("Jméno  "));
    // 2000.5, 10.5 and the other fractions in these tests have an exact binary form, so comparing
    // doubles for equality is sound.
    EXPECT_EQ(back.Item(1).Width, 2000.5);
    EXPECT_EQ(back.Item(1).Font, 10.5);
    EXPECT_EQ(back.Item(2).Caption, QStringLiteral("  "));
    // Captions 3 and 4 contain quote marks of their own next to blanks. They must come back with
    // those marks in place, separate from the pair that encloses the whole value in the file.
    EXPECT_EQ(back.Item(3).Caption, QStringLiteral(" \"v uvozovkách\" "));
    // Compared with the loaded value and not with a literal: the stored text has more digits than
    // a double keeps, so the round trip can only promise the same double.
    EXPECT_EQ(back.Item(4).Width, fields.Item(4).Width);
    EXPECT_EQ(back.Item(4).Caption, QStringLiteral("\" "));
}

// Captions in every script and with the signs the file format uses come
// back from an exported file exactly, and so does the document's name.
TEST_F(FormFileDb, CaptionsOfEveryScriptSurviveTheRoundTrip)
{
    // The captions with "=", ";", "[x]" and "#" use signs that have a meaning in the file: key
    // separator, comment, section and the separator inside DOKUMENT. A "#" is allowed in a
    // caption, but not in a document name, where it would add a part.
    const QStringList captions{
        QStringLiteral("áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"), QStringLiteral("Фамилия пациента"),
        QStringLiteral("患者の名前"),                     QStringLiteral("Výsledek 😀"),
        QStringLiteral("ˇ˘˙˛˝"),                          QStringLiteral("\"Nález\""),
        QStringLiteral("'Nález'"),                        QStringLiteral("a=b; [x] #1"),
        QStringLiteral("  Jméno  "),                      QStringLiteral("\u00A0Kč\u00A0"),
    };
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Skripty"), formParam);
    // arg() is applied to the literal alone and the caption is appended afterwards, so nothing in
    // a caption can be taken for a placeholder. The order runs from 1, which puts caption i at
    // Item(i + 1) when the form is loaded again.
    for (int i = 0; i < captions.size(); ++i)
        addField(doc, 1, i + 1, QStringLiteral("195~2000~%1~10~10~0~~0~").arg(100 * i) + captions.at(i)
                                    + QStringLiteral("~0"));
    const QString path = dir.filePath(QStringLiteral("skripty.form"));
    const QString title = QStringLiteral("Протокол ˇ˘˙˛˝ \"Č\" 😀");
    const ExportOutcome exported =
        ExportFormFile(path, title, doc, formParam.split('~'), loadFields(sys, doc, LinkContext{}));
    ASSERT_TRUE(exported.ok()) << exported.error.toStdString();
    // No caption here comes near the length limit, so the export must not announce that one would
    // be shortened.
    EXPECT_EQ(exported.cut, QStringList());

    const ImportOutcome out = ImportFormFile(sys, path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `name` FROM documents WHERE `id` = ?"), {out.idForm}).toString(), title);
    const clsDocument back = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(back.Count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(back.Item(i + 1).Caption, captions.at(i)) << i;
}

// One bad field is enough to refuse the file, even if the fields before it are sound. The message
// has to lead the user to the spot: key, line number and what is wrong with the value.
TEST_F(FormFileDb, DamagedParameterStringsRefuseTheWholeFile)
{
    const QByteArray head = "[FORMULAR]\nDOKUMENT=Forma#1# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\nPOLE_MAX=2\n"
                            "POLE_1_TYPE=1\nPOLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~Dobré pole\nPOLE_2_TYPE=2\n";
    // The reason depends on what the parameter string still yields. "195~2000~10" has three items
    // of the nine required, and with semicolons the whole string is one single item. The huge
    // number is the third item and is reported as the top position; "1e308" is the second and is
    // reported as the width.
    const struct {
        const char *what;
        QByteArray line; // line 7 of the file
        const char *reason;
    } cases[] = {
        {"cut short", "POLE_2_PARAM_FIELDS=195~2000~10", "devět položek"},
        {"semicolons", "POLE_2_PARAM_FIELDS=195;2000;10;10;8;0;;0;Pole", "devět položek"},
        {"a huge number", "POLE_2_PARAM_FIELDS=195~2000~99999999999999999999~10~8~0~~0~Pole", "Pozice TOP"},
        {"an exponent", "POLE_2_PARAM_FIELDS=195~1e308~10~10~8~0~~0~Pole", "Šířka (W)"},
        {"no parameter string", "POLE_2_RAZENI=3", "chybí"},
        {"an id of words", "POLE_2_ID=dvě", "není celé číslo"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("poskozeny%1.form").arg(++n), head + c.line + "\n");
        const ImportOutcome out = ImportFormFile(sys, path);
        EXPECT_FALSE(out.ok()) << c.what;
        const QString key = QString::fromLatin1(c.line.left(c.line.indexOf('=')));
        const QString at = c.line.startsWith("POLE_2_RAZENI") ? QStringLiteral("POLE_2_PARAM_FIELDS ")
                                                              : key + QStringLiteral(" na řádku 7 ");
        EXPECT_TRUE(out.error.contains(at)) << c.what << ": " << out.error.left(300).toStdString();
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << out.error.left(300).toStdString();
        EXPECT_TRUE(out.error.endsWith(QStringLiteral("nic nebylo importováno."))) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
    EXPECT_EQ(count(QStringLiteral("formulars")), 0);
    // The same file with a sound second field, numbers in either form, goes in.
    const QString sound = writeFile(QStringLiteral("zdravy.form"),
                                    head + "POLE_2_PARAM_FIELDS=195,5~2000.25~10~10~8,25~1~4~2~Pole~1\n");
    // The string mixes "195,5" with "2000.25", fills the seventh item and carries the lab flag as
    // a tenth. Each of these is accepted, so the refusals above come from the damage and not from
    // the form of the numbers.
    const ImportOutcome out = ImportFormFile(sys, sound);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Item(2).Height, 195.5);
    EXPECT_EQ(f.Item(2).Width, 2000.25);
    EXPECT_EQ(f.Item(2).Font, 8.25);
}

// The import reads at most 149 characters of DOKUMENT and 199 of a parameter string. Beyond that
// only a caption at the very end of its string is shortened, and the outcome then lists the key in
// `cut` so that the user can be told.
TEST_F(FormFileDb, LongValuesAreCutToWhatTheImportReadsAndNamed)
{
    const QByteArray formParam = " 0~ 0~ 10935~ 6000~0~0~0~0~0~7600"; // 33 characters
    // The part before the caption has 22 characters, which leaves 199 - 22 = 177 for the caption.
    // That is where the 177 in the expected captions comes from.
    const QByteArray field1 = "POLE_1_TYPE=1\nPOLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~";
    // The last two rows sit exactly on the limits and must pass with an empty `cut`: 113 + 3 + 33
    // = 149 characters for DOKUMENT and 22 + 177 = 199 for the parameter string. A caption is also
    // cut at a control character, so the one with a tab keeps only "Jméno".
    const struct {
        const char *what;
        QByteArray text;
        QStringList cut;
        QString name;
        QString caption; // of field 1
    } cases[] = {
        {"a caption of 180 characters", "[FORMULAR]\nDOKUMENT=Forma#1#" + formParam + "\nPOLE_MAX=1\n" + field1
                                            + QByteArray(180, 'c') + "\n",
         {"POLE_1_PARAM_FIELDS"}, "Forma", QString(177, u'c')},
        {"a 10 MB line", "[FORMULAR]\nDOKUMENT=Forma#1#" + formParam + "\nPOLE_MAX=1\n" + field1
                             + QByteArray(10 << 20, 'x') + "\n",
         {"POLE_1_PARAM_FIELDS"}, "Forma", QString(177, u'x')},
        {"a caption cut at a tab", "[FORMULAR]\nDOKUMENT=Forma#1#" + formParam + "\nPOLE_MAX=1\n" + field1
                                       + "Jméno\tpacienta\n",
         {"POLE_1_PARAM_FIELDS"}, "Forma", QStringLiteral("Jméno")},
        {"a name that leaves DOKUMENT exactly 149 characters",
         "[FORMULAR]\nDOKUMENT=" + QByteArray(113, 'N') + "#1#" + formParam + "\nPOLE_MAX=1\n" + field1 + "Pole\n",
         {}, QString(113, u'N'), "Pole"},
        {"a caption that makes the string exactly 199 characters",
         "[FORMULAR]\nDOKUMENT=Forma#1#" + formParam + "\nPOLE_MAX=1\n" + field1 + QByteArray(177, 'c') + "\n",
         {}, "Forma", QString(177, u'c')},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("dlouhy%1.form").arg(++n), c.text);
        const ImportOutcome out = ImportFormFile(sys, path);
        // Only the first 300 characters of a message are printed, since one of the files has a
        // line of 10 MB and a message may quote from it.
        ASSERT_TRUE(out.ok()) << c.what << ": " << out.error.left(300).toStdString();
        EXPECT_EQ(out.cut, c.cut) << c.what;
        EXPECT_EQ(sysScalar(QStringLiteral("SELECT `name` FROM documents WHERE `id` = ?"), {out.idForm}).toString(),
                  c.name) << c.what;
        // The form parameters stand at the end of DOKUMENT, where a cut would hit them first.
        // Their last item, 7600, has to be whole in every case.
        EXPECT_EQ(sysScalar(QStringLiteral("SELECT `form_param` FROM documents WHERE `id` = ?"), {out.idForm})
                      .toString(),
                  QString::fromLatin1(formParam)) << c.what;
        const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
        ASSERT_EQ(f.Count(), 1) << c.what;
        EXPECT_EQ(f.Item(1).Caption, c.caption) << c.what;
        // The items before the caption must be untouched by the shortening.
        EXPECT_EQ(f.Item(1).Top, 10) << c.what;
    }
    // Checked on a list made by hand, because none of the files above yields two shortened keys:
    // the keys are joined with a comma in the order given.
    EXPECT_EQ(cutKeysMessage({"POLE_1_PARAM_FIELDS", "POLE_3_PARAM_FIELDS"}),
              "Popisy polí byly delší, než import načte, a import je zkrátil (klíče POLE_1_PARAM_FIELDS, "
              "POLE_3_PARAM_FIELDS); ostatní hodnoty jsou načteny celé.");
}

// Only a caption may lose its end: a cut anywhere else would leave a valid
// but different number, flag, column or form parameter, so the file is
// refused, naming the key and its line; nothing is written.
TEST_F(FormFileDb, CutsThatChangeAValueRefuseTheFile)
{
    const QByteArray formParam = " 0~ 0~ 10935~ 6000~0~0~0~0~0~7600"; // 33 characters
    // Builds the first two lines with a chosen name, so a case can set the length of DOKUMENT
    // precisely: the name plus 3 for "#1#" plus 33. A name of 116 characters gives 152, three over
    // the limit, and a cut there would turn 7600 into 7.
    auto head = [&](const QByteArray &name) { return "[FORMULAR]\nDOKUMENT=" + name + "#1#" + formParam + "\n"; };
    const QByteArray one = head("Forma") + "POLE_MAX=1\nPOLE_1_TYPE=1\n";
    const QByteArray lab = "POLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~";
    // Each row passes the limit of its key: 149 characters for DOKUMENT and POLE_MAX, 9 for an
    // order or id, 199 for a parameter string, 49 for a patient column. In the padded width the
    // string has 4 + 196 + 19 = 219 characters, and the first 199 would end among the zeros, so
    // the width would read as 0. The excess must therefore be judged by where the cut falls and
    // not only by the total length.
    const struct {
        const char *what;
        QByteArray text;
        const char *key;
        int line;
        const char *reason;
    } cases[] = {
        {"the form parameter 7600 would become 7", head(QByteArray(116, 'N')) + "POLE_MAX=0\n", "DOKUMENT", 2,
         "má 152 znaků, import načte nejvýše 149"},
        {"POLE_MAX would lose its last digit", head("Forma") + "POLE_MAX=" + QByteArray(149, '0') + "2\n",
         "POLE_MAX", 3, "má 150 znaků"},
        {"RAZENI 123456789012 would become 123456789", one + "POLE_1_RAZENI=123456789012\n" + lab + "x\n",
         "POLE_1_RAZENI", 5, "má 12 znaků, import načte nejvýše 9"},
        {"an ID of ten digits", one + "POLE_1_ID=1234567890\n" + lab + "x\n", "POLE_1_ID", 5, "má 10 znaků"},
        {"an ID cut at a tab", one + "POLE_1_ID=12\t34\n" + lab + "x\n", "POLE_1_ID", 5, "řídicí znak"},
        {"a string of exactly 200 characters would lose its lab flag",
         one + lab + QByteArray(176, 'c') + "~1\n", "POLE_1_PARAM_FIELDS", 5, "má 200 znaků"},
        {"a long caption before the lab flag", one + lab + QByteArray(190, 'c') + "~1\n", "POLE_1_PARAM_FIELDS", 5,
         "zkrátit lze jen popis pole"},
        {"a tab in a caption before the lab flag", one + lab + "Jméno\tx~1\n", "POLE_1_PARAM_FIELDS", 5,
         "řídicí znak"},
        {"a width padded into the caption's room",
         one + "POLE_1_PARAM_FIELDS=195~" + QByteArray(196, '0') + "2000~10~10~8~0~~0~x\n", "POLE_1_PARAM_FIELDS", 5,
         "má 219 znaků"},
        {"a patient column of 60 characters", one + lab + "x\nPOLE_1_PAC_FIELDS=" + QByteArray(60, 'P') + "\n",
         "POLE_1_PAC_FIELDS", 6, "má 60 znaků, import načte nejvýše 49"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("uriznuty%1.form").arg(++n), c.text);
        const ImportOutcome out = ImportFormFile(sys, path);
        ASSERT_FALSE(out.ok()) << c.what;
        EXPECT_TRUE(out.error.contains(QStringLiteral("klíč %1 na řádku %2 ").arg(QLatin1String(c.key), QString::number(c.line))))
            << c.what << ": " << out.error.left(300).toStdString();
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.reason))) << c.what << ": "
                                                                       << out.error.left(300).toStdString();
        EXPECT_TRUE(out.error.endsWith(QStringLiteral("nic nebylo importováno."))) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
    EXPECT_EQ(count(QStringLiteral("formulars")), 0);

    // The same keys at the most the import reads go in whole (a patient
    // column of 49 characters).
    sysExec(QStringLiteral("ALTER TABLE pacients ADD COLUMN `%1` VARCHAR(10) NULL").arg(QString(49, u'P')));
    // Every value is at its limit: nine digits, nine characters with the minus sign, 22 + 175 + 2
    // = 199 for the parameter string with its flag, and 49 for the column. The column was added to
    // the patient table just before, because a link is accepted only if it names an existing one.
    const QString whole = writeFile(
        QStringLiteral("cely.form"), one + "POLE_1_RAZENI=123456789\nPOLE_1_ID=-12345678\n" + lab +
                                         QByteArray(175, 'c') + "~1\nPOLE_1_PAC_FIELDS=" + QByteArray(49, 'P') + "\n");
    const ImportOutcome out = ImportFormFile(sys, whole);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(out.cut, QStringList());
    const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.Item(1).TabIndex, 123456789);
    EXPECT_EQ(f.Item(1).ID, -12345678);
    EXPECT_EQ(f.Item(1).Caption, QString(175, u'c'));
    // The flag in the tenth item is honoured when a file has it, although the export never writes
    // it. It is also the item that a cut of one character would have removed.
    EXPECT_TRUE(f.Item(1).Access);
    EXPECT_EQ(f.Item(1).MDB, QString(49, u'P'));
}

// A form the program exports, cut at several places (a copy broken off, a
// disk that filled up): a cut that leaves a key missing, a number short or a
// parameter string short of its items is refused naming the key. The export
// ends every line: a file that ends inside its last caption lacks that line
// end and is refused, naming the key and its line.
TEST_F(FormFileDb, AnExportCutShortIsRefusedNamingTheKey)
{
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    addField(doc, 1, 1, QStringLiteral("195~2000~100~200~8~1~1~0~Jméno pacienta~1"));
    addField(doc, 4, 2, QStringLiteral("300~2500,5~400~250~10~0~2~3~Nález~1"));
    addField(doc, 3, 3, QStringLiteral("900~9000~700~200~12~0~3~0~Popis výkonu~0"));
    const QString path = dir.filePath(QStringLiteral("biopsie.form"));
    ASSERT_TRUE(ExportFormFile(path, QStringLiteral("Protokoly Biopsie"), doc, formParam.split('~'),
                               loadFields(sys, doc, LinkContext{}))
                    .ok());
    // The export is read into memory once, and every cut below is made from these bytes. The cut
    // files get names of their own, so the complete export is not overwritten.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    file.close();
    // The export as it is imports whole.
    ASSERT_TRUE(ImportFormFile(sys, path).ok());
    // The successful import and the form it came from are removed, so that the count of zero at
    // the end speaks only of the cut files.
    sysExec(QStringLiteral("DELETE FROM formulars"));
    sysExec(QStringLiteral("DELETE FROM documents"));

    // The export cut right after the first occurrence of `at`.
    const auto cutAfter = [&](const QByteArray &at) {
        // A marker that is not in the export gives -1 and a meaningless cut, so it is reported.
        // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
        // returns one.
        const qsizetype i = exported.indexOf(at);
        EXPECT_GE(i, 0) << at.constData();
        return exported.left(i + at.size());
    };
    const struct {
        const char *what;
        QByteArray bytes;
        QString refused; // the start of the message after the file name; "" imports
    } cases[] = {
        {"inside the form's name", cutAfter("DOKUMENT=Protokoly Bi"),
         QStringLiteral("klíč DOKUMENT na řádku 2 je na posledním řádku souboru a ten nemá konec řádku")},
        {"inside the form's parameters", cutAfter("DOKUMENT=Protokoly Biopsie#" + QByteArray::number(doc) + "# 0~ 0~ 109"),
         QStringLiteral("klíč DOKUMENT na řádku 2 ")},
        {"inside the field count", cutAfter("POLE_MAX="),
         QStringLiteral("klíč POLE_MAX na řádku 3 je na posledním řádku")},
        {"after the field count", cutAfter("POLE_MAX=3\n"), QStringLiteral("klíč POLE_1_TYPE chybí")},
        {"inside a key", cutAfter("POLE_2_RAZ"),
         QStringLiteral("poslední řádek 10 (\"POLE_2_RAZ\") nemá konec řádku ani znak \"=\"")},
        {"inside a field's id", cutAfter("POLE_2_ID="), QStringLiteral("klíč POLE_2_ID na řádku 9 je na posledním")},
        {"after a field's order", cutAfter("POLE_2_RAZENI=2\n"), QStringLiteral("klíč POLE_2_PARAM_FIELDS chybí")},
        {"inside a parameter string", cutAfter("POLE_2_PARAM_FIELDS=300~2500"),
         QStringLiteral("klíč POLE_2_PARAM_FIELDS na řádku 11 ")},
        {"inside the last field's type", cutAfter("POLE_3_TYPE="),
         QStringLiteral("klíč POLE_3_TYPE na řádku 12 je na posledním")},
        {"inside the last parameter string, before its caption", cutAfter("POLE_3_PARAM_FIELDS=900~9000~700~200~12~0~~0"),
         QStringLiteral("klíč POLE_3_PARAM_FIELDS na řádku 15 ")},
        {"inside a character of the last caption", cutAfter("Popis v\xC3"),
         QStringLiteral("soubor začíná značkou kódování UTF-8, ale řádek 15 není platný text")},
        {"inside the last caption", cutAfter("Popis v\xC3\xBD"),
         QStringLiteral("klíč POLE_3_PARAM_FIELDS na řádku 15 je na posledním řádku souboru a ten nemá konec řádku")},
        {"after the last caption, before its line end", cutAfter("Popis v\xC3\xBDkonu"),
         QStringLiteral("klíč POLE_3_PARAM_FIELDS na řádku 15 je na posledním řádku")},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString cut = writeFile(QStringLiteral("biopsie%1.form").arg(++n), c.bytes);
        const ImportOutcome out = ImportFormFile(sys, cut);
        EXPECT_FALSE(out.ok()) << c.what;
        // The message must begin with the file's path followed directly by the expected reason. A
        // later remark that merely mentions the right key is not enough.
        EXPECT_TRUE(out.error.startsWith(QStringLiteral("Soubor %1 není platný formulář: %2").arg(cut, c.refused)))
            << c.what << ": " << out.error.toStdString();
        EXPECT_TRUE(out.error.endsWith(QStringLiteral("nic nebylo importováno."))) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
}

namespace {

// What an import stored, a line a row: the document type's name and form
// parameters, then each field's type, id, order, parameter string and
// patient link.
std::string storedForm(const QString &sys, qint64 idForm)
{
    tv::db::Connection c(sys);
    QStringList rows;
    auto d = c.openRecordset(QStringLiteral("SELECT `name`, `form_param` FROM documents WHERE `id` = ?"), {idForm});
    rows << d.text("name") + u'|' + d.text("form_param");
    // The columns `key` and `document` are left out of the result because they differ between two
    // imports of the same file. Sorting by `key` still lists the fields in a fixed order, so equal
    // content gives equal text.
    auto f = c.openRecordset(QStringLiteral("SELECT `type_field`, `id`, `razeni`, `param_field`, `pac_field` "
                                            "FROM formulars WHERE `document` = ? ORDER BY `key`"),
                             {idForm});
    for (; !f.eof(); f.moveNext())
        rows << QStringList{f.text("type_field"), f.text("id"), f.text("razeni"), f.text("param_field"),
                            f.text("pac_field")}
                    .join(u'|');
    return rows.join(u'\n').toStdString();
}

} // namespace

// Forms the program exports (into a new file, LF; into an older export, CR
// LF), cut at every byte of their last two lines: each cut file is refused
// with a message that names a line (or, cut at a line end, the key that is
// missing), or imports exactly what the whole file does; a refused one
// writes nothing. The last captions hold Czech letters
// and, in one form, blanks at the end (the export puts that value in
// quotes).
TEST_F(FormFileDb, AnExportCutAtAnyByteOfItsLastTwoLinesIsRefusedOrImportsWhole)
{
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    // The existing file in the second form decides the line ends the export uses, and its
    // POLE_MAX=1 has to give way to the real count. The caption there ends in a blank, so the last
    // line ends in a quote mark and a cut can fall between the blank and that mark.
    const struct {
        const char *what;
        QByteArray before; // the file the export writes into ("" for none)
        QString lastCaption;
    } forms[] = {
        {"a new file", {}, QStringLiteral("Popis výkonu, lékař")},
        {"an older export, CR LF", "[FORMULAR]\r\nPOLE_MAX=1\r\n", QStringLiteral("Závěr ")},
    };
    // Accepts either a line number or the name of a missing field key. The second form is needed
    // for a cut at a line end, where no incomplete line exists to point at.
    static const QRegularExpression namesALine(QStringLiteral("(řádek|řádku) \\d+|klíč POLE_\\d+_[A-Z_]+ chybí"));
    int n = 0;
    for (const auto &form : forms) {
        // Clears what the previous form left, including a copy for each of its cuts that imported.
        sysExec(QStringLiteral("DELETE FROM formulars"));
        sysExec(QStringLiteral("DELETE FROM documents"));
        const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
        addField(doc, 1, 1, QStringLiteral("195~2000~100~200~8~1~1~0~Jméno pacienta~1"));
        addField(doc, 4, 12, QStringLiteral("300~2500~400~250~10~0~2~3~Nález~1"));
        // The order 13 has two digits for a reason: it is on the second to last line of the file,
        // and a cut between the digits leaves 1, a valid but different order. Such a cut must be
        // refused and not imported.
        addField(doc, 3, 13, QStringLiteral("900~9000~700~200~12~0~3~0~") + form.lastCaption + QStringLiteral("~0"));
        const QString path = dir.filePath(QStringLiteral("export%1.form").arg(++n));
        if (!form.before.isEmpty())
            writeFile(QFileInfo(path).fileName(), form.before);
        ASSERT_TRUE(ExportFormFile(path, QStringLiteral("Protokoly Biopsie"), doc, formParam.split('~'),
                                   loadFields(sys, doc, LinkContext{}))
                        .ok())
            << form.what;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << form.what;
        const QByteArray whole = file.readAll();
        file.close();
        // The computation of `from` skips this final line end. Without it the range would begin
        // one line too late.
        ASSERT_TRUE(whole.endsWith('\n')) << form.what;
        const ImportOutcome reference = ImportFormFile(sys, path);
        ASSERT_TRUE(reference.ok()) << form.what << ": " << reference.error.toStdString();
        const std::string expected = storedForm(sys, reference.idForm);
        // Three separators mean four rows, one for the document type and three for the fields.
        // This guards the reference itself: a poor one would let a poor import pass as equal.
        ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3) << form.what << ": " << expected;

        // The second to last line begins after the third to last line end.
        const qsizetype from = whole.lastIndexOf('\n', whole.lastIndexOf('\n', whole.size() - 2) - 1) + 1;
        // `at` is the number of bytes kept, from none of the second to last line up to all but the
        // file's final byte. With CR LF that last cut removes only the LF and leaves a line closed
        // by CR.
        for (qsizetype at = from; at < whole.size(); ++at) {
            const QByteArray cutBytes = whole.left(at);
            const QString what = QStringLiteral("%1, cut after byte %2 (\"%3\")")
                                     .arg(QString::fromUtf8(form.what))
                                     .arg(at)
                                     .arg(QString::fromUtf8(cutBytes.mid(from)));
            const QString cut = writeFile(QStringLiteral("cut.form"), cutBytes);
            // Cuts that import leave a document each, so the number before the call is the
            // reference and not zero.
            const int documents = count(QStringLiteral("documents"));
            const ImportOutcome out = ImportFormFile(sys, cut);
            if (out.ok()) {
                // An accepted cut file has to store the same rows as the complete one. A caption
                // that is one letter short would show up here.
                EXPECT_EQ(storedForm(sys, out.idForm), expected) << what.toStdString();
                continue;
            }
            EXPECT_TRUE(out.error.contains(namesALine)) << what.toStdString() << ": " << out.error.toStdString();
            // A refusal must leave the number of documents as it was just before this import.
            EXPECT_EQ(count(QStringLiteral("documents")), documents) << what.toStdString();
        }
    }
}

// A patient link names an entry of the studio's column list: "",
// "DATUMTVOR", "CISLOPROT" or a column of the patient table, without regard
// to case or end blanks. A file whose last value is such a link and that was
// cut inside it (or a link from an installation whose table has other
// columns) names no column: refused, naming the key and its line. On a last
// line without its line end (which the export always writes) a link is whole
// only where no longer entry begins with it; an empty link or a key cut
// short there is refused too.
TEST_F(FormFileDb, APatientLinkThatNamesNoColumnIsRefused)
{
    // The new column begins with the name of another one, RC. That makes "RC" ambiguous on a last
    // line without a line end, while "RC_MATKY" stays unambiguous. Its lower case name also shows
    // that the comparison ignores case.
    sysExec(QStringLiteral("ALTER TABLE pacients ADD COLUMN `rc_matky` VARCHAR(20) NULL"));
    const QByteArray head = "\xEF\xBB\xBF[FORMULAR]\r\nDOKUMENT=Ru\xC4\x8Dn\xC3\xAD#7# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\r\n"
                            "POLE_MAX=2\r\nPOLE_1_TYPE=1\r\nPOLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~Datum\r\n"
                            "POLE_1_PAC_FIELDS=DATUMTVOR\r\nPOLE_2_TYPE=1\r\n"
                            "POLE_2_PARAM_FIELDS=195~2000~300~10~8~0~~0~P\xC5\x99\xC3\xAD" "jmen\xC3\xAD\r\n";
    // Linked means the value names an entry and cannot be the start of a longer one, or its line
    // is closed. NoColumn means it names no entry, whether the line is closed or not. OpenLine
    // means the value would be valid, being empty or an entry that a longer one begins with, but
    // the line end is missing. KeyCut means the line has not even a "=".
    enum Outcome { Linked, NoColumn, OpenLine, KeyCut };
    const struct {
        const char *what;
        QByteArray last; // the file's last line, after `head`
        Outcome outcome;
        // Has a default so that the refused cases can leave it out. For an accepted link it is the
        // text as the file spells it, with blanks at the end removed and the case kept.
        QString linked = {}; // what field 2 links to
    } cases[] = {
        {"a column, with its line end", "POLE_2_PAC_FIELDS=PRIJMENI\r\n", Linked, QStringLiteral("PRIJMENI")},
        {"a column, without a line end", "POLE_2_PAC_FIELDS=PRIJMENI", Linked, QStringLiteral("PRIJMENI")},
        {"a column in lower case, blanks after it", "POLE_2_PAC_FIELDS=jmeno  ", Linked, QStringLiteral("jmeno")},
        {"the protocol's number", "POLE_2_PAC_FIELDS=CISLOPROT", Linked, QStringLiteral("CISLOPROT")},
        {"no link, with its line end", "POLE_2_PAC_FIELDS=\r\n", Linked, QString("")},
        {"a column that begins a longer one, with its line end", "POLE_2_PAC_FIELDS=RC\r\n", Linked,
         QStringLiteral("RC")},
        {"the longer one, without a line end", "POLE_2_PAC_FIELDS=RC_MATKY", Linked, QStringLiteral("RC_MATKY")},
        {"cut inside the column's name (1)", "POLE_2_PAC_FIELDS=P", NoColumn},
        {"cut inside the column's name (4)", "POLE_2_PAC_FIELDS=PRIJ", NoColumn},
        {"cut inside the column's name (7)", "POLE_2_PAC_FIELDS=PRIJMEN", NoColumn},
        {"cut inside the protocol's date", "POLE_2_PAC_FIELDS=DATUM", NoColumn},
        {"a column of another installation", "POLE_2_PAC_FIELDS=POJISTOVNA\r\n", NoColumn},
        {"the patient's hidden data", "POLE_2_PAC_FIELDS=DATAPACIENT\r\n", NoColumn},
        {"cut right after \"=\"", "POLE_2_PAC_FIELDS=", OpenLine},
        {"cut right after \"=\", blanks", "POLE_2_PAC_FIELDS=  ", OpenLine},
        {"cut inside RC_MATKY where it reads as RC", "POLE_2_PAC_FIELDS=RC", OpenLine},
        {"cut inside the key", "POLE_2_PAC_FIE", KeyCut},
    };
    int n = 0, imported = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("odkaz%1.form").arg(++n), head + c.last);
        const ImportOutcome out = ImportFormFile(sys, path);
        // The value as the message quotes it, without line end or outer blanks. It is used only
        // for NoColumn; a line without "=" would give the whole line here.
        const QString value = QString::fromUtf8(c.last.mid(c.last.indexOf('=') + 1)).trimmed();
        switch (c.outcome) {
        case Linked: {
            ASSERT_TRUE(out.ok()) << c.what << ": " << out.error.toStdString();
            ++imported;
            const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
            ASSERT_EQ(f.Count(), 2) << c.what;
            EXPECT_EQ(f.Item(1).MDB, QStringLiteral("DATUMTVOR")) << c.what;
            EXPECT_EQ(f.Item(2).MDB, c.linked) << c.what;
            break;
        }
        case NoColumn:
            // The complete message is compared, since it must name both possible causes: a file
            // cut short and a file from another installation. "PRIJMEN" without a line end gets
            // this message too, because being no column is reported ahead of the missing line end.
            EXPECT_EQ(out.error, QStringLiteral("Soubor %1 není platný formulář: klíč POLE_2_PAC_FIELDS na řádku 9 "
                                                "neuvádí žádný sloupec pacienta této databáze (\"%2\"): soubor je "
                                                "useknutý uprostřed hodnoty, nebo je z jiné instalace; nic nebylo "
                                                "importováno.")
                                     .arg(path, value))
                << c.what;
            break;
        case OpenLine:
            EXPECT_EQ(out.error, QStringLiteral("Soubor %1 není platný formulář: klíč POLE_2_PAC_FIELDS na řádku 9 je "
                                                "na posledním řádku souboru a ten nemá konec řádku, který export "
                                                "formuláře píše: soubor je nejspíš useknutý uprostřed hodnoty (je-li "
                                                "celý, ukončete poslední řádek klávesou Enter); nic nebylo "
                                                "importováno.")
                                     .arg(path))
                << c.what;
            break;
        case KeyCut:
            EXPECT_EQ(out.error, QStringLiteral("Soubor %1 není platný formulář: poslední řádek 9 (\"POLE_2_PAC_FIE\") "
                                                "nemá konec řádku ani znak \"=\": soubor je nejspíš useknutý uprostřed "
                                                "klíče; nic nebylo importováno.")
                                     .arg(path))
                << c.what;
            break;
        }
    }
    // Only accepted files may have added a document, exactly one each.
    EXPECT_EQ(count(QStringLiteral("documents")), imported);
}

// Files in the layout the export of an old installation writes: windows-1250
// or UTF-8, CR LF, keys in any case, every Czech letter, numbers with a
// decimal comma, the empty seventh item; and as other tools write them: LF
// or CR alone, line ends of three kinds in one file, no line end after the
// last value. Each imports exactly.
TEST_F(FormFileDb, SoundFilesOfEveryLayoutImportExactly)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
    // One text serves for all the layouts and must hold only characters that windows-1250 has, or
    // the encoded versions would differ in content. Its last line is a patient link that no longer
    // column begins with; that is why the versions without a final line end are accepted, where a
    // caption on the last line would be refused.
    const QString text = QStringLiteral("[FORMULAR]\r\n"
                                        "DOKUMENT=Protokoly Čtení#12# 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600\r\n"
                                        "POLE_MAX=3\r\n"
                                        "POLE_1_TYPE=1\r\nPOLE_1_ID=41\r\nPOLE_1_RAZENI=1\r\n"
                                        "POLE_1_PARAM_FIELDS=195~2000~100~200~8~1~~0~") + czech + QStringLiteral("\r\n"
                                        "pole_2_type=4\r\npole_2_id=42\r\npole_2_razeni=2\r\n"
                                        "pole_2_param_fields=300~2500,5~400~250~10,5~0~~3~Nález: ˇ˘˙˛˝\r\n"
                                        "POLE_3_TYPE=2\r\nPOLE_3_ID=43\r\nPOLE_3_RAZENI=3\r\n"
                                        "POLE_3_PARAM_FIELDS=285~3000~700~100~10~0~~0~„Diagnóza“ – §\r\n"
                                        "POLE_3_PAC_FIELDS=PRIJMENI\r\n");
    // The variants are derived from the one text by encoding it and replacing its line ends, so
    // the expected values are the same for all. chopped(2) takes off a final CR LF and chopped(1)
    // a final single CR or LF.
    const struct {
        const char *what;
        QByteArray bytes;
    } layouts[] = {
        {"windows-1250, CR LF", tv::cp1250::encode(text)},
        {"UTF-8, CR LF", text.toUtf8()},
        {"UTF-8, LF", QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8()},
        {"windows-1250, CR alone", tv::cp1250::encode(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")))},
        {"UTF-8, CR alone", QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).toUtf8()},
        {"UTF-8, CR LF, CR and LF in one file",
         QString(text).replace(QStringLiteral("ID=42\r\n"), QStringLiteral("ID=42\r"))
             .replace(QStringLiteral("ID=43\r\n"), QStringLiteral("ID=43\n")).toUtf8()},
        {"windows-1250, CR LF, no line end after the last value", tv::cp1250::encode(text).chopped(2)},
        {"windows-1250, CR alone, no line end after the last value",
         tv::cp1250::encode(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r"))).chopped(1)},
        {"UTF-8 with its mark, LF, no line end after the last value",
         "\xEF\xBB\xBF" + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8().chopped(1)},
    };
    int n = 0;
    for (const auto &l : layouts) {
        const QString path = writeFile(QStringLiteral("zdravy%1.form").arg(++n), l.bytes);
        const ImportOutcome out = ImportFormFile(sys, path);
        ASSERT_TRUE(out.ok()) << l.what << ": " << out.error.toStdString();
        // None of the captions is long enough to be shortened, in any encoding: the limit counts
        // characters, and an accented letter takes two bytes in UTF-8.
        EXPECT_EQ(out.cut, QStringList()) << l.what;
        EXPECT_EQ(sysScalar(QStringLiteral("SELECT `name` FROM documents WHERE `id` = ?"), {out.idForm}).toString(),
                  QStringLiteral("Protokoly Čtení")) << l.what;
        const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
        ASSERT_EQ(f.Count(), 3) << l.what;
        EXPECT_EQ(f.Item(1).Caption, czech) << l.what;
        EXPECT_TRUE(f.Item(1).Bold) << l.what;
        EXPECT_EQ(f.Item(2).Typ, 4) << l.what;
        EXPECT_EQ(f.Item(2).ID, 42) << l.what;
        EXPECT_EQ(f.Item(2).Width, 2500.5) << l.what;
        EXPECT_EQ(f.Item(2).Font, 10.5) << l.what;
        EXPECT_EQ(f.Item(2).EditList, 3) << l.what;
        EXPECT_EQ(f.Item(2).Caption, QStringLiteral("Nález: ˇ˘˙˛˝")) << l.what;
        EXPECT_EQ(f.Item(3).Caption, QStringLiteral("„Diagnóza“ – §")) << l.what;
        EXPECT_EQ(f.Item(3).MDB, QStringLiteral("PRIJMENI")) << l.what;
    }
}

// A label longer than the parameter string's room does not stop the export:
// the file holds it whole, the export names the key, and the import cuts
// only that caption.
TEST_F(FormFileDb, LongCaptionExportsAndImportsCutOnlyThere)
{
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    // 19 characters repeated ten times. With the 26 characters before the caption the string has
    // 216, which is 17 more than the import reads.
    const QString label = QStringLiteral("Výsledek vyšetření ").repeated(10); // 190 characters
    addField(doc, 1, 1, QStringLiteral("195~10935~100~200~10~1~1~0~") + label + QStringLiteral("~0"));
    addField(doc, 2, 2, QStringLiteral("285~3000~500~100~10~0~2~0~Krátký~0"));
    const QString path = dir.filePath(QStringLiteral("dlouhy.form"));
    const ExportOutcome exported =
        ExportFormFile(path, QStringLiteral("Biopsie"), doc, formParam.split('~'), loadFields(sys, doc, LinkContext{}));
    ASSERT_TRUE(exported.ok()) << exported.error.toStdString();
    // The export succeeds and reports the key as a warning. The file itself keeps the full
    // caption, as the value read back with ProfileFile shows.
    EXPECT_EQ(exported.cut, QStringList({"POLE_1_PARAM_FIELDS"}));
    EXPECT_EQ(exportCutMessage(exported.cut),
              "Popisy polí jsou delší, než import formuláře načte: import je zkrátí (klíče POLE_1_PARAM_FIELDS); "
              "ostatní hodnoty se načtou celé.");
    const QString written = QStringLiteral("195~10935~100~200~10~1~~0~") + label;
    EXPECT_EQ(tv::settings::ProfileFile(path).value("FORMULAR", "POLE_1_PARAM_FIELDS"), written);

    const ImportOutcome out = ImportFormFile(sys, path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(out.cut, QStringList({"POLE_1_PARAM_FIELDS"}));
    const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(f.Count(), 2);
    // The expected caption is computed the way the import shortens: the first 199 characters of
    // the string, then everything from the ninth item on. That leaves 199 - 26 = 173 characters.
    EXPECT_EQ(f.Item(1).Caption, written.left(199).section('~', 8));
    EXPECT_EQ(f.Item(1).Width, 10935);
    EXPECT_TRUE(f.Item(1).Bold);
    EXPECT_EQ(f.Item(2).Caption, QStringLiteral("Krátký"));
}

// The export applies the rules of the import before it writes, so that no file is produced which
// the program would later refuse or read differently. A refusal must not leave a file behind.
TEST_F(FormFileDb, ExportRefusesWhatItsImportWouldNotReadBack)
{
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    // The row's key is kept because the loop rewrites this one field for each case. The title is
    // passed to the export directly and needs no change in the database.
    const qint64 field = addField(doc, 1, 1, QStringLiteral("195~2000~100~200~10~0~1~0~Popis~0"));
    // The name of 120 characters is too long because DOKUMENT has to hold it together with the
    // separators, the document's number and 48 characters of form parameters, within 149 in all. A
    // "#" in the name would give DOKUMENT a fourth part.
    const struct {
        const char *what;
        QString title;
        QString caption;
        const char *reason;
    } cases[] = {
        {"a name with #", QStringLiteral("Biopsie #2"), QStringLiteral("Popis"), "obsahuje znak \"#\""},
        {"a name longer than the import reads", QString(120, QLatin1Char('N')), QStringLiteral("Popis"),
         "název dokumentu je příliš dlouhý"},
        {"a caption with a tab", QStringLiteral("Biopsie"), QStringLiteral("a\tb"), "řídicí znak"},
        {"a name beginning with blanks", QStringLiteral("  Biopsie"), QStringLiteral("Popis"),
         "název dokumentu \"  Biopsie\" začíná prázdnými znaky (2), které import formuláře vynechá: načetl by se "
         "jako \"Biopsie\""},
    };
    int n = 0;
    for (const auto &c : cases) {
        sysExec(QStringLiteral("UPDATE formulars SET `param_field` = ? WHERE `key` = ?"),
                {QStringLiteral("195~2000~100~200~10~0~1~0~") + c.caption + QStringLiteral("~0"), field});
        const QString path = dir.filePath(QStringLiteral("odmitnuty%1.form").arg(++n));
        const QString error =
            ExportFormFile(path, c.title, doc, formParam.split('~'), loadFields(sys, doc, LinkContext{})).error;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Formulář nebyl exportován: "))) << c.what << ": "
                                                                                    << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
    // A stored form parameter string the import would refuse is not written either.
    sysExec(QStringLiteral("UPDATE formulars SET `param_field` = '195~2000~100~200~10~0~1~0~Popis~0'"));
    const QString path = dir.filePath(QStringLiteral("parametry.form"));
    // The field's caption has been set back to a sound one, so only the form parameters can be at
    // fault. They have three items where the import demands ten.
    const QString error = ExportFormFile(path, QStringLiteral("Biopsie"), doc, QStringLiteral("1~2~3").split('~'),
                                         loadFields(sys, doc, LinkContext{}))
                              .error;
    EXPECT_TRUE(error.contains(QStringLiteral("DOKUMENT"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

namespace {

// A form file of one field with this caption.
QString oneFieldForm(const QString &caption, const QString &eol = QStringLiteral("\r\n"))
{
    return QStringLiteral("[FORMULAR]") + eol + QStringLiteral("DOKUMENT=Forma#1# 0~ 0~ 10935~ 6000~0~0~0~0~0~0") + eol
           + QStringLiteral("POLE_MAX=1") + eol + QStringLiteral("POLE_1_TYPE=1") + eol
           + QStringLiteral("POLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~") + caption + eol;
}

// Writes the byte order mark and then each 16-bit unit as two bytes in the chosen order. A
// character outside the basic plane, such as an emoji, is two units in a QString and so comes out
// as a correct surrogate pair.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar ch : text) {
        const char lo = char(ch.unicode() & 0xFF), hi = char(ch.unicode() >> 8);
        bytes.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return bytes;
}

} // namespace

// Text the one decision for text files refuses would be stored garbled: a
// UTF-8 export cut inside a character, lines of two encodings, bytes of
// neither, UTF-16. A file cut short lacks a value it needs (a line end
// missing after the last line is no cut: that line reads whole). The file
// is refused, naming the lines or the key; nothing is written.
TEST_F(FormFileDb, TextTheOneDecisionRefusesOrACutFileRefusesTheFile)
{
    const QByteArray exported = QStringLiteral("[FORMULAR]\r\nDOKUMENT=Protokoly Čtení#1# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\r\n"
                                               "POLE_MAX=2\r\nPOLE_1_TYPE=1\r\n"
                                               "POLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~Příjmení\r\n"
                                               "POLE_2_TYPE=1\r\nPOLE_2_PARAM_FIELDS=195~2000~300~10~8~0~~0~Nález\r\n")
                                    .toUtf8();
    QByteArray retyped = exported;
    retyped.replace(QStringLiteral("Příjmení").toUtf8(), tv::cp1250::encode(QStringLiteral("Příjmení")));
    const char *mixed = "řádek %1 obsahuje text v kódování UTF-8, řádek %2 bajty, které UTF-8 nepřečte";
    // For mixed text the message gives the first line with UTF-8 letters and the first line that
    // UTF-8 cannot read; both can be the same line. "ÄŤ" is the bytes C4 8D in windows-1250, which
    // is "č" in UTF-8, while the "Š" after it, 8A, fits no sequence. Chopping 9 bytes off the
    // UTF-16 text leaves half a unit at the end, and the message still names the encoding.
    const struct {
        const char *what;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"an export cut inside the last caption's \"á\"", exported.left(exported.indexOf("\xC3\xA1lez") + 1),
         QString::fromUtf8(mixed).arg(2).arg(7)},
        {"an export with one caption retyped in windows-1250", retyped, QString::fromUtf8(mixed).arg(2).arg(5)},
        {"windows-1250 \"PÄŤ\" (the bytes of \"č\") beside other letters",
         tv::cp1250::encode(oneFieldForm(QStringLiteral("PÄŤ KUSOV, Šťastná"))), QString::fromUtf8(mixed).arg(5).arg(5)},
        {"a file marked as UTF-8 with a windows-1250 caption",
         "\xEF\xBB\xBF" + tv::cp1250::encode(oneFieldForm(QStringLiteral("Nález"))),
         QStringLiteral("soubor začíná značkou kódování UTF-8, ale řádek 5 není platný text v tomto kódování")},
        {"a windows-1250 caption with a byte the code page leaves undefined",
         tv::cp1250::encode(oneFieldForm(QStringLiteral("Nález"))).replace("N\xE1lez", "N\xE1lez \x98"),
         QStringLiteral("soubor není text v kódování UTF-8 ani windows-1250: v UTF-8 ho nedává řádek 5, ve "
                        "windows-1250 řádek 5")},
        {"UTF-16 LE with its mark", utf16(oneFieldForm(QStringLiteral("Příjmení 😀")), true),
         QStringLiteral("soubor je v kódování UTF-16")},
        {"UTF-16 BE cut inside a character", utf16(oneFieldForm(QStringLiteral("Výsledek")), false).chopped(9),
         QStringLiteral("soubor je v kódování UTF-16")},
        {"a file cut inside its field count", oneFieldForm(QStringLiteral("Popis")).toUtf8().left(
                                                  oneFieldForm(QStringLiteral("Popis")).toUtf8().indexOf("POLE_MAX=") + 9),
         QStringLiteral("klíč POLE_MAX na řádku 3 je na posledním řádku souboru a ten nemá konec řádku")},
        {"a file cut after its field count", oneFieldForm(QStringLiteral("Popis")).toUtf8().left(
                                                 oneFieldForm(QStringLiteral("Popis")).toUtf8().indexOf("POLE_1_TYPE")),
         QStringLiteral("klíč POLE_1_TYPE chybí nebo neurčuje typ pole 1 až 4")},
        {"a file cut inside a field's parameters", oneFieldForm(QStringLiteral("Popis")).toUtf8().left(
                                                       oneFieldForm(QStringLiteral("Popis")).toUtf8().indexOf("~~0~")),
         QStringLiteral("klíč POLE_1_PARAM_FIELDS na řádku 5 ")},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("kodovani%1.form").arg(++n), c.bytes);
        const ImportOutcome out = ImportFormFile(sys, path);
        ASSERT_FALSE(out.ok()) << c.what;
        // The reason must follow the file's path at once. This fixes which complaint is reported
        // for a file that has several things wrong with it, such as a cut that also leaves later
        // keys missing.
        EXPECT_TRUE(out.error.startsWith(QStringLiteral("Soubor %1 není platný formulář: %2").arg(path, c.reason)))
            << c.what << ": " << out.error.toStdString();
        EXPECT_TRUE(out.error.endsWith(QStringLiteral("; nic nebylo importováno."))) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
    EXPECT_EQ(count(QStringLiteral("formulars")), 0);
}

// The other side: sound files of either encoding import exactly, in every
// script; a windows-1250 file whose every byte above 127 stands in a valid
// UTF-8 sequence reads as UTF-8 (no rule over the bytes tells them apart);
// and a form holding characters whose UTF-8 bytes look like windows-1250
// letters exports and imports again unchanged.
TEST_F(FormFileDb, SoundTextOfEveryEncodingImportsExactly)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ – „ano“\u00A0§");
    // `caption` is what the import is expected to store, and in the last case it differs from the
    // text that was encoded. There "íšť" is the bytes ED 9A 9D, a complete UTF-8 sequence for
    // U+D69D, and nothing else in the file contradicts UTF-8. In "ÍŽ ČŠ ÝŤ, řeka" the capitals
    // pair up in the same way, but "ř" is F8, which UTF-8 never uses, so the whole file is read as
    // windows-1250.
    const struct {
        const char *what;
        QByteArray bytes;
        QString caption;
    } cases[] = {
        {"windows-1250, every Czech letter and sign", tv::cp1250::encode(oneFieldForm(czech)), czech},
        {"windows-1250 Slovak, LF line ends", tv::cp1250::encode(oneFieldForm(QStringLiteral("Päť ľadov, ôsmy"),
                                                                              QStringLiteral("\n"))),
         QStringLiteral("Päť ľadov, ôsmy")},
        {"windows-1250 capitals that pair as UTF-8 beside other letters",
         tv::cp1250::encode(oneFieldForm(QStringLiteral("ÍŽ ČŠ ÝŤ, řeka"))), QStringLiteral("ÍŽ ČŠ ÝŤ, řeka")},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + oneFieldForm(QStringLiteral("Příjmení")).toUtf8(),
         QStringLiteral("Příjmení")},
        {"UTF-8 with its mark, letters whose bytes look like windows-1250",
         "\xEF\xBB\xBF" + oneFieldForm(QStringLiteral("ȚARA")).toUtf8(), QStringLiteral("ȚARA")},
        {"UTF-8 without a mark, Czech", oneFieldForm(czech).toUtf8(), czech},
        {"UTF-8 without a mark, other scripts", oneFieldForm(QStringLiteral("Фамилия Ώρα 材料 חומרים 😀 → № ≤")).toUtf8(),
         QStringLiteral("Фамилия Ώρα 材料 חומרים 😀 → № ≤")},
        // The residue.
        {"windows-1250 whose only letters form a UTF-8 sequence (í, š, ť)",
         tv::cp1250::encode(oneFieldForm(QStringLiteral("Píšťala"))), QStringLiteral("P\uD69Dala")},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("text%1.form").arg(++n), c.bytes);
        const ImportOutcome out = ImportFormFile(sys, path);
        ASSERT_TRUE(out.ok()) << c.what << ": " << out.error.toStdString();
        const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
        ASSERT_EQ(f.Count(), 1) << c.what;
        EXPECT_EQ(f.Item(1).Caption, c.caption) << c.what;
    }

    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Forma"), formParam);
    // The bytes of these characters would also pass as windows-1250 letters: "Ț" is C8 9A, which
    // reads there as "Čš". The export begins its file with the UTF-8 mark, and that settles the
    // encoding on import.
    addField(doc, 1, 1, QStringLiteral("195~2000~10~10~8~0~1~0~ȚARA P\uD69Dala Pč~0"));
    const QString path = dir.filePath(QStringLiteral("podobne.form"));
    const ExportOutcome exported =
        ExportFormFile(path, QStringLiteral("Forma"), doc, formParam.split('~'), loadFields(sys, doc, LinkContext{}));
    ASSERT_TRUE(exported.ok()) << exported.error.toStdString();
    const ImportOutcome out = ImportFormFile(sys, path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(loadFields(sys, out.idForm, LinkContext{}).Item(1).Caption, QStringLiteral("ȚARA P\uD69Dala Pč"));
}

// An export to a place that cannot hold the file says so as a refused
// export, with the reason, and leaves what is there alone.
TEST_F(FormFileDb, ExportWhereNoFileCanBeWrittenSaysWhy)
{
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    addField(doc, 1, 1, QStringLiteral("195~2000~100~200~10~0~1~0~Popis~0"));
    // An ordinary file whose name is then used as a folder in the path, so the folder for the
    // export cannot be created. Its content is compared at the end.
    writeFile(QStringLiteral("soubor"), "obsah");
    QDir(dir.path()).mkdir(QStringLiteral("slozka.form"));
    // A FIFO exists and can be opened, but opening one for writing may wait for a reader that
    // never comes. The export has to look at the kind of file first, or this test could hang.
    // encodeName turns the path into the bytes the system call expects.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fronta.form"))).constData(), 0600), 0);
    const struct {
        const char *what;
        QString name;
        const char *reason;
    } cases[] = {
        {"a folder below a file", QStringLiteral("soubor/formulare/biopsie.form"), "nelze zapisovat"},
        {"a folder named .form", QStringLiteral("slozka.form"), "není obyčejný soubor"},
        {"a FIFO named .form", QStringLiteral("fronta.form"), "není obyčejný soubor"},
    };
    // The form itself is sound, so each refusal can only come from the target. The common prefix
    // marks it as a refused export, and the rest of the message gives the reason.
    for (const auto &c : cases) {
        const ExportOutcome out = ExportFormFile(dir.filePath(c.name), QStringLiteral("Biopsie"), doc,
                                                 formParam.split('~'), loadFields(sys, doc, LinkContext{}));
        EXPECT_TRUE(out.error.startsWith(QStringLiteral("Formulář nebyl exportován: "))) << c.what << ": "
                                                                                        << out.error.toStdString();
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << out.error.toStdString();
    }
    // The failed exports must not have replaced the file or the folder that stood in the way.
    QFile kept(dir.filePath(QStringLiteral("soubor")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("obsah"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("slozka.form"))).isDir());
}
