// The text that names a player on the spectator panels: the localised
// "#Spec_PlayerItem_Team" filled with the name and a second text (the
// player's health or team), or "#Spec_PlayerItem" with the name alone.
#pragma once

#include <cstddef>

// The texts hold at most this many characters, terminator included.
constexpr int SPEC_PLAYER_TEXT_CHARS = 160;

// With a null second text the short form. Without the localised format the
// text is "Unable to find #Spec_PlayerItem*". nOutBytes is the output's size in bytes.
void SpectatorPlayerText(const char *pszName, const wchar_t *pwszSecond, wchar_t *pwszOut, std::size_t nOutBytes);
