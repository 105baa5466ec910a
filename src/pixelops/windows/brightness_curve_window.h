// The "Brightness Curve" window: a chart of maximum, average and minimum brightness curves.
// Nothing in the program shows it or fills its series; the editor only hides it when it closes.
#pragma once

#include "platform/form.h"

class QChart;
class QChartView;
class QCheckBox;
class QPushButton;
class QValueAxis;

class TForm24 : public Form {
    Q_OBJECT
public:
    TForm24();
    void FormCreate() override;

    // "Constant scale": checked fixes the left axis to 0..255, unchecked fits it to the data.
    void CheckBox1Click();
    // "Average", "Maximum", "Minimum": show or hide their series (when it exists).
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    // "OK": hides the window.
    void Button1Click();
    // "SaveToBMP": writes the chart as a bitmap file chosen in a save dialog.
    void Button2Click();

    // "Brightness Curve"; series 0, 1 and 2 are the maximum, average and minimum curves.
    QChartView* Chart1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // The save dialog's memory.
    orv::FileDialogMemory SaveDialog1;

protected:
    // Frees every series of the chart.
    void FormClose(CloseAction& action) override;

private:
    void setSeriesVisible(int index, bool visible);
    QChart* chart() const;
    QValueAxis* leftAxis() const;
};

extern TForm24* Form24;
