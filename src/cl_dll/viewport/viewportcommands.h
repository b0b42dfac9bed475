// The viewport's console entries: "showpanel", "hidepanel" and "showinfo" act
// on the viewport's panels by name; "hud_autoreloadscript" makes the viewport's
// animation controller read its script again each time a sequence starts.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar hud_autoreloadscript;
