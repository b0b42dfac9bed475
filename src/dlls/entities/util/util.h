// The server's shared helpers for entities: spawning and removing them, setting
// their model, size and origin, precaching other classes, finding players.
#pragma once

#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/string_t.h"

class CBaseEntity;
class ConVar;
class CServerNetworkProperty;
class Vector;

// Spawns an entity; 0, or -1 when the spawn removed it or marked it for deletion.
int DispatchSpawn(CBaseEntity *pEntity);
// Queues the entity for deletion at the next delete-list clean-up (once). The
// running level's world and the event queue's save entity are refused (see
// UTIL_RefusesRemoval).
void UTIL_Remove(CBaseEntity *pEntity);
// True, with a warning, outside the level's own clean-up for the running level's
// world (the engine and every trace rely on it until the level ends) and for the
// entity that carries the event queue into saves (without it a save leaves the
// pending events out).
bool UTIL_RefusesRemoval(CBaseEntity *pEntity);
void UTIL_RemoveNetworkable(CServerNetworkProperty *pNetworkable);
// Deletes the entity now, or queues it while deletions are deferred.
void UTIL_RemoveImmediate(CBaseEntity *pEntity);
void UTIL_BeginDeferDeletes();
void UTIL_EndDeferDeletes();

// Model index, name and bounds from a precached model; false (nothing changed,
// with a warning) for a model that is not precached.
bool UTIL_SetModel(CBaseEntity *pEntity, const char *pszModelName);
// Sets the collision bounds; false (nothing changed, with a warning) for
// backwards bounds.
bool UTIL_SetSize(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs);
bool SetMinMaxSize(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs);
void UTIL_SetOrigin(CBaseEntity *pEntity, const Vector &origin, bool fireTriggers = false);
// Precaches what a class needs, once per level: its Precache on a temporary entity.
void UTIL_PrecacheOther(const char *pszClassName, const char *pszModelName = nullptr);
// The engine's decal index; warns when precaching comes after level start.
int UTIL_PrecacheDecal(const char *pszName, bool bPreload = false);
// Keeps a value that is non-empty and not "0"; otherwise takes the pooled default.
void SetDefaultKeyValue(string_t &value, const char *pszDefault);

// The player of a client index (1 .. maximum clients), or null.
CBaseEntity *UTIL_PlayerByIndex(int index);
// The entity the player looks at, in front or nearest its view (playerpickers.cpp);
// null without a player.
CBaseEntity *FindPickerEntity(CBaseEntity *pPlayer);
int UTIL_EntIndex(const CBaseEntity *pEntity);
// Whether the entity's model is a brush model of the level.
bool UTIL_IsBrushModel(const CBaseEntity *pEntity);
// Formats into one static buffer that the next call overwrites.
const char *UTIL_VarArgs(const char *pszFormat, ...);
// A console variable of the library or the engine by name; null for none or
// for a command.
ConVar *FindConsoleVariable(const char *pszName);
// A console variable's value, 0 when no variable of that name exists.
float ConVarValueOrZero(const char *pszName);
// The whole number of the variable of that name, as the engine reads a switch; 0 without one.
int ConVarIntOrZero(const char *pszName);
// Sets a console variable of the library or the engine; a missing one is skipped.
void SetConVarIfPresent(const char *pszName, const char *pszValue);
