// What the client knows of every player slot, whichever players its view
// holds: the query interface of the player resource, and the current one.
#pragma once

class IGameResources
{
public:
	// The name of the player in the slot (its entity index).
	virtual const char *GetPlayerDisplayName(int index) = 0;

protected:
	~IGameResources() = default;
};

// The player resource's queries; null while there is none.
IGameResources *GetGameResources();
// The player resource makes itself current while it exists (null: none).
void SetGameResources(IGameResources *pResources);
