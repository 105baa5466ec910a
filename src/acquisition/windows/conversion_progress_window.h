// The "Conversion" window: shows that the converter runs, watches its progress file once a
// second (also while hidden), reports the outcome and, on request, the luminance histograms.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;
class QTimer;

namespace orv {
class BusyIndicator;
} // namespace orv

class TForm9 : public Form {
    Q_OBJECT
public:
    TForm9();
    void FormCreate() override;

    // Shows the window in its waiting state: "Conversion in progress. Please wait", the busy
    // indicator running and "Abort".
    void beginConversion();

    // Every second: an abort is shown (a progress file that still appears is deleted unread); a
    // progress file is read one tick after it appeared, then deleted: −1 "Conversion failed!",
    // 100 "Conversion completed successfully.", other values keep the text; a converter that
    // ended without a progress file has failed.
    void Timer1Timer();
    // "Abort" stops the converter; "OK" hides the window.
    void Button1Click();

    // The busy indicator is running.
    bool animationRunning() const;

    QLabel* Label1 = nullptr;
    // Why a conversion failed (the converter's last error line), under Label1.
    QLabel* FailureReason = nullptr;
    // Busy indicator while the converter runs.
    orv::BusyIndicator* Animate1 = nullptr;
    QPushButton* Button1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The progress file was seen at the last tick and is read at the next.
    bool ProgressFileSeen = false;

private:
    void startAnimation();
    void stopAnimation();
    void finish(const QString& text);
    void showFailure();
    void showHistograms();
};

extern TForm9* Form9;
