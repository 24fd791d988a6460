// The DOS code page 852 (Central European) in which Windows on a Czech PC
// writes the names of zip entries that are not marked as UTF-8.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace tv::cp852 {

// The text of bytes in code page 852 (every byte has a character).
QString decode(QByteArrayView bytes);

} // namespace tv::cp852
