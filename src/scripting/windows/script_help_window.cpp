/*
 * Fills a topic list from the files of the program folder's help folder each time the window is
 * shown, and loads the chosen file as rich text into a read-only Courier view. Each row shows the
 * lower-cased name before the first dot but keeps the full file name in its user data, and
 * ListBox2Click loads the file named there. Moving the list's current row and activating a row
 * both load the page.
 */
#include "scripting/windows/script_help_window.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTextEdit>

#include "acquisition/windows/camera_control_window.h"
#include "frame/startup.h"
#include "scripting/windows/rich_text_document.h"

TForm35* Form35 = nullptr;

TForm35::TForm35() : Form(35, QStringLiteral("Script language help"), FormKind::Tool, QSize(640, 420))
{
    QWidget* row = addRow();
    ListBox2 = addControlTo<QListWidget>(row, "ListBox2");
    ListBox2->setMaximumWidth(180);
    RichEdit1 = addControlTo<QTextEdit>(row, "RichEdit1");
    RichEdit1->setReadOnly(true);
    RichEdit1->setFont(orv::courierNewFont(13));
    // The page view takes all of the row's spare width, while the topic list is capped at 180
    // pixels.
    static_cast<QHBoxLayout*>(row->layout())->setStretchFactor(RichEdit1, 1);
    bodyLayout()->setStretchFactor(row, 1);

    onSignal(ListBox2, &QListWidget::currentRowChanged, [this] { ListBox2Click(); });
    onSignal(ListBox2, &QListWidget::itemActivated, [this] { ListBox2Click(); });
}

void TForm35::FormCreate() { startupTick(); }

QString TForm35::helpFolder() { return Form1->ProgramFolder + QStringLiteral("help1/"); }

void TForm35::FormShow()
{
    ListBox2->clear();
    // Regular files only: no folders, no hidden files.
    const QFileInfoList files =
        QDir(helpFolder()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // For example "Loops.RTF" is listed as "loops"; two files with the same stem give two rows
        // that look alike but still load different files.
        auto* item = new QListWidgetItem(name.section(QLatin1Char('.'), 0, 0).toLower(), ListBox2);
        item->setData(Qt::UserRole, name);
    }
}

void TForm35::ListBox2Click()
{
    const QListWidgetItem* item = ListBox2->currentItem();
    if (!item) return;
    const std::optional<orv::RtfText> page = orv::readRichTextFile(helpFolder() + item->data(Qt::UserRole).toString());
    // A file that cannot be read leaves the previous page on screen.
    if (page) orv::setRichText(RichEdit1, *page, true);
}
