#include "frame/launcher_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "frame/forms.h"
#include "frame/version.h"

TForm38* Form38 = nullptr;

TForm38::TForm38() : Form(38, QStringLiteral("Launcher"), FormKind::TopLevel, QSize(145, 258))
{
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setStyleSheet(QStringLiteral("#Form38 { background: white; }"));
    Label1 = addControl<QLabel>("Label1", orv::versionText());
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("background: #8b0000; color: white; padding: 4px;"));
    auto button = [this](const char* name, const char* caption, auto handler) {
        QPushButton* b = addControl<QPushButton>(name, QString::fromLatin1(caption));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        onSignal(b, &QPushButton::clicked, handler);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", "Camera control", [] { Form1->Show(); });
    SpeedButton3 = button("SpeedButton3", "Converter         ", [] { Form4->Show(); });
    SpeedButton2 = button("SpeedButton2", "Editor                ", [] { Form11->Show(); });
    SpeedButton4 = button("SpeedButton4", "Batch                ", [] { Form63->Show(); });
    SpeedButton8 = button("SpeedButton8", "Video capture", [] { Form26->Show(); });
    SpeedButton5 = button("SpeedButton5", "Homepage         ",
                          [] { orv::ui().openUrl(QUrl(orv::homepageAddress())); });
    SpeedButton6 = button("SpeedButton6", "About                  ", [] { Form2->ShowModal(); });
    SpeedButton7 = button("SpeedButton7", "Language           ", [] { Form102->Show(); });
    StaticText3 = button("StaticText3", "Close launcher", [this] { close(); });
    QFont bold = StaticText3->font();
    bold.setBold(true);
    StaticText3->setFont(bold);
    StaticText3->setStyleSheet(QStringLiteral("background: #8b0000; color: white;"));
}

void TForm38::FormCreate()
{
    Label1->setText(orv::versionText());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
}

void TForm38::FormShow() { Label1->setText(orv::versionText()); }
