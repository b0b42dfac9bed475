// The server's user messages: small named messages to players' displays. Each
// name has a number the client agrees on (its place in the registration order);
// a message is written through the engine's bit writer between its begin and end.
#pragma once

#include <functional>

class CBitWriter;
class IRecipientFilter;

// The name of the message of that number and, through pSize, its body's size
// (-1 when it varies); null for a number no message has.
const char *UserMessageName(int nMessageType, int *pSize = nullptr);
// The number of a registered message, or -1.
int LookupUserMessage(const char *pszName);
// Sends one message: begins it for the filter's players, lets pfnWrite fill the
// body and ends it. False, sending nothing, without an engine or for a name
// that is not registered (with a warning).
bool SendUserMessage(IRecipientFilter &filter, const char *pszName, const std::function<void(CBitWriter &)> &pfnWrite);
