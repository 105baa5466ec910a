// Undo snapshot and restore of a 6000 × 4000 colour image (three planes of 6001 × 4001 entries,
// about 144 MB per slot), beside writing and reading the same bytes with one call per file.
//
// The snapshot includes the ring rotation (delete the oldest slot, rename the others) and the
// safe replacement of each file; the restore includes the length checks and the allocation of
// the three planes.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "document/editor_document.h"
#include "document/undo_history.h"

namespace {

constexpr int W = 6000, H = 4000;
constexpr int Depth = 2;  // keeps the ring on disk small; renames cost next to nothing

struct Data {
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/temp/");
    QString peerFolder = dir.path() + QStringLiteral("/peer/");
    EditorDocument doc;
    // The bytes of each plane file, ready for a single write.
    std::vector<QByteArray> fileBytes;
    Data()
    {
        TImagePlane* planes[3] = {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
        for (int c = 0; c < 3; ++c) {
            planes[c]->allocate(W + 1, H + 1);
            for (int x = 1; x <= W; ++x) {
                std::uint16_t* col = (*planes[c])[x];
                for (int y = 1; y <= H; ++y) col[y] = static_cast<std::uint16_t>(x * 7 + y * 13 + c);
            }
            doc.ChannelSize[c + 1] = {W, H};
            QByteArray bytes;
            orv::putLE<std::int32_t>(bytes, W);
            orv::putLE<std::int32_t>(bytes, H);
            bytes.append(reinterpret_cast<const char*>(planes[c]->data()), qsizetype(planes[c]->size()) * 2);
            fileBytes.push_back(std::move(bytes));
        }
        doc.ActiveChannel = "rgb";
        doc.ColorSpace = "RGB";
        QDir().mkpath(peerFolder);
        // A full ring, so that every snapshot deletes and renames as in use.
        for (int i = 0; i <= Depth; ++i) orv::saveUndoSlot(folder, Depth, 0, doc);
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_SaveUndoSlot(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        if (!orv::saveUndoSlot(d.folder, Depth, 0, d.doc)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * 3 * d.fileBytes[0].size());
}

void BM_WriteSameBytesOneCallEach(benchmark::State& state)
{
    Data& d = data();
    const char* names[3] = {"0.red", "0.grn", "0.blu"};
    for (auto _ : state) {
        QFile inf(d.peerFolder + QStringLiteral("0.inf"));
        if (!inf.open(QIODevice::WriteOnly | QIODevice::Truncate) || inf.write("RGB\r\nrgb\r\n") != 10)
            state.SkipWithError("write failed");
        inf.close();
        for (int c = 0; c < 3; ++c) {
            // A fresh file each time, as the snapshot writes new files after the rotation.
            QFile f(d.peerFolder + QLatin1String(names[c]));
            f.remove();
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
                f.write(d.fileBytes[c]) != d.fileBytes[c].size())
                state.SkipWithError("write failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * 3 * d.fileBytes[0].size());
}

void BM_ReadUndoSlot(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        QString error;
        auto slot = orv::readUndoSlot(d.folder, 1, &error);
        if (!slot) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(slot);
    }
    state.SetBytesProcessed(state.iterations() * 3 * d.fileBytes[0].size());
}

void BM_ReadSameBytesOneCallEach(benchmark::State& state)
{
    Data& d = data();
    const char* names[3] = {"0.red", "0.grn", "0.blu"};
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            QFile f(d.peerFolder + QLatin1String(names[c]));
            if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) state.SkipWithError("read failed");
            QByteArray bytes(d.fileBytes[c].size(), Qt::Uninitialized);
            if (f.read(bytes.data(), bytes.size()) != bytes.size()) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * 3 * d.fileBytes[0].size());
}

} // namespace

BENCHMARK(BM_WriteSameBytesOneCallEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveUndoSlot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadSameBytesOneCallEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadUndoSlot)->Unit(benchmark::kMillisecond)->UseRealTime();
