// The C library and Qt in a German locale (decimal comma), for tests of numbers written to files
// and command lines that must keep a decimal point whatever the user's locale.
#pragma once

#include <QLocale>

#include <string>

namespace orv::test {

// The German locale while the object lives. A machine without the locale gets one compiled into
// a temporary folder, once per test run.
class GermanLocale {
public:
    GermanLocale();
    ~GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    // The C library now writes a decimal comma.
    static bool active();

private:
    std::string saved_;
    QLocale previousQt_;
};

} // namespace orv::test
