// The "Timer" window: a chart titled "Timer" with one area series. Nothing fills or shows it;
// only the colour schemes touch it.
#pragma once

#include "platform/form.h"

class QChartView;

class TForm10 : public Form {
    Q_OBJECT
public:
    TForm10();
    void FormCreate() override;

    QChartView* Chart1 = nullptr;
};

extern TForm10* Form10;
