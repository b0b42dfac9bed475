#include "dlls/entities/simple/world.h"

#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/ehandle.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/precacheregistration.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"

#include <string>

LINK_ENTITY_TO_CLASS(worldspawn, CWorld);

namespace
{
CHandle<CWorld> g_hWorld;
} // namespace

CWorld::CWorld()
{
	AddEFlags(ENTFLAG_NO_EDICT_AT_CREATION);
	// A second world takes no edict, so it finds no slot and is dropped.
	edict_t *pWorldEdict = g_pEngineServer->EdictOfIndex(0);
	if (pWorldEdict && pWorldEdict->GetUnknown())
		Warning("CWorld: the level already has a world entity\n");
	else if (!NetworkProp()->BindEdict(g_pEngineServer->CreateEdict(0)))
		Error("CWorld: the engine has no edict 0\n");
	SetSolid(SOLIDTYPE_BRUSH);
	SetMoveType(MOVETYPE_NONE);
}

void CWorld::Spawn()
{
	g_hWorld = this;
	// Each level starts with an empty event queue.
	g_InputEventQueue.Init();
	std::string modelName = std::string("maps/") + (gpGlobals ? gpGlobals->m_pszMapName : "") + ".map";
	if (PrecacheModel(modelName.c_str()) >= 0)
		SetModel(modelName.c_str());
	RunPrecacheList();
}

void CWorld::Precache()
{
	// A second world, made only to be precached, takes nothing over.
	if (!g_hWorld.Get())
		g_hWorld = this;
	RunPrecacheList();
}

CWorld *GetWorldEntity()
{
	return g_hWorld.Get();
}
