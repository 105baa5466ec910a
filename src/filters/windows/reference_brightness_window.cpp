/*
 * Builds a two-point magnitude calibration. Each "Calibrate" button reads the magnitude typed in
 * its masked field and records the statistics window's spot maximum or mean as that point's
 * brightness. "Apply" and "Draw Curve" both turn the two points into fluxes, a slope and an
 * offset. "Draw Curve" also plots magnitude against brightness. A one-second timer, started in
 * FormCreate, copies the two recorded brightnesses into their labels while the window is visible.
 */
#include "filters/windows/reference_brightness_window.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/text_format.h"
#include "filters/spot_statistics.h"
#include "filters/windows/statistics_window.h"
#include "frame/startup.h"

TForm19* Form19 = nullptr;

TForm19::TForm19() : Form(19, QStringLiteral("Reference brightness"), FormKind::Tool)
{
    auto* method = addControl<QGroupBox>("CalibrationMethodGroup", QStringLiteral("Calibration method"));
    new QVBoxLayout(method);
    RadioButton1 = addControlTo<QRadioButton>(method, "RadioButton1", QStringLiteral("Maximum value"));
    RadioButton3 = addControlTo<QRadioButton>(method, "RadioButton3", QStringLiteral("Arithmetic average"));
    RadioButton1->setChecked(true);

    // One group per calibration point: the magnitude field, the brightness taken and "Calibrate".
    auto point = [this](const char* groupName, const char* caption, const char* editName, const char* labelName,
                        const char* buttonName, QLineEdit*& edit, QLabel*& label, QPushButton*& button) {
        auto* group = addControl<QGroupBox>(groupName, QString::fromLatin1(caption));
        auto* grid = new QGridLayout(group);
        grid->addWidget(new QLabel(QStringLiteral("Magnitude ="), group), 0, 0);
        edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(editName));
        // Two digits, the decimal comma, two digits; unfilled places show as blanks.
        edit->setInputMask(QStringLiteral("99,99"));
        // Blanks in the masked places, so the field starts with no digits typed.
        edit->setText(QStringLiteral("  ,  "));
        grid->addWidget(edit, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Color ="), group), 1, 0);
        label = new QLabel(QStringLiteral("-"), group);
        label->setObjectName(QString::fromLatin1(labelName));
        grid->addWidget(label, 1, 1);
        button = new QPushButton(QStringLiteral("Calibrate"), group);
        button->setObjectName(QString::fromLatin1(buttonName));
        grid->addWidget(button, 2, 0, 1, 2);
    };
    point("FirstPointGroup", "First calibration point", "MaskEdit1", "Label2", "Button2", MaskEdit1, Label2, Button2);
    point("SecondPointGroup", "Second calibration point", "MaskEdit2", "Label3", "Button3", MaskEdit2, Label3, Button3);

    auto* buttons = addRow();
    Button1 = addControlTo<QPushButton>(buttons, "Button1", QStringLiteral("Apply"));
    Button4 = addControlTo<QPushButton>(buttons, "Button4", QStringLiteral("Draw Curve"));

    Chart1 = addControl<QChartView>("Chart1");
    Chart1->chart()->legend()->hide();
    Chart1->chart()->setAnimationOptions(QChart::NoAnimation);
    Chart1->setMinimumSize(320, 220);

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    onSignal(Button4, &QPushButton::clicked, [this] { Button4Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    onSignal(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    adjustSize();
}

void TForm19::FormCreate()
{
    startupTick();
    // The timer starts here rather than in the constructor, so Timer1Timer does not run before
    // FormCreate.
    Timer1->start();
}

bool TForm19::calibratePoint(const QLineEdit* field, long double& magnitude, long double& colour)
{
    // The text is read before anything is stored, so a refused text leaves the point as it was.
    const std::optional<long double> typed = orv::parseMagnitude(field->text());
    if (!typed) {
        orv::messageDlg(QStringLiteral("'%1' is not a valid magnitude.").arg(field->displayText()), orv::MsgIcon::Error,
                        orv::MsgOk);
        return false;
    }
    // The brightness is read from the statistics window at the moment of the click. "Maximum
    // value" takes SpotMaxValue; otherwise SpotMeanValue is used.
    colour = RadioButton1->isChecked() ? static_cast<long double>(Form16->SpotMaxValue) : Form16->SpotMeanValue;
    magnitude = *typed;
    return true;
}

void TForm19::Button2Click() { calibratePoint(MaskEdit1, CalibMag1, CalibColor1); }

void TForm19::Button3Click() { calibratePoint(MaskEdit2, CalibMag2, CalibColor2); }

void TForm19::applyCalibration()
{
    // The current CalibSlope is passed in, so that two equal brightnesses leave the slope
    // unchanged instead of producing a new one.
    const orv::MagnitudeCalibration c =
        orv::calibrateMagnitudes(CalibMag1, CalibColor1, CalibMag2, CalibColor2, CalibSlope);
    CalibFlux1 = c.flux1;
    CalibFlux2 = c.flux2;
    CalibSlope = c.slope;
    CalibOffset = c.offset;
}

void TForm19::Button1Click()
{
    applyCalibration();
    Hide();
}

void TForm19::Button4Click()
{
    applyCalibration();
    QChart* chart = Chart1->chart();
    // Clearing old series first keeps repeated clicks from stacking curves.
    chart->removeAllSeries();
    QList<QPointF> points;
    // c runs 10, 20 … 65530, which is (65530 − 10) / 10 + 1 = 6553 points at most.
    points.reserve(6553);
    for (int c = 10; c <= 65530; c += 10)
        if (const auto m = orv::magnitudeOfFlux(CalibSlope * c + CalibOffset))
            points.append(QPointF(c, static_cast<double>(*m)));
    auto* series = new QLineSeries(chart);
    series->setObjectName(QStringLiteral("Series1"));
    series->setColor(Qt::red);
    series->replace(points);
    chart->addSeries(series);
    // The axes are created after the series is added, so they cover the new points.
    chart->createDefaultAxes();
}

void TForm19::Timer1Timer()
{
    if (!Visible()) return;
    // The brightnesses are shown with two decimals; at start this replaces the "-" with 0.00 on
    // the first tick.
    Label2->setText(orv::formatFixed(CalibColor1, 2));
    Label3->setText(orv::formatFixed(CalibColor2, 2));
}
