// The user-interface string table: its texts, read by index in the current language.

#include <QListWidget>

#include <gtest/gtest.h>

#include "frame/string_table_window.h"

TEST(StringTable, HoldsTheBuiltInTexts)
{
    ASSERT_EQ(Form23->ListBox1->count(), TranslationStringCount);
    EXPECT_EQ(Form23->windowTitle(), "Translations");
    const struct {
        int index;
        const char* text;
    } rows[] = {
        {0, "RGB"},
        {3, "Blue"},
        {5, "Y Luminosity"},
        {12, "CMY"},
        {15, "Yellow"},
        {16, "Select filter"},
        {17, "(Sharpening) Laplace filter"},
        {30, "(Edge) Prewitt filter (45 deg.)"},
        {37, "(Softening) Gaussian Blur"},
        {38, "(Softening) Median filter"},
        {44, "(Softening) Radial blur      "},  // six trailing blanks
        {45, "Are you sure you want to close the application? All unsaved information will be lost."},
        {46, "RGB / Grayscale preview"},
        {47, "Pseudo color preview"},
        {48, "Overexposures preview"},
    };
    for (const auto& r : rows) EXPECT_EQ(TranslationStrings(r.index), QString::fromLatin1(r.text)) << r.index;
    EXPECT_EQ(TranslationStrings(-1), QString());
    EXPECT_EQ(TranslationStrings(TranslationStringCount), QString());
}

TEST(StringTable, ReadsTheCurrentText)
{
    // A language switch rewrites the list items; readers see the new text at once.
    QListWidgetItem* red = Form23->ListBox1->item(1);
    red->setText(QStringLiteral("Rot"));
    EXPECT_EQ(TranslationStrings(1), "Rot");
    red->setText(QStringLiteral("Red"));
    EXPECT_EQ(TranslationStrings(1), "Red");
}
