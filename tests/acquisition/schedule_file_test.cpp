// The schedule file: the written field checked against Python's formatting, the read form line by
// line, the file's limits and the date-time values.

#include <QDir>

#include <gtest/gtest.h>

#include "acquisition/schedule_file.h"
#include "acquisition_fixture.h"
#include "core/text_format.h"
#include "support/german_locale.h"
#include "support/reference.h"
#include "support/test_files.h"

using namespace orv;

namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// The local date and time a line is read as, or nothing.
std::optional<QDateTime> readAs(const QByteArray& line)
{
    const auto e = parseScheduleLine(line);
    if (!e) return std::nullopt;
    return dateTimeOfMs(*dateTimeValueMs(e->time));
}

} // namespace

TEST(ScheduleFile, WrittenLinesMatchAnIndependentFormatter)
{
    const double quarterPastTen = dateTimeValue(QDate(2024, 8, 1), QTime(22, 15));
    const struct {
        double value;
        QString given;  // what the reference check computes the value from
        QString path;
    } cases[] = {
        {38917.5, QStringLiteral("38917.5"), QStringLiteral("/home/ann/tasks/night.tsk")},
        {quarterPastTen, QStringLiteral("@2024-08-01T22:15:00"), QStringLiteral("/home/ann/my tasks/m 31.tsk")},
        {0.25, QStringLiteral("0.25"), QStringLiteral("/q.tsk")},
        {123456.75, QStringLiteral("123456.75"), QStringLiteral("/r.tsk")},
        {1.0 / 3.0, QString::number(1.0 / 3.0, 'g', 17), QStringLiteral("/third.tsk")},
        // A tie at the fifteenth digit, exact in binary: halves go to even.
        {1234567890123.125, QStringLiteral("1234567890123.125"), QStringLiteral("/tie.tsk")},
        {-1.5, QStringLiteral("-1.5"), QStringLiteral("/before.tsk")},
        {0.0, QStringLiteral("0"), QStringLiteral("/Nacht \u00fc.tsk")},
    };
    // The 22:15 value itself needs 17 digits to be told apart from its neighbours.
    ASSERT_NE(QString::number(quarterPastTen, 'g', 16).toDouble(), quarterPastTen);

    std::vector<ScheduleEntry> plan;
    QStringList arguments;
    for (const auto& c : cases) {
        plan.push_back({c.value, c.path});
        arguments << c.given << c.path;
    }
    const QString file = test::referenceWorkFolder(QStringLiteral("schedule")) + QStringLiteral("/schedule.txt");
    test::writeBytes(file, scheduleFileBytes(plan));
    arguments.prepend(file);
    const auto check = test::runReferenceCheck(QStringLiteral("schedule_check.py"), arguments);
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();

    EXPECT_EQ(scheduleLine({38917.5, QStringLiteral("/p/x.tsk")}),
              QByteArray("D  3.89175000000000E+0004 /p/x.tsk\r\n"));
    EXPECT_EQ(scheduleLine({0.25, QStringLiteral("/p")}), QByteArray("D  2.50000000000000E-0001 /p\r\n"));
    EXPECT_EQ(scheduleLine({-1.5, QStringLiteral("/p")}), QByteArray("D -1.50000000000000E+0000 /p\r\n"));

    // A decimal comma in the user's locale changes nothing in the file.
    test::GermanLocale german;
    ASSERT_TRUE(test::GermanLocale::active()) << "the German locale could neither be set nor compiled";
    EXPECT_EQ(test::fileBytes(file), scheduleFileBytes(plan));
}

