/*
 * Fills a PcSettings struct with one getter call per value and saves it back in a fixed sequence.
 * SavePcSettings first checks the stored right, then sets the print parameters, then writes the
 * profile keys one at a time. The first key that fails ends the save with its error text, and
 * nothing here takes back what was written before it. An empty result means the save went through.
 */
#include "admin/PcSettings.h"

#include "admin/SettingsRights.h"
#include "core/Connections.h"
#include "core/Settings.h"
#include "core/commands/CommandTable.h"
#include "core/commands/PrintParams.h"
#include "platform/ProfileFile.h"

namespace tv::admin {

using namespace tv::core;

PcSettings LoadPcSettings()
{
    PcSettings s;
    s.fontSize = PrintParam1({});
    s.textShift = PrintParam4({});
    // Counts as ticked when the text reads as a number other than 0: "1" gives true, while "0", an
    // empty text or letters give false.
    s.browserMenu = PrintParam5({}).trimmed().toDouble() != 0.0;
    // Only FALSE, in any case, selects the other form, so an empty value keeps the order form.
    s.orderForm = GetTypFormulara().toUpper() != QLatin1String("FALSE");
    s.textLines = PrintParam2({});
    s.uctyNotControl = GetUctyNotControl();
    s.addressShift = PrintParam3({});
    s.grantFilter = GetFiltrGrant();
    s.vyrizuje = GetVyrizuje();
    s.telefon = GetTelefon();
    s.linka = GetLinka();
    s.email = GetEmail();
    s.sprav = GetSpravObj();
    s.prikaz = GetPrikObj();
    s.ordersFolder = GetZadankySaveDir();
    const QString bottom = GetSelectTypBottom();
    // Comparing as text keeps -1 for anything but "0" to "3"; toInt would read an empty value as 0
    // and tick the first box.
    for (int i = 0; i < 4; ++i)
        if (bottom == QString::number(i))
            s.footerType = i;
    return s;
}

QString storedUctyNotControl(const QString &text)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    return s;
}

QString SavePcSettings(const PcSettings &v, const core::Actor &actor)
{
    const QString refusal =
        recheckRightNow(ConnStrSys(), actor, [](int type) { return settingsRights(type).save; });
    if (!refusal.isEmpty())
        return refusal;
    PrintParam1(v.fontSize);
    PrintParam4(v.textShift);
    PrintParam5(v.browserMenu ? QStringLiteral("1") : QStringLiteral("0"));
    PrintParam3(v.addressShift);
    PrintParam2(v.textLines);

    settings::ProfileFile store = settings::userStore();
    const QString nastaveni = QStringLiteral("NASTAVENI");
    const QString formular = QStringLiteral("FORMULAR");
    const QList<std::tuple<QString, QString, QString>> writes{
        {nastaveni, QStringLiteral("ZADANKY_SAVE"), v.ordersFolder},
        {formular, QStringLiteral("TypFormulara"), v.orderForm ? QStringLiteral("True") : QStringLiteral("False")},
        {formular, QStringLiteral("VYRIZUJE"), v.vyrizuje},
        {formular, QStringLiteral("TELEFON"), v.telefon},
        {formular, QStringLiteral("TELEFON-ENG"), v.telefon + QLatin1Char(' ') + v.linka},
        {formular, QStringLiteral("EMAIL"), v.email},
        {formular, QStringLiteral("LINKA"), v.linka},
        {formular, QStringLiteral("SpravObj"), v.sprav},
        {formular, QStringLiteral("PrikObj"), v.prikaz},
        {nastaveni, QStringLiteral("UctyNotControl"), storedUctyNotControl(v.uctyNotControl)},
    };
    for (const auto &[section, key, value] : writes) {
        QString error;
        if (!store.write(section, key, value, &error))
            return error;
    }
    // With -1 the stored SelectTypBottom stays as it was.
    if (v.footerType >= 0 && v.footerType <= 3) {
        QString error;
        if (!store.write(formular, QStringLiteral("SelectTypBottom"), QString::number(v.footerType), &error))
            return error;
    }
    return {};
}

} // namespace tv::admin
