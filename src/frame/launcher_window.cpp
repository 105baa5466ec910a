/*
 * Builds the launcher: a dark-red band with the version text above eight flat buttons, each with a
 * glyph drawn at run time, plus a "Close launcher" button. The eight buttons open the main
 * windows, the homepage, the about box or the language window. Closing through the title bar or
 * through that button goes to closeLauncher, which only hides the launcher while another top-level
 * window is visible and otherwise asks whether to end the program. The version text is set again
 * on creation, on show and on paint.
 */
#include "frame/launcher_window.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "frame/forms.h"
#include "frame/shutdown.h"
#include "frame/version.h"

TForm38* Form38 = nullptr;

namespace {

// The dark red of the band and of "Close launcher".
const QColor bandColour(0x8b, 0x00, 0x00);

enum class Glyph { Camera, Converter, Editor, Batch, Video, Homepage, About, Language };

// A small line drawing beside each button's caption, in the band's colour.
QIcon glyph(Glyph kind)
{
    // Each glyph is drawn on a transparent 20 by 20 pixmap, the same as the buttons' icon size, so
    // it is not scaled.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(bandColour, 1.4));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Glyph::Camera:  // body, prism housing, lens
        p.drawRoundedRect(QRectF(2.5, 6.5, 15, 10), 2, 2);
        p.drawRect(QRectF(7.5, 3.5, 5, 3));
        p.drawEllipse(QPointF(10, 11.5), 3, 3);
        break;
    case Glyph::Converter:  // a raw sheet, an arrow, a picture
        p.drawRect(QRectF(1.5, 5.5, 5, 9));
        p.drawLine(QPointF(8, 10), QPointF(12, 10));
        p.drawPolyline(QPolygonF({QPointF(10.5, 8), QPointF(12.5, 10), QPointF(10.5, 12)}));
        p.drawRect(QRectF(13.5, 5.5, 5, 9));
        p.drawLine(QPointF(13.5, 12.5), QPointF(18.5, 9));
        break;
    case Glyph::Editor:  // a picture with hills and a sun
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        p.drawPolyline(QPolygonF({QPointF(3, 16), QPointF(8, 9), QPointF(11, 13), QPointF(13, 11),
                                  QPointF(17, 16)}));
        // Only the sun is filled in the band's colour; the brush stays set, but nothing else is
        // drawn after it in this case.
        p.setBrush(bandColour);
        p.drawEllipse(QPointF(13.5, 7), 1.5, 1.5);
        break;
    case Glyph::Batch:  // a stack of sheets
        p.drawRect(QRectF(6.5, 2.5, 10, 12));
        // The back sheet is only outlined. The two front sheets are filled white so they hide the
        // lines of the sheets behind them.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 4.5, 10, 12));
        p.drawRect(QRectF(2.5, 6.5, 10, 12));
        break;
    case Glyph::Video:  // a film camera with two reels
        p.drawRect(QRectF(2.5, 8.5, 11, 8));
        p.drawPolygon(QPolygonF({QPointF(13.5, 12.5), QPointF(18.5, 9.5), QPointF(18.5, 15.5)}));
        p.drawEllipse(QPointF(5.5, 5), 2.5, 2.5);
        p.drawEllipse(QPointF(10.5, 5), 2.5, 2.5);
        break;
    case Glyph::Homepage:  // a globe
        p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
        p.drawEllipse(QPointF(10, 10), 3.5, 7.5);
        p.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
        break;
    case Glyph::About:  // an "i" in a circle
        p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
        p.drawLine(QPointF(10, 9), QPointF(10, 14.5));
        p.setBrush(bandColour);
        p.drawEllipse(QPointF(10, 6), 1, 1);
        break;
    case Glyph::Language:  // a speech bubble with lines of text
        p.drawRoundedRect(QRectF(2.5, 3.5, 15, 10), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(6, 13.5), QPointF(6, 17.5), QPointF(10, 13.5)}));
        p.drawLine(QPointF(5.5, 7), QPointF(14.5, 7));
        p.drawLine(QPointF(5.5, 10), QPointF(12, 10));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

