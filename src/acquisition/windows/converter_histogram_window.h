// The "Histogram" window of the converter: the luminance histograms of converted files, one
// line series per file, kept until "OK" or closing the window removes them.
#pragma once

#include <QColor>
#include <QString>

#include <vector>

#include "platform/form.h"

class QChart;
class QChartView;
class QPushButton;
class QValueAxis;

class TForm8 : public Form {
    Q_OBJECT
public:
    TForm8();
    void FormCreate() override;

    // Adds a solid line series titled `title` with `values` at x = 0, 1, … in `colour`.
    void addHistogram(const QString& title, const std::vector<double>& values, const QColor& colour);
    // "OK": removes all series and hides the window.
    void Button1Click();
    // "Save to BMP".
    void Button2Click();

    QChart* chart() const;

    QChartView* Chart1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    orv::FileDialogMemory SaveDialog1;

protected:
    void FormClose(CloseAction& action) override;

private:
    void removeSeries();

    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    double highest_ = 0;
};

extern TForm8* Form8;
