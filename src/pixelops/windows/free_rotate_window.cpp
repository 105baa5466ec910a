/*
 * Provides the modal "Free Rotate" window, which turns the red, green and blue planes by any angle
 * through orv::rotateFree, with or without interpolation. The angle field is an AngleSpinBox that
 * stores 15 decimals and trims trailing zeros when shown, so an angle set by code is used in full.
 * Button1Click checks the colour planes, rotates over the red plane's size, closes the modal
 * showing and redraws.
 */
#include "pixelops/windows/free_rotate_window.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/geometry.h"

TForm87* Form87 = nullptr;

namespace {

// An angle field that keeps the value it is given to 15 decimals (a level angle set by code is not
// cut to the two decimals shown) and shows it without trailing zeros.
class AngleSpinBox final : public QDoubleSpinBox {
public:
    explicit AngleSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
    {
        setDecimals(15);
        setRange(-1e9, 1e9);
        setSingleStep(1.0);
        setValue(0.0);
    }

protected:
    QString textFromValue(double value) const override
    {
        // For example, 12.5 becomes "12.500000000000000" and is trimmed to "12.5", and 3 becomes
        // "3". The locale's decimal point is used, so the trimming also works where it is a comma.
        QString text = locale().toString(value, 'f', 15);
        const QChar point = locale().decimalPoint().front();
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0'))) text.chop(1);
            if (text.endsWith(point)) text.chop(1);
        }
        return text;
    }
};

} // namespace

TForm87::TForm87() : Form(87, QStringLiteral("Free Rotate "), FormKind::Modal)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* row = new QWidget(body());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Rotate"), row);
    caption->setObjectName(QStringLiteral("angleCaption"));
    line->addWidget(caption);
    vqFloatSpinEdit1 = new AngleSpinBox(row);
    vqFloatSpinEdit1->setObjectName(QStringLiteral("vqFloatSpinEdit1"));
    line->addWidget(vqFloatSpinEdit1);
    auto* unit = new QLabel(QStringLiteral("deg."), row);
    unit->setObjectName(QStringLiteral("angleUnit"));
    line->addWidget(unit);
    bodyLayout()->addWidget(row);
    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("Interpolation"));
    CheckBox1->setChecked(true);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    adjustSize();
}

void TForm87::FormCreate() { startupTick(); }

void TForm87::Button1Click()
{
    TForm11& e = *Form11;
    // A refusal still closes the modal showing, with the result Cancel.
    if (!e.requireColourPlanes(false)) {
        closeModal(orv::mrCancel);
        return;
    }
    orv::rotateFree(e.RedPlane, e.GreenPlane, e.BluePlane, e.ChannelSize[1].width, e.ChannelSize[1].height,
                    vqFloatSpinEdit1->value(), CheckBox1->isChecked());
    // The result is Cancel on success too, and the redraw follows the close.
    closeModal(orv::mrCancel);
    e.drawimage();
}
