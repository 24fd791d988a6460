// Form definition files against the real server: export and import round
// trip, fields linked by a file, and malformed files that change nothing.
#include "platform/ProfileFile.h"
#include "protocols/FormFile.h"
#include "protocols/FormStore.h"
#include "tests/protocols/ProtocolTestDb.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace tv::protocols;

class FormFileDb : public tv::test::ProtocolDbTest
{
protected:
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(FormFileDb, ExportedFormImportsAsNewDocumentType)
{
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    addField(doc, 1, 1, QStringLiteral("195~2000~100~200~8~1~1~0~Jméno pacienta~1"), QStringLiteral("PRIJMENI"));
    addField(doc, 4, 2, QStringLiteral("300~2500,5~400~250~10~0~2~3~Nález~1"));
    addField(doc, 3, 3, QStringLiteral("900~9000~700~200~12~0~3~0~Popis~0"));
    // Other keys and surplus fields of an older export stay in the file.
    const QString path = writeFile(QStringLiteral("biopsie.form"),
                                   "[FORMULAR]\r\nPOLE_9_TYPE=2\r\n[JINE]\r\nklic=hodnota\r\n");

    const clsDocument fields = loadFields(sys, doc, LinkContext{});
    ASSERT_EQ(ExportFormFile(path, QStringLiteral("Protokoly Biopsie"), doc, formParam.split('~'), fields), QString());
    tv::settings::ProfileFile file(path);
    EXPECT_EQ(file.value("JINE", "klic").value_or(QString()), QStringLiteral("hodnota"));
    EXPECT_EQ(file.value("FORMULAR", "POLE_9_TYPE").value_or(QString()), QStringLiteral("2"));
    EXPECT_EQ(file.value("FORMULAR", "POLE_MAX").value_or(QString()), QStringLiteral("3"));
    EXPECT_EQ(file.value("FORMULAR", "POLE_2_PARAM_FIELDS").value_or(QString()),
              QStringLiteral("300~2500.5~400~250~10~0~~3~Nález"));

    const ImportOutcome out = ImportFormFile(sys, path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    tv::db::Connection c(sys);
    auto d = c.openRecordset(QStringLiteral("SELECT * FROM documents WHERE `id` = ?"), {out.idForm});
    ASSERT_FALSE(d.eof());
    EXPECT_EQ(d.value("key").toLongLong(), out.idForm);
    EXPECT_EQ(d.text("name"), QStringLiteral("Protokoly Biopsie"));
    EXPECT_EQ(d.text("form_param"), formParam);

    const clsDocument imported = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(imported.Count(), 3);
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

TEST_F(FormFileDb, PatientColumnsOfAFileAreKept)
{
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

TEST_F(FormFileDb, MalformedFilesChangeNothing)
{
    const QByteArray ok = "DOKUMENT=Forma#1# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\n";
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
        {"binary junk", QByteArray("\xff\xfe\x00\x01[FORMULAR]\x00=\x01", 14), "DOKUMENT"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("bad%1.form").arg(++n), c.text);
        const ImportOutcome out = ImportFormFile(sys, path);
        EXPECT_FALSE(out.ok()) << c.what;
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.key))) << c.what << ": " << out.error.toStdString();
    }
    EXPECT_FALSE(ImportFormFile(sys, dir.filePath(QStringLiteral("chybi.form"))).ok());
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
    EXPECT_EQ(count(QStringLiteral("formulars")), 0);

    // A database failure midway leaves nothing behind either.
    tv::db::Connection c(sys);
    c.execute(QStringLiteral("ALTER TABLE formulars MODIFY `param_field` VARCHAR(5)"));
    const QString tooLong = writeFile(QStringLiteral("dlouhe.form"),
                                      "[FORMULAR]\n" + ok +
                                          "POLE_MAX=1\nPOLE_1_TYPE=1\nPOLE_1_PARAM_FIELDS=195~2000~1~1~8~0~~0~x\n");
    const ImportOutcome failed = ImportFormFile(sys, tooLong);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("Formulář nebyl importován: "))) << failed.error.toStdString();
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
}

