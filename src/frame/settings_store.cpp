// The settings store: the 46 lines of "settings.txt" bound to the controls and fields they hold,
// the reader (TForm85::readsettings) and the writer (TForm1::SaveSettings1), and "MRU.txt".
//
// Restoring a value sets the control as a user's change from code would: a check box, radio
// button, slider, spin box or edit runs its handler when its value changes; a list or combo
// index is set without running one (the editor's background handler is run explicitly at the
// end). A line that does not parse keeps its control's value; reading goes on.

#include "frame/settings_store.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <functional>
#include <vector>

#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/converter_choice_window.h"
#include "acquisition/windows/converter_window.h"
#include "acquisition/windows/night_colors_window.h"
#include "acquisition/windows/port_settings_window.h"
#include "core/file_io.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "frame/language_window.h"
#include "frame/settings_window.h"
#include "pixelops/windows/add_text_window.h"
#include "platform/radio_group.h"

namespace orv {

namespace {

// Indexed by line number minus one. Each entry must agree with the helper that builds the same
// line in settingLines, because restoreLines calls only the restore member matching this kind; a
// line typed Integer here but built with booleanLine would never be restored.
constexpr SettingKind kindOfLine[SettingsLineCount] = {
    SettingKind::Integer, SettingKind::Integer, SettingKind::Integer, SettingKind::Integer,  // 1-4
    SettingKind::Text,    SettingKind::Integer,                                             // 5-6
    SettingKind::Text,    SettingKind::Text,    SettingKind::Text,    SettingKind::Text,     // 7-10
    SettingKind::Boolean, SettingKind::Boolean, SettingKind::Boolean, SettingKind::Boolean,  // 11-14
    SettingKind::Boolean, SettingKind::Text,    SettingKind::Integer, SettingKind::Integer,  // 15-18
    SettingKind::Text,    SettingKind::Integer, SettingKind::Text,                          // 19-21
    SettingKind::Boolean, SettingKind::Boolean, SettingKind::Boolean,                       // 22-24
    SettingKind::Integer, SettingKind::Integer, SettingKind::Integer,                       // 25-27
    SettingKind::Text,    SettingKind::Text,    SettingKind::Text,    SettingKind::Text,     // 28-31
    SettingKind::Boolean, SettingKind::Boolean, SettingKind::Integer,                       // 32-34
    SettingKind::Boolean, SettingKind::Boolean, SettingKind::Boolean, SettingKind::Boolean,  // 35-38
    SettingKind::Text,    SettingKind::Text,    SettingKind::Integer,                       // 39-41
    SettingKind::Boolean, SettingKind::Boolean, SettingKind::Integer, SettingKind::Integer,  // 42-45
    SettingKind::Boolean,                                                                   // 46
};

} // namespace

SettingKind settingKind(int line) { return kindOfLine[line - 1]; }

std::optional<int> parseSettingInteger(const QString& line)
{
    // Skips leading spaces and tabs, then takes the token up to the next blank; for example "  -12
    // px" gives the token "-12" and the rest is ignored.
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) ++i;
    qsizetype end = i;
    while (end < line.size() && line[end] != QLatin1Char(' ') && line[end] != QLatin1Char('\t')) ++end;
    const QString token = line.mid(i, end - i);
    // An empty or blank-only line holds no number.
    if (token.isEmpty()) return std::nullopt;
    for (qsizetype k = 0; k < token.size(); ++k) {
        const QChar c = token[k];
        // A sign counts only as the first character of a longer token: "+7" passes, a lone "+" or
        // "-" fails, and "1-2" fails at its '-'.
        const bool sign = k == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && token.size() > 1;
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return std::nullopt;
    }
    bool ok = false;
    // After the digit check only overflow can fail here: "99999999999" is all digits but exceeds
    // int, so ok is false and the line reads as no number.
    const int value = token.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

QString settingText(const QString& value)
{
    QString text = value;
    // CR LF is replaced first so it becomes one blank, not two: "a\r\nb" gives "a b"; lone CR or
    // LF characters are then replaced one each.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QStringList splitTextLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    // Splits on LF only and drops one CR before it; because the loop stops when start reaches the
    // end, a final CR LF adds no empty line: "a\r\nb\r\n" and "a\r\nb" both give ["a", "b"], and
    // an empty file gives no lines.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last) end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        // Each line is decoded as UTF-8, matching the encoding joinCrLfLines writes.
        lines << QString::fromUtf8(line);
        start = end + 1;
    }
    return lines;
}

