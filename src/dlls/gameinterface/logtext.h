// Text from players (names, chat, reasons) made safe for one field of a server
// log line: quotes and backslashes are escaped and control characters dropped,
// so the text cannot close its field or begin a line of its own.
#pragma once

#include <string>

// Null reads as the empty text.
std::string LogSafeText(const char *pszText);
