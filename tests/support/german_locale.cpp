/*
 * Switches the C library and Qt's default locale to German for the object's lifetime and puts the
 * saved ones back afterwards; active() checks the C side by formatting 1.5.
 */
#include "support/german_locale.h"

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

namespace orv::test {

GermanLocale::GermanLocale()
{
    saved_ = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // Static, so localedef runs at most once per process and its compiled locale stays usable
        // for later objects until the folder is removed at exit.
        static QTemporaryDir folder;
        static const bool compiled =
            folder.isValid() &&
            QProcess::execute(QStringLiteral("localedef"),
                              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                               QStringLiteral("UTF-8"), folder.filePath(QStringLiteral("de_DE.UTF-8"))}) == 0;
        if (compiled) {
            qputenv("LOCPATH", folder.path().toLocal8Bit());
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
    }
    previousQt_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

GermanLocale::~GermanLocale()
{
    std::setlocale(LC_ALL, saved_.c_str());
    qunsetenv("LOCPATH");
    QLocale::setDefault(previousQt_);
}

bool GermanLocale::active()
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    return QByteArray(buf) == "1,5";
}

} // namespace orv::test
