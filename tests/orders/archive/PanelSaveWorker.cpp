// Helper program of the concurrent save test: edits the orders of one author
// field by field as the record panel does (the panel's values, one save per
// field left) with the save of the given login type.
// Arguments: connection string, author, login type. Exit code 0 on success.
#include "core/Castka.h"
#include "orders/archive/OrderStore.h"
#include "orders/archive/PanelEdits.h"
#include "orders/archive/RecordPanel.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace tv::orders;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString cs = args[1];
    const QString author = args[2];
    const int loginType = args[3].toInt();
    try {
        QList<qint64> noms;
        {
            tv::db::Connection c(cs);
            tv::db::Recordset rs =
                c.openRecordset("SELECT nom FROM ArchObj WHERE Autor = ? ORDER BY nom", {author});
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                noms << rs.value(0).toLongLong();
        }
        int k = 0;
        for (qint64 nom : std::as_const(noms)) {
            ++k;
            std::optional<QVariantHash> row;
            {
                tv::db::Connection c(cs);
                row = readOrder(c, nom);
            }
            if (!row)
                return 3;
            PanelValues shown = panelFromOrder(&*row);
            PanelValues p = shown;
            auto save = [&] {
                tv::db::Connection c(cs);
                const tv::db::RowSave saved = savesStateColumnsOnly(loginType)
                                                  ? saveStateColumns(c, nom, *row, shown, p)
                                                  : saveRecord(c, nom, *row, shown, p);
                if (saved != tv::db::RowSave::Saved)
                    throw std::runtime_error("not saved");
            };
            p.Text8 = QString("W%1-%2").arg(author).arg(k);
            save();
            p.txtCastka = tv::core::FormatCastka(QString::number(k * 10), 10);
            p.txtData[8] = composeCastka(p.txtCastka, p.txtZauct, p.txtPrijemce);
            save();
            p.Text7 = "1.2.2026";
            save();
            p.Text2 = "via " + author;
            p.Text8 = QString("L%1-%2").arg(author).arg(k);
            save();
        }
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << "\n";
        return 1;
    }
    return 0;
}
