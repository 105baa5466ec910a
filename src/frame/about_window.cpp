/*
 * Builds the modal About window. It shows the version in a red band, the authors and a homepage
 * link in a rounded frame, a read-only table of runtime libraries, and a "Built with Qt" link.
 * linkButton gives flat buttons a link-like look, and their clicks open addresses through
 * ui().openUrl. The version text is set at construction, again in FormCreate and at every showing.
 */
#include "frame/about_window.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "frame/runtime_libraries.h"
#include "frame/startup.h"
#include "frame/version.h"

// The global window pointer. It starts null and nothing here sets it.
TForm2* Form2 = nullptr;

namespace {

// The site of the toolkit the program is built with.
const char* const toolkitAddress = "https://www.qt.io/";

QPushButton* linkButton(const char* name, const QString& text, QWidget* parent)
{
    // The parent takes ownership through Qt parenting. The style sheet removes the border and
    // padding and colours the text blue so the button reads as a link.
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: blue; border: none; text-align: left; padding: 0px; }"));
    return b;
}

} // namespace

TForm2::TForm2() : Form(2, QStringLiteral("About"), FormKind::Modal, QSize(300, 414))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setCentredOnDesktop(true);
    // The ID selector applies the white background only to the widget whose object name is Form2.
    setStyleSheet(QStringLiteral("#Form2 { background: white; }"));
    bodyLayout()->setContentsMargins(0, 0, 0, 6);
    bodyLayout()->setSpacing(6);

    Label1 = addControl<QLabel>("Label1", orv::versionText());
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setMinimumHeight(56);
    Label1->setStyleSheet(QStringLiteral("background: #8b0000; color: white; font-size: 15pt; font-weight: bold; padding: 6px;"));

    // The authors and the homepage in a rounded frame.
    auto* frame = addControl<QFrame>("authorsFrame");
    // The margin insets the frame 8 pixels from both sides of the window.
    frame->setStyleSheet(QStringLiteral("#authorsFrame { border: 1px solid #a0a0a0; border-radius: 8px; margin: 0px 8px; }"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(12, 8, 12, 8);
    authors = new QLabel(QStringLiteral("The Orvantica developers"), frame);
    authors->setObjectName(QStringLiteral("authors"));
    frameLayout->addWidget(authors);
    StaticText4 = linkButton("StaticText4", orv::homepageAddress(), frame);
    frameLayout->addWidget(StaticText4);
    onSignal(StaticText4, &QPushButton::clicked, [this] { StaticText4Click(); });

    StaticText1 = addControl<QLabel>("StaticText1", QStringLiteral("Program uses"));
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    StaticText1->setContentsMargins(8, 0, 8, 0);

    const auto libraries = orv::runtimeLibraries();
    // The row count is fixed from the library list before any row is filled.
    ValueListEditor1 = addControl<QTableWidget>("ValueListEditor1", int(libraries.size()), 2);
    ValueListEditor1->setFrameShape(QFrame::NoFrame);
    ValueListEditor1->setStyleSheet(QStringLiteral("QTableWidget { background: #f0f0f0; }"));
    ValueListEditor1->horizontalHeader()->hide();
    ValueListEditor1->verticalHeader()->hide();
    ValueListEditor1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueListEditor1->setSelectionMode(QAbstractItemView::NoSelection);
    ValueListEditor1->setWordWrap(true);
    ValueListEditor1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    ValueListEditor1->setColumnWidth(0, 99);
    ValueListEditor1->setColumnWidth(1, 177);
    for (int r = 0; r < int(libraries.size()); ++r) {
        const orv::RuntimeLibrary& library = libraries[std::size_t(r)];
        // The second cell reads "maker (licence)". The tooltip repeats it because the 177-pixel
        // column can cut it short.
        const QString value = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(library.maker), QString::fromUtf8(library.licence));
        ValueListEditor1->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(library.name)));
        auto* item = new QTableWidgetItem(value);
        item->setToolTip(value);
        ValueListEditor1->setItem(r, 1, item);
    }
    // Runs after all rows are filled, so the row heights fit the wrapped text.
    ValueListEditor1->resizeRowsToContents();

    // Added straight to the body layout so it can be centred, and its tooltip shows the address it
    // opens.
    toolkitBanner = linkButton("toolkitBanner", QStringLiteral("Built with Qt"), body());
    toolkitBanner->setToolTip(QLatin1String(toolkitAddress));
    bodyLayout()->addWidget(toolkitBanner, 0, Qt::AlignHCenter);
    onSignal(toolkitBanner, &QPushButton::clicked, [this] { toolkitBannerClick(); });
}

void TForm2::FormCreate()
{
    startupTick();
    Label1->setText(orv::versionText());
}

void TForm2::FormShow() { Label1->setText(orv::versionText()); }

void TForm2::StaticText4Click() { orv::ui().openUrl(QUrl(orv::homepageAddress())); }

void TForm2::toolkitBannerClick() { orv::ui().openUrl(QUrl(QLatin1String(toolkitAddress))); }
