// The language files of the tests, made once per test binary by tests/reference/make_lcf.py with
// the mingw binutils.
#pragma once

#include <QString>

namespace orv::test {

// The path of fixture `name` (e.g. "main64" for main64.lcf); the test fails when the fixtures
// cannot be made.
QString languageFixture(const char* name);

} // namespace orv::test
