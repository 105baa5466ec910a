/*
 * Helpers for the script tests. loadScriptImage writes a synthetic colour image straight into the
 * editor (Form11): planes, sizes, masks and display window. runScript and logLines drive the
 * script window (Form78) and read its log. ScriptTest resets the log, the Debug box, the counter
 * file, the output folder and the binding hook after the editor fixture's own setup, so no test
 * sees another's state.
 */
#include "scripting/script_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/editor_window.h"
#include "scripting/script_language.h"
#include "scripting/windows/script_commands.h"
#include "scripting/windows/script_editor_window.h"

namespace orv::test {

void loadScriptImage(int w, int h, int salt)
{
    TForm11& e = *Form11;
    ImagePlane* planes[] = {&e.RedPlane, &e.GreenPlane, &e.BluePlane};
    for (int c = 0; c < 3; ++c) {
        *planes[c] = makePlane(w, h, [=](int x, int y) {
            // Each channel mixes x, y, its own index and salt into one unsigned product, and the
            // shift keeps the product's high bits, so every sample fits 16 bits and the three
            // planes differ.
            return static_cast<std::uint16_t>((static_cast<unsigned>(x * 7919 + y * 104729 + (c + 1) * 31337 + salt * 977) *
                                               2654435761u) >> 16);
        });
        // ChannelSize is indexed from 1 here: red is 1, green 2 and blue 3.
        e.ChannelSize[c + 1] = TPlaneSize{w, h};
    }
    e.RedLoaded = e.GreenLoaded = e.BlueLoaded = true;
    e.ImageWidth = w;
    e.ImageHeight = h;
    e.SetArraySize(w, h);
    e.SelectionMask = makeMask(w, h);
    e.RetouchMask = makeMask(w, h, 0);
    e.ActiveChannel = "rgb";
    e.ColorSpace = "RGB";
    // The full display window, as a redraw with "Linear" checked leaves it.
    e.DisplayMin = 0;
    e.DisplayMax = 65535;
    e.DisplayScale = 255.0 / 65535.0;
}

void loadScriptLayer(int w, int h, int salt)
{
    loadScriptImage(w, h, salt);
    Form11->Red1Click();
}

void runScript(const QString& script, bool debug)
{
    Form78->CheckBox2->setChecked(debug);
    Form78->RichEdit1->setPlainText(script);
    ExecuteScript();
}

QStringList logLines()
{
    const QString text = Form78->Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString outputFolder() { return Form1->ProgramFolder + QStringLiteral("output/"); }

QStringList outputFiles() { return QDir(outputFolder()).entryList(QDir::Files, QDir::Name); }

QString imageCounter() { return script::imageIndexPath(Form1->ProgramFolder); }

void ScriptTest::SetUp()
{
    EditorTest::SetUp();
    Form78->Memo1->clear();
    Form78->CheckBox2->setChecked(false);
    // A missing counter is recreated holding 0 on the next read, so saved-file numbering starts
    // afresh in each test.
    QFile::remove(imageCounter());
    QDir output(outputFolder());
    output.removeRecursively();
    QDir().mkpath(outputFolder());
    script::setBindingHook({});
}

void ScriptTest::TearDown() { script::setBindingHook({}); }

} // namespace orv::test
