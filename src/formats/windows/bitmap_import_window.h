// The "Opening bitmap" window: the channel to load and the decoder for a BMP file.
#pragma once

#include "formats/windows/channel_import_window.h"

class QComboBox;

class TForm21 : public ChannelImportWindow {
    Q_OBJECT
public:
    TForm21();
    void FormCreate() override;

    // "Codec": "Windows (default)" (the platform decoder), "Orvantica (built-in)" (own parser)
    QComboBox* ComboBox1 = nullptr;

    // "Load": hides the window and reads TForm11.OpenFileName with the chosen channel and
    // decoder. True when the image was loaded.
    bool Button1Click() override;
};

extern TForm21* Form21;
