/*
 * Builds the Savitzky-Golay tool: a combo box of three smoothing sizes that starts with no entry
 * chosen, plus Apply. Apply fetches the coefficient list for the chosen index and hands it to the
 * filtering-masks window's CustomSizeFilter. The window stays open afterwards.
 */
#include "filters/windows/savitzky_golay_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "filters/convolution.h"
#include "filters/windows/filtering_masks_window.h"
#include "frame/startup.h"

TForm96* Form96 = nullptr;

TForm96::TForm96() : Form(96, QStringLiteral("Savitzky-Golay filters"), FormKind::Tool, QSize(303, 55))
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Filter type"));
    new QHBoxLayout(GroupBox1);
    ComboBox1 = addControlTo<QComboBox>(GroupBox1, "ComboBox1");
    ComboBox1->setPlaceholderText(QStringLiteral("Select filter"));
    ComboBox1->addItems({QStringLiteral("Smoothing [5x5]"), QStringLiteral("Smoothing [11x11]"),
                         QStringLiteral("Smoothing [17x17]")});
    // Index −1 leaves no entry chosen, so the placeholder text shows.
    ComboBox1->setCurrentIndex(-1);
    Button1 = addControlTo<QPushButton>(GroupBox1, "Button1", QStringLiteral("Apply"));

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm96::FormCreate() { startupTick(); }

void TForm96::Button1Click()
{
    const std::vector<double> coefficients = orv::savitzkyGolayCoefficients(ComboBox1->currentIndex());
    // An empty list, as with no choice, means nothing is filtered.
    if (coefficients.empty()) return;
    // The second argument is half the list length, rounded down by integer division. For example,
    // 11 coefficients give 5.
    Form42->CustomSizeFilter(coefficients, static_cast<std::uint16_t>(coefficients.size() / 2));
}
