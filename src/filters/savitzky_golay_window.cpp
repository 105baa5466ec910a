/*
 * Builds a window whose combo box picks one of three coefficient lists. Clicking Apply hands the
 * chosen list and its half-length to Form42's CustomSizeFilter, which is not called at all when
 * nothing is chosen.
 */
#include "filters/savitzky_golay_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "filters/filtering_masks_window.h"
#include "frame/startup.h"

TForm96* Form96 = nullptr;

// Item 0 yields 5 coefficients, item 1 eleven and item 2 seventeen. An index of −1 (no selection)
// or any other index yields an empty list.
std::vector<double> savitzkyGolayCoefficients(int item)
{
    switch (item) {
    case 0:
        return {-3, 12, 17, 12, -3};
    case 1:
        return {-36, 9, 44, 69, 84, 89, 84, 69, 44, 9, -36};
    case 2:
        return {-21, -6, 7, 18, 27, 34, 39, 42, 43, 42, 39, 34, 27, 18, 7, -6, -21};
    default:
        return {};
    }
}

TForm96::TForm96() : Form(96, QStringLiteral("Savitzky-Golay filters"), FormKind::Tool, QSize(303, 55))
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Filter type"));
    new QHBoxLayout(GroupBox1);
    ComboBox1 = addControlTo<QComboBox>(GroupBox1, "ComboBox1");
    ComboBox1->setPlaceholderText(QStringLiteral("Select filter"));
    ComboBox1->addItems({QStringLiteral("Smoothing [5x5]"), QStringLiteral("Smoothing [11x11]"),
                         QStringLiteral("Smoothing [17x17]")});
    // Starts with no selection, so the placeholder shows and Apply does nothing until an item is
    // picked.
    ComboBox1->setCurrentIndex(-1);
    Button1 = addControlTo<QPushButton>(GroupBox1, "Button1", QStringLiteral("Apply"));

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm96::FormCreate() { startupTick(); }

void TForm96::Button1Click()
{
    const std::vector<double> coefficients = savitzkyGolayCoefficients(ComboBox1->currentIndex());
    if (coefficients.empty()) return;
    // The second argument is half the count, rounded down: 5 coefficients give 2, 11 give 5, 17
    // give 8.
    Form42->CustomSizeFilter(coefficients, static_cast<std::uint16_t>(coefficients.size() / 2));
}
