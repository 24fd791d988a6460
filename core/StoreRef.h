// A store as windows hand it to each other: its name, shown as the caption,
// and beside it the table that holds its items. The name is whatever the
// user typed; only the table decides what is listed and booked.
#pragma once

#include <QString>

namespace tv::core {

struct StoreRef {
    QString name;
    QString table;

    // No store: name and table both blank.
    bool isBlank() const { return name.trimmed().isEmpty() && table.trimmed().isEmpty(); }
    friend bool operator==(const StoreRef &, const StoreRef &) = default;
};

} // namespace tv::core
