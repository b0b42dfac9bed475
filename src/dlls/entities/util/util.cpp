/*
 * Carries entities through spawning, set-up and removal, and looks up players and console
 * variables. DispatchSpawn runs an entity's Spawn, applies the global state kept under its global
 * name and then tells the spawn listeners. Removal either queues the entity on gEntList's delete
 * list or destroys it on the spot, and g_nDeferDeletes turns the second way into the first. The
 * deletion mark ties these together: it is set before UpdateOnRemove runs, and a marked entity is
 * not removed twice.
 */
#include "dlls/entities/util/util.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/world.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/containers/symboltable.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/strtools.h"

#include <cstdarg>

namespace
{
// Depth of nested UTIL_BeginDeferDeletes calls; above 0, UTIL_RemoveImmediate queues instead of
// deleting. Each begin needs its matching end, or immediate deletion stays off.
int g_nDeferDeletes = 0;

// The classes UTIL_PrecacheOther has precached this level (names compare with case).
class CPrecacheOtherList : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override { m_Classes.RemoveAll(); }
	void LevelShutdownPostEntity() override { m_Classes.RemoveAll(); }

	// False when the class was already added.
	bool AddClass(const char *pszClassName)
	{
		// Looking up before adding makes the answer true once per name and level.
		if (m_Classes.Find(pszClassName).IsValid())
			return false;
		m_Classes.AddString(pszClassName);
		return true;
	}

private:
	CSymbolTable m_Classes{0, 32, false};
};

CPrecacheOtherList g_PrecacheOtherList;

// The spawn step of an entity with a global name: a name the table lacks is
// added as on for this level; a dead one removes the entity (false); one that
// belongs to another level leaves the entity dormant until that level.
bool ApplyGlobalState(CBaseEntity *pEntity)
{
	const string_t globalName = pEntity->m_iGlobalname;
	if (globalName == STRING_NONE)
		return true;
	// Without frame state the map name is empty, and that empty name is what gets stored or
	// compared below.
	const char *pszMapName = g_pFrameState ? g_pFrameState->m_pszMapName : "";
	const int index = GlobalEntity_GetIndex(STRING(globalName));
	if (index < 0)
	{
		GlobalEntity_Add(STRING(globalName), pszMapName, GLOBAL_ON);
		return true;
	}
	if (GlobalEntity_GetState(index) == GLOBAL_DEAD)
	{
		UTIL_Remove(pEntity);
		return false;
	}
	// Map names compare without case. A dormant entity still counts as spawned: the result stays
	// true, so DispatchSpawn goes on to notify the listeners.
	if (Q_stricmp(GlobalEntity_GetMap(index), pszMapName) != 0)
		pEntity->MakeDormant();
	return true;
}
} // namespace

// A null entity gives 0, the same as a successful spawn, so the result alone does not prove that
// an entity exists.
int DispatchSpawn(CBaseEntity *pEntity)
{
	if (!pEntity)
		return 0;
	CScopedCacheLock lock;
	// Spawn may delete the entity, which would leave pEntity dangling. The handle is therefore
	// asked first, and the pointer is read again only if the handle still resolves.
	EHANDLE handle = pEntity;
	pEntity->Spawn();
	if (!handle.Get() || pEntity->IsMarkedForDeletion())
		return -1;
	if (!ApplyGlobalState(pEntity))
		return -1;
	gEntList.NotifySpawnListeners(pEntity);
	return 0;
}

void UTIL_RemoveNetworkable(CServerNetworkProperty *pNetworkable)
{
	if (!pNetworkable)
		return;
	CBaseEntity *pEntity = pNetworkable->GetBaseEntity();
	if (pEntity->IsMarkedForDeletion())
		return;
	// Marked before UpdateOnRemove, so that a removal of the same entity requested from inside it
	// returns at the check above and the entity is queued once.
	pEntity->AddEFlags(ENTFLAG_MARKED_FOR_DELETION);
	pEntity->UpdateOnRemove();
	pEntity->SetName(STRING_NONE);
	gEntList.AddToDeleteList(pNetworkable);
}

