// The canvas's field controls: their tag ("type~key~list~order~access~column"),
// shown value and the rule that keeps "~" out of typed values.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tv::protocols {

// The tag's items, empty for a control that is no field.
QStringList fieldTag(const QWidget *control);
void setFieldTag(QWidget *control, const QString &tag);
// Item 1 of the tag (the field's key), 0 when none.
qint64 fieldKey(const QWidget *control);

// The shown value: a label's caption, a text box's or list's text (a
// multi-line text with CR LF line ends).
QString controlValue(const QWidget *control);
void setControlValue(QWidget *control, const QString &value);

// Typing or pasting "~" into the control's text is refused with a message.
void refuseTilde(QWidget *control);

} // namespace tv::protocols
