// The host's UI system "QGUI_System010" as the host's own input reads it: the
// active input context and the panels it routes UI input to.
#pragma once

#include "interfaces/iqguisystem.h"

#include <vector>

HInputContext ActiveInputContext();

// In the order of their numbers; none while the default context is active.
std::vector<unsigned int> ActiveInputContextPanels();
