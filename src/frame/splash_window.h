// The splash window shown while the windows are created.
#pragma once

#include "platform/form.h"

class QLabel;
class QProgressBar;

class TForm100 : public Form {
    Q_OBJECT
public:
    TForm100();
    void FormCreate() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* Gauge1 = nullptr;
};

extern TForm100* Form100;
