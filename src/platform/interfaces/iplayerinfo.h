// The server library's services for engine plug-ins: the player-information
// manager ("PlayerInfoManager001" and "PlayerInfoManager002", one object), the
// bot manager ("BotManager001") and the plug-in helper check
// ("PluginHelpersCheck001"), with the two views of a player they hand out.
// First form: a player's views offer the operations listed so far; later
// operations are appended after them.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define INTERFACEVERSION_PLAYERINFOMANAGER_V1 "PlayerInfoManager001"
#define INTERFACEVERSION_PLAYERINFOMANAGER "PlayerInfoManager002"
#define INTERFACEVERSION_PLAYERBOTMANAGER "BotManager001"
#define INTERFACEVERSION_PLUGINHELPERSCHECK "PluginHelpersCheck001"

struct edict_t;
class CGlobalVars;
class KeyValues;

// What a plug-in may read of a player.
class IPlayerInfo
{
public:
	// The player's name, "" without one.
	virtual const char *GetName() = 0;
	// The engine's user id of the player's client.
	virtual int GetUserID() = 0;
	// The engine's network id of the player's client.
	virtual const char *GetNetworkIDString() = 0;
	virtual int GetTeamIndex() = 0;

protected:
	~IPlayerInfo() = default;
};

// How a plug-in moves a fake client; each operation does nothing (a query
// answers zero) for a player that is not bot-controlled.
class IBotController
{
public:
	virtual void SetAbsOrigin(const Vector &origin) = 0;
	virtual void SetAbsAngles(const QAngle &angles) = 0;
	virtual void SetLocalOrigin(const Vector &origin) = 0;
	virtual Vector GetLocalOrigin() = 0;
	virtual void SetLocalAngles(const QAngle &angles) = 0;
	virtual QAngle GetLocalAngles() = 0;

protected:
	~IBotController() = default;
};

class IPlayerInfoManager
{
public:
	// The player of the edict (null: the world's edict), or null when the edict
	// holds no player. The earlier version offers only this operation.
	virtual IPlayerInfo *GetPlayerInfo(edict_t *pEdict) = 0;
	// The engine's global-variables block.
	virtual CGlobalVars *GetGlobalVars() = 0;

protected:
	~IPlayerInfoManager() = default;
};

class IBotManager
{
public:
	// The controls of the edict's player when it is bot-controlled, else null.
	virtual IBotController *GetBotController(edict_t *pEdict) = 0;
	// Connects a fake client of that name; its edict, or null.
	virtual edict_t *CreateBot(const char *pszName) = 0;

protected:
	~IBotManager() = default;
};

class IPluginHelpersCheck
{
public:
	// Whether the plug-in may send its message (a dialog or menu of the given
	// kind, described by the key values) to the edict's client.
	virtual bool AllowPluginMessage(const char *pszPluginName, edict_t *pEdict, int nMessageKind,
									KeyValues *pData) = 0;

protected:
	~IPluginHelpersCheck() = default;
};
