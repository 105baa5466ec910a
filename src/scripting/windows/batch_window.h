// The "Batch" window: a list of bitmap and JPEG files that "Add Images" combines into one colour
// image and "Animated GIF" writes as the frames of an animation.
#pragma once

#include <QImage>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "platform/form.h"

class QAction;
class QListWidget;
class QMenu;
class QProgressBar;

class TForm63 : public Form {
    Q_OBJECT
public:
    TForm63();
    void FormCreate() override;

    // The list: one full file path per row. Its pop-up menu: "Remove item" (Del), "Clear list".
    QListWidget* ListBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Removeitem1 = nullptr;
    QAction* Clearlist1 = nullptr;
    // Progress over the list and over the rows of one picture.
    QProgressBar* Gauge1 = nullptr;
    QProgressBar* Gauge2 = nullptr;
    // File: "Open..."; Action: "Add images....", "Align images..." (hidden), "Export to animated GIF...".
    QAction* Open1 = nullptr;
    QAction* Addimages1 = nullptr;
    QAction* Alignimages1 = nullptr;
    QAction* ExporttoanimatedGIF1 = nullptr;

    // Appends the files chosen in the open dialog, in the dialog's order.
    void Open1Click();
    // Removes the selected rows.
    void Removeitem1Click();
    void Clearlist1Click();
    // Show "Add Images" and "Animated GIF".
    void Addimages1Click();
    void ExporttoanimatedGIF1Click();

    // The rows of the list, in order.
    QStringList listedFiles() const;

private:
    orv::FileDialogMemory OpenDialog1;
};

extern TForm63* Form63;

namespace orv {

// The warning both batch commands give for an empty list.
void warnEmptyBatchList();

// What a walk over the batch list found.
struct BatchWalk {
    // Size of the first picture that loaded; 0 × 0 when none did.
    int width = 0;
    int height = 0;
    // Pictures of that size handed on.
    std::int64_t used = 0;
    // The message of a file that could not be read, at which the walk stopped; empty otherwise.
    QString error;
};

// Loads the listed files in order, the next one while the current one is used. A file whose
// name ends in neither ".bmp", ".jpg" nor "jpeg" (in any case) is skipped, like a picture whose
// size differs from the first picture that loaded; every other picture goes to
// use(row, picture), which returns false to end the walk. afterRow(row, used) runs after each
// row. A file that cannot be read or decoded ends the walk with its message
// ("Cannot read image file: " + name).
BatchWalk walkBatchList(const QStringList& files, const std::function<bool(int row, const QImage& picture)>& use,
                        const std::function<void(int row, bool used)>& afterRow);

} // namespace orv
