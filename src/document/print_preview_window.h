// The "Print preview" window.
// Not yet built: only the controls and members that other windows use exist so far.
#pragma once

#include <QImage>

#include "platform/form.h"

class TForm101 : public Form {
    Q_OBJECT
public:
    TForm101();
    void FormCreate() override;

    // The picture to print, handed over by the editor's "Print..." (the image as shown, 8 bits
    // per channel).
    void setPicture(QImage picture) { picture_ = std::move(picture); }
    const QImage& picture() const { return picture_; }

private:
    QImage picture_;
};

extern TForm101* Form101;