TEST(ScheduleFile, LinesAreReadInTheReadForm)
{
    const struct {
        const char* name;
        QByteArray line;
        std::optional<QDateTime> when;  // nothing: the line cannot be read
        QString path;
    } cases[] = {
        {"written form", "D  3.89175000000000E+0004 /p/x.tsk", at(2006, 7, 19, 12, 0, 0), "/p/x.tsk"},
        {"seconds since 1970", "U 1000000000 /p/u.tsk", at(2001, 9, 9, 1, 46, 40), "/p/u.tsk"},
        {"lower-case u, a half to even", "u 1000000000.5 /p/u.tsk", at(2001, 9, 9, 1, 46, 40), "/p/u.tsk"},
        {"an odd half goes up", "U 1000000001.5 /u", at(2001, 9, 9, 1, 46, 42), "/u"},
        {"leading blanks", "D       45505.5 /b.tsk", at(2024, 8, 1, 12, 0, 0), "/b.tsk"},
        {"path with blanks", "D 45505.5 /my tasks/a b.tsk", at(2024, 8, 1, 12, 0, 0), "/my tasks/a b.tsk"},
        {"one character after the number", "D 45505.5\t x.tsk", at(2024, 8, 1, 12, 0, 0), " x.tsk"},
        {"no path", "D 45505.5", at(2024, 8, 1, 12, 0, 0), ""},
        {"any other kind is a value", "X 2 /x", at(1900, 1, 1, 0, 0, 0), "/x"},
        {"first day of year 100", "D -657434 /x", at(100, 1, 1, 0, 0, 0), "/x"},
        {"last second of year 9999", "D 2958465.99998843 /x", at(9999, 12, 31, 23, 59, 59), "/x"},
        {"year 99", "D -657435 /x", std::nullopt, ""},
        {"year 10000", "D 2958466 /x", std::nullopt, ""},
        {"far beyond any date", "D 1E+0300 /x", std::nullopt, ""},
        {"overflows a double", "D 1E+5000 /x", std::nullopt, ""},
        {"seconds beyond any date", "U 1E+0300 /x", std::nullopt, ""},
        {"not a number", "D abc /x", std::nullopt, ""},
        {"infinity", "D inf /x", std::nullopt, ""},
        {"not a number word", "D nan /x", std::nullopt, ""},
        {"number run into text", "D 45505.5x /x", std::nullopt, ""},
        {"exponent without digits", "D 4E+ /x", std::nullopt, ""},
        {"kind only", "D", std::nullopt, ""},
        {"empty line", "", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto e = parseScheduleLine(c.line);
        EXPECT_EQ(e.has_value(), c.when.has_value()) << c.name;
        if (!e || !c.when) continue;
        EXPECT_EQ(readAs(c.line), c.when) << c.name;
        EXPECT_EQ(e->path, c.path) << c.name;
    }
}

TEST(ScheduleFile, FileKeepsLinePositionsAndItsLimits)
{
    // CR LF and LF alone, a bad middle line keeping its place, no line after the last line end.
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
        const ScheduleRead r = parseScheduleFile("D 1 /a" + end + "garbage" + end + "D 2 /c" + end);
        ASSERT_EQ(r.lines.size(), 3u);
        EXPECT_EQ(r.lines[0].entry, (ScheduleEntry{1, QStringLiteral("/a")}));
        EXPECT_FALSE(r.lines[1].entry);
        EXPECT_EQ(r.lines[1].text, "garbage");
        EXPECT_EQ(r.lines[2].entry, (ScheduleEntry{2, QStringLiteral("/c")}));
        EXPECT_EQ(r.badLines(), std::vector<int>{2});
        EXPECT_FALSE(r.truncated);
    }
    // A last line without its line end is read.
    EXPECT_EQ(parseScheduleFile("D 1 /a\r\nD 2 /bbb").lines.size(), 2u);

    // Files of 10 bytes or less hold nothing.
    EXPECT_TRUE(parseScheduleFile("").lines.empty());
    EXPECT_TRUE(parseScheduleFile("D 1 /abc\r\n").lines.empty());  // 10 bytes
    EXPECT_EQ(parseScheduleFile("D 1 /abcd\r\n").lines.size(), 1u);  // 11 bytes

    // At most 1000 lines are read.
    QByteArray many;
    for (int i = 1; i <= 1001; ++i) many += "D " + QByteArray::number(i) + " /t" + QByteArray::number(i) + "\r\n";
    const ScheduleRead r = parseScheduleFile(many);
    EXPECT_EQ(r.lines.size(), 1000u);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.lines.back().entry->path, "/t1000");
    many.truncate(many.indexOf("D 1001"));
    EXPECT_FALSE(parseScheduleFile(many).truncated);
}

TEST(ScheduleFile, DateTimeValuesCountDaysFromTheEndOf1899)
{
    EXPECT_EQ(dateTimeValue(QDate(1899, 12, 30), QTime(0, 0)), 0.0);
    EXPECT_EQ(dateTimeValue(QDate(1899, 12, 31), QTime(6, 0)), 1.25);
    EXPECT_EQ(dateTimeValue(QDate(2006, 7, 20), QTime(12, 0)), 38918.5);
    // Days before day 0 still add the time of day.
    EXPECT_EQ(dateTimeValue(QDate(1899, 12, 29), QTime(18, 0)), -0.25);
    EXPECT_EQ(dateTimeOfMs(dateTimeMs(QDate(1899, 12, 29), QTime(18, 0))), at(1899, 12, 29, 18, 0, 0));

    // A whole-second date-time written and read back is the same moment, across all showable
    // years (the fifteen digits hold well under half a millisecond).
    for (qint64 day = QDate(100, 1, 1).toJulianDay(); day <= QDate(9999, 12, 31).toJulianDay(); day += 3371) {
        for (int second : {0, 1, 43199, 80100, 86399}) {
            const QDate d = QDate::fromJulianDay(day);
            const QTime t = QTime::fromMSecsSinceStartOfDay(second * 1000);
            const auto e = parseScheduleLine(scheduleLine({dateTimeValue(d, t), QStringLiteral("/x")}).chopped(2));
            ASSERT_TRUE(e) << d.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(*dateTimeValueMs(e->time), dateTimeMs(d, t)) << d.toString(Qt::ISODate).toStdString();
        }
    }
}
