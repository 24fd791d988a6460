// The five print parameters of the logged-in user (table sys_users_print of
// the system database, one row per login).
//
// Each PrintParamN(value): when `value` without leading and trailing blanks
// is not empty, stores `value` (untrimmed) for UserLogin and returns "";
// a login without a row is not changed. Otherwise returns the user's value:
// a missing row is created and a NULL value filled with the settings file's
// default (section FORMULAR, buffer 5). Database errors are thrown as
// tv::db::DbError; every call opens and closes its own connection.
#pragma once

#include <QString>

namespace tv::core {

// param_1: font size of the printed reports; FORMULAR Size, default "4".
QString PrintParam1(const QString &value);
// param_2: lines in the text block of an order; "Pocet radku v textu", "24".
QString PrintParam2(const QString &value);
// param_3: lines the address frame moves down; "Otstup nad oknem", "0".
QString PrintParam3(const QString &value);
// param_4: characters the text block moves left; Okraje, "0".
QString PrintParam4(const QString &value);
// param_5: "1" when the browser window shows its menu bar; ToolBar, "1".
QString PrintParam5(const QString &value);

// The same by number 1..5 (other numbers throw std::out_of_range).
QString PrintParam(int number, const QString &value);

// The settings file's default of parameter `number` (FORMULAR, buffer 5).
QString printParamDefault(int number);

} // namespace tv::core
