// The undo slot plane files, their .inf text and the channel snapshots, read from a file.
// Decoder: orv::Plane<unsigned short>::allocateUninitialized
#include "document/undo_history.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orv::fuzz::prepare();
    const QString path = orv::fuzz::inputFile(data, size);
    QString error;
    orv::readSlotPlane(path, &error);
    orv::readSnapshot(path, &error);
    orv::parseSlotInfo(orv::fuzz::inputBytes(data, size));
    return 0;
}
