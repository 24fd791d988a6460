/*
 * Reads and stores print parameters by number, each number naming one column of sys_users_print
 * and one settings key. The numbered wrappers all go through PrintParam, which looks up its table
 * entry first, so a bad number throws before a connection is opened. A read falls back from the
 * stored value to the settings default and saves that default in the same call, so the next read
 * finds it in the row.
 */
#include "core/commands/PrintParams.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/VbNumber.h"
#include "platform/db/Connection.h"

#include <array>
#include <stdexcept>

namespace tv::core {
namespace {

struct ParamDef {
    const char *column;
    const char *iniKey;
    const char *iniDefault;
};

// The position is the number: entry 0 is parameter 1, so an entry put in the middle would shift
// the columns of those after it.
constexpr std::array<ParamDef, 5> kParams{{
    {"param_1", "Size", "4"},
    {"param_2", "Pocet radku v textu", "24"},
    {"param_3", "Otstup nad oknem", "0"},
    {"param_4", "Okraje", "0"},
    {"param_5", "ToolBar", "1"},
}};

const ParamDef &paramDef(int number)
{
    if (number < 1 || number > int(kParams.size()))
        throw std::out_of_range("print parameter number");
    return kParams[number - 1];
}

// The number of a default as the row stores it when repairing a NULL.
QString numberText(const QString &text)
{
    // With 'g' no trailing zeros are written: 24 is stored as "24", not "24.000".
    return QString::number(Val(text), 'g', 15);
}

} // namespace

QString printParamDefault(int number)
{
    const ParamDef &p = paramDef(number);
    return readIniValue(QStringLiteral("FORMULAR"), QString::fromUtf8(p.iniKey), QString::fromUtf8(p.iniDefault), 5);
}

QString PrintParam(int number, const QString &value)
{
    const ParamDef &p = paramDef(number);
    // A column name cannot be bound as a parameter, so it goes into the SQL text, taken from the
    // fixed table alone; value and login are bound.
    const QString column = db::quoteIdent(QString::fromUtf8(p.column));
    const QString login = globals().UserLogin;
    db::Connection conn(ConnStrSys());

    if (!value.trimmed().isEmpty()) {
        conn.execute(QStringLiteral("UPDATE sys_users_print SET %1 = ? WHERE `login` = ?").arg(column),
                     {value, login});
        return {};
    }

    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT %1 FROM sys_users_print WHERE `login` = ? ORDER BY `id` LIMIT 1").arg(column),
        {login});
    if (rs.eof()) {
        const QString d = printParamDefault(number);
        // Another PC may have created the row in the meantime: then only a
        // NULL value of this column is filled.
        conn.execute(QStringLiteral("INSERT INTO sys_users_print (`login`, %1) VALUES (?, ?) "
                                    "ON DUPLICATE KEY UPDATE %1 = IFNULL(%1, VALUES(%1))")
                         .arg(column),
                     {login, d});
        return d;
    }
    const QVariant v = rs.value(0);
    if (v.isNull()) {
        const QString d = printParamDefault(number);
        // IS NULL keeps a value that another PC stored after the SELECT.
        conn.execute(QStringLiteral("UPDATE sys_users_print SET %1 = ? WHERE `login` = ? AND %1 IS NULL").arg(column),
                     {numberText(d), login});
        return d;
    }
    return v.toString();
}

QString PrintParam1(const QString &value) { return PrintParam(1, value); }
QString PrintParam2(const QString &value) { return PrintParam(2, value); }
QString PrintParam3(const QString &value) { return PrintParam(3, value); }
QString PrintParam4(const QString &value) { return PrintParam(4, value); }
QString PrintParam5(const QString &value) { return PrintParam(5, value); }

} // namespace tv::core
