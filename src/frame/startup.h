// Start-up bookkeeping shared by the creation handlers.
#pragma once

#include <QString>
#include <cstdint>

// The number of creation handlers that have counted themselves on the splash.
extern std::uint16_t CreatedFormCount;

// The start-up tick of a counting creation handler: counts the window and sets the splash
// gauge to round(CreatedFormCount × 100 / 85).
void startupTick();

// The image file named on the command line; empty when none was named.
extern QString CommandLineFile;
