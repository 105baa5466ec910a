// The converter window, the conversion and histogram windows and the converter choice, driven
// through their handlers with a real child process: the stand-in converter (see
// stand_in_converter.cpp) and the default converter orvantica-rawconv.

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>

#include "acquisition/conversion_files.h"
#include "acquisition/converter_arguments.h"
#include "acquisition_fixture.h"
#include "core/text_format.h"
#include "frame/forms.h"
#include "platform/radio_group.h"
#include "support/german_locale.h"
#include "support/reference.h"
#include "support/test_files.h"

using namespace orv;
using orv::test::GermanLocale;
using orv::test::scriptedUi;

namespace {

const char* const standInVariables[] = {"ORV_STAND_IN_DUMP",      "ORV_STAND_IN_STDERR",   "ORV_STAND_IN_SLEEP_MS",
                                        "ORV_STAND_IN_CRASH",     "ORV_STAND_IN_HISTOGRAM", "ORV_STAND_IN_PROGRESS",
                                        "ORV_STAND_IN_IGNORE_TERM"};

QString standIn() { return QStringLiteral(ORV_BIN_DIR "/stand_in_converter"); }

// The progress file lies in the program folder, not beside the inputs, so the fixture removes it
// both before and after each test.
QString progressFile() { return progressFilePath(Form1->ProgramFolder); }

void touch(const QString& path, const QByteArray& bytes = {}) { orv::test::writeBytes(path, bytes); }

// Forms 4, 7, 8 and 9 are shared. SetUp therefore puts every option the command lines depend on
// into a known state: prompts as texts, automatic white balance on, colours index 1, brightness
// 10, the first format, RadioButton1 rather than the custom folder, and the first mask.
class ConverterWindow : public orv::test::AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        // The progress window's timer is stopped, so progress is read only when a test calls
        // Timer1Timer. This keeps the effect of each tick predictable.
        Form9->Timer1->stop();
        for (const char* v : standInVariables) qunsetenv(v);
        ASSERT_TRUE(inputs_.isValid());
        dump_ = inputs_.filePath(QStringLiteral("argv.txt"));
        qputenv("ORV_STAND_IN_DUMP", dump_.toLocal8Bit());
        Form7->ConverterPath = standIn();
        Form4->ConversionAborted = 0;
        Form4->ConversionPending = false;
        Form4->ConvertAllMode = false;
        Form4->Edit1->setText("Enter observer's name");
        Form4->Edit2->setText("Enter observed object name");
        Form4->Edit3->setText("Enter telescope name and parameters");
        Form4->Edit4->setText("Enter comment");
        Form4->CheckBox1->setChecked(true);
        for (QCheckBox* b : {Form4->CheckBox2, Form4->CheckBox3, Form4->CheckBox4, Form4->CheckBox5})
            b->setChecked(false);
        Form4->RadioGroup1->setItemIndex(1);
        Form4->TrackBar1->setValue(10);
        Form4->ComboBox2->setCurrentIndex(0);
        Form4->RadioButton1->setChecked(true);
        Form4->ComboBox1->setCurrentIndex(0);
        // The change handler is called directly so that the first mask is applied before the input
        // folder is set.
        Form4->ComboBox1Change();
        Form4->setInputFolder(inputs_.path());
        // The histogram window's Button1 clears any series left by an earlier test.
        Form8->Button1Click();
        Form9->Hide();
        QFile::remove(progressFile());
    }

    void TearDown() override
    {
        // A converter still running after a failed check is killed and waited for, so it cannot
        // write into the next test's files.
        if (Form4->conversionRunning()) {
            Form4->ConverterProcess->kill();
            Form4->ConverterProcess->waitForFinished(5000);
        }
        for (const char* v : standInVariables) qunsetenv(v);
        Form9->Hide();
        Form8->Button1Click();
        Form7->Hide();
        QFile::remove(progressFile());
        AcquisitionTest::TearDown();
    }

    QString input(const QString& name) const { return inputs_.filePath(name); }
    // Creates files in the input folder and lists them.
    void addInputs(const QStringList& names)
    {
        // setInputFolder is called again after the files are created, so the new files appear in
        // the list.
        for (const QString& n : names) touch(input(n));
        Form4->setInputFolder(inputs_.path());
    }
    void select(const QString& name)
    {
        // Exactly one exact match is required, so a mask problem or a name clash fails here
        // instead of converting the wrong file.
        const QList<QListWidgetItem*> found = Form4->FileListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        Form4->FileListBox1->setCurrentItem(found.front());
    }
    // Waits until the converter has ended and its signals were handled.
    void waitForConverter()
    {
        ASSERT_TRUE(Form4->ConverterProcess->waitForFinished(10000));
        ASSERT_FALSE(Form4->conversionRunning());
    }
    // The stand-in's working directory and arguments.
    QStringList dumped() const
    {
        // The dump holds one entry per line, starting with "cwd=" and the working directory. Empty
        // lines are skipped.
        return QString::fromUtf8(orv::test::fileBytes(dump_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Drops the working-directory line and leaves the arguments in their order.
    QStringList dumpedArguments() const { return dumped().mid(1); }
    void convertSelected(const QString& name)
    {
        select(name);
        Form4->Button1Click();
        waitForConverter();
    }
    // Two ticks: the first sees the progress file, the second reads it.
    void pollTwice()
    {
        Form9->Timer1Timer();
        Form9->Timer1Timer();
    }

    QTemporaryDir inputs_;
    QString dump_;
};

QStringList fitsCards(const QStringList& texts)
{
    const char* const keys[] = {"OBSERVER", "OBJECT", "TELESCOP", "COMMENT"};
    QStringList out;
    // Each prompt becomes three arguments. For example, Edit1's text T gives "--fits", "OBSERVER",
    // "sT", and an empty text still gives "s".
    for (int i = 0; i < 4; ++i) out << "--fits" << keys[i] << QStringLiteral("s") + texts[i];
    return out;
}

// These are the four texts that SetUp puts into Edit1 to Edit4.
const QStringList defaultTexts = {"Enter observer's name", "Enter observed object name",
                                  "Enter telescope name and parameters", "Enter comment"};

} // namespace

// ---- command lines ----

TEST_F(ConverterWindow, ArgumentListsForOptionSetsInAGermanLocale)
{
    // The German locale uses a decimal comma, so the expected "1.00" checks that brightness is
    // written with a decimal point in every locale.
    GermanLocale german;
    ASSERT_TRUE(GermanLocale::active()) << "the German locale could neither be set nor compiled";
    addInputs({"IMG_0001.CR2"});
    const QString raw = input("IMG_0001.CR2");
    // The space in the output folder name shows that the folder arrives as a single argument.
    const QString outdir = inputs_.filePath("out put");
    QDir().mkpath(outdir);
    struct Case {
        const char* name;
        int format, colours, brightness;
        bool awb, document, linear, rggb, histogram, custom;
        QStringList expected;
    };
    const QString p = progressFile();
    // Brightness is the slider value divided by ten with two decimals: 10 gives "1.00", 1 gives
    // "0.10" and 19 gives "1.90". The colours index follows "-o". FITS adds "--fits on" and four
    // header cards, TIFF adds "-T", BMP adds "--bmp" and PPM adds nothing. "--outdir" appears only
    // with the custom folder, and the input comes last.
    const Case cases[] = {
        {"FITS defaults: the untouched prompts go into the header", 0, 1, 10, true, false, false, false, false, false,
         QStringList{"--fits", "on", "-o", "1", "-a", "--progress", p, "-b", "1.00"} + fitsCards(defaultTexts) +
             QStringList{raw}},
        {"PPM adds no format option", 2, 0, 1, false, true, true, true, true, false,
         {"-o", "0", "-d", "-4", "-f", "--histogram", "--progress", p, "-b", "0.10", raw}},
        {"TIFF into a custom folder", 1, 5, 19, true, false, false, false, false, true,
         {"-T", "-o", "5", "-a", "--progress", p, "-b", "1.90", "--outdir", outdir, raw}},
        {"BMP", 3, 3, 11, false, false, false, false, false, false,
         {"-v", "--bmp", "-o", "3", "--progress", p, "-b", "1.10", raw}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form4->ComboBox2->setCurrentIndex(c.format);
        Form4->RadioGroup1->setItemIndex(c.colours);
        Form4->TrackBar1->setValue(c.brightness);
        Form4->CheckBox1->setChecked(c.awb);
        Form4->CheckBox2->setChecked(c.document);
        Form4->CheckBox3->setChecked(c.linear);
        Form4->CheckBox4->setChecked(c.rggb);
        Form4->CheckBox5->setChecked(c.histogram);
        (c.custom ? Form4->RadioButton2 : Form4->RadioButton1)->setChecked(true);
        // The output folder is set in every case, but only the case with RadioButton2 checked
        // passes it on.
        Form4->setOutputFolder(outdir);
        convertSelected("IMG_0001.CR2");
        EXPECT_EQ(dumped().value(0), "cwd=" + inputs_.path()) << "the input folder is the working directory";
        EXPECT_EQ(dumpedArguments(), c.expected);
    }
}

TEST_F(ConverterWindow, NamesAndTextsArriveAsOneArgumentEach)
{
    // Quotes, spaces and option-like text in a file name and in a prompt must reach the converter
    // unsplit, as one argument each.
    const QString tricky = "a \"b\" 'c' -o 5.CR2";
    addInputs({tricky});
    Form4->Edit1->setText("O'Neil \"Jr\" --outdir /tmp");
    Form4->Edit4->setText("");
    convertSelected(tricky);
    const QStringList args = dumpedArguments();
    ASSERT_FALSE(args.isEmpty());
    EXPECT_EQ(args.last(), input(tricky));
    EXPECT_EQ(args.mid(args.indexOf("OBSERVER") + 1, 1), QStringList{"sO'Neil \"Jr\" --outdir /tmp"});
    EXPECT_EQ(args.mid(args.indexOf("COMMENT") + 1, 1), QStringList{"s"});
    // The "--outdir" inside the observer text stays part of that argument and never appears as an
    // option of its own.
    EXPECT_FALSE(args.contains("--outdir"));
    EXPECT_TRUE(Form4->ConverterProcess->program() == standIn());
}

TEST_F(ConverterWindow, ConvertAllPassesTheListedFilesThatExist)
{
    // The mask leaves out notes.txt. The removed file stays in the list but is not passed, because
    // it no longer exists.
    addInputs({"IMG_0001.CR2", "IMG_0002.cr2", "IMG_0003.crw", "notes.txt", "x.RAW"});
    QFile::remove(input("IMG_0002.cr2"));  // listed, then gone
    Form4->ComboBox2->setCurrentIndex(2);
    Form4->Button2Click();
    waitForConverter();
    EXPECT_TRUE(Form4->ConvertAllMode);
    const QStringList args = dumpedArguments();
    // With PPM, no option follows the brightness value, so everything after "-b" and its value is
    // the file list, in list order.
    EXPECT_EQ(args.mid(args.indexOf("-b") + 2), (QStringList{input("IMG_0001.CR2"), input("IMG_0003.crw"), input("x.RAW")}));
    EXPECT_EQ(dumped().value(0), "cwd=" + inputs_.path());
}

TEST_F(ConverterWindow, ConvertRefusesWithoutAStartableSelection)
{
    addInputs({"IMG_0001.CR2"});
    // With nothing selected, the first click warns. The second click has a selection whose file
    // has been deleted.
    Form4->Button1Click();
    select("IMG_0001.CR2");
    QFile::remove(input("IMG_0001.CR2"));
    Form4->Button1Click();
    EXPECT_EQ(scriptedUi().texts(), (QStringList{"No item selected!", "File not found!"}));
    EXPECT_EQ(scriptedUi().messages.front().icon, MsgIcon::Warning);

    // A converter that is no executable file is refused before anything is shown or started.
    scriptedUi().clear();
    addInputs({"IMG_0001.CR2"});
    select("IMG_0001.CR2");
    // Four bad paths (a text file, a folder, a missing file and an empty path), each tried with
    // both buttons, give eight error messages. No progress window, process or dump file follows.
    for (const QString& bad : {input("notes.txt"), inputs_.path(), input("missing"), QString()}) {
        touch(input("notes.txt"), "not a program");
        Form7->ConverterPath = bad;
        Form4->Button1Click();
        Form4->Button2Click();
    }
    ASSERT_EQ(scriptedUi().messages.size(), 8u);
    EXPECT_EQ(scriptedUi().messages.front().text, "The converter program cannot be started: " + input("notes.txt"));
    EXPECT_EQ(scriptedUi().messages.front().icon, MsgIcon::Error);
    EXPECT_FALSE(Form9->Visible());
    EXPECT_FALSE(Form4->conversionRunning());
    EXPECT_FALSE(QFileInfo::exists(dump_));
}

// ---- progress ----

TEST_F(ConverterWindow, ProgressValuesSetTheOutcome)
{
    addInputs({"IMG_0001.CR2"});
    struct Case {
        const char* value;
        const char* label;
    };
    for (const Case& c : {Case{"100", "Conversion completed successfully."}, Case{"-1", "Conversion failed!"},
                          Case{"42", "Conversion in progress. Please wait"}}) {
        SCOPED_TRACE(c.value);
        qputenv("ORV_STAND_IN_PROGRESS", c.value);
        qputenv("ORV_STAND_IN_STDERR", "decoder: cannot read IMG_0001.CR2");
        select("IMG_0001.CR2");
        Form4->Button1Click();
        EXPECT_TRUE(Form9->Visible());
        EXPECT_EQ(Form9->Label1->text(), "Conversion in progress. Please wait");
        EXPECT_EQ(Form9->Button1->text(), "Abort");
        EXPECT_TRUE(Form9->animationRunning());
        // Both convert buttons stay disabled until the converter's end has been handled.
        EXPECT_FALSE(Form4->Button1->isEnabled()) << "no second conversion while one runs";
        EXPECT_FALSE(Form4->Button2->isEnabled());
        waitForConverter();
        EXPECT_TRUE(Form4->Button1->isEnabled());
        EXPECT_TRUE(Form4->Button2->isEnabled());

        Form9->Timer1Timer();  // sees the file, reads nothing yet
        EXPECT_TRUE(QFileInfo::exists(progressFile()));
        EXPECT_FALSE(Form9->animationRunning());
        EXPECT_EQ(Form9->Button1->text(), "Abort");
        Form9->Timer1Timer();
        // The second tick reads and deletes the file, sets the outcome text and turns the button
        // into "OK".
        EXPECT_FALSE(QFileInfo::exists(progressFile()));
        EXPECT_EQ(Form9->Label1->text(), c.label);
        EXPECT_EQ(Form9->Button1->text(), "OK");
        EXPECT_EQ(Form9->FailureReason->text(),
                  QString(c.value) == "-1" ? "decoder: cannot read IMG_0001.CR2" : "");
        // A third tick finds no file and leaves the outcome unchanged.
        Form9->Timer1Timer();
        EXPECT_EQ(Form9->Label1->text(), c.label) << "a file is read once";
        Form9->Button1Click();
        EXPECT_FALSE(Form9->Visible());
    }
    // Outcomes appear only in the progress window, never as message boxes.
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(ConverterWindow, AbortStopsTheConverterAndDropsALateProgressFile)
{
    addInputs({"IMG_0001.CR2"});
    qputenv("ORV_STAND_IN_SLEEP_MS", "20000");
    qputenv("ORV_STAND_IN_PROGRESS", "100");
    select("IMG_0001.CR2");
    Form4->Button1Click();
    ASSERT_TRUE(Form4->ConverterProcess->waitForStarted(5000));
    Form9->Button1Click();  // "Abort"
    // Abort marks the conversion with -1 and stops the process. The next tick then shows the
    // aborted text.
    EXPECT_EQ(Form4->ConversionAborted, -1);
    ASSERT_TRUE(Form4->ConverterProcess->waitForFinished(5000)) << "the converter was not stopped";
    Form9->Timer1Timer();
    EXPECT_EQ(Form9->Label1->text(), "Conversion aborted!");
    EXPECT_EQ(Form9->Button1->text(), "OK");
    EXPECT_FALSE(Form9->animationRunning());

    // A progress file that appears after the abort is deleted without being read, so its "100"
    // cannot turn the outcome into success.
    touch(progressFile(), "100\r\n");
    pollTwice();
    EXPECT_FALSE(QFileInfo::exists(progressFile())) << "a late progress file is deleted unread";
    EXPECT_EQ(Form9->Label1->text(), "Conversion aborted!");
    EXPECT_FALSE(Form4->ConversionPending);

    // The next conversion starts afresh.
    qunsetenv("ORV_STAND_IN_SLEEP_MS");
    // A new start resets ConversionAborted to 0, and the same file then converts normally.
    Form4->Button1Click();
    EXPECT_EQ(Form4->ConversionAborted, 0);
    waitForConverter();
    pollTwice();
    EXPECT_EQ(Form9->Label1->text(), "Conversion completed successfully.");
}

TEST_F(ConverterWindow, AConverterThatIgnoresTerminationIsKilled)
{
    addInputs({"IMG_0001.CR2"});
    qputenv("ORV_STAND_IN_SLEEP_MS", "20000");
    qputenv("ORV_STAND_IN_IGNORE_TERM", "1");
    select("IMG_0001.CR2");
    Form4->Button1Click();
    ASSERT_TRUE(Form4->ConverterProcess->waitForStarted(5000));
        // Give the stand-in time to ignore the termination signal before it arrives.
    QElapsedTimer started;
    started.start();
    while (!QFileInfo::exists(dump_) && started.elapsed() < 5000) QThread::msleep(5);
    Form9->Button1Click();
    EXPECT_FALSE(Form4->ConverterProcess->waitForFinished(300)) << "it ignores the termination";
    QElapsedTimer waited;
    waited.start();
    while (Form4->conversionRunning() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(Form4->conversionRunning()) << "killed after 2 s";
    EXPECT_EQ(Form4->ConverterProcess->exitStatus(), QProcess::CrashExit);
    Form9->Timer1Timer();
    EXPECT_EQ(Form9->Label1->text(), "Conversion aborted!");
}

TEST_F(ConverterWindow, AConverterThatEndsWithoutResultHasFailed)
{
    addInputs({"IMG_0001.CR2"});
    touch(input("not-a-program"), "just text\n");
    // The text file is made executable so it passes the startable check and fails only when the
    // process is started.
    QFile::setPermissions(input("not-a-program"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Case {
        const char* name;
        std::function<void()> script;
        QString reason;
    };
    const Case cases[] = {
        {"exit without progress file", [] { qputenv("ORV_STAND_IN_STDERR", "no decoder found"); }, "no decoder found"},
        {"crash", [] { qputenv("ORV_STAND_IN_CRASH", "1"); }, "The converter program ended abnormally."},
        {"crash after a complaint",
         [] {
             qputenv("ORV_STAND_IN_CRASH", "1");
             qputenv("ORV_STAND_IN_STDERR", "out of memory");
         },
         "out of memory"},
        {"start failure", [this] { Form7->ConverterPath = input("not-a-program"); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* v : standInVariables)
            if (QByteArray(v) != "ORV_STAND_IN_DUMP") qunsetenv(v);
        Form7->ConverterPath = standIn();
        c.script();
        select("IMG_0001.CR2");
        Form4->Button1Click();
        Form4->ConverterProcess->waitForFinished(10000);
        // A single tick after the process has ended is enough to show the failure.
        Form9->Timer1Timer();
        EXPECT_EQ(Form9->Label1->text(), "Conversion failed!");
        EXPECT_EQ(Form9->Button1->text(), "OK");
        EXPECT_FALSE(Form9->animationRunning());
        // A start failure's reason comes from the system and varies, so the test only checks that
        // a reason is present.
        if (c.reason.isEmpty())
            EXPECT_FALSE(Form9->FailureReason->text().isEmpty());
        else
            EXPECT_EQ(Form9->FailureReason->text(), c.reason);
        EXPECT_TRUE(Form4->Button1->isEnabled());
    }
}

TEST_F(ConverterWindow, TheHiddenWindowStillReadsAndDeletesTheProgressFile)
{
    // The run is begun on the progress window alone and the window is hidden. Ticks still read and
    // delete a hand-written progress file.
    Form9->beginConversion();
    Form9->Hide();
    touch(progressFile(), "100");
    pollTwice();
    EXPECT_FALSE(Form9->Visible());
    EXPECT_FALSE(QFileInfo::exists(progressFile()));
    EXPECT_EQ(Form9->Label1->text(), "Conversion completed successfully.");
}

// ---- histograms ----

TEST(HistogramColours, FollowTheRuleForOneThreeAndFourFiles)
{
    // 762 with only its low byte kept is 250, since 762 is 0x2FA. With three files, each gets 762
    // / 3 = 254, in green, blue and red order.
    EXPECT_EQ(histogramSeriesColour(0, 1), QColor(0, 250, 0)) << "762 keeps its low byte";
    EXPECT_EQ(histogramSeriesColour(0, 3), QColor(0, 254, 0));
    EXPECT_EQ(histogramSeriesColour(1, 3), QColor(0, 0, 254));
    EXPECT_EQ(histogramSeriesColour(2, 3), QColor(254, 0, 0));
    // 762 / 4 = 190.5 rounds to the even 190; the fourth file is in the second group of three.
    EXPECT_EQ(histogramSeriesColour(0, 4), QColor(0, 190, 0));
    EXPECT_EQ(histogramSeriesColour(2, 4), QColor(190, 0, 0));
    EXPECT_EQ(histogramSeriesColour(3, 4), QColor(0, 125, 0));
    EXPECT_EQ(singleHistogramColour(), QColor(255, 0, 0));
}

TEST_F(ConverterWindow, ShowHistogramDrawsTheConvertersHistograms)
{
    addInputs({"a.CR2", "b.CR2", "c.CR2"});
    Form4->CheckBox5->setChecked(true);
    qputenv("ORV_STAND_IN_PROGRESS", "100");
    qputenv("ORV_STAND_IN_HISTOGRAM", "full");
    Form4->Button2Click();
    waitForConverter();
    pollTwice();
    ASSERT_TRUE(Form8->Visible());
    // Series are added in list order, one per file, each named after its file and coloured as for
    // three files.
    const QList<QAbstractSeries*> series = Form8->chart()->series();
    ASSERT_EQ(series.size(), 3);
    const QColor colours[] = {QColor(0, 254, 0), QColor(0, 0, 254), QColor(254, 0, 0)};
    const char* const names[] = {"a.CR2", "b.CR2", "c.CR2"};
    for (int i = 0; i < 3; ++i) {
        auto* line = qobject_cast<QLineSeries*>(series[i]);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->name(), names[i]);
        EXPECT_EQ(line->pen().color(), colours[i]);
        ASSERT_EQ(line->count(), 255);
        // 32640 is 1 + 2 + … + 255, so the last of the 255 points is expected at 255 / 32640.
        EXPECT_DOUBLE_EQ(line->at(254).y(), 255 / 32640.0);
    }
    EXPECT_TRUE(scriptedUi().messages.empty());

    // A single file draws in red; series add up until "OK".
    select("b.CR2");
    Form4->Button1Click();
    waitForConverter();
    pollTwice();
    ASSERT_EQ(Form8->chart()->series().size(), 4);
    EXPECT_EQ(qobject_cast<QLineSeries*>(Form8->chart()->series().last())->pen().color(), QColor(255, 0, 0));
    // "OK" removes every series and hides the window.
    Form8->Button1Click();
    EXPECT_TRUE(Form8->chart()->series().isEmpty());
    EXPECT_FALSE(Form8->Visible());
}

TEST_F(ConverterWindow, MissingAndDamagedHistogramFilesAreReported)
{
    addInputs({"a.CR2", "b.CR2"});
    Form4->CheckBox5->setChecked(true);
    qputenv("ORV_STAND_IN_PROGRESS", "100");
    // Without the histogram variable, no histogram file is written, so the single-file run reports
    // a missing file.
    select("a.CR2");
    Form4->Button1Click();
    waitForConverter();
    pollTwice();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Histogram file not found!"});

    scriptedUi().clear();
    // A short file for each of the two inputs gives one damaged message per file, named by the
    // input's path with ".txt". No series is drawn.
    qputenv("ORV_STAND_IN_HISTOGRAM", "short");
    Form4->Button2Click();
    waitForConverter();
    pollTwice();
    EXPECT_EQ(scriptedUi().texts(), (QStringList{"Histogram file is damaged: " + input("a.txt"),
                                                 "Histogram file is damaged: " + input("b.txt")}));
    EXPECT_TRUE(Form8->chart()->series().isEmpty());
}

// A run that fails shows no histogram left by an earlier run of the same file: the histogram files
// of the inputs go where the stale progress file goes. Without "Show Histogram" the converter
// writes none, and a text file beside an input is left alone.
TEST_F(ConverterWindow, AFailedRunShowsNoHistogramOfAnEarlierRun)
{
    addInputs({"a.CR2"});
    select("a.CR2");
    Form4->CheckBox5->setChecked(true);
    qputenv("ORV_STAND_IN_PROGRESS", "100");
    qputenv("ORV_STAND_IN_HISTOGRAM", "full");
    Form4->Button1Click();
    waitForConverter();
    pollTwice();
    ASSERT_EQ(Form8->chart()->series().size(), 1);
    Form8->Button1Click();
    // The successful run left a.txt beside the input, and the failing run that follows must not
    // show it.
    ASSERT_TRUE(QFileInfo::exists(input("a.txt")));

    qputenv("ORV_STAND_IN_PROGRESS", "-1");
    qunsetenv("ORV_STAND_IN_HISTOGRAM");
    Form4->Button1Click();
    waitForConverter();
    pollTwice();
    // The failed run finds no a.txt, so the earlier histogram is not drawn and the file is
    // reported missing.
    EXPECT_EQ(Form9->Label1->text(), "Conversion failed!");
    EXPECT_TRUE(Form8->chart()->series().isEmpty());
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Histogram file not found!"});
    Form8->Button1Click();

    // With "Show Histogram" off, a text file beside the input survives the run.
    touch(input("a.txt"), "notes");
    Form4->CheckBox5->setChecked(false);
    Form4->Button1Click();
    waitForConverter();
    pollTwice();
    EXPECT_TRUE(QFileInfo::exists(input("a.txt")));
}

TEST_F(ConverterWindow, HistogramFilesAreReadWithADecimalPointInAnyLocale)
{
    GermanLocale german;
    QByteArray text;
    for (int i = 0; i < 255; ++i) text += i == 7 ? "0.5\r\n" : "1e-3\r\n";
    touch(input("x.txt"), text);
    const HistogramFile file = readHistogramFile(input("x.txt"));
    ASSERT_EQ(file.status, HistogramStatus::Read);
    EXPECT_EQ(file.values[7], 0.5);
    EXPECT_EQ(file.values[0], 0.001);
    touch(input("y.txt"), text.replace("0.5", "0,5"));
    EXPECT_EQ(readHistogramFile(input("y.txt")).status, HistogramStatus::Damaged);
    EXPECT_EQ(readHistogramFile(input("z.txt")).status, HistogramStatus::Missing);
    // The histogram file shares the input's folder and base name, with ".txt" as its extension.
    EXPECT_EQ(histogramFilePath("/raw/IMG_0001.CR2"), "/raw/IMG_0001.txt");
}

TEST_F(ConverterWindow, SaveToBmpWritesTheChart)
{
    Form8->Show();
    Form8->addHistogram("a", std::vector<double>(255, 0.5), QColor(255, 0, 0));
    const QString name = input("chart.bmp");
    // The scripted save dialog answers with this name. The written file must start with "BM", the
    // bitmap signature.
    scriptedUi().saveAnswers.push_back(name);
    Form8->Button2Click();
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    EXPECT_EQ(scriptedUi().fileDialogs[0].defaultSuffix, "bmp");
    EXPECT_TRUE(orv::test::fileBytes(name).startsWith("BM"));
    Form8->close();
    EXPECT_TRUE(Form8->chart()->series().isEmpty()) << "closing removes the series";
}

// ---- file info, folders, masks, drives ----

TEST_F(ConverterWindow, ShowCr2InfoReadsTheHeaderValues)
{
    // make_cr2.py writes the CR2 test files into the input folder, and its output is printed if it
    // fails.
    const orv::test::ReferenceResult made = orv::test::runReferenceCheck("make_cr2.py", {inputs_.path()});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    struct Case {
        const char* file;
        QStringList values;  // time, ISO, TV, AV, owner, firmware, dimensions
    };
    const QStringList full = {"2024:03:05 21:14:07", "800", "1/250", "5.6", "Jane Observer", "Firmware Version 1.0.9",
                              "5184 x 3456"};
    const Case cases[] = {
        {"IMG_0001.CR2", full},
        {"IMG_0002.cr2",
         {"2024:03:05 21:14:07", "100", "30 ''  ", "7.1", "Jane Observer", "Firmware Version 1.0.9", "6000 x 4000"}},
        {"IMG_0003.Cr2", {"", "", "", "", "", "", ""}},
        {"IMG_0004.CR2", {"2024:03:05 21:14:07", "-", "-", "-", "-", "-", "-"}},
        {"IMG_0005.CR2", {"2024:03:05 21:14:07", "800", "n/a", "n/a", "Jane Observer", "Firmware Version 1.0.9",
                          "5184 x 3456"}},
        {"IMG_0006.CR2", {"2024:03:05 21:14:07", "800", "2 ''  ", "4.0", QString(31, 'O'), "Firmware Version 1.0.9",
                          "5184 x 3456"}},
        {"IMG_0007.CR2", {"2024:03:05 21:14:07", "800", "1/250", "5.6", "-", "Firmware Version 1.0.9", "-"}},
    };
    QLabel* const labels[] = {Form4->Label2, Form4->Label3, Form4->Label4, Form4->Label5,
                              Form4->Label6, Form4->Label7, Form4->Label8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Every label is set to "stale" first, so each case proves that all seven labels are
        // rewritten.
        for (QLabel* l : labels) l->setText("stale");
        Form4->ShowCr2Info(input(c.file));
        EXPECT_EQ(Form4->Label1->text(), input(c.file));
        QStringList shown;
        for (QLabel* l : labels) shown << l->text();
        EXPECT_EQ(shown, c.values);
    }
    // Selecting a listed file shows its values.
    Form4->setInputFolder(inputs_.path());
    select("IMG_0002.cr2");
    EXPECT_EQ(Form4->Label4->text(), "30 ''  ");
}

TEST_F(ConverterWindow, MasksMatchRegardlessOfCase)
{
    // Matching ignores case and looks only at the extension, so the folder named like a raw file
    // and "f.CR2.bak" are not listed.
    addInputs({"IMG_1.CR2", "img_2.cr2", "c.Crw", "d.raw", "e.jpg", "f.CR2.bak"});
    QDir().mkpath(input("folder.cr2"));
    auto listed = [] {
        QStringList names;
        for (int i = 0; i < Form4->FileListBox1->count(); ++i) names << Form4->FileListBox1->item(i)->text();
        return names;
    };
    // The default mask lists CR2, CRW and RAW files, with upper-case names sorted before
    // lower-case ones.
    EXPECT_EQ(listed(), (QStringList{"IMG_1.CR2", "c.Crw", "d.raw", "img_2.cr2"}));
    // The third mask lists only CRW files. A typed mask is stored in FileListMask and also matches
    // regardless of case.
    Form4->ComboBox1->setCurrentIndex(2);
    Form4->ComboBox1Change();
    EXPECT_EQ(listed(), QStringList{"c.Crw"});
    Form4->ComboBox1->setEditText("*.JPG");
    Form4->ComboBox1Change();
    EXPECT_EQ(Form4->FileListMask, "*.JPG");
    EXPECT_EQ(listed(), QStringList{"e.jpg"});
}

TEST_F(ConverterWindow, FolderChoicesFollowTheSettings)
{
    QDir().mkpath(input("sub"));
    touch(input("sub/IMG_9.CR2"));
    // The settings restore the folder and the mask as values; showing the window applies them.
    Form4->DirectoryListFolder = input("sub");
    Form4->FileListMask = "*.cr2";
    Form4->Show();
    ASSERT_EQ(Form4->FileListBox1->count(), 1);
    EXPECT_EQ(Form4->FileListBox1->item(0)->text(), "IMG_9.CR2");
    Form4->Hide();
    // A folder that does not exist falls back to the home folder.
    Form4->setInputFolder(input("does not exist"));
    EXPECT_EQ(Form4->DirectoryListFolder, QDir::homePath());

    // The custom output folder list is enabled only while RadioButton2 is checked.
    EXPECT_FALSE(Form4->DirectoryListBox2->isEnabled());
    Form4->RadioButton2->setChecked(true);
    EXPECT_TRUE(Form4->DirectoryListBox2->isEnabled());
    Form4->RadioButton1->setChecked(true);
    EXPECT_FALSE(Form4->DirectoryListBox2->isEnabled());
}

TEST_F(ConverterWindow, ADriveWithoutMediumFallsBackToTheHomeFolder)
{
    ASSERT_GT(Form4->DriveComboBox1->count(), 0) << "mounted volumes are listed";
    // The added entry's path does not exist. Choosing it reports an error, moves to the home
    // folder and leaves the combo on another entry. The entry is removed afterwards.
    Form4->DriveComboBox1->addItem("/media/no-disc", "/media/no-disc-orvantica-test");
    Form4->DriveComboBox1->setCurrentIndex(Form4->DriveComboBox1->count() - 1);
    Form4->DriveComboBox1Change();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Drive not found"});
    EXPECT_EQ(scriptedUi().messages.front().icon, MsgIcon::Error);
    EXPECT_EQ(Form4->DirectoryListFolder, QDir::homePath());
    EXPECT_NE(Form4->DriveComboBox1->currentData().toString(), "/media/no-disc-orvantica-test");
    Form4->DriveComboBox1->removeItem(Form4->DriveComboBox1->findData("/media/no-disc-orvantica-test"));

    scriptedUi().clear();
    // The first mounted volume opens without any message, and its cleaned path becomes the folder.
    Form4->DriveComboBox1->setCurrentIndex(0);
    Form4->DriveComboBox1Change();
    EXPECT_TRUE(scriptedUi().messages.empty());
    EXPECT_EQ(Form4->DirectoryListFolder, QDir::cleanPath(Form4->DriveComboBox1->currentData().toString()));
}

// ---- converter choice ----

TEST_F(ConverterWindow, ChoosingTheConverter)
{
    Form4->Label9Click();
    EXPECT_TRUE(Form7->Visible());
    // Choosing Custom enables the browse button and relabels the converter, but keeps the current
    // path until a program is picked.
    Form7->RadioGroup1->setItemIndex(1);
    EXPECT_TRUE(Form7->Button1->isEnabled());
    EXPECT_EQ(Form4->Label9->text(), "Custom");
    EXPECT_EQ(Form7->ConverterPath, standIn()) << "choosing Custom keeps the program until one is chosen";

    Form7->Button1Click();  // cancelled
    EXPECT_EQ(Form7->ConverterPath, standIn());
    ASSERT_EQ(scriptedUi().fileDialogs.size(), 1u);
    // The file dialog opens in the converters folder under the program folder.
    EXPECT_EQ(scriptedUi().fileDialogs[0].directory, Form1->ProgramFolder + "converters/");

    touch(input("text"), "x");
    // A text file picked in the dialog is refused, and the stored path stays unchanged.
    scriptedUi().openAnswers.push_back(QStringList{input("text")});
    Form7->Button1Click();
    EXPECT_EQ(scriptedUi().texts(), QStringList{"The converter program cannot be started: " + input("text")});
    EXPECT_EQ(Form7->ConverterPath, standIn());

    const QString other = QStringLiteral(ORV_BIN_DIR "/converters/orvantica-rawconv");
    scriptedUi().openAnswers.push_back(QStringList{other});
    Form7->Button1Click();
    EXPECT_EQ(Form7->ConverterPath, other);
    EXPECT_EQ(Form7->Label1->text(), other);

    // Going back to the default disables browsing and sets the default converter path, which must
    // be startable.
    Form7->RadioGroup1->setItemIndex(0);
    EXPECT_FALSE(Form7->Button1->isEnabled());
    EXPECT_EQ(Form4->Label9->text(), "orvantica-rawconv (default)");
    EXPECT_EQ(Form7->ConverterPath, TForm7::defaultConverterPath());
    EXPECT_EQ(Form7->Label1->text(), Form7->ConverterPath);
    EXPECT_TRUE(converterStartable(Form7->ConverterPath)) << "the default converter is shipped in converters/";
    Form7->Button2Click();
    EXPECT_FALSE(Form7->Visible());
}

// ---- the default converter ----

TEST(DefaultConverter, ConvertsADngExactlyAsDcrawDecodesIt)
{
    // The reference script gets the default converter and a work folder. It returns a non-zero
    // code, with its output, if the result differs.
    const QString folder = orv::test::referenceWorkFolder("rawconv");
    const orv::test::ReferenceResult checked = orv::test::runReferenceCheck(
        "rawconv_check.py", {QStringLiteral(ORV_BIN_DIR "/converters/orvantica-rawconv"), folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
}

TEST_F(ConverterWindow, TheWindowRunsTheDefaultConverter)
{
    const QString folder = orv::test::referenceWorkFolder("rawconv-window");
    const orv::test::ReferenceResult made =
        orv::test::runReferenceCheck("make_dng.py", {folder + "/IMG_0001.dng"});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    Form7->RadioGroup1->setItemIndex(1);
    Form7->RadioGroup1->setItemIndex(0);
    Form4->ComboBox1->setEditText("*.dng");
    Form4->ComboBox1Change();
    Form4->setInputFolder(folder);
    Form4->CheckBox5->setChecked(true);
    select("IMG_0001.dng");
    Form4->Button1Click();
    waitForConverter();
    pollTwice();
    EXPECT_EQ(Form9->Label1->text(), "Conversion completed successfully.") << Form9->FailureReason->text().toStdString();
    // FITS files are written in 2880-byte blocks, so a larger file holds data beyond one header
    // block.
    EXPECT_TRUE(QFileInfo(folder + "/IMG_0001.fits").size() > 2880);
    ASSERT_EQ(Form8->chart()->series().size(), 1);
    EXPECT_TRUE(scriptedUi().messages.empty());
}
