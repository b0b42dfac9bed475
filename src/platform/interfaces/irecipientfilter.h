// IRecipientFilter: the clients a message, sound or effect goes to, as the
// engine reads it while sending.
#pragma once

class IRecipientFilter
{
public:
	virtual ~IRecipientFilter() = default;

	virtual bool IsReliable() const = 0;
	virtual bool IsInitMessage() const = 0;
	virtual int GetRecipientCount() const = 0;
	// The client index (1 .. maximum clients) of a slot; -1 outside 0 .. count-1.
	virtual int GetRecipientIndex(int slot) const = 0;
};
