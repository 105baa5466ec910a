// The program's window set: every window created once, in a fixed order, at start-up.
#pragma once

#include <functional>
#include <vector>

class Form;

// Creates the 92 windows in creation order; each global is set before the window's creation
// handler runs. `launcherMade`, when given, runs right after the launcher (the first window) has
// been created. Does nothing when the windows exist already.
void createWindowSet(const std::function<void()>& launcherMade = {});

// The windows in creation order.
const std::vector<Form*>& windowSet();
