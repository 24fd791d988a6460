// Qt's own texts (file dialogs, calendar, standard buttons, context menus)
// in Czech and the Czech locale for the program's widgets, for as long as
// the object lives. The program's own texts are untouched.
#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

namespace tv::ui {

class CzechLanguage {
public:
    // Call after the application object exists.
    CzechLanguage();
    ~CzechLanguage();
    CzechLanguage(const CzechLanguage &) = delete;
    CzechLanguage &operator=(const CzechLanguage &) = delete;

    // False when Qt's Czech translations are not installed (Qt's texts
    // then stay English; the locale is Czech all the same).
    bool translationsLoaded() const { return loaded_; }

private:
    std::unique_ptr<QTranslator> translator_;
    QLocale previousLocale_;
    bool loaded_ = false;
};

} // namespace tv::ui
