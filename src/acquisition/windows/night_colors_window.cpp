/*
 * Builds a grid of four labelled colour panels, each bound to one night-scheme colour field kept
 * on Form1. FormCreate paints every panel from Form1's current values. A panel click opens a
 * colour chooser, writes the choice back into that same Form1 field through a reference, repaints
 * the panel and, while night mode is checked, reapplies the scheme through Form1's Night1Click.
 */
#include "acquisition/windows/night_colors_window.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/colour_scheme.h"
#include "acquisition/windows/control_widgets.h"
#include "frame/startup.h"

TForm5* Form5 = nullptr;

TForm5::TForm5() : Form(5, QStringLiteral("Night Colors"), FormKind::Tool)
{
    auto* grid = new QGridLayout;
    bodyLayout()->addLayout(grid);
    // Each row binds a panel member by reference to its caption and handler, so one loop creates
    // and wires all four panels.
    const struct {
        const char* name;
        const char* caption;
        QFrame*& panel;
        void (TForm5::*click)();
    } rows[] = {
        {"Panel1", "Window foreground color", Panel1, &TForm5::Panel1Click},
        {"Panel2", "Font color", Panel2, &TForm5::Panel2Click},
        {"Panel3", "Background color", Panel3, &TForm5::Panel3Click},
        {"Panel4", "Progressbar foreground color", Panel4, &TForm5::Panel4Click},
    };
    int r = 0;
    for (const auto& row : rows) {
        auto* panel = new orv::ClickablePanel(QStringLiteral("Change..."), body());
        panel->setObjectName(QLatin1String(row.name));
        panel->setMinimumWidth(80);
        // Stores the new panel in Panel1…Panel4 through the row's reference; FormCreate relies on
        // these members being set before it paints them.
        row.panel = panel;
        grid->addWidget(new QLabel(QString::fromLatin1(row.caption), body()), r, 0);
        grid->addWidget(panel, r, 1);
        ++r;
        // The member-function pointer is captured by value because `row` only lives for one loop
        // pass.
        onSignal(panel, &orv::ClickablePanel::clicked, [this, click = row.click] { (this->*click)(); });
    }
}

void TForm5::FormCreate()
{
    startupTick();
    setPanelColour(Panel1, Form1->NightWindowColor);
    setPanelColour(Panel2, Form1->NightFontColor);
    setPanelColour(Panel3, Form1->NightBackgroundColor);
    setPanelColour(Panel4, Form1->NightProgressColor);
}

void TForm5::setPanelColour(QFrame* panel, std::int32_t bgr)
{
    QPalette p = panel->palette();
    const QColor colour = orv::colorFromBgr(bgr);
    p.setColor(QPalette::Window, colour);
    // "Change..." stays readable on any colour.
    p.setColor(QPalette::WindowText, colour.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
    panel->setPalette(p);
    // Without automatic background filling the frame does not paint its Window colour, and the
    // sample would stay blank.
    panel->setAutoFillBackground(true);
}

void TForm5::changeColour(QFrame* panel, std::int32_t& colour)
{
    const auto chosen = orv::ui().chooseColor(orv::colorFromBgr(colour));
    // A cancelled chooser leaves both the stored colour and the panel unchanged.
    if (!chosen) return;
    colour = orv::bgrFromColor(*chosen);
    setPanelColour(panel, colour);
    // Outside night mode only the stored value changes; the scheme is applied the next time night
    // mode is switched on.
    if (Form1->Night1->isChecked()) Form1->Night1Click();
}

void TForm5::Panel1Click() { changeColour(Panel1, Form1->NightWindowColor); }
void TForm5::Panel2Click() { changeColour(Panel2, Form1->NightFontColor); }
void TForm5::Panel3Click() { changeColour(Panel3, Form1->NightBackgroundColor); }
void TForm5::Panel4Click() { changeColour(Panel4, Form1->NightProgressColor); }
