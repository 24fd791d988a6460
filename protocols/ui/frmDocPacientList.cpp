// The register's patient list: columns, loading, sorting with the header
// marks, and the selection of a patient.
#include "protocols/ui/frmDocPacient.h"

#include "core/Connections.h"
#include "platform/ui/ValueWidth.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace tv::protocols {

using tv::ui::FlexGrid;

namespace {

// Patient list columns: header, width, alignment code.
struct PatientCol {
    const char *header;
    int width;
    int align; // FlexGrid alignment (-1: none)
};
// Columns 4 to 11 have width 0: they carry record data behind the visible ones, in the order in
// which fillPatientRow builds its cells. A visible heading starts with two spaces.
const PatientCol kPatientCols[14] = {
    {"", 400, 7},        {"  Příjmení", 1600, 1}, {"  Jměno", 800, 1}, {"  RČ", 1100, 4},
    {"", 0, -1},         {"", 0, -1},             {"", 0, -1},         {"", 0, -1},
    {"", 0, -1},         {"", 0, -1},             {"", 0, -1},         {"", 0, -1},
    {"  Číslo biopsie", 1100, 2}, {"  Registrací", 950, 2},
};

} // namespace

void frmDocPacient::SetupPatientGrid()
{
    MSFlexGrid1->setCols(14);
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    m_headers.clear();
    for (int c = 0; c < 14; ++c) {
        m_headers << QString::fromUtf8(kPatientCols[c].header);
        MSFlexGrid1->setTextMatrix(0, c, m_headers.last());
        MSFlexGrid1->setColWidth(c, kPatientCols[c].width);
    }
    // A birth number and a date show whole in the grid's font.
    tv::ui::fitColumnTo(MSFlexGrid1->table(), 3, tv::ui::sample::BirthNumber);
    // The fits come after the loop because setColWidth has just given these two columns their
    // fixed widths.
    tv::ui::fitColumnTo(MSFlexGrid1->table(), 13, tv::ui::sample::Date);
}

QString frmDocPacient::patientHeader(int col) const { return MSFlexGrid1->textMatrix(0, col); }

// Only the grid is cut back to its heading row; m_rows keeps its records until LoadPatientList
// replaces them.
void frmDocPacient::ClearPatientGrid() { MSFlexGrid1->setRows(1); }

// The row takes the number it is given instead of its position, so a patient keeps the number from
// loading after a sort. Items missing from datapacient come out empty: "a~b" fills columns 4 and 5
// and leaves 6 to 9 blank.
void frmDocPacient::fillPatientRow(int row, const PatientRow &p, int number)
{
    const QStringList extra = p.datapacient.split(QLatin1Char('~'));
    const QString cells[14] = {QString::number(number) + QLatin1Char('.'),
                               p.prijmeni, p.jmeno, p.rc,
                               extra.value(0), extra.value(1), extra.value(2), extra.value(3), extra.value(4),
                               extra.value(5), p.poznamka, QString::number(p.id), p.prijmcislo, p.registraci};
    for (int c = 0; c < 14; ++c) {
        MSFlexGrid1->setTextMatrix(row, c, cells[c]);
        if (kPatientCols[c].align >= 0)
            MSFlexGrid1->setCellAlignment(row, c, FlexGrid::flexAlignment(kPatientCols[c].align));
    }
}

// The rows are read before any member changes, so an exception from the read leaves the old list
// in place. A combo box without a choice (-1) counts as choice 0.
void frmDocPacient::LoadPatientList(const QString &search)
{
    const QList<PatientRow> rows =
        readPatients(core::ConnStrDb(), search, PatientSearch(std::max(0, cmbTrideni->currentIndex())));
    ListLoading = true;
    m_currentKey.reset();
    m_rows.clear();
    m_rows.reserve(rows.size());
    {
        tv::ui::FlexGridFillGuard fill(*MSFlexGrid1);
        MSFlexGrid1->setRows(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            // Grid row i + 1 shows m_rows[i], as row 0 is the heading. selectPatient relies on
            // this pairing, so sorting has to reorder m_rows and refill the grid together.
            m_rows.push_back({rows[i], i + 1});
            fillPatientRow(i + 1, rows[i], i + 1);
        }
    }
    // A reloaded list has no patient current: no row, no protocols.
    MSFlexGrid1->table()->setCurrentCell(-1, -1);
    ClearPatientSelection();
    PatientBusy = false;
    ListLoading = false;
}

void frmDocPacient::FocusPatientGrid() { MSFlexGrid1->table()->setFocus(); }

void frmDocPacient::searchClicked()
{
    ClearPatientGrid();
    LoadPatientList(Text1->text().trimmed());
    Text1->clear();
    ClearPatientRecord();
}

void frmDocPacient::sortChosen()
{
    if (SortInit)
        return;
    // Sort choice to grid column: choice 2 sorts by column 3. The table kChoices in headerClicked
    // is the inverse and has to change with it.
    static const int kCols[5] = {0, 1, 3, 12, 13};
    const int i = cmbTrideni->currentIndex();
    if (i < 0 || i > 4)
        return;
    SortPatientList(kCols[i]);
}

