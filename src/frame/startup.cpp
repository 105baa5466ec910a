/*
 * Counts the start-up ticks and shows the count on the splash gauge; for example, 17 ticks set it
 * to 20.
 */
#include "frame/startup.h"

#include <QProgressBar>

#include "core/rounding.h"
#include "frame/splash_window.h"

std::uint16_t CreatedFormCount = 0;
QString CommandLineFile;

void startupTick()
{
    CreatedFormCount = static_cast<std::uint16_t>(CreatedFormCount + 1);
    if (Form100 && Form100->Gauge1)
        Form100->Gauge1->setValue(static_cast<int>(orv::roundHalfEven(CreatedFormCount * 100.0L / 85.0L)));
}
