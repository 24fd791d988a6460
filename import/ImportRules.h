// The text rules of the accounting import: data lines and fields, the
// account-group test, the stored forms of amounts, accounts and grants, and
// the column positions of the settings file.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tv::import {

// Marks stored for values that are not numbers.
inline const QString kErrorMark = QStringLiteral("  Error !");
inline const QString kAmountErrorMark = QStringLiteral("   Find error !   ");

// Field `index` (from 0) of a chunk line split at tabulators; "" beyond the
// last field.
QString lineField(const QString &line, int index);

// The import amount text: "0,00  " for an empty text, the CastkaText and two
// blanks for a number ("1234.5" -> "1 234,50  "; blanks or no-break blanks
// between thousands are dropped; a leading or trailing "-" makes it
// negative), "   Find error !   " otherwise.
QString FormatImportAmount(const QString &amount);

// The number a text denotes written as a number: "00042" -> "42",
// "1 234" -> "1234", "12.50" -> "12.5"; "0" when it is zero.
QString numberAsText(const QString &text);

// A grant as stored: the text passed (trimmed) when it is a number, else
// "  Error !"; then leading "0"s removed, "0" when nothing is left.
// numericValue: the number it denotes instead of the text.
QString importGrantText(const QString &grant, bool numericValue);

// An account of a postings row: trimmed, leading zeros kept, or "  Error !".
QString importAccountText(const QString &account);

// The account (Ucet) and grant (Grant) columns of the import tables hold
// this many characters; the texts of the exports are stored whole.
inline constexpr int kKeyColumnChars = 50;

// A value for an account or grant column: the value, or "  Error !" (and
// `tooLong` set) when it is longer than the column holds; a number cut
// short would name another account.
QString fitKeyColumn(const QString &value, bool &tooLong);

// The date of a postings line: its first ten characters read as day, month,
// year (a time after the date is ignored); nothing when it is not a date.
std::optional<QDate> importDate(const QString &field);

// importDate of the date fields of one file: exports repeat their dates, so
// each text is read once (a bounded number of texts is kept).
class ImportDateReader {
public:
    std::optional<QDate> operator()(QStringView field);

private:
    QHash<QString, std::optional<QDate>> known_;
};

// The account groups of one import: each text of SkupUctu.Ucet split at ",",
// "*" and "-" removed, items trimmed. An item that was empty matches every
// account; an item of blanks only matches none. An account matches an item
// when the shorter of the two is a prefix of the other.
class ImportGroupFilter {
public:
    static ImportGroupFilter fromGroupTexts(const QStringList &ucetTexts);

    // Number of entries that can match (blank-only items not counted).
    int size() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    bool IsAccountInGroups(const QString &account) const;

private:
    QStringList entries_;
    bool matchesAll_ = false;
};

// Column positions of section "DEFINE POZICE TAB" (postings), zero-based.
struct PostingsLayout {
    int datum = -1, doklad = -1, text = -1, castka = -1, ucetMd = -1, ucetDal = -1,
        grantMd = -1, grantDal = -1, nazevMd = -1, nazevDal = -1;
    bool complete() const;
    // The columns a data line must hold: up to the last one read.
    int columns() const;
    static PostingsLayout fromSettings();
};

// Column positions of section "DEFINE POZICE TAB2" (budget), zero-based.
struct BudgetLayout {
    int ucet = -1, nazev = -1, stredisko = -1, stav = -1, mena = -1;
    bool complete() const; // all but mena
    // The columns a data line must hold: up to the last one read (the
    // currency's too when it is defined).
    int columns() const;
    static BudgetLayout fromSettings();
};

// The columns an account-list line must hold: account, name and grant.
inline constexpr int kAccountListColumns = 3;

// A position value: the leading number (blanks before it allowed) less 1;
// -1 when missing, empty, 0, negative or not a number.
int positionIndex(const QString &value);

} // namespace tv::import