void frmDocPacient::headerClicked(int col)
{
    // A column of a sort choice sorts by it, as the choice does.
    static const int kChoices[14] = {0, 1, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1, 3, 4};
    if (col < 0 || col >= 14 || kChoices[col] < 0 || SortInit)
        return;
    // Setting the index the box already has emits no change, yet a second click on a heading must
    // reverse the order, so sortChosen is called directly.
    cmbTrideni->setCurrentIndex(kChoices[col]);
    sortChosen();
}

namespace {

// The grid's generic order: numbers as numbers, dates as dates, other text
// as text.
int compareCells(const QString &a, const QString &b, int col)
{
    if (col == 13) {
        const QDate da = QDate::fromString(a, QStringLiteral("dd.MM.yyyy"));
        const QDate db = QDate::fromString(b, QStringLiteral("dd.MM.yyyy"));
        // Text that is no date sorts before every real date; two such texts are both the null date
        // and so compare equal.
        if (da != db)
            return !da.isValid() ? -1 : !db.isValid() ? 1 : (da < db ? -1 : 1);
        return 0;
    }
    QString na = a, nb = b;
    if (na.endsWith(QLatin1Char('.')))
        na.chop(1);
    if (nb.endsWith(QLatin1Char('.')))
        nb.chop(1);
    bool oka = false, okb = false;
    const double x = na.toDouble(&oka), y = nb.toDouble(&okb);
    // Both cells must be numbers for this branch, which puts "9." before "10."; as text they would
    // stand the other way round. One non-number sends the pair to the locale's text order.
    if (oka && okb)
        return x < y ? -1 : x > y ? 1 : 0;
    return QString::localeAwareCompare(a, b);
}

} // namespace

// Sorting the same column again flips SortMode between 1 (ascending) and 2 (descending); another
// column starts at 1. Surname brings the first name along as second key, and descending order
// reverses both.
void frmDocPacient::SortPatientList(int col)
{
    if (col == LastSortCol) {
        SortMode = SortMode == 1 ? 2 : 1;
        cmdSortUp_Down->setIcon(style()->standardIcon(SortMode == 2 ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
    } else {
        SortMode = 1;
    }
    const QList<int> cols = col == 1 ? QList<int>{1, 2} : QList<int>{col};
    auto cellOf = [](const ListRow &r, int c) -> QString {
        switch (c) {
        case 0: return QString::number(r.number);
        case 1: return r.p.prijmeni;
        case 2: return r.p.jmeno;
        case 3: return r.p.rc;
        case 12: return r.p.prijmcislo;
        default: return r.p.registraci;
        }
    };
    const bool desc = SortMode == 2;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const ListRow &a, const ListRow &b) {
        for (int c : cols) {
            const int r = compareCells(cellOf(a, c), cellOf(b, c), c);
            if (r != 0)
                return desc ? r > 0 : r < 0;
        }
        // Equal rows must give false in both directions, as the sort needs a strict order; being
        // stable, it then leaves them in their previous order.
        return false;
    });
    PatientBusy = true;
    {
        tv::ui::FlexGridFillGuard fill(*MSFlexGrid1);
        for (int i = 0; i < int(m_rows.size()); ++i)
            fillPatientRow(i + 1, m_rows[i].p, m_rows[i].number);
        // The mark is two characters put in front of the heading, so mid(2) takes it off the old
        // column before the new one gets its own. With the same column this swaps "> " for "< ".
        MSFlexGrid1->setTextMatrix(0, LastSortCol, MSFlexGrid1->textMatrix(0, LastSortCol).mid(2));
        LastSortCol = col;
        MSFlexGrid1->setTextMatrix(0, col, (desc ? QStringLiteral("< ") : QStringLiteral("> ")) +
                                               MSFlexGrid1->textMatrix(0, col));
        MSFlexGrid1->table()->setCurrentCell(-1, -1); // the header row: no patient
    }
    PatientBusy = false;
    ClearPatientSelection();
}

void frmDocPacient::patientRowChanged()
{
    if (MSFlexGrid1->table()->currentRow() < 0 || ListLoading || PatientBusy)
        return;
    const int row = MSFlexGrid1->row();
    selectPatient(row);
}

// Row 1 is m_rows[0]; the heading row and rows past the list are ignored.
void frmDocPacient::selectPatient(int row)
{
    if (row < 1 || row > int(m_rows.size()))
        return;
    const PatientRow &p = m_rows[size_t(row - 1)].p;
    PatientBusy = true;
    m_currentKey = p.key;
    const QStringList extra = p.datapacient.split(QLatin1Char('~'));
    txtPrijmeni->setText(p.prijmeni);
    txtJmeno->setText(p.jmeno);
    txtRC->setText(p.rc);
    txtTitul->setText(extra.value(0));
    Text2->setText(extra.value(1));
    Text3->setText(extra.value(2));
    Text4->setText(extra.value(3));
    txtTelefon->setText(extra.value(4));
    txtPoznamka->setPlainText(p.poznamka);
    txtPrijmCislo->setText(p.prijmcislo);
    txtRegistr->setText(p.registraci);
    setRecordEnabled(true);
    // The flag has to fall before the protocols are read, since LoadProtocolList returns at once
    // while PatientBusy is set. It also needs m_currentKey, set above.
    PatientBusy = false;
    freshProtocolList();
    Frame4->hide();
    // One locked protocol is enough to keep the patient from being deleted; lockClicked switches
    // the button off for the same reason.
    cmdDel->setEnabled(!patientHasLockedProtocol(core::ConnStrDb(), p.key));
}

} // namespace tv::protocols
