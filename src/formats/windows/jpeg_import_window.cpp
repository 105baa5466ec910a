/*
 * The "Opening JPEG" channel window: Load runs the registry's readJPEG routine on the editor's
 * OpenFileName, with the channel code that load() passes in.
 */
#include "formats/windows/jpeg_import_window.h"

#include "document/windows/editor_window.h"
#include "formats/windows/format_registry.h"
#include "frame/startup.h"

TForm49* Form49 = nullptr;

using namespace orv::formats;

TForm49::TForm49() : ChannelImportWindow(49, QStringLiteral("Opening JPEG")) { addLoadButton(); }

void TForm49::FormCreate() { startupTick(); }

bool TForm49::Button1Click()
{
    return load([](int code) { return readWith(ReadRoutine::readJPEG, Form11->OpenFileName, code); },
                /*hideBeforeReading=*/false);
}
