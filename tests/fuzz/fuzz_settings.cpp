// The settings file and the recent-files list, read by the settings window at start-up into the
// whole window set. The input up to its first zero byte is the settings file, the rest (when
// there is a zero byte) the recent-files list.
// Decoder: orv::parseSettingInteger
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

#include "acquisition/windows/camera_control_window.h"
#include "frame/settings_window.h"
#include "frame/window_set.h"
#include "fuzz_input.h"
#include "platform/application.h"
#include "platform/shutter_lines_fake.h"
#include "support/scripted_ui.h"

namespace {

void writeFile(const QString& path, const char* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(data, static_cast<qint64>(size));
}

} // namespace

namespace orv::test {
// The seam the window set reports through; nothing is shown.
ScriptedUi& scriptedUi()
{
    static ScriptedUi ui;
    return ui;
}
} // namespace orv::test

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;
    qputenv("ORVANTICA_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed, as in the program: the windows outlive every static.
    new orv::Application(*argc, *argv);
    orv::setUi(&orv::test::scriptedUi());
    static orv::RecordingShutterLines lines;
    orv::setShutterLines(&lines);
    createWindowSet();
    orv::fuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const auto* zero = static_cast<const char*>(std::memchr(text, 0, size));
    const std::size_t settingsSize = zero ? static_cast<std::size_t>(zero - text) : size;
    const QString folder = Form1->ProgramFolder;
    writeFile(folder + QStringLiteral("settings.txt"), text, settingsSize);
    if (zero) writeFile(folder + QStringLiteral("MRU.txt"), zero + 1, size - settingsSize - 1);
    else QFile::remove(folder + QStringLiteral("MRU.txt"));
    Form85->readsettings();
    orv::test::scriptedUi().clear();
    return 0;
}
