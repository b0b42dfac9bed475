// Level entity text: any bytes handed to the level loader must load what can be
// loaded, warn about the rest and leave an entity list that a level end empties.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/templates/templateregistry.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_Globals;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;

	std::string text(reinterpret_cast<const char *>(pData), size);
	MapEntity_ParseAllEntities(text.c_str(), true);
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		pEntity->GetAbsOrigin();
		pEntity->GetAbsVelocity();
		pEntity->WorldSpaceCenter();
	}
	gEntList.Clear();
	// Point templates register their texts; the level end empties the registry
	// before the next level's makers look names up in it.
	TemplateRegistry_Clear();
	GameStringPool_LevelShutdown();
	// Decals and light styles the level gave the engine go with it.
	EngineServer().ClearLevel();
	if (gEntList.NumberOfEntities() != 0)
		__builtin_trap();
	return 0;
}
