// The window set: every window once, in creation order, reachable through its global.

#include <QProgressBar>

#include <gtest/gtest.h>

#include "frame/forms.h"
#include "frame/startup.h"
#include "frame/window_set.h"

namespace {

// The expected object-name number at each index of windowSet(), in creation order; it has 92
// entries, the count asserted below, and index 37 holds 102, which the globals test checks against
// Form102.
const int creationOrder[] = {
    38, 23, 100, 101, 88, 1, 26, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
    18, 19, 25, 86, 87, 91, 92, 93, 94, 95, 96, 97, 98, 99, 102, 20, 21, 22, 24, 27, 29, 30,
    31, 32, 33, 34, 35, 36, 37, 39, 42, 43, 44, 45, 47, 49, 50, 53, 54, 55, 56, 57, 58, 59,
    60, 61, 62, 63, 64, 66, 67, 68, 69, 70, 71, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83,
    84, 89, 85};

} // namespace

TEST(WindowSet, AllWindowsInCreationOrder)
{
    const auto& set = windowSet();
    // ASSERT rather than EXPECT: a wrong count ends the test before the loop reads past
    // creationOrder's 92 entries.
    ASSERT_EQ(set.size(), 92u);
    for (std::size_t i = 0; i < set.size(); ++i)
        EXPECT_EQ(set[i]->objectName(), QStringLiteral("Form%1").arg(creationOrder[i])) << i;
}

TEST(WindowSet, GlobalsNameTheCreatedWindows)
{
    const auto& set = windowSet();
    // These 17 globals follow the first 17 entries of creationOrder, so each global must be the
    // very object created at that index, not just one carrying the same name.
    const Form* globals[] = {Form38, Form23, Form100, Form101, Form88, Form1, Form26, Form2, Form3,
                             Form4, Form5, Form6, Form7, Form8, Form9, Form10, Form11};
    for (std::size_t i = 0; i < std::size(globals); ++i) EXPECT_EQ(set[i], globals[i]) << i;
    EXPECT_EQ(set.back(), Form85);
    EXPECT_EQ(set[37], Form102);
}

TEST(WindowSet, CaptionsAndKinds)
{
    // Captions are compared exactly, so Form87's trailing space counts; Form100 has an empty
    // caption and Form18 keeps its object name as its title.
    const struct {
        const Form* form;
        const char* caption;
        FormKind kind;
    } rows[] = {
        {Form38, "Launcher", FormKind::TopLevel},
        {Form1, "Orvantica - Camera Control", FormKind::TopLevel},
        {Form4, "Converter", FormKind::TopLevel},
        {Form11, "Editor", FormKind::TopLevel},
        {Form87, "Free Rotate ", FormKind::Modal},
        {Form85, "Settings", FormKind::Modal},
        {Form54, "Gamma", FormKind::Tool},
        {Form66, "Remove overexposures", FormKind::NotOnTop},
        {Form100, "", FormKind::Splash},
        {Form18, "Form18", FormKind::Empty},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.form->windowTitle(), QString::fromLatin1(r.caption)) << r.caption;
        EXPECT_EQ(r.form->kind(), r.kind) << r.caption;
    }
    // A tool window stays on top (the dockable ones live in the editor's dock widgets).
    EXPECT_TRUE(Form12->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(WindowSet, SplashCountsEightyFiveWindowsAndEndsHidden)
{
    // The splash counter ends at 85 although the set holds 92 windows; the tests pin both numbers.
    EXPECT_EQ(CreatedFormCount, 85);
    EXPECT_EQ(Form100->Gauge1->value(), 100);
    EXPECT_FALSE(Form100->Visible());
    EXPECT_FALSE(Form11->Visible());
    EXPECT_FALSE(Form1->ProgramFolder.isEmpty());
    // The trailing slash lets callers append a file name directly, as the settings fuzz target
    // does with settings.txt and MRU.txt.
    EXPECT_TRUE(Form1->ProgramFolder.endsWith('/'));
}
