/*
 * Puts a path at the top of the recent list, dropping its duplicate and the oldest entries.
 */
#include "document/recent_files.h"

void RecentFiles::add(const QString& name)
{
    items_.removeAll(name);
    while (items_.size() >= MaxEntries) items_.removeLast();
    items_.prepend(name);
}
