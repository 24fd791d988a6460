#include "orders/archive/OrderStore.h"

#include "core/TextHelpers.h"
#include "orders/archive/PanelEdits.h"

namespace tv::orders {

std::optional<QVariantHash> readOrder(db::Connection &c, qint64 nom)
{
    if (nom <= 0)
        return std::nullopt;
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM `ArchObj` WHERE `nom` = ?"), {nom});
    if (rs.eof())
        return std::nullopt;
    QVariantHash row;
    for (int i = 0; i < rs.fieldCount(); ++i)
        row.insert(rs.fieldInfo(i).name.toLower(), rs.value(i));
    return row;
}

std::array<QString, 8> composedLines(const std::optional<int> &typ, const PanelValues &p)
{
    std::array<QString, 8> lines;
    if (typ && (*typ == 3 || *typ == 4)) {
        for (int i = 0; i < 5; ++i)
            lines[i] = core::subFieldItem(p.letterLines[i]) + QLatin1Char('#');
        for (int i = 5; i < 8; ++i)
            lines[i] = QStringLiteral("#");
        return lines;
    }
    for (int i = 0; i < 8; ++i)
        lines[i] = core::subFieldItem(p.txtFields[kItemLines[i].goods]) + QLatin1Char('#')
                   + core::subFieldItem(p.txtFields[kItemLines[i].unitPrice]);
    return lines;
}

bool saveRecord(db::Connection &c, qint64 nom, const PanelValues &p, const QString &html,
                const std::optional<QVariant> &typ)
{
    if (nom <= 0)
        return false;
    QVariant kind;
    if (typ) {
        kind = *typ;
    } else {
        db::Recordset rs = c.openRecordset(QStringLiteral("SELECT `Typ` FROM `ArchObj` WHERE `nom` = ?"), {nom});
        if (rs.eof())
            return false;
        kind = rs.value(0);
    }
    const std::array<QString, 8> lines = composedLines(typNumber(kind), p);

    QStringList sets;
    db::Params params;
    auto set = [&](const char *column, const QString &value) {
        sets << db::quoteIdent(QLatin1String(column)) + QStringLiteral(" = ?");
        params << value;
    };
    const char *supplier[] = {"firma", "Pobocka", "Adres", "PSC", "Mesto", "tel", "fax"};
    for (int i = 0; i < 7; ++i)
        set(supplier[i], p.txtFields[kSupplierFields[i]]);
    for (int k = 0; k < 8; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        set(("LineRec" + n).constData(), lines[k]);
        set(("Poc" + n).constData(), p.txtFields[kItemLines[k].quantity]);
    }
    set("file_html_text", html);
    set("Poc10", core::trimBlanks(p.txtCena));
    set("Castka", core::trimBlanks(p.txtData[8]));
    set("Prikazce", p.Text4);
    set("Dat_vyriz", deliveryDateForSave(p.Text7));
    set("GRANT", core::trimBlanks(p.txtGrant));
    set("Text1", p.Text5);
    set("Cis_global", p.Text2);
    set("objWF", p.Text8);
    set("objZauct", p.Text9);
    params << nom;
    c.execute(QStringLiteral("UPDATE `ArchObj` SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE `nom` = ?"),
              params);
    return true;
}

bool saveStateColumns(db::Connection &c, qint64 nom, const PanelValues &p, bool rowKnown)
{
    if (nom <= 0)
        return false;
    if (!rowKnown && c.scalar(QStringLiteral("SELECT COUNT(*) FROM `ArchObj` WHERE `nom` = ?"), {nom}).toInt() == 0)
        return false;
    c.execute(QStringLiteral("UPDATE `ArchObj` SET `Castka` = ?, `Dat_vyriz` = ?, `objWF` = ? WHERE `nom` = ?"),
              {core::trimBlanks(p.txtData[8]), deliveryDateForSave(p.Text7), p.Text8, nom});
    return true;
}

void saveText(db::Connection &c, qint64 nom, const QString &marker, const QString &html)
{
    c.execute(QStringLiteral("UPDATE `ArchObj` SET `Text` = ?, `file_html_text` = ? WHERE `nom` = ?"),
              {marker, html, nom});
}

bool mayDeleteOrders(int userType)
{
    return userType == 2 || userType == 4 || userType == 6;
}

DeleteResult deleteOrder(db::Connection &c, qint64 nom, int userType)
{
    if (!mayDeleteOrders(userType))
        return DeleteResult::Refused;
    if (nom <= 0)
        return DeleteResult::Gone;
    return c.execute(QStringLiteral("DELETE FROM `ArchObj` WHERE `nom` = ?"), {nom}) > 0 ? DeleteResult::Deleted
                                                                                        : DeleteResult::Gone;
}

std::optional<HandOver> readHandOver(db::Connection &c, qint64 nom)
{
    if (nom <= 0)
        return std::nullopt;
    db::Recordset rs =
        c.openRecordset(QStringLiteral("SELECT `coml`, `Cis_obj` FROM `ArchObj` WHERE `nom` = ?"), {nom});
    if (rs.eof())
        return std::nullopt;
    HandOver h;
    h.coml = rs.value(0).isNull() ? 0 : rs.value(0).toInt();
    h.cisObj = rs.text(QStringLiteral("Cis_obj"));
    return h;
}

QString handOverQuestion(const HandOver &h)
{
    if (h.coml == 1)
        return QStringLiteral("Opravdu chcete zrušyt předání objednávky číslo: ") + h.cisObj +
               QStringLiteral("\r\n do Lékárny?");
    return QStringLiteral("Opravdu chcete objednávku číslo: ") + h.cisObj + QStringLiteral("\r\n předat do Lékárny?");
}

bool writeHandOver(db::Connection &c, qint64 nom, int value)
{
    if (nom <= 0)
        return false;
    if (c.execute(QStringLiteral("UPDATE `ArchObj` SET `coml` = ? WHERE `nom` = ?"), {value, nom}) > 0)
        return true;
    // The server counts changed rows only: an unchanged row still exists.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM `ArchObj` WHERE `nom` = ?"), {nom}).toInt() > 0;
}

} // namespace tv::orders
