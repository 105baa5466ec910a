// The "Opening JPEG" window: the channel to load from a JPEG file.
#pragma once

#include "formats/windows/channel_import_window.h"

class TForm49 : public ChannelImportWindow {
    Q_OBJECT
public:
    TForm49();
    void FormCreate() override;

    // "Load": reads the file with the chosen channel, then hides the window.
    bool Button1Click() override;
};

extern TForm49* Form49;