TForm38::TForm38() : Form(38, QStringLiteral("Launcher"), FormKind::TopLevel, QSize(145, 258))
{
    // Only the title and close hints are given with Qt::Tool, so the window has no minimise or
    // maximise buttons.
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The selector matches only the widget whose object name is Form38, so child widgets keep
    // their own backgrounds.
    setStyleSheet(QStringLiteral("#Form38 { background: white; }"));
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
    bodyLayout()->setSpacing(0);

    Label1 = addControl<QLabel>("Label1", orv::versionText());
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumHeight(40);
    Label1->setStyleSheet(QStringLiteral("background: #8b0000; color: white; padding: 4px;"));

    // Flat buttons with a glyph and a hand cursor; the captions keep their trailing blanks, which
    // line them up beside the glyphs.
    auto button = [this](const char* name, const char* caption, Glyph kind, void (TForm38::*handler)()) {
        QPushButton* b = addControl<QPushButton>(name, QString::fromLatin1(caption));
        b->setFlat(true);
        b->setIcon(glyph(kind));
        b->setIconSize(QSize(20, 20));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 2px 6px; }"
                                        "QPushButton:hover { background: #f3e3e3; }"));
        // The handler is a member pointer, so one lambda serves all eight buttons.
        onSignal(b, &QPushButton::clicked, [this, handler] { (this->*handler)(); });
        return b;
    };
    // The object names keep their numbers, but the buttons appear top to bottom in the order added
    // here: 1, 3, 2, 4, 8, 5, 6, 7.
    SpeedButton1 = button("SpeedButton1", "Camera control", Glyph::Camera, &TForm38::SpeedButton1Click);
    SpeedButton3 = button("SpeedButton3", "Converter         ", Glyph::Converter, &TForm38::SpeedButton3Click);
    SpeedButton2 = button("SpeedButton2", "Editor                ", Glyph::Editor, &TForm38::SpeedButton2Click);
    SpeedButton4 = button("SpeedButton4", "Batch                ", Glyph::Batch, &TForm38::SpeedButton4Click);
    SpeedButton8 = button("SpeedButton8", "Video capture", Glyph::Video, &TForm38::SpeedButton8Click);
    SpeedButton5 = button("SpeedButton5", "Homepage         ", Glyph::Homepage, &TForm38::SpeedButton5Click);
    SpeedButton6 = button("SpeedButton6", "About                  ", Glyph::About, &TForm38::SpeedButton6Click);
    SpeedButton7 = button("SpeedButton7", "Language           ", Glyph::Language, &TForm38::SpeedButton7Click);
    // The stretch takes the spare height and pushes "Close launcher" to the bottom edge.
    bodyLayout()->addStretch(1);

    StaticText3 = addControl<QPushButton>("StaticText3", QStringLiteral("Close launcher"));
    StaticText3->setFlat(true);
    StaticText3->setCursor(Qt::PointingHandCursor);
    QFont bold = StaticText3->font();
    bold.setBold(true);
    StaticText3->setFont(bold);
    StaticText3->setStyleSheet(QStringLiteral("background: #8b0000; color: white; border: none; padding: 3px;"));
    onSignal(StaticText3, &QPushButton::clicked, [this] { StaticText3Click(); });
}

void TForm38::FormCreate()
{
    Label1->setText(orv::versionText());
    // When primaryScreen gives null, the window keeps its position. Otherwise it moves to the
    // top-left corner of the area the desktop leaves free.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft());
}

void TForm38::FormShow() { Label1->setText(orv::versionText()); }

void TForm38::FormPaint()
{
    // Painting must not schedule another paint: set only a text that differs.
    if (Label1->text() != orv::versionText()) Label1->setText(orv::versionText());
}

void TForm38::paintEvent(QPaintEvent* event)
{
    // FormPaint runs through orv::guarded before the base class paints.
    orv::guarded([this] { FormPaint(); });
    Form::paintEvent(event);
}

void TForm38::SpeedButton1Click() { Form1->Show(); }
void TForm38::SpeedButton3Click() { Form4->Show(); }
void TForm38::SpeedButton2Click() { Form11->Show(); }
void TForm38::SpeedButton4Click() { Form63->Show(); }
void TForm38::SpeedButton8Click() { Form26->Show(); }
void TForm38::SpeedButton5Click() { orv::ui().openUrl(QUrl(orv::homepageAddress())); }
// The about box is shown modally, unlike the other windows opened here.
void TForm38::SpeedButton6Click() { Form2->ShowModal(); }
void TForm38::SpeedButton7Click() { Form102->Show(); }
void TForm38::Image1Click() { Form1->Show(); }

void TForm38::FormClose(CloseAction& action)
{
    // None cancels the close, so the window stays; closeLauncher then hides it or ends the
    // program.
    action = CloseAction::None;
    closeLauncher();
}

void TForm38::StaticText3Click() { closeLauncher(); }

void TForm38::closeLauncher()
{
    // While another top-level window is open the launcher only steps aside; it is not shown again.
    if (topLevelVisibleBesides(this)) {
        Hide();
        return;
    }
    // When the user declines, the launcher stays open and visible.
    if (!confirmProgramEnd()) return;
    endProgram();
}
