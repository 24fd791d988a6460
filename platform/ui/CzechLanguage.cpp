// Qt's Czech translations and the Czech locale.
#include "platform/ui/CzechLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tv::ui {

CzechLanguage::CzechLanguage() : translator_(std::make_unique<QTranslator>())
{
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    // Looks for a qt_ file matching the locale; a translator that failed to load is not installed.
    loaded_ = translator_->load(czech, QStringLiteral("qt"), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator_.get());
    QLocale::setDefault(czech);
}

CzechLanguage::~CzechLanguage()
{
    if (loaded_)
        QCoreApplication::removeTranslator(translator_.get());
    // previousLocale_ was default-constructed before the constructor body ran, so it holds the
    // default locale from before setDefault(czech).
    QLocale::setDefault(previousLocale_);
}

} // namespace tv::ui
