// The program's window set: every window created once, in a fixed order, at start-up.
#pragma once

#include <vector>

class Form;

// Creates the 92 windows in creation order; each global is set before the window's creation
// handler runs. Does nothing when the windows exist already.
void createWindowSet();

// The windows in creation order.
const std::vector<Form*>& windowSet();
