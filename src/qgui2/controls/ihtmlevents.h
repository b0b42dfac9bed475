// qgui::IHTMLEvents: what a surface's web page window tells the panel showing
// it (may it go to a URL, the page finished, links under the mouse). It is the
// platform's own event interface, named as the library names it.
#pragma once

#include "interfaces/iqguihtmlwindow.h"

namespace qgui
{
using IHTMLEvents = ::IQGuiHtmlEvents;
} // namespace qgui
