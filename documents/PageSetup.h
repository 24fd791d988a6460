// The browser's print page setup (page header, page footer and the four
// paper margins in inches as text), kept in the user's registry file under
// HKEY_CURRENT_USER "Software\Microsoft\Internet Explorer\PageSetup", and
// the conversions the page-setup dialog and the browser window's printing
// use.
#pragma once

#include <QList>
#include <QMarginsF>
#include <QRect>
#include <QString>

namespace tv::documents {

inline constexpr auto kPageSetupKey = "Software\\Microsoft\\Internet Explorer\\PageSetup";
// A margin that is not stored reads as this many inches (8 mm).
inline constexpr auto kDefaultMargin = "0,31596";

// One entry of the shared table: the registry value name and its text.
struct PageSetupEntry {
    QString name;
    QString value;
};

// Entry indexes of PageSetupValues.
namespace ps {
constexpr int Footer = 0;
constexpr int Header = 1;
constexpr int Top = 2;
constexpr int Bottom = 3;
constexpr int Left = 4;
constexpr int Right = 5;
} // namespace ps

// The table shared by SetPageSetup and the page-setup dialog; empty until
// the first SetPagesSetup.
QList<PageSetupEntry> &PageSetupValues();

// Registry value types of WriteRegistry.
namespace regtype {
constexpr int String = 1;
constexpr int Dword = 4;
} // namespace regtype

class SetPageSetup {
public:
    // Fills PageSetupValues from the store: six entries in the fixed order
    // footer, header, margin_top, margin_bottom, margin_left, margin_right.
    // A missing margin reads as kDefaultMargin; a missing header or footer
    // as "" (the default text would print on every page).
    void SetPagesSetup();

    // Writes the six entries back as strings. False when a value could not
    // be stored (`error` names it); the others are still written.
    bool SavePagesSetup(QString *error = nullptr);

    // Writes one value: type 4 as a number, any other type as a string.
    bool WriteRegistry(qint64 root, const QString &keyPath, const QString &valueName, int type,
                       const QString &value);
};

// The one shared object.
SetPageSetup &PageSetupObj();

// A stored margin ("0,31596" or "0.75" inches) in whole millimetres:
// "," read as ".", leading number, / 0.03937, rounded half to even.
int marginTextToMm(const QString &inches);

// Millimetres as the stored text: mm * 0.03937 with up to 15 significant
// digits and "." (8 -> "0.31496", 10 -> "0.3937", 0 -> "0").
QString marginMmToText(int mm);

// A margin box's text as the dialog keeps it on leaving: "," read as ".",
// leading number rounded half to even; a result of more than two characters
// (above 99 or below -9) becomes 0.
int normaliseMarginMm(const QString &text);

// The page picture inside the 1165 x 1665 twips preview for margins in mm
// (6 twips per millimetre); width and height never below 0.
QRect pagePreviewTwips(int leftMm, int topMm, int rightMm, int bottomMm);

// The margins of the current store in millimetres (left, top, right, bottom)
// for printing.
QMarginsF storedPrintMarginsMm();

} // namespace tv::documents
