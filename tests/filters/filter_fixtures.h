// Planes and selections shared by the filter tests.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/plane.h"
#include "document/windows/editor_window.h"
#include "filters/convolution_kernel.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv::test {

// Uniformly random 16-bit samples.
inline ImagePlane randomPlane(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> sample(0, 65535);
    return makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(sample(gen)); });
}

// Loads a w × h single plane, sample (x, y) = f(x, y), into the editor, shown as the red channel
// and fully selected.
inline void loadLayer(int w, int h, const std::function<std::uint16_t(int, int)>& f)
{
    TForm11& e = *Form11;
    e.ImageWidth = w;
    e.ImageHeight = h;
    e.SetArraySize(w, h);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) e.LayerPlane[x][y] = f(x, y);
    e.RedPlane.shareFrom(e.LayerPlane);
    e.ChannelSize[1] = {w, h};
    e.RedLoaded = true;
    e.SelectionMask = makeMask(w, h);
    e.RetouchMask = MaskPlane(w + 1, h + 1);
    e.ActiveChannel = "red";
}

// The editor shows `plane` (w × h) alone as channel `channel`, the red plane holding it, fully
// selected.
inline void showSinglePlane(ImagePlane plane, int w, int h, const char* channel = "red")
{
    TForm11& doc = *Form11;
    doc.RedPlane = std::move(plane);
    doc.RedLoaded = true;
    doc.ChannelSize[1] = {w, h};
    doc.ImageWidth = w;
    doc.ImageHeight = h;
    doc.LayerPlane.shareFrom(doc.RedPlane);
    doc.ActiveChannel = channel;
    doc.SelectionMask = makeMask(w, h);
}

// Weights with whole runs of 0 and 255 (the block shortcuts) and scattered partial weights.
inline MaskPlane mixedSelection(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    MaskPlane m = makeMask(w, h, 255);
    const std::uint8_t partial[] = {0, 1, 127, 128, 254, 255};
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            const int kind = (x / 3 + y / 40) % 4;
            if (kind == 1) m[x][y] = 0;
            if (kind == 2) m[x][y] = partial[gen() % 6];
        }
    return m;
}

// True when entries 0..w × 0..h of the two planes agree; else `where` names the first
// difference.
inline bool samePlanes(const ImagePlane& a, const ImagePlane& b, int w, int h, std::string& where)
{
    for (int x = 0; x <= w; ++x)
        for (int y = 0; y <= h; ++y)
            if (a[x][y] != b[x][y]) {
                std::ostringstream text;
                text << "(" << x << ", " << y << "): " << a[x][y] << " vs " << b[x][y];
                where = text.str();
                return false;
            }
    return true;
}

// A plane with a smooth noisy slope (similar neighbours), random samples, and blocks of 0 and
// 65535 beside a flat 1000 with single bright pixels.
inline ImagePlane scene(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> noise(-400, 400), any(0, 65535);
    return makePlane(w, h, [&](int x, int y) -> std::uint16_t {
        if (x <= w / 3) return static_cast<std::uint16_t>(20000 + 250 * x + 180 * y + noise(gen));
        if (x <= 2 * w / 3) return static_cast<std::uint16_t>(any(gen));
        if ((x + y) % 11 == 0) return 65535;
        if (y < h / 3) return (x / 2 + y / 2) % 2 ? 65535 : 0;
        return 1000;
    });
}

// Weights 0, 128 and 255, with a few others.
inline MaskPlane partialSelection(int w, int h)
{
    MaskPlane m = makeMask(w, h);
    const std::uint8_t weights[] = {255, 0, 128, 255, 1, 254, 128, 127, 0};
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) m[x][y] = weights[(3 * x + 5 * y) % 9];
    return m;
}

// The cases of one run of a reference check: their planes and one line each in cases.txt.
class ReferenceCases {
public:
    // Cases in referenceWorkFolder(folder), checked by `script` of tests/reference/.
    ReferenceCases(const QString& folder, const QString& script)
        : dir_(referenceWorkFolder(folder)), script_(script), list_(dir_ + "/cases.txt")
    {
        EXPECT_TRUE(list_.open(QIODevice::WriteOnly | QIODevice::Text));
        out_.setDevice(&list_);
        out_.setRealNumberPrecision(17);
    }

    QString write(const ImagePlane& plane, int w, int h) { return store(".u16", [&](const QString& path) { return writePlaneRows(path, plane, w, h); }); }
    QString write(const MaskPlane& mask, int w, int h) { return store(".u8", [&](const QString& path) { return writePlaneRows(path, mask, w, h); }); }

    // One case: the inputs as written before the filter ran, the planes it produced.
    void add(const char* kind, int w, int h, const QStringList& inputs, const QString& selection,
             const std::vector<const ImagePlane*>& outputs, const QString& parameters = {})
    {
        QStringList names;
        for (const ImagePlane* p : outputs) names << write(*p, w, h);
        out_ << kind << ' ' << w << ' ' << h << ' ' << inputs.join(',') << ' ' << selection << ' ' << names.join(',')
             << ' ' << parameters << '\n';
    }

    ReferenceResult check()
    {
        out_.flush();
        list_.close();
        return runReferenceCheck(script_, {dir_});
    }

private:
    template <class Write>
    QString store(const char* suffix, Write writeFile)
    {
        const QString name = QStringLiteral("f%1%2").arg(files_++).arg(QLatin1String(suffix));
        EXPECT_TRUE(writeFile(dir_ + "/" + name));
        return name;
    }

    QString dir_;
    QString script_;
    QFile list_;
    QTextStream out_;
    int files_ = 0;
};

// The instruction sets this CPU runs; every one must give the serial loops' samples.
inline std::vector<convolution_detail::Isa> instructionSets()
{
    using convolution_detail::Isa;
    std::vector<Isa> out = {Isa::Generic};
    if (convolution_detail::bestIsa() >= Isa::Avx2) out.push_back(Isa::Avx2);
    if (convolution_detail::bestIsa() >= Isa::Avx512) out.push_back(Isa::Avx512);
    return out;
}

} // namespace orv::test
