// The date picker's SelDate protocol and the folder picker's settings.
#include "core/commands/ui/frmKalendar.h"
#include "core/commands/ui/frmListDir.h"
#include "platform/ProfileFile.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tv::core::commands::ui;

namespace {

// Shows the picker modally with `preset`, runs `act` on it once shown.
QString pickWith(const QString &preset, std::function<void(frmKalendar &)> act)
{
    frmKalendar w;
    frmKalendar::setSelDate(preset);
    // Fires inside exec(). The function passed in has to end by closing the dialog, or exec()
    // would not return.
    QTimer::singleShot(0, &w, [&] { act(w); });
    w.exec();
    // SelDate is static, so it can be read after the dialog closes and also carries over to the
    // next use.
    return frmKalendar::SelDate();
}

TEST(KalendarTest, PresetDateIsShownAndReturnedByOk)
{
    QString combo, text;
    QDate selected;
    const QString r = pickWith("05.03.2024", [&](frmKalendar &w) {
        combo = w.monthBox()->currentText();
        text = w.dateBox()->text();
        selected = w.calendar()->selectedDate();
        w.okButton()->click();
    });
    EXPECT_EQ(selected, QDate(2024, 3, 5));
    EXPECT_EQ(combo, "03");
    EXPECT_EQ(text, "05.03.2024");
    EXPECT_EQ(r, "05.03.2024");
}

TEST(KalendarTest, MonthBoxFollowsTheMonthShown)
{
    QStringList months;
    pickWith("05.03.2024", [&](frmKalendar &w) {
        w.calendar()->showNextMonth();
        months << w.monthBox()->currentText();
        w.calendar()->showPreviousMonth();
        w.calendar()->showPreviousMonth();
        months << w.monthBox()->currentText();
        w.reject();
    });
    // One month on from March gives 4, then two back give 2. Paging selects the number without a
    // leading zero, while a preset date shows "03".
    EXPECT_EQ(months, (QStringList{"4", "2"}));
}

TEST(KalendarTest, EmptyPresetGivesToday)
{
    const QString r = pickWith("", [](frmKalendar &w) { w.okButton()->click(); });
    EXPECT_EQ(r, QDate::currentDate().toString("dd.MM.yyyy"));
}

TEST(KalendarTest, ClickedDayThenCloseBoxIsCancelled)
{
    QString afterClick;
    const QString r = pickWith("01.02.2024", [&](frmKalendar &w) {
        // The signal is emitted directly, so no click position has to be worked out.
        emit w.calendar()->clicked(QDate(2024, 2, 7));
        afterClick = frmKalendar::SelDate();
        w.close();
    });
    EXPECT_EQ(afterClick, "07.02.2024") << "a click sets SelDate";
    // Cancelling replaces even a date already set by a click with this fixed text.
    EXPECT_EQ(r, "00:00:00");
}

TEST(KalendarTest, EscapeIsCancelled)
{
    const QString r = pickWith("01.02.2024", [](frmKalendar &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_EQ(r, "00:00:00");
}

TEST(KalendarTest, MonthPickMovesTheCalendarButNotSelDate)
{
    QString text, during;
    QDate shown;
    const QString r = pickWith("05.03.2024", [&](frmKalendar &w) {
        // The index counts from 0, so 10 is November. The day 5 is kept, and SelDate still holds
        // the March date until OK is pressed.
        emit w.monthBox()->activated(10); // "11"
        text = w.dateBox()->text();
        shown = w.calendar()->selectedDate();
        during = frmKalendar::SelDate();
        w.okButton()->click();
    });
    EXPECT_EQ(shown, QDate(2024, 11, 5));
    EXPECT_EQ(text, "05.11.2024");
    EXPECT_EQ(during, "05.03.2024");
    EXPECT_EQ(r, "05.11.2024");
}

TEST(KalendarTest, SecondUseWithoutPresetShowsTheLastDate)
{
    pickWith("12.01.2024", [](frmKalendar &w) { w.okButton()->click(); });
    QDate shown;
    // Built directly because pickWith would set a preset; the date left by the first dialog has to
    // serve as the start.
    frmKalendar w;
    QTimer::singleShot(0, &w, [&] {
        shown = w.calendar()->selectedDate();
        w.okButton()->click();
    });
    w.exec();
    EXPECT_EQ(shown, QDate(2024, 1, 12));
    EXPECT_EQ(frmKalendar::SelDate(), "12.01.2024");
}

TEST(KalendarTest, DoubleClickAccepts)
{
    const QString r = pickWith("05.03.2024", [](frmKalendar &w) {
        // Emitting activated does not select a day by itself, so the selection a real double click
        // makes is done first.
        w.calendar()->setSelectedDate(QDate(2024, 3, 9));
        emit w.calendar()->activated(QDate(2024, 3, 9));
    });
    EXPECT_EQ(r, "09.03.2024");
}

class ListDirTest : public ::testing::Test {
protected:
    // Deletes the settings file so that no key from an earlier test or run is found; TearDown does
    // the same to leave nothing behind.
    void SetUp() override { QFile::remove(tv::settings::userStore().path()); }
    void TearDown() override { SetUp(); }
    static QString stored(const char *key)
    {
        // The substitute text tells a key that was never written from one stored with an empty
        // value.
        return tv::settings::userStore().value("NASTAVENI", key).value_or("<none>");
    }
};

TEST_F(ListDirTest, OkWritesOnlyTheSettingThatAsked)
{
    QTemporaryDir dir;
    frmListDir d;
    d.setSettingKey("ZADANKY_SAVE");
    d.setPath(dir.path());
    EXPECT_EQ(d.DirList(), dir.path());
    d.okButton()->click();
    EXPECT_EQ(stored("ZADANKY_SAVE"), dir.path());
    // These keys share the section with the one written, so a dialog that saved more than its own
    // key would show here.
    for (const char *other : {"Dir k EXE", "Dir Lokal", "Databaze"})
        EXPECT_EQ(stored(other), "<none>") << other;
}

TEST_F(ListDirTest, CancelWritesNothingAndClearsDirList)
{
    QTemporaryDir dir;
    frmListDir d;
    d.setSettingKey("ZADANKY_SAVE");
    d.setPath(dir.path());
    d.cancelButton()->click();
    // setPath had already filled DirList, so the empty result comes from the cancel.
    EXPECT_EQ(d.DirList(), "");
    EXPECT_EQ(stored("ZADANKY_SAVE"), "<none>");
}

TEST_F(ListDirTest, ImportModeCopiesThePathBox)
{
    QTemporaryDir dir;
    frmListDir d;
    d.setImportLoad(true);
    d.setSettingKey("ZADANKY_SAVE");
    d.setPath(dir.path());
    // The file is never created: OK takes the text of the box as it stands. In import mode it goes
    // to FileList, and the setting stays unwritten although a key was given.
    d.pathBox()->setText(dir.path() + "/soubor.txt");
    d.okButton()->click();
    EXPECT_EQ(d.FileList(), dir.path() + "/soubor.txt");
    EXPECT_EQ(stored("ZADANKY_SAVE"), "<none>");
}

} // namespace
