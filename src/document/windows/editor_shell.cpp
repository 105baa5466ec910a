// The editor as a window: showing it, the recent files, the file browser's openers and mask,
// the homepage, and the one-click image actions of its menus and "Shortcuts" bar.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

#include <array>

#include "document/browser_page.h"
#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"
#include "filters/windows/filtering_masks_window.h"
#include "filters/windows/statistics_window.h"
#include "formats/windows/editor_file_commands.h"
#include "frame/version.h"
#include "pixelops/windows/tools_shortcuts_window.h"
#include "platform/ui.h"

namespace orv {

QString knownFormatMask()
{
    return QStringLiteral("*.fits;*.fit;*.bmp;*.ppm;*.tga;*.jpeg;*.jpg;*.jpe;*.tiff;*.tif;*.png;*.jp2;*.jpc;*.hips;"
                          "*.hip;*.mng;*.ico;*.cur;*.wmf;*.emf;*.pcx;*.ras;*.gif");
}

QString allFilesMask() { return QStringLiteral("*.*"); }

} // namespace orv

namespace {

// The fixed 3 × 3 masks, row below the pixel first; all are applied with gain 1 and offset 0.
using Mask3 = std::array<double, 9>;
constexpr Mask3 lightSharpeningShortcut = {0, -1, 0, -1, 12, -1, 0, -1, 0};
constexpr Mask3 strongSharpeningShortcut = {0, -1, 0, -1, 7, -1, 0, -1, 0};
// The menu's masks weigh the row below with +1, unlike the shortcut bar's.
constexpr Mask3 lightSharpeningMenu = {0, 1, 0, -1, 11, -1, 0, -1, 0};
constexpr Mask3 strongSharpeningMenu = {0, 1, 0, -1, 4, -1, 0, -1, 0};

void sharpen(const Mask3& mask)
{
    if (Form42) Form42->Filter(mask, /*offset*/ 0, /*gain*/ 1);
}

} // namespace

void TForm11::buildShellControls()
{
    Copy1 = menuItem("Copy1");
    Paste1 = menuItem("Paste1");
    if (auto* edit = findChild<QMenu*>(QStringLiteral("Edit1")))
        onSignal(edit, &QMenu::aboutToShow, [this] { Edit1Click(); });
    // Ctrl+Shift+V works without the menu being opened: the item follows the clipboard.
    onSignal(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] { Edit1Click(); });
    Edit1Click();

    Recentfiles1 = findChild<QMenu*>(QStringLiteral("Recentfiles1"));
    if (QAction* heading = menuItem("Mostrecentlyused1")) heading->setEnabled(false);
    if (Recentfiles1) onSignal(Recentfiles1, &QMenu::aboutToShow, [this] { fillRecentFilesMenu(); });
}

void TForm11::fillRecentFilesMenu()
{
    // Below the heading "Most recently used": one item per recent file, newest first.
    for (QAction* a : Recentfiles1->actions())
        if (a->objectName().startsWith(QLatin1String("MRUFiles1Item"))) {
            Recentfiles1->removeAction(a);
            a->deleteLater();
        }
    const QStringList& names = MRUFiles1.items();
    for (int i = 0; i < names.size(); ++i) {
        QString caption = names[i];
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* a = Recentfiles1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        a->setObjectName(QStringLiteral("MRUFiles1Item%1").arg(i + 1));
        const QString name = names[i];
        onSignal(a, &QAction::triggered, [this, name] { MRUFiles1Click(name); });
    }
}

void TForm11::FormShow()
{
    if (Form88 && Panel1) Form88->dockInto(Panel1);
}

void TForm11::MRUFiles1Click(const QString& name) { OpenImage(name); }

bool TForm11::openBrowserFile(const QString& name)
{
    const std::int32_t shiftX = ViewShiftX;
    const std::int32_t shiftY = ViewShiftY;
    const bool picked = Form16 && Form16->PointPicked;
    ViewShiftX = 0;
    ViewShiftY = 0;
    if (Form16) Form16->PointPicked = false;
    UnLock1();
    if (OpenImage(name)) {
        MRUFiles1.add(name);
        return true;
    }
    // The reader has said why; the image shown keeps its view and its menus.
    ViewShiftX = shiftX;
    ViewShiftY = shiftY;
    if (Form16) Form16->PointPicked = picked;
    orv::formats::restoreMenusAfterRefusal();
    return false;
}

void TForm11::JvThumbView1DblClick()
{
    const QString name = browserPage().chosenThumbnail();
    if (!name.isEmpty()) openBrowserFile(name);
}

void TForm11::DsFancyButton1Click() { browserPage().setThumbnailFolder(browserPage().selectedFolder()); }

void TForm11::CheckBox1Click()
{
    browserPage().setFileMask(browserPage().knownFormatsOnly() ? orv::knownFormatMask() : orv::allFilesMask());
}

void TForm11::GotoOrvanticahomepage1Click() { orv::ui().openUrl(QUrl(orv::homepageAddress())); }

void TForm11::ToolButton42Click() { RGBContrast(true, 0.952); }
void TForm11::ToolButton44Click() { RGBContrast(true, 1.05); }
void TForm11::ToolButton45Click() { sharpen(lightSharpeningShortcut); }
void TForm11::ToolButton46Click() { sharpen(strongSharpeningShortcut); }
void TForm11::Lightsharpening1Click() { sharpen(lightSharpeningMenu); }
void TForm11::Strong1Click() { sharpen(strongSharpeningMenu); }

void TForm11::Optimizehistogramuniform1Click()
{
    if (ActiveChannel == "rgb") RGBOptimizeHistogram();
    else Form57->ToolButton12Click();
}
