// The values of the "g_Language" setting that change what the game shows: in
// German, low-violence gibs and no red blood.
#pragma once

constexpr int LANGUAGE_GERMAN = 1;
