// CServerGameEnts: the object through which the engine reaches the server's
// entities by edict. First form: the engine's touch report.
#pragma once

#include "interfaces/iservergameents.h"

class CServerGameEnts final : public IServerGameEnts
{
public:
	void MarkEntitiesAsTouching(edict_t *pEdict1, edict_t *pEdict2) override;
};
