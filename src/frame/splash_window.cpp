/*
 * Builds the splash window: a fixed 361 × 119 white window with a large bold version line, a grey
 * status line and a red progress gauge. The constructor centres the window and shows it at once.
 * FormCreate then counts itself on the gauge, fills in the version and, except on a headless
 * platform, clips the window to its rounded outline.
 */
#include "frame/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainterPath>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include "frame/startup.h"
#include "frame/version.h"

TForm100* Form100 = nullptr;

TForm100::TForm100() : Form(100, QString(), FormKind::Splash, QSize(361, 119))
{
    setFixedSize(361, 119);
    setStyleSheet(QStringLiteral("#Form100 { background: white; }"));
    bodyLayout()->setContentsMargins(0, 12, 0, 0);
    Label1 = addControl<QLabel>("Label1", QString());
    QFont big = Label1->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = addControl<QLabel>("Label2", QStringLiteral("Starting, please wait..."));
    Label2->setStyleSheet(QStringLiteral("color: gray;"));
    Label2->setAlignment(Qt::AlignCenter);
    bodyLayout()->addStretch(1);
    Gauge1 = addControl<QProgressBar>("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(20);
    Gauge1->setStyleSheet(QStringLiteral(
        "QProgressBar { background: red; border: none; } QProgressBar::chunk { background: #800000; }"));
    // Moves the window's centre onto the centre of the screen's available area. Without a primary
    // screen, the window stays where the system places it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void TForm100::FormCreate()
{
    startupTick();
    Label1->setText(orv::versionText());
    if (!orv::headlessPlatform()) setMask(roundedOutline(size()));
}

QRegion TForm100::roundedOutline(QSize size)
{
    // The rectangle (1, 1)–(width − 1, height − 1), its right and bottom edges excluded, with
    // corner ellipses of 10 × 10.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 5, 5);
    // The curved corners are flattened into a polygon and rounded to whole pixels, because a
    // QRegion built from a polygon holds integer points only.
    return QRegion(outline.toFillPolygon().toPolygon());
}
