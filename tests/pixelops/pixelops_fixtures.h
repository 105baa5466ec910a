// Fixtures shared by the tests of the pixel operations: colour and single-plane images in the
// editor, what its view shows, and case files for the reference checks (little-endian bytes of
// planes, masks and screen pictures, listed in a cases.txt that the check script reads).
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QCheckBox>
#include <QImage>
#include <QSpinBox>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <random>

#include "core/plane.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv::test {

// Little-endian bytes of a case file (the machine is little-endian).
struct Bytes {
    QByteArray data;
    template <class T>
    void put(const T& v)
    {
        data.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    template <class T>
    void put(const T* p, std::size_t n)
    {
        data.append(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n * sizeof(T)));
    }
};

// A folder of cases for one check script: add() writes <name>.bin and lists "<kind> <name>";
// check() writes cases.txt and runs the script on the folder.
class ReferenceCases {
public:
    ReferenceCases(const QString& script, const QString& name)
        : script_(script), folder_(referenceWorkFolder(name))
    {
    }
    const QString& folder() const { return folder_; }
    void add(const char* kind, const QString& name, const Bytes& b)
    {
        QFile f(folder_ + QLatin1Char('/') + name + QStringLiteral(".bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
        index_ += QLatin1String(kind) + QLatin1Char(' ') + name + QLatin1Char('\n');
    }
    void check()
    {
        QFile f(folder_ + QStringLiteral("/cases.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(index_.toUtf8());
        f.close();
        const auto r = runReferenceCheck(script_, {folder_});
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    }

private:
    QString script_;
    QString folder_;
    QString index_;
};

// Samples x = 1..w, y = 1..h, column by column, bottom to top.
inline void putSamples(Bytes& b, const ImagePlane& p, int w, int h)
{
    for (int x = 1; x <= w; ++x) b.put(p[x] + 1, static_cast<std::size_t>(h));
}

// Weights in the same order.
inline void putMask(Bytes& b, const MaskPlane& m, int w, int h)
{
    for (int x = 1; x <= w; ++x) b.put(m[x] + 1, static_cast<std::size_t>(h));
}

// A picture as RGB bytes, row by row from the top.
inline void putRgb(Bytes& b, const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) b.put(rgb.constScanLine(y), static_cast<std::size_t>(rgb.width()) * 3);
}

// Tests of a window that previews on the editor's view: a 40 × 30 view at 1:1 showing the full
// sample range without autocentering, and no undo snapshots.
class PreviewWindowTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->undoSnapshot = [] {};
        Form11->TrackBar1->setValue(10);
        Form11->SpinEdit9->setValue(0);
        Form11->SpinEdit10->setValue(65535);
        Form11->CheckBox3->setChecked(false);
        Form11->Image1->setMinimumSize(1, 1);
        Form11->Image1->resize(40, 30);
        Form11->LinkColors();
    }
    void TearDown() override
    {
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        scriptedUi().onModal = nullptr;
        EditorTest::TearDown();
    }
};

// A colour image of w × h with random samples in colour mode, shown as the composite, with a
// random 0/128/255 mask.
inline void loadColour(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    TForm11& e = *Form11;
    e.ImageWidth = w;
    e.ImageHeight = h;
    for (ImagePlane* p : {&e.RedPlane, &e.GreenPlane, &e.BluePlane})
        *p = makePlane(w, h, [&](int, int) { return static_cast<std::uint16_t>(rng()); });
    for (int c = 1; c <= 3; ++c) e.ChannelSize[static_cast<std::size_t>(c)] = TPlaneSize{w, h};
    e.RedLoaded = e.GreenLoaded = e.BlueLoaded = true;
    e.LayerPlane.allocate(w + 1, h + 1);
    e.ActiveChannel = "rgb";
    e.CompositeView = true;
    e.SelectionMask = makeMask(w, h);
    const std::uint8_t weights[] = {0, 128, 255};
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) e.SelectionMask[x][y] = weights[rng() % 3];
}

// The same image shown as its red channel in single-plane mode.
inline void loadSinglePlane(int w, int h, unsigned seed)
{
    loadColour(w, h, seed);
    Form11->LayerPlane.shareFrom(Form11->RedPlane);
    Form11->ActiveChannel = "red";
    Form11->CompositeView = false;
}

// What the editor's view shows: its bitmap with whatever is drawn over it.
inline QImage shownView() { return Form11->Image1->picture().convertToFormat(QImage::Format_RGB32); }

} // namespace orv::test