TEST_F(FormFileDb, BlanksAndLocaleNumbersSurviveTheRoundTrip)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    addField(doc, 1, 1, QStringLiteral("195~2000.5~100~200~10.5~1~1~0~Jméno  ~1"));
    addField(doc, 2, 2, QStringLiteral("300~2500~400~250~8~0~2~0~  ~0"));
    addField(doc, 1, 3, QStringLiteral("195~2000~700~200~8~0~3~0~ \"v uvozovkách\" ~0"));
    const clsDocument fields = loadFields(sys, doc, LinkContext{});
    const QString path = dir.filePath(QStringLiteral("mezery.form"));
    const QString error = ExportFormFile(path, QStringLiteral("Protokoly Biopsie  "), doc, formParam.split('~'), fields);
    QLocale::setDefault(before);
    ASSERT_EQ(error, QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("POLE_1_PARAM_FIELDS=\"195~2000,5~100~200~10,5~1~~0~Jméno  \"")))
        << text.toStdString();

    const ImportOutcome out = ImportFormFile(sys, path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `name` FROM documents WHERE `id` = ?"), {out.idForm}).toString(),
              QStringLiteral("Protokoly Biopsie  "));
    const clsDocument back = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Item(1).Caption, QStringLiteral("Jméno  "));
    EXPECT_EQ(back.Item(1).Width, 2000.5);
    EXPECT_EQ(back.Item(1).Font, 10.5);
    EXPECT_EQ(back.Item(2).Caption, QStringLiteral("  "));
    EXPECT_EQ(back.Item(3).Caption, QStringLiteral(" \"v uvozovkách\" "));
}

TEST_F(FormFileDb, DamagedParameterStringsRefuseTheWholeFile)
{
    const QByteArray head = "[FORMULAR]\nDOKUMENT=Forma#1# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\nPOLE_MAX=2\n"
                            "POLE_1_TYPE=1\nPOLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~Dobré pole\nPOLE_2_TYPE=2\n";
    const struct {
        const char *what;
        QByteArray line; // line 7 of the file
        const char *reason;
    } cases[] = {
        {"cut short", "POLE_2_PARAM_FIELDS=195~2000~10", "devět položek"},
        {"semicolons", "POLE_2_PARAM_FIELDS=195;2000;10;10;8;0;;0;Pole", "devět položek"},
        {"a huge number", "POLE_2_PARAM_FIELDS=195~2000~99999999999999999999~10~8~0~~0~Pole", "Pozice TOP"},
        {"an exponent", "POLE_2_PARAM_FIELDS=195~1e308~10~10~8~0~~0~Pole", "Šířka (W)"},
        {"no parameter string", "POLE_2_RAZENI=3", "devět položek"},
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
    const ImportOutcome out = ImportFormFile(sys, sound);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Item(2).Height, 195.5);
    EXPECT_EQ(f.Item(2).Width, 2000.25);
    EXPECT_EQ(f.Item(2).Font, 8.25);
}

