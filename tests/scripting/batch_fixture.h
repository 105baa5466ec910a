// What the batch tests share: filling the batch list and choosing a combining method.
#pragma once

#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>

#include "scripting/windows/add_images_window.h"
#include "scripting/windows/batch_window.h"

namespace orv::test {

// The batch list holds `names` in `folder`, in order.
inline void setBatchList(const QString& folder, const QStringList& names)
{
    Form63->ListBox1->clear();
    for (const QString& name : names) Form63->ListBox1->addItem(QDir(folder).filePath(name));
}

struct MethodButton {
    const char* name;  // as the reference check calls it
    QRadioButton* TForm92::*button;
};

inline const MethodButton kMethods[] = {
    {"Mean", &TForm92::RadioButton1},
    {"MeanStretched", &TForm92::RadioButton2},
    {"MaximumBrightness", &TForm92::RadioButton3},
    {"Rms", &TForm92::RadioButton4},
    {"NoiseLevel", &TForm92::RadioButton5},
};

} // namespace orv::test
