// The user-interface seam: what handlers show is recorded, answers come from the test, and an
// exception escaping a handler becomes an error box instead of ending the program.

#include <QCheckBox>
#include <QEvent>

#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/forms.h"
#include "platform/ui.h"
#include "support/scripted_ui.h"

using namespace orv;
using orv::test::scriptedUi;

class UiSeam : public ::testing::Test {
protected:
    // Clearing the scripted seam before each test keeps indices such as messages[0] pointing at
    // this test's own records rather than at earlier tests' messages or left-over queued answers.
    void SetUp() override { scriptedUi().clear(); }
};

TEST_F(UiSeam, MessagesAreRecordedAndAnsweredFromTheQueue)
{
    showMessage(QStringLiteral("Hello"));
    scriptedUi().answers.push_back(MsgNo);
    // This call takes the queued MsgNo. The next call finds the queue empty and is expected to
    // return MsgYes.
    EXPECT_EQ(messageDlg(QStringLiteral("Sure?"), MsgIcon::Warning, MsgYes | MsgNo), MsgNo);
    EXPECT_EQ(messageDlg(QStringLiteral("Again?"), MsgIcon::Question, MsgYes | MsgNo), MsgYes);
    ASSERT_EQ(scriptedUi().messages.size(), 3u);
    EXPECT_EQ(scriptedUi().texts(), (QStringList{"Hello", "Sure?", "Again?"}));
    // A plain showMessage carries applicationTitle() as its caption.
    EXPECT_EQ(scriptedUi().messages[0].caption, applicationTitle());
    EXPECT_EQ(scriptedUi().messages[1].icon, MsgIcon::Warning);
    EXPECT_EQ(scriptedUi().messages[1].buttons, MsgYes | MsgNo);
}

TEST_F(UiSeam, FileDialogsAnswerFromTheQueueOrCancel)
{
    FileDialogRequest request;
    request.filters = {QStringLiteral("FITS files (*.fit *.fits)")};
    scriptedUi().openAnswers.push_back(QStringList{QStringLiteral("/tmp/a.fit")});
    EXPECT_EQ(openFileName(request), QStringLiteral("/tmp/a.fit"));
    // With openAnswers empty, the dialog counts as cancelled and gives no value, yet both requests
    // are still recorded.
    EXPECT_FALSE(openFileName(request).has_value());
    EXPECT_EQ(scriptedUi().fileDialogs.size(), 2u);
    EXPECT_EQ(scriptedUi().fileDialogs[0].filters, request.filters);
}

TEST_F(UiSeam, EscapingExceptionsBecomeErrorBoxes)
{
    bool after = false;
    guarded([] { throw std::runtime_error("Disk full"); });
    // A std::bad_alloc is shown as "Out of memory" rather than by its what() text.
    guarded([] { throw std::bad_alloc(); });
    // An earlier throw does not stop later guarded calls from running.
    guarded([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(scriptedUi().texts(), (QStringList{"Disk full", "Out of memory"}));
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
}

TEST_F(UiSeam, ConnectedHandlersRunGuarded)
{
    auto* box = new QCheckBox(Form18);
    // guardedSlot wraps the lambda, so a throw from the toggled signal becomes an error box during
    // setChecked.
    QObject::connect(box, &QCheckBox::toggled, Form18, guardedSlot([](bool on) {
                         if (on) throw std::runtime_error("handler failed");
                     }));
    box->setChecked(true);
    EXPECT_EQ(scriptedUi().texts(), QStringList{"handler failed"});
    delete box;
}

TEST_F(UiSeam, ModalRunsAndUrlsGoThroughTheSeam)
{
    // onModal decides what ShowModal returns, here by the form's object name, and each run is
    // recorded in modalRuns.
    scriptedUi().onModal = [](Form& f) { return f.objectName() == "Form85" ? mrOk : mrCancel; };
    EXPECT_EQ(Form85->ShowModal(), mrOk);
    EXPECT_EQ(scriptedUi().modalRuns, std::vector<QString>{"Form85"});
    ui().openUrl(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(scriptedUi().openedUrls.size(), 1u);
}