QByteArray joinCrLfLines(const QStringList& lines)
{
    QByteArray bytes;
    // Every line, the last included, gets CR LF, so splitTextLines on the result returns the same
    // list; an empty list gives an empty file.
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QByteArray recentFilesText(const QStringList& names)
{
    QStringList kept;
    for (const QString& name : names)
        if (!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'))) kept << name;
    return joinCrLfLines(kept);
}

} // namespace orv

namespace {

using orv::SettingKind;

// One line of the settings file: how it is written and what reading it sets.
struct SettingLine {
    // Every line has a writer; the helpers below fill at most one of the three restore members,
    // and reading skips a line whose matching member is empty.
    std::function<QString()> write;
    std::function<void(int)> restoreInteger;
    std::function<void(bool)> restoreBoolean;
    std::function<void(const QString&)> restoreText;
};

SettingLine integerLine(std::function<int()> get, std::function<void(int)> set)
{
    // Integers are written in decimal with a '-' for negatives, the form parseSettingInteger reads
    // back.
    return {[get] { return QString::number(get()); }, std::move(set), {}, {}};
}

SettingLine booleanLine(std::function<bool()> get, std::function<void(bool)> set)
{
    // Written as TRUE or FALSE; reading treats any other text as false.
    return {[get] { return orv::settingBooleanText(get()); }, {}, std::move(set), {}};
}

SettingLine textLine(std::function<QString()> get, std::function<void(const QString&)> set)
{
    return {std::move(get), {}, {}, std::move(set)};
}

// A line written from its source and never restored.
SettingLine writtenOnly(std::function<QString()> get) { return {std::move(get), {}, {}, {}}; }

// The same text is written on every save; no restore is set, so whatever the file holds on that
// line is ignored.
SettingLine fixedText(const char* text)
{
    return writtenOnly([text] { return QString::fromLatin1(text); });
}

SettingLine checkBoxLine(QCheckBox* box)
{
    return booleanLine([box] { return box->isChecked(); }, [box](bool on) { box->setChecked(on); });
}

// Radio buttons run their handler only on becoming checked; a button of an exclusive group is
// switched off by checking another, which its own line does.
SettingLine radioButtonLine(QRadioButton* button)
{
    return booleanLine([button] { return button->isChecked(); },
                       [button](bool on) {
                           // A FALSE line does nothing; in an exclusive pair such as those of the
                           // settings window, reading TRUE for the second button unchecks the
                           // first.
                           if (on) button->setChecked(true);
                       });
}

// A list index is set without running the list's handler.
SettingLine comboIndexLine(QComboBox* combo)
{
    return integerLine([combo] { return combo->currentIndex(); },
                       [combo](int index) {
                           // The blocker mutes the combo's signals only until the end of this
                           // lambda.
                           const QSignalBlocker block(combo);
                           combo->setCurrentIndex(index);
                       });
}

SettingLine editLine(QLineEdit* edit)
{
    return textLine([edit] { return edit->text(); }, [edit](const QString& text) { edit->setText(text); });
}

SettingLine spinLine(QSpinBox* spin)
{
    // QSpinBox::setValue clamps to the spin box's range, so a stored value outside it lands on the
    // nearest bound instead of being refused.
    return integerLine([spin] { return spin->value(); }, [spin](int v) { spin->setValue(v); });
}

// The 46 lines in file order.
std::vector<SettingLine> settingLines()
{
    // The window pointers are read when the table is built, so it must only be built after those
    // windows exist; it is rebuilt on every read and every write.
    TForm1* camera = Form1;
    TForm4* converter = Form4;
    TForm7* choice = Form7;
    TForm13* port = Form13;
    TForm11* editor = Form11;
    TForm85* options = Form85;
    std::vector<SettingLine> lines;
    // The pushes below must total SettingsLineCount in file order, since restoreLines pairs entry
    // n-1 with line n.
    lines.reserve(orv::SettingsLineCount);
    // 1-4: night colours
    for (std::int32_t* colour : {&camera->NightWindowColor, &camera->NightFontColor, &camera->NightBackgroundColor,
                                 &camera->NightProgressColor})
        lines.push_back(integerLine([colour] { return *colour; }, [colour](int v) { *colour = v; }));
    // 5-6: converter program and choice (applied after reading)
    lines.push_back(textLine([choice] { return choice->ConverterPath; },
                             [choice](const QString& path) { choice->SavedConverterPath = path; }));
    // Written from the live group but restored only into SavedConverterChoice;
    // applyConverterAndNightColours copies it into the group once every line is read.
    lines.push_back(integerLine([choice] { return choice->RadioGroup1->itemIndex(); },
                                [choice](int v) { choice->SavedConverterChoice = v; }));
    // 7-21: converter window
    for (QLineEdit* edit : {converter->Edit1, converter->Edit2, converter->Edit3, converter->Edit4})
        lines.push_back(editLine(edit));
    for (QCheckBox* box : {converter->CheckBox1, converter->CheckBox2, converter->CheckBox3, converter->CheckBox4,
                           converter->CheckBox5})
        lines.push_back(checkBoxLine(box));
    lines.push_back(fixedText("not used"));
    lines.push_back(integerLine([converter] { return converter->RadioGroup1->itemIndex(); },
                                [converter](int v) { converter->RadioGroup1->setItemIndex(v); }));
    lines.push_back(integerLine([converter] { return converter->TrackBar1->value(); },
                                [converter](int v) { converter->TrackBar1->setValue(v); }));
    lines.push_back(textLine([converter] { return converter->DirectoryListFolder; },
                             [converter](const QString& folder) { converter->DirectoryListFolder = folder; }));
    lines.push_back(comboIndexLine(converter->ComboBox1));
    lines.push_back(textLine([converter] { return converter->ComboBox1->currentText(); },
                             [converter](const QString& mask) {
                                 const QSignalBlocker block(converter->ComboBox1);
                                 converter->ComboBox1->setEditText(mask);
                                 converter->FileListMask = mask;
                             }));
    // 22-26: port settings
    for (QRadioButton* button : {port->RadioButton1, port->RadioButton2, port->RadioButton3})
        lines.push_back(radioButtonLine(button));
    lines.push_back(comboIndexLine(port->ComboBox1));
    lines.push_back(comboIndexLine(port->ComboBox2));
    // 27: last channel-snapshot number
    lines.push_back(integerLine([] { return int(Form20->ClipboardCounter); },
                                [](int v) { Form20->ClipboardCounter = static_cast<std::uint16_t>(v); }));
    // 28-31: fixed texts and the editor's dialog file names, never restored
    lines.push_back(fixedText("not used since version 2.7"));
    lines.push_back(fixedText("not used since version 2.7"));
    lines.push_back(writtenOnly([editor] { return editor->OpenDialog1.FileName; }));
    lines.push_back(writtenOnly([editor] { return editor->OpenDialog2.FileName; }));
    // 32: tool tips of camera control
    lines.push_back(booleanLine([camera] { return camera->ShowTips; },
                                [camera](bool on) {
                                    // Keeps the flag and the ShowTips1 check mark in step when
                                    // read.
                                    camera->ShowTips = on;
                                    camera->ShowTips1->setChecked(on);
                                }));
    // 33-38: options
    lines.push_back(checkBoxLine(options->CheckBox1));
    lines.push_back(spinLine(options->SpinEdit1));
    for (QRadioButton* button : {options->RadioButton1, options->RadioButton2, options->RadioButton3,
                                 options->RadioButton4})
        lines.push_back(radioButtonLine(button));
    // 39-41: add-text window and editor
    lines.push_back(editLine(Form84->Edit2));
    lines.push_back(textLine([editor] { return editor->FileListFolder; },
                             [editor](const QString& folder) { editor->setFileListFolder(folder); }));
    lines.push_back(comboIndexLine(editor->ComboBox1));
    // 42-44: options
    lines.push_back(checkBoxLine(options->CheckBox2));
    lines.push_back(checkBoxLine(options->CheckBox3));
    lines.push_back(spinLine(options->SpinEdit2));
    // 45: language (start-up applies it)
    lines.push_back(integerLine([] { return Form102->ComboBox1->currentIndex(); },
                                [](int v) { Form102->LanguageIndex = static_cast<std::uint16_t>(v); }));
    // 46: selection panel undocked
    lines.push_back(booleanLine([options] { return options->SelectionDockFlag; },
                                [options](bool on) { options->SelectionDockFlag = on; }));
    return lines;
}

QColor colourOf(std::int32_t bgr)
{
    // Takes the lowest byte as red, the next as green and the third as blue; the top byte is
    // ignored. For example 0x202020 gives (32, 32, 32) and 64 gives red 64 with no green or blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void paintPanel(QFrame* panel, std::int32_t bgr)
{
    // Works on a copy of the panel's palette and sets it back, changing only the Window role.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colourOf(bgr));
    panel->setPalette(palette);
}

void showNightColours()
{
    paintPanel(Form5->Panel1, Form1->NightWindowColor);
    paintPanel(Form5->Panel2, Form1->NightFontColor);
    paintPanel(Form5->Panel3, Form1->NightBackgroundColor);
    paintPanel(Form5->Panel4, Form1->NightProgressColor);
}

// After the lines: the converter choice and program read from them, and the night colours.
void applyConverterAndNightColours()
{
    Form7->RadioGroup1->setItemIndex(Form7->SavedConverterChoice);
    Form7->ConverterPath = Form7->SavedConverterPath;
    // The label shows the path that is now in use.
    Form7->Label1->setText(Form7->ConverterPath);
    showNightColours();
}

// Reading problems are reported once per run: the settings are read again when a language is
// applied, and the same complaint twice helps nobody.
void reportOnce(const QString& text)
{
    // A function-local static, so the record lasts the whole run; messages are compared in full,
    // so two different bad lines or files are each still shown once.
    static QStringList reported;
    if (reported.contains(text)) return;
    reported << text;
    orv::messageDlg(text, orv::MsgIcon::Warning, orv::MsgOk);
}

// Restores the lines of the settings file; returns the complaint about the first bad line, or
// nothing when every line was read.
QString restoreLines(const QStringList& text, const QString& path)
{
    const std::vector<SettingLine> lines = settingLines();
    QString complaint;
    for (int n = 1; n <= orv::SettingsLineCount; ++n) {
        const SettingLine& line = lines[static_cast<std::size_t>(n - 1)];
        if (n > text.size()) {
            if (complaint.isEmpty())
                complaint = QStringLiteral("The settings file %1 ends after line %2; the settings of the "
                                           "missing lines keep their current values.")
                                .arg(path)
                                .arg(text.size());
            break;
        }
        const QString& value = text[n - 1];
        switch (orv::settingKind(n)) {
        case SettingKind::Integer:
            // A line holding no number keeps its control's value; only the first complaint is
            // kept, and reading goes on with the next line.
            if (const auto v = orv::parseSettingInteger(value)) {
                if (line.restoreInteger) line.restoreInteger(*v);
            } else if (complaint.isEmpty()) {
                complaint = QStringLiteral("Line %1 of the settings file %2 holds no number (\"%3\"); that "
                                           "setting keeps its current value.")
                                .arg(n)
                                .arg(path, value);
            }
            break;
        case SettingKind::Boolean:
            // Boolean lines never complain: any text other than TRUE reads as false.
            if (line.restoreBoolean) line.restoreBoolean(orv::parseSettingBoolean(value));
            break;
        case SettingKind::Text:
            // Text lines are taken as they are, empty ones included.
            if (line.restoreText) line.restoreText(value);
            break;
        }
    }
    return complaint;
}

} // namespace

void TForm85::readsettings()
{
    // Each file name is appended directly to ProgramFolder, with no separator added between them.
    const QString settingsPath = Form1->ProgramFolder + QStringLiteral("settings.txt");
    const QString recentPath = Form1->ProgramFolder + QStringLiteral("MRU.txt");
    if (QFileInfo(settingsPath).isFile()) {
        QString error;
        // Both files are read with a size limit of 1 << 20 = 1,048,576 bytes passed to
        // readWholeFile.
        if (const auto bytes = orv::readWholeFile(settingsPath, &error, qint64(1) << 20)) {
            const QString complaint = restoreLines(orv::splitTextLines(*bytes), settingsPath);
            if (!complaint.isEmpty()) reportOnce(complaint);
            // The recent-files list is read only after the settings file was read; a missing
            // MRU.txt leaves the list as it is.
            if (QFileInfo(recentPath).isFile()) {
                if (const auto recent = orv::readWholeFile(recentPath, &error, qint64(1) << 20))
                    Form11->MRUFiles1.setItems(orv::splitTextLines(*recent));
                else
                    reportOnce(QStringLiteral("The recent-files list %1 cannot be read: %2").arg(recentPath, error));
            }
            // Runs even after a complaint, since the lines around a bad one are still restored.
            applyConverterAndNightColours();
        } else {
            // On a read failure neither the defaults below nor the apply step run, so every
            // setting keeps its current value.
            reportOnce(QStringLiteral("The settings file %1 cannot be read: %2").arg(settingsPath, error));
        }
    } else {
        // With no settings file, defaults are set instead, and MRU.txt is not read.
        Form102->LanguageIndex = 0;
        Form1->NightWindowColor = 64;
        // These use the byte order of colourOf: 0xA0A0A0 shows as (160, 160, 160).
        Form1->NightFontColor = 0xA0A0A0;
        Form1->NightBackgroundColor = 0x202020;
        Form1->NightProgressColor = 128;
        Form7->ConverterPath = Form1->ProgramFolder + QStringLiteral("converters/") +
                               QString::fromLatin1(TForm7::DefaultConverterProgram);
        Form7->Label1->setText(Form7->ConverterPath);
        Form7->RadioGroup1->setItemIndex(0);
        Form1->PortNumber = 1;
        {
            // Index 7 is set with the combo's signals blocked; its handler runs once below, as on
            // the other paths.
            const QSignalBlocker block(Form11->ComboBox1);
            Form11->ComboBox1->setCurrentIndex(7);
        }
        showNightColours();
    }
    // Reached on every path, read failure included, so the editor's combo handler runs once per
    // call whatever the outcome.
    Form11->ComboBox1Change();
}

QStringList TForm85::settingsValues() const
{
    QStringList values;
    // One raw value per line in file order; SaveSettings1 makes them fit the file, while
    // restoreSettingsValues takes them back as they are.
    for (const SettingLine& line : settingLines()) values << line.write();
    return values;
}

void TForm85::restoreSettingsValues(const QStringList& values)
{
    // Values taken by the writer always parse: there is nothing to complain about.
    restoreLines(values, QString());
    // Ends with the same two steps as readsettings, so restoring taken values leaves the windows
    // as reading the file would.
    applyConverterAndNightColours();
    Form11->ComboBox1Change();
}

void TForm1::SaveSettings1()
{
    QStringList text;
    // Every value, numbers and Booleans too, goes through settingText, which changes only values
    // holding line breaks.
    for (const QString& value : Form85->settingsValues()) text << orv::settingText(value);
    // A file that cannot be written keeps its old contents; both failures (a full disk fails
    // both) are told in one message.
    QStringList failures;
    const QString settingsPath = ProgramFolder + QStringLiteral("settings.txt");
    // Each file is written even when the first write fails, so a settings failure does not stop
    // the recent-files write.
    if (const orv::FileResult r = orv::writeFileAtomically(settingsPath, orv::joinCrLfLines(text)); !r)
        failures << QStringLiteral("The settings could not be written to %1: %2").arg(settingsPath, r.error);
    const QString recentPath = ProgramFolder + QStringLiteral("MRU.txt");
    // Names holding line breaks are left out of the written list.
    if (const orv::FileResult r = orv::writeFileAtomically(recentPath, orv::recentFilesText(Form11->MRUFiles1.items())); !r)
        failures << QStringLiteral("The recent-files list could not be written to %1: %2").arg(recentPath, r.error);
    if (!failures.isEmpty()) orv::messageDlg(failures.join(QLatin1Char('\n')), orv::MsgIcon::Error, orv::MsgOk);
}
