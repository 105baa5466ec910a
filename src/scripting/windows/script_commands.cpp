#include "scripting/windows/script_commands.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "acquisition/windows/camera_control_window.h"
#include "core/rounding.h"
#include "document/layer_rows.h"
#include "document/windows/editor_window.h"
#include "filters/windows/hough_transform_window.h"
#include "filters/windows/sharpening_window.h"
#include "formats/windows/format_registry.h"
#include "pixelops/resampling.h"
#include "pixelops/text_rendering.h"
#include "pixelops/windows/binning_window.h"
#include "pixelops/windows/black_and_white_window.h"
#include "pixelops/windows/brightness_window.h"
#include "pixelops/windows/color_balance_window.h"
#include "pixelops/windows/crop_window.h"
#include "pixelops/windows/gamma_window.h"
#include "pixelops/windows/resampling_document.h"
#include "pixelops/windows/resize_window.h"
#include "platform/ui.h"
#include "scripting/script_language.h"
#include "scripting/windows/script_editor_window.h"

namespace orv::script {

namespace {

using formats::WriteRoutine;

// What one run of a script keeps between its lines.
struct ScriptRun {
    QString OutputPrefix = QLatin1String(kDefaultOutputPrefix);
};

enum class ArgKind { Number, Text };

struct ArgSpec {
    ArgKind kind = ArgKind::Number;
    NumberRule rule;
};

// A number rounded to an integer (halves to even) within min..max; outside it the argument is
// refused, or clamped into it with `clamp`.
ArgSpec whole(long double min = -2147483648.0L, long double max = 2147483647.0L, bool clamp = false)
{
    return {ArgKind::Number, NumberRule{true, min, max, clamp, false}};
}
// A number taken as read, not rounded.
ArgSpec exact() { return {ArgKind::Number, NumberRule{false}}; }
const ArgSpec kText{ArgKind::Text, {}};

struct ScriptCommand {
    const char* word;
    std::vector<ArgSpec> args;
    // A check of the arguments against the current image, or nullptr; false refuses them.
    bool (*check)(const ScriptCall&);
    // What the command does; false fails the line.
    bool (*run)(ScriptRun&, const ScriptCall&);
};

std::function<bool(const ScriptCall&)>& bindingHook()
{
    static std::function<bool(const ScriptCall&)> hook;
    return hook;
}

std::int32_t intArg(const ScriptCall& call, std::size_t i) { return static_cast<std::int32_t>(call.numbers[i]); }

bool colourMode() { return Form11->ActiveChannel == QLatin1String("rgb"); }

// The size the current mode's operations work on, as the window tools see it.
TPlaneSize currentSize() { return modeSize(*Form11); }

// ---- Saving ---------------------------------------------------------------------------------------

// Saves under the next number of the counter: the counter is read (and created holding 0 when
// missing) before the writer runs and takes the new number only after the file was written.
bool numberedSave(const ScriptRun& run, const char* extension, WriteRoutine writer, int quality = 0)
{
    const QString folder = Form1->ProgramFolder;
    const QString counter = imageIndexPath(folder);
    const std::optional<std::int32_t> last = readImageIndex(counter);
    if (!last) return false;
    const std::int32_t n = *last + 1;
    if (!formats::writeWith(writer, scriptOutputName(folder, run.OutputPrefix, n, QLatin1String(extension)), quality))
        return false;
    return static_cast<bool>(writeImageIndex(counter, n));
}

// The one-plane writers save the edited plane, which holds no current image in colour mode.
bool editedPlaneSave(const ScriptRun& run, const char* extension, WriteRoutine writer)
{
    return !colourMode() && numberedSave(run, extension, writer);
}

// ---- Bindings ---------------------------------------------------------------------------------------

bool runCopyright(ScriptRun&, const ScriptCall& c)
{
    TForm11& e = *Form11;
    if (!e.requireColourPlanes()) return false;
    auto lowByte = [&c](std::size_t i) { return static_cast<int>(static_cast<std::int64_t>(c.numbers[i]) & 0xFF); };
    const TextFont font{makeTextFont(c.texts[0], intArg(c, 1), false, false),
                        QColor(lowByte(2), lowByte(3), lowByte(4))};
    const std::optional<TextPlacement> place =
        typicalTextPlacement(intArg(c, 0), e.ImageWidth, e.ImageHeight, textHeight(font.font));
    if (place)
        e.InsertText(place->x, place->y, font, static_cast<std::uint8_t>(intArg(c, 5)), place->alignment, c.texts[1]);
    return true;
}

bool runUndo(ScriptRun&, const ScriptCall& c)
{
    Form11->CheckBox2->setChecked(intArg(c, 0) != 0);
    return true;
}

bool runAutoThreshold(ScriptRun&, const ScriptCall&)
{
    const std::optional<std::int32_t> threshold = Form62->Estimate();
    return threshold && Form62->ApplyThreshold(*threshold);
}

bool checkLocalThreshold(const ScriptCall& c) { return intArg(c, 0) <= Form11->ChannelSize[1].width; }

bool runLocalThreshold(ScriptRun&, const ScriptCall& c) { return Form62->ApplyLocalThreshold(0, intArg(c, 0)); }

// Checks the Binning window's method button (its handler sets the editor's method list), then bins.
template <QRadioButton* TForm36::*method>
bool runBinning(ScriptRun&, const ScriptCall& c)
{
    (Form36->*method)->setChecked(true);
    const int n = intArg(c, 0);
    return Form36->binning(n) || n == 1;
}

bool checkCrop(const ScriptCall& c) { return c.numbers[0] <= c.numbers[2] && c.numbers[1] <= c.numbers[3]; }

bool runCrop(ScriptRun&, const ScriptCall& c)
{
    const std::int32_t x1 = intArg(c, 0), y1 = intArg(c, 1), x2 = intArg(c, 2), y2 = intArg(c, 3);
    const TPlaneSize size = currentSize();
    const CropBox box = clampCropBox(x1, y1, x2, y2, size.width, size.height);
    const bool whole = box.width() == size.width && box.height() == size.height;
    const bool cropped = colourMode() ? Form30->CropImage2(x1, y1, x2, y2, 5) : Form30->CropImage(x1, y1, x2, y2);
    // Cropping to the whole image changes nothing and is no failure; a refused crop is.
    return cropped || whole;
}

bool runLayer(ScriptRun&, const ScriptCall& c)
{
    TForm11& e = *Form11;
    const int row = intArg(c, 0);
    const bool unavailable = row < e.ListBox2->count() && e.ListBox2->item(row)->text() == QLatin1String("-");
    const LayerRowPlan plan = planLayerRow(e.ColorSpace, e.planesComplete(), row);
    e.selectLayerRow(row);
    // A conversion the planes refused (after its message) leaves them in their old space.
    return unavailable || !(plan.toRgb || plan.fromRgb) || e.ColorSpace == layerSpaceName(plan.target);
}

bool runDrawImage(ScriptRun&, const ScriptCall&)
{
    Form11->drawimage();
    return true;
}

bool checkPrefix(const ScriptCall& c) { return isSafeOutputPrefix(c.texts[0]); }

bool runPrefix(ScriptRun& run, const ScriptCall& c)
{
    run.OutputPrefix = c.texts[0];
    return true;
}

bool runSharpen(ScriptRun&, const ScriptCall& c)
{
    const double centre = static_cast<double>(14.0L - c.numbers[0]);
    Form73->Filter(0, -1, 0, -1, centre, -1, 0, -1, 0, 0, 1);
    return true;
}

bool runShrink(ScriptRun&, const ScriptCall& c)
{
    const std::int32_t w = intArg(c, 0), h = intArg(c, 1);
    Form75->Shrink(w, h);
    // Shrink changes nothing when the image has the size already; a refusal leaves another size.
    const TPlaneSize now = currentSize();
    return now.width == w && now.height == h;
}

bool runSoftenMean(ScriptRun&, const ScriptCall&)
{
    Form73->Filter(1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    return true;
}

bool runBrightness(ScriptRun&, const ScriptCall& c)
{
    Form15->Brightness(intArg(c, 0));
    return true;
}

bool runGamma(ScriptRun&, const ScriptCall& c)
{
    const QSlider* slider = Form54->TrackBar1;
    const std::int64_t position = roundHalfEven(c.numbers[0] * 100.0L);
    Form54->TrackBar1->setValue(static_cast<int>(std::clamp<std::int64_t>(position, slider->minimum(), slider->maximum())));
    Form54->Button1Click();
    return true;
}

bool runHough(ScriptRun&, const ScriptCall& c)
{
    // The transform works on the edited plane, which holds no current image in colour mode.
    if (colourMode()) return false;
    QRadioButton* precision[] = {Form69->RadioButton1, Form69->RadioButton2, Form69->RadioButton3,
                                 Form69->RadioButton4};
    const std::int32_t p = intArg(c, 0);
    if (p >= 0 && p <= 3) precision[p]->setChecked(true);
    Form69->SpinEdit1->setValue(std::clamp(intArg(c, 1), Form69->SpinEdit1->minimum(), Form69->SpinEdit1->maximum()));
    Form69->Button1Click();
    return true;
}

bool runOptimizeHistogram(ScriptRun&, const ScriptCall& c)
{
    TForm11& e = *Form11;
    switch (intArg(c, 0)) {
    case 0: e.OptimizeContrast1Click(); break;
    case 1: e.Rayleigh1Click(); break;
    case 2: e.Exponential1Click(); break;
    case 3: e.CDF1Click(); break;
    default: break;
    }
    return true;
}

bool runOldPhotography(ScriptRun&, const ScriptCall&)
{
    Form11->Oldphotography1Click();
    return true;
}

bool runBalanceLevels(ScriptRun&, const ScriptCall&) { return Form67->BalanceLevels(); }

bool runSaveBmp(ScriptRun& r, const ScriptCall&) { return numberedSave(r, ".bmp", WriteRoutine::saveBitmap1); }
bool runSaveJpeg(ScriptRun& r, const ScriptCall& c)
{
    return numberedSave(r, ".jpg", WriteRoutine::saveJPEG, intArg(c, 0));
}
bool runSaveFits16(ScriptRun& r, const ScriptCall&) { return editedPlaneSave(r, ".fits", WriteRoutine::saveFITS); }
bool runSaveFits48(ScriptRun& r, const ScriptCall&) { return numberedSave(r, ".fits", WriteRoutine::saveFITS48bit); }
bool runSaveTga24(ScriptRun& r, const ScriptCall&) { return numberedSave(r, ".tga", WriteRoutine::saveTGA24bit); }
bool runSaveTga(ScriptRun& r, const ScriptCall&) { return editedPlaneSave(r, ".tga", WriteRoutine::saveTGA); }
bool runSavePpm(ScriptRun& r, const ScriptCall&) { return editedPlaneSave(r, ".ppm", WriteRoutine::savePPM); }
bool runSaveEps(ScriptRun& r, const ScriptCall&) { return numberedSave(r, ".eps", WriteRoutine::saveEPS); }

// The command table, in the order of kScriptWords.
const std::vector<ScriptCommand>& commands()
{
    // Binning factors are bytes, and 0 bins nothing; a layer row is one of the sixteen.
    const ArgSpec factor = whole(1, 255);
    static const std::vector<ScriptCommand> table = {
        {"copyright", {whole(), whole(1, 1000), whole(), whole(), whole(), whole(0, 100, true), kText, kText}, nullptr,
         runCopyright},
        {"undo", {whole()}, nullptr, runUndo},
        {"autothreshold", {}, nullptr, runAutoThreshold},
        {"localautothreshold", {whole(1)}, checkLocalThreshold, runLocalThreshold},
        {"bin_mean", {factor}, nullptr, runBinning<&TForm36::RadioButton4>},
        {"bin_rms", {factor}, nullptr, runBinning<&TForm36::RadioButton5>},
        {"bin_min", {factor}, nullptr, runBinning<&TForm36::RadioButton6>},
        {"bin_max", {factor}, nullptr, runBinning<&TForm36::RadioButton7>},
        {"bin_rm10", {factor}, nullptr, runBinning<&TForm36::RadioButton8>},
        {"crop", {whole(), whole(), whole(), whole()}, checkCrop, runCrop},
        {"layer", {whole(0, kLayersRows - 1)}, nullptr, runLayer},
        {"drawimage", {}, nullptr, runDrawImage},
        {"prefix", {kText}, checkPrefix, runPrefix},
        {"sharpen", {exact()}, nullptr, runSharpen},
        {"shrink", {whole(1), whole(1)}, nullptr, runShrink},
        {"soften_mean", {}, nullptr, runSoftenMean},
        {"brightness", {{ArgKind::Number, NumberRule{true, -2147483647.0L, 2147483647.0L, false, true}}}, nullptr,
         runBrightness},
        {"gamma", {exact()}, nullptr, runGamma},
        {"hough", {whole(), whole()}, nullptr, runHough},
        {"optimizehistogram", {whole()}, nullptr, runOptimizeHistogram},
        {"oldphotography", {}, nullptr, runOldPhotography},
        {"balancelevels", {}, nullptr, runBalanceLevels},
        {"save_bmp", {}, nullptr, runSaveBmp},
        {"save_jpeg", {whole(1, 100, true)}, nullptr, runSaveJpeg},
        {"save_fits16bit", {}, nullptr, runSaveFits16},
        {"save_fits48bit", {}, nullptr, runSaveFits48},
        {"save_tga24bit", {}, nullptr, runSaveTga24},
        {"save_tga", {}, nullptr, runSaveTga},
        {"save_ppm", {}, nullptr, runSavePpm},
        {"save_eps", {}, nullptr, runSaveEps},
    };
    return table;
}

const ScriptCommand* findCommand(const QString& word)
{
    for (const ScriptCommand& command : commands())
        if (word == QLatin1String(command.word)) return &command;
    return nullptr;
}

// Reads the arguments of `command`, checks them and carries it out; false fails the line.
bool runCommand(const ScriptCommand& command, ScriptReader& reader, ScriptRun& run)
{
    ScriptCall call{QLatin1String(command.word), {}, {}};
    for (const ArgSpec& arg : command.args) {
        if (arg.kind == ArgKind::Text) {
            call.texts << reader.ReadScriptText();
            continue;
        }
        const std::optional<long double> read = reader.ReadScriptNumber();
        if (!read) return false;
        const std::optional<long double> taken = applyNumberRule(*read, reader.minusBeforeLastNumber(), arg.rule);
        if (!taken) return false;
        call.numbers.push_back(*taken);
    }
    if (command.check && !command.check(call)) return false;
    if (const auto& hook = bindingHook()) return hook(call);
    return command.run(run, call);
}

// The run log: each line as it starts, completed with "... Done" when its command has run. A line
// is written when something may be seen before it is done (a box, a command); a line that runs no
// command goes in once, already done.
class RunLog {
public:
    explicit RunLog(QPlainTextEdit& memo) : memo_(memo) {}
    void start(const QString& line)
    {
        line_ = line;
        shown_ = false;
    }
    void show()
    {
        if (shown_) return;
        memo_.appendPlainText(line_);
        shown_ = true;
    }
    void done()
    {
        if (!shown_) {
            memo_.appendPlainText(line_ + kDone);
            return;
        }
        QTextCursor end(memo_.document());
        end.movePosition(QTextCursor::End);
        end.insertText(kDone);
    }

private:
    static inline const QString kDone = QStringLiteral("... Done");
    QPlainTextEdit& memo_;
    QString line_;
    bool shown_ = false;
};

} // namespace

QStringList commandTableWords()
{
    QStringList words;
    for (const ScriptCommand& command : commands()) words << QLatin1String(command.word);
    return words;
}

void setBindingHook(std::function<bool(const ScriptCall&)> hook) { bindingHook() = std::move(hook); }

} // namespace orv::script

void ExecuteScript()
{
    using namespace orv::script;
    const QStringList lines = Form78->scriptLines();
    const bool debug = Form78->CheckBox2->isChecked();
    RunLog log(*Form78->Memo1);
    ScriptRun run;
    ScriptReader reader(debug ? std::function<void(const QString&)>(orv::showMessage) : nullptr);
    for (std::int32_t i = 0; i < lines.size(); ++i) {
        reader.startLine(i, lines[i]);
        const QString word = reader.readWord();
        log.start(lines[i]);
        if (debug) {
            log.show();
            orv::showMessage(QStringLiteral("Procedure: ") + word);
        }
        if (const ScriptCommand* command = findCommand(word)) {
            log.show();
            bool succeeded = false;
            try {
                succeeded = runCommand(*command, reader, run);
            } catch (const std::exception&) {
                // An error in a line ends the run there, like a refused argument.
            }
            if (!succeeded) return;
        }
        log.done();
    }
}
