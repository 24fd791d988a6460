// The archive's record panel as values: the table of its control indexes,
// what LoadDataGrant puts into it from an order row, the states that
// EnableRecordPanel gives its controls, and the price recalculation.
#pragma once

#include "orders/archive/OrderStates.h"

#include <QString>
#include <QVariantHash>
#include <array>
#include <optional>

namespace tv::orders {

// Indexes of txtFields for item line k (0..7).
struct ItemLineControls {
    int goods;
    int quantity;
    int unitPrice;
    int lineTotal;
};
inline constexpr std::array<ItemLineControls, 8> kItemLines = {{
    {0, 35, 8, 33}, {1, 36, 9, 34}, {2, 37, 10, 43}, {3, 38, 11, 44},
    {4, 39, 12, 45}, {5, 40, 13, 46}, {6, 41, 24, 47}, {7, 42, 32, 48},
}};
// txtFields of the supplier block: Firma, Pobocka, Adres, PSC, Mesto, Tel, Fax.
inline constexpr std::array<int, 7> kSupplierFields = {31, 30, 29, 28, 27, 26, 25};
inline constexpr int kTxtFieldsCount = 49;

// The panel's texts (visible fields and the hidden holders).
struct PanelValues {
    std::array<QString, kTxtFieldsCount> txtFields;
    std::array<QString, 9> txtData;     // 0..7 item lines, 8 Castka
    std::array<QString, 5> letterLines; // Text1(0..4)
    QString Text2, Text4, Text5, Text6, Text7, Text8, Text9;
    QString txtCena, txtCastka, txtZauct, txtPrijemce, txtHrazeno, txtGrant, txtPozn, txtDatObj;
};

// LoadDataGrant's fill from an order row (columns by lower-case name);
// nullptr (no row) gives the cleared panel.
PanelValues panelFromOrder(const QVariantHash *row);

// The booked amount read with decimal comma is not 0 (0,50 counts).
bool bookedNonZero(const QString &txtZauct);

// Whether LoadDataGrant ends with EnableRecordPanel, and with which flag:
// false when booked; otherwise true unless the user type is 3 or 5.
std::optional<bool> panelEnableAfterLoad(const QString &txtZauct, int userType);

// The states EnableRecordPanel(flag) gives the panel's controls.
struct PanelLock {
    bool fields = false;                 // every field, list and button governed by the flag
    std::array<QString, 8> goods;        // goods texts after the holder rule
    std::array<bool, 8> rowExtras = {};  // number box, store button, row total
    bool text8 = false;
    bool txtCastka = false;
    bool text7 = false;
    bool cmdKalendar = false;
    std::optional<bool> cmdKalendarVisible; // set by the pharmacy rule only
    // Colours set (nullopt: unchanged).
    std::optional<RowColour> text7Colour, text8Colour, txtCastkaColour, txtZauctColour;
};
PanelLock enableRecordPanel(bool flag, int userType, const PanelValues &p);

// The order kind: Typ trimmed, a whole number; nullopt for NULL or a text
// that is no number.
std::optional<int> typNumber(const QVariant &typ);

// RecalcPrices' results for a requisition.
struct Recalc {
    std::array<QString, 8> lineTotals;   // FormatCastka of each exact product
    std::optional<QString> cena;         // the total (width 10) when a price is filled
    bool booked = false;                 // txtZauct not 0: lock the panel
    bool actualNonZero = false;          // txtCastka not 0
};
Recalc recalcPrices(const PanelValues &p);

} // namespace tv::orders
