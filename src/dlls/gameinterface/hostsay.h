// Chat: the text of the engine's current "say" or "say_team" command (or of a
// line a client typed without a command), cleaned, broadcast to the players who
// may hear it as the "SayText" user message, written to the server log and
// fired as the game event "player_say".
#pragma once

#include <string>

struct entityslot_t;

// The most characters a chat text keeps.
constexpr size_t MAX_CHAT_TEXT = 127;
// The most characters of a chat line, the sender's prefix and "\n" included:
// what one "SayText" message carries beside its speaker and chat bytes.
constexpr size_t MAX_CHAT_LINE = 252;

// A chat text as it is sent: one pair of surrounding double quotes removed,
// control characters dropped, cut to MAX_CHAT_TEXT characters.
std::string CleanChatText(const std::string &text);

// The chat broadcast of the current command; pSender null for the server's
// console. teamOnly limits it to the sender's team mates (and the sender).
void Host_Say(entityslot_t *pSender, bool teamOnly);
