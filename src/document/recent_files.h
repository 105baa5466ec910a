// The editor's recent-files list: full paths, newest first, at most nine.
#pragma once

#include <QStringList>

class RecentFiles {
public:
    static constexpr int MaxEntries = 9;

    // Puts `name` at the top: an equal entry is removed first, then the oldest entries are
    // dropped while nine or more remain. Paths are compared exactly (file names are
    // case-sensitive here).
    void add(const QString& name);
    // Replaces the list (as read from the recent-files file).
    void setItems(const QStringList& items) { items_ = items; }
    const QStringList& items() const { return items_; }
    void clear() { items_.clear(); }

private:
    QStringList items_;
};
