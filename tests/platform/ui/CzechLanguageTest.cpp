// Qt's own texts and the widgets' locale in Czech while the program runs.
#include "platform/ui/CzechLanguage.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

using tv::ui::CzechLanguage;

TEST(CzechLanguage, QtTextsAndCalendarSpeakCzechWhileItLives)
{
    const QString english = QCoreApplication::translate("QFileDialog", "Look in:");
    {
        const CzechLanguage czech;
        ASSERT_TRUE(czech.translationsLoaded()) << "qt6-translations-l10n is not installed";
        EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), english);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Zrušit"));
        QCalendarWidget calendar;
        EXPECT_EQ(calendar.locale().standaloneMonthName(1), QString::fromUtf8("leden"));
        EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), "po");
        // Numbers the program writes itself do not follow the locale.
        EXPECT_EQ(QString::number(1.5), "1.5");
    }
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
    EXPECT_NE(QLocale().language(), QLocale::Czech);
}
