// The editor's Layers list: choosing a row converts the three colour planes into the row's colour
// space and shows the row's channel.

#include <QCursor>
#include <QListWidget>
#include <QScopeGuard>

#include "document/layer_rows.h"
#include "document/windows/editor_window.h"
#include "pixelops/windows/color_transformation_window.h"
#include "platform/ui.h"

namespace {

using orv::LayerSpace;

// The transform into RGB from `space`, or out of RGB into it.
bool toRgb(LayerSpace space)
{
    switch (space) {
    case LayerSpace::YIQ: return Form60->TransformYIQtoRGB();
    case LayerSpace::XYZ: return Form60->TransformXYZtoRGB();
    case LayerSpace::CMY: return Form60->TransformCMYtoRGB();
    case LayerSpace::RGB: break;
    }
    return true;
}

bool fromRgb(LayerSpace space)
{
    switch (space) {
    case LayerSpace::YIQ: return Form60->TransformRGBtoYIQ();
    case LayerSpace::XYZ: return Form60->TransformRGBtoXYZ();
    case LayerSpace::CMY: return Form60->TransformRGBtoCMY();
    case LayerSpace::RGB: break;
    }
    return true;
}

} // namespace

void TForm11::buildLayersPanel()
{
    ListBox2->setCursor(Qt::PointingHandCursor);
    // A click runs the row, also on the row already chosen; rows set from code run nothing.
    onSignal(ListBox2, &QListWidget::itemClicked, [this] { ListBox2Click(); });
}

void TForm11::ListBox2Click() { selectLayerRow(ListBox2->currentRow()); }

void TForm11::selectLayerRow(int row)
{
    if (row < 0 || row >= orv::kLayersRows || row >= ListBox2->count()) return;
    if (ListBox2->item(row)->text() == QLatin1String("-")) return;
    ListBox2->setCursor(Qt::WaitCursor);
    const auto handAgain = qScopeGuard([this] { ListBox2->setCursor(Qt::PointingHandCursor); });

    const orv::LayerRowPlan plan = orv::planLayerRow(ColorSpace, planesComplete(), row);
    const bool convert = plan.toRgb || plan.fromRgb;
    if (convert) {
        // Both steps need the same three planes: a refusal leaves everything as it was.
        if (!colourPlanesComplete(false) || (plan.toRgb && !toRgb(plan.from)) ||
            (plan.fromRgb && !fromRgb(plan.target))) {
            orv::messageDlg(colourPlanesMissingText(), orv::MsgIcon::Error, orv::MsgOk);
            refreshLayersList();  // the list marks the rows of the planes as they are again
            return;
        }
    } else if (plan.takenAsRgb) {
        ColorSpace = orv::layerSpaceName(LayerSpace::RGB);
    }

    // The row's channel; after a conversion it is switched to even when it is shown already, so
    // that the edited plane holds the converted samples.
    const bool shown = plan.channel == 0 ? ActiveChannel == QLatin1String("rgb")
                                         : orv::channelNumber(ActiveChannel) == plan.channel;
    if (shown && !convert) {
        CommitOnDraw = false;
        drawimage();
        return;
    }
    switch (plan.channel) {
    case 0: RGB1Click(); break;
    case 1: Red1Click(); break;
    case 2: Green1Click(); break;
    case 3: Blue1Click(); break;
    }
}
