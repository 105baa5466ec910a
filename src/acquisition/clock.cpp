#include "acquisition/clock.h"

#include <QLocale>
#include <QRegularExpression>

namespace orv {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const Clock* installed = nullptr;

} // namespace

const Clock& clock()
{
    static const SystemClock system;
    return installed ? *installed : system;
}

const Clock* setClock(const Clock* c)
{
    const Clock* previous = installed;
    installed = c;
    return previous;
}

QString timeText(const QTime& t)
{
    // The long format carries the seconds; the zone names it may add mean nothing for a time.
    static const QString format = [] {
        QString f = QLocale::system().timeFormat(QLocale::LongFormat);
        f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
        return f.trimmed();
    }();
    return QLocale::system().toString(t, format);
}

QString dateText(const QDate& d) { return QLocale::system().toString(d, QLocale::ShortFormat); }

} // namespace orv
