// The server library's entity interface to the engine, "ServerGameEnts001".
// First form: the touch report the engine's touch notices end in.
#pragma once

#define INTERFACEVERSION_SERVERGAMEENTS "ServerGameEnts001"

struct edict_t;

class IServerGameEnts
{
public:
	// The entities of the two edicts touch; both must hold entities.
	virtual void MarkEntitiesAsTouching(edict_t *pEdict1, edict_t *pEdict2) = 0;

protected:
	~IServerGameEnts() = default;
};