TEST_F(FormFileDb, LongValuesAreCutToWhatTheImportReadsAndNamed)
{
    const QByteArray formParam = " 0~ 0~ 10935~ 6000~0~0~0~0~0~7600"; // 33 characters
    const QByteArray field1 = "POLE_1_TYPE=1\nPOLE_1_PARAM_FIELDS=195~2000~10~10~8~0~~0~";
    const struct {
        const char *what;
        QByteArray text;
        QStringList cut;
        QString name;
        QString formParam;
        QString caption; // of field 1
    } cases[] = {
        {"a caption of 180 characters", "[FORMULAR]\nDOKUMENT=Forma#1#" + formParam + "\nPOLE_MAX=1\n" + field1
                                            + QByteArray(180, 'c') + "\n",
         {"POLE_1_PARAM_FIELDS"}, "Forma", QString::fromLatin1(formParam), QString(177, u'c')},
        {"a 10 MB line", "[FORMULAR]\nDOKUMENT=Forma#1#" + formParam + "\nPOLE_MAX=1\n" + field1
                             + QByteArray(10 << 20, 'x') + "\n",
         {"POLE_1_PARAM_FIELDS"}, "Forma", QString::fromLatin1(formParam), QString(177, u'x')},
        {"a name that leaves 149 characters to the last form digits",
         "[FORMULAR]\nDOKUMENT=" + QByteArray(115, 'N') + "#1#" + formParam + "\nPOLE_MAX=1\n" + field1 + "Pole\n",
         {"DOKUMENT"}, QString(115, u'N'), QString::fromLatin1(formParam).chopped(2), "Pole"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(QStringLiteral("dlouhy%1.form").arg(++n), c.text);
        const ImportOutcome out = ImportFormFile(sys, path);
        ASSERT_TRUE(out.ok()) << c.what << ": " << out.error.left(300).toStdString();
        EXPECT_EQ(out.cut, c.cut) << c.what;
        EXPECT_EQ(sysScalar(QStringLiteral("SELECT `name` FROM documents WHERE `id` = ?"), {out.idForm}).toString(),
                  c.name) << c.what;
        EXPECT_EQ(sysScalar(QStringLiteral("SELECT `form_param` FROM documents WHERE `id` = ?"), {out.idForm})
                      .toString(),
                  c.formParam) << c.what;
        const clsDocument f = loadFields(sys, out.idForm, LinkContext{});
        ASSERT_EQ(f.Count(), 1) << c.what;
        EXPECT_EQ(f.Item(1).Caption, c.caption) << c.what;
    }
    EXPECT_EQ(cutKeysMessage({"DOKUMENT", "POLE_3_PARAM_FIELDS"}),
              "Hodnoty klíčů DOKUMENT, POLE_3_PARAM_FIELDS byly delší, než import načte, a byly zkráceny.");

    // A cut that breaks the form parameters is refused, and says it was cut.
    const QString broken = writeFile(QStringLiteral("zlomeny.form"), "[FORMULAR]\nDOKUMENT=" + QByteArray(130, 'N')
                                                                          + "#1#" + formParam + "\nPOLE_MAX=0\n");
    const ImportOutcome out = ImportFormFile(sys, broken);
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(out.error.contains(QStringLiteral("(hodnota zkrácena na 149 znaků)"))) << out.error.toStdString();
    EXPECT_TRUE(out.error.endsWith(QStringLiteral("nic nebylo importováno."))) << out.error.toStdString();
    EXPECT_EQ(count(QStringLiteral("documents")), 3);
}

TEST_F(FormFileDb, ExportRefusesWhatItsImportWouldNotReadBack)
{
    const QString formParam = QStringLiteral(" 0~ 0~ 10935~ 6000~ 0~ 0~ 5000~ 9000~ 5000~ 7600");
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"), formParam);
    const qint64 field = addField(doc, 1, 1, QStringLiteral("195~2000~100~200~10~0~1~0~Popis~0"));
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
        {"a caption longer than the import reads", QStringLiteral("Biopsie"), QString(190, QLatin1Char('c')),
         "POLE_1_PARAM_FIELDS má"},
    };
    int n = 0;
    for (const auto &c : cases) {
        sysExec(QStringLiteral("UPDATE formulars SET `param_field` = ? WHERE `key` = ?"),
                {QStringLiteral("195~2000~100~200~10~0~1~0~") + c.caption + QStringLiteral("~0"), field});
        const QString path = dir.filePath(QStringLiteral("odmitnuty%1.form").arg(++n));
        const QString error =
            ExportFormFile(path, c.title, doc, formParam.split('~'), loadFields(sys, doc, LinkContext{}));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Formulář nebyl exportován: "))) << c.what << ": "
                                                                                    << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
    // A stored form parameter string the import would refuse is not written either.
    sysExec(QStringLiteral("UPDATE formulars SET `param_field` = '195~2000~100~200~10~0~1~0~Popis~0'"));
    const QString path = dir.filePath(QStringLiteral("parametry.form"));
    const QString error = ExportFormFile(path, QStringLiteral("Biopsie"), doc, QStringLiteral("1~2~3").split('~'),
                                         loadFields(sys, doc, LinkContext{}));
    EXPECT_TRUE(error.contains(QStringLiteral("DOKUMENT"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