bool UTIL_RefusesRemoval(CBaseEntity *pEntity)
{
	// Null counts as not refused, so callers must still test for it. While the list is being
	// cleared nothing is refused, which lets the world go too.
	if (!pEntity || gEntList.IsClearingEntities())
		return false;
	if (pEntity == GetWorldEntity())
		Warning("The world entity cannot be removed; removal of %s refused\n", pEntity->GetDebugName());
	else if (IsEventQueueSaveProxy(pEntity))
		Warning("The event queue's save entity cannot be removed; removal of %s refused\n", pEntity->GetDebugName());
	else
		return false;
	return true;
}

void UTIL_Remove(CBaseEntity *pEntity)
{
	if (pEntity && !UTIL_RefusesRemoval(pEntity))
		UTIL_RemoveNetworkable(pEntity->NetworkProp());
}

void UTIL_RemoveImmediate(CBaseEntity *pEntity)
{
	if (!pEntity || pEntity->IsMarkedForDeletion())
		return;
	// The queued path leaves the marking to UTIL_Remove; setting the mark here first would make
	// UTIL_RemoveNetworkable return without queuing anything.
	if (g_nDeferDeletes > 0)
	{
		UTIL_Remove(pEntity);
		return;
	}
	pEntity->AddEFlags(ENTFLAG_MARKED_FOR_DELETION);
	pEntity->UpdateOnRemove();
	// After this the caller's pointer is no longer valid.
	pEntity->DestroyAndFree();
}

void UTIL_BeginDeferDeletes()
{
	++g_nDeferDeletes;
}

void UTIL_EndDeferDeletes()
{
	// Lowers the depth and deletes nothing itself: entities queued meanwhile wait for the delete
	// list's clean-up.
	--g_nDeferDeletes;
}

bool UTIL_SetModel(CBaseEntity *pEntity, const char *pszModelName)
{
	int index = g_pModelInfo ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
	if (index < 0)
	{
		Warning("%i/%s - %s:  UTIL_SetModel:  not precached: %s\n", pEntity->entindex(), STRING(pEntity->GetEntityName()),
				pEntity->GetClassname(), pszModelName ? pszModelName : "");
		return false;
	}
	pEntity->SetModelIndex(index);
	pEntity->m_ModelName = AllocPooledString(pszModelName);
	pEntity->UpdateTransmitState();

	const modeldata_t *pModel = g_pModelInfo->GetModel(index);
	// A model index without model data leaves the bounds at zero, a point-sized entity.
	Vector mins(0, 0, 0), maxs(0, 0, 0);
	if (pModel)
		g_pModelInfo->GetModelBounds(pModel, mins, maxs);
	// The result is ignored: backwards model bounds bring a warning and leave the old bounds, but
	// the model stays set and the function returns true.
	SetMinMaxSize(pEntity, mins, maxs);
	return true;
}

bool UTIL_SetSize(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs)
{
	return SetMinMaxSize(pEntity, mins, maxs);
}

bool SetMinMaxSize(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs)
{
	// Equal values pass, so a flat or point-sized box is allowed; mins.x 8 with maxs.x 4 is
	// refused. A null entity with good bounds returns false without a warning.
	if (mins.x > maxs.x || mins.y > maxs.y || mins.z > maxs.z)
	{
		Warning("%s: backwards mins/maxs\n", pEntity ? pEntity->GetDebugName() : "<NULL>");
		return false;
	}
	if (pEntity)
		pEntity->SetCollisionBounds(mins, maxs);
	return pEntity != nullptr;
}

void UTIL_SetOrigin(CBaseEntity *pEntity, const Vector &origin, bool fireTriggers)
{
	// The move comes first so that the triggers are tested at the new position.
	pEntity->SetLocalOrigin(origin);
	if (fireTriggers)
		pEntity->PhysicsTouchTriggers();
}

