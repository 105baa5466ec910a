// The splash window shown while the windows are created.
#pragma once

#include <QRegion>
#include <QSize>

#include "platform/form.h"

class QLabel;
class QProgressBar;

class TForm100 : public Form {
    Q_OBJECT
public:
    TForm100();
    // Counts itself on the gauge, shows the version and gives the window its rounded outline.
    void FormCreate() override;

    // The outline of a splash window of `size`: a rectangle with rounded corners.
    static QRegion roundedOutline(QSize size);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;  // the grey line under the version
    QProgressBar* Gauge1 = nullptr;
};

extern TForm100* Form100;