void UTIL_PrecacheOther(const char *pszClassName, const char *pszModelName)
{
	// The class is recorded before its entity is created, so a class whose Precache leads back to
	// itself stops here. The model name is not part of the key: a second call with another model
	// does nothing that level.
	if (!pszClassName || !g_PrecacheOtherList.AddClass(pszClassName))
		return;
	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	if (!pEntity)
	{
		Warning("NULL Ent in UTIL_PrecacheOther\n");
		return;
	}
	if (pszModelName && *pszModelName)
	{
		// Set before Precache so that the class can read its model name there. The entity is never
		// spawned.
		pEntity->m_ModelName = AllocPooledString(pszModelName);
		pEntity->UpdateTransmitState();
	}
	pEntity->Precache();
	UTIL_RemoveImmediate(pEntity);
}

int UTIL_PrecacheDecal(const char *pszName, bool bPreload)
{
	if (!g_pEngineServer)
		return -1;
	// A late precache is reported but still carried out.
	if (!CBaseEntity::IsPrecacheAllowed() && !g_pEngineServer->IsDecalPrecached(pszName))
		Warning("Late precache of %s\n", pszName ? pszName : "");
	return g_pEngineServer->PrecacheDecal(pszName, bPreload);
}

void SetDefaultKeyValue(string_t &value, const char *pszDefault)
{
	// Null, empty and "0" all count as unset; "00" or "0.0" would be kept.
	const char *pszValue = STRING(value);
	if (pszValue && *pszValue && Q_stricmp(pszValue, "0") != 0)
		return;
	value = AllocPooledString(pszDefault);
}

CBaseEntity *UTIL_PlayerByIndex(int index)
{
	if (!g_pEngineServer || !g_pFrameState || index < 1 || index > g_pFrameState->m_nMaxClients)
		return nullptr;
	entityslot_t *pEdict = g_pEngineServer->EdictOfIndex(index);
	// A slot in range may still be free or hold no entity yet, so both are checked before the
	// entity is asked for.
	if (!pEdict || pEdict->IsFree() || !pEdict->GetUnknown())
		return nullptr;
	CBaseEntity *pEntity = pEdict->GetUnknown()->GetBaseEntity();
	return pEntity && pEntity->IsPlayer() ? pEntity : nullptr;
}

int UTIL_EntIndex(const CBaseEntity *pEntity)
{
	return pEntity ? pEntity->GetRefEHandle().GetEntryIndex() : 0;
}

const char *UTIL_VarArgs(const char *pszFormat, ...)
{
	// Two results used in one expression point at the same text, that of the later call. The
	// buffer holds 1024 bytes with the terminator.
	static char s_Text[1024];
	va_list args;
	va_start(args, pszFormat);
	Q_vsnprintf(s_Text, sizeof(s_Text), pszFormat, args);
	va_end(args);
	return s_Text;
}

bool UTIL_IsBrushModel(const CBaseEntity *pEntity)
{
	if (!g_pModelInfo)
		return false;
	const modeldata_t *pModel = g_pModelInfo->GetModel(pEntity->GetModelIndex());
	return pModel && g_pModelInfo->GetModelType(pModel) == MODELKIND_BRUSH;
}

ConVar *FindConsoleVariable(const char *pszName)
{
	// Once the engine holds the library's entries it keeps the one list of
	// them all; the library's own list reaches only part of it.
	if (ConVar *pVar = g_pCVar ? g_pCVar->FindVar(pszName) : nullptr)
		return pVar;
	ConCommandBase *pEntry = ConCommandBase::FindCommand(pszName);
	// The list holds commands as well as variables, so the kind is checked before the downcast.
	return pEntry && !pEntry->IsCommand() ? static_cast<ConVar *>(pEntry) : nullptr;
}

float ConVarValueOrZero(const char *pszName)
{
	const ConVar *pVar = FindConsoleVariable(pszName);
	// A result of 0 can mean a missing variable or one set to 0.
	return pVar ? pVar->GetFloat() : 0.0f;
}

int ConVarIntOrZero(const char *pszName)
{
	const ConVar *pVar = FindConsoleVariable(pszName);
	return pVar ? pVar->GetInt() : 0;
}

void SetConVarIfPresent(const char *pszName, const char *pszValue)
{
	if (ConVar *pVar = FindConsoleVariable(pszName))
		pVar->SetValue(pszValue);
}
