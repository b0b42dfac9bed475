// The server library's services for engine plug-ins: the player-information
// manager ("PlayerInfoManager001" and "PlayerInfoManager002", one object), the
// bot manager ("BotManager001") and the plug-in helper check
// ("PluginHelpersCheck001"), with the two views of a player they hand out and
// the command a plug-in runs for a bot.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define IFACE_NAME_PLAYER_INFO_V1 "PlayerInfoManager001"
#define IFACE_NAME_PLAYER_INFO "PlayerInfoManager002"
#define IFACE_NAME_BOT_CONTROL "BotManager001"
#define IFACE_NAME_HELPER_CHECK "PluginHelpersCheck001"

struct entityslot_t;
class CServerFrameState;
class KeyValues;

// A command a plug-in runs for a bot: a player's user command without the
// ground contacts. A reset command has every field zero.
class CBotCmd
{
public:
	virtual ~CBotCmd() = default;
	void Reset() { *this = CBotCmd(); }

	int command_number = 0;
	int tick_count = 0;
	QAngle viewangles{0.0f, 0.0f, 0.0f};
	float forwardmove = 0.0f;
	float sidemove = 0.0f;
	float upmove = 0.0f;
	int buttons = 0;
	unsigned char impulse = 0;
	int weaponselect = 0;
	int weaponsubtype = 0;
	int random_seed = 0;
	short mousedx = 0;
	short mousedy = 0;
	bool hasbeenpredicted = false;
};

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
	virtual void ChangeTeam(int team) = 0;
	virtual int GetFragCount() = 0;
	virtual int GetDeathCount() = 0;
	virtual bool IsConnected() = 0;
	virtual int GetArmorValue() = 0;
	virtual bool IsRelayTV() = 0;
	virtual bool IsPlayer() = 0;
	virtual bool IsFakeClient() = 0;
	virtual bool IsDead() = 0;
	virtual bool IsInAVehicle() = 0;
	virtual bool IsObserver() = 0;
	virtual Vector GetAbsOrigin() = 0;
	virtual QAngle GetAbsAngles() = 0;
	virtual Vector GetPlayerMins() = 0;
	virtual Vector GetPlayerMaxs() = 0;
	// The class name of the weapon in hand, null without one.
	virtual const char *GetWeaponName() = 0;
	// "" without a model.
	virtual const char *GetModelName() = 0;
	virtual int GetHealth() = 0;
	virtual int GetMaxHealth() = 0;
	// The last user command the player ran.
	virtual CBotCmd GetLastUserCommand() = 0;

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
	virtual void RemoveAllItems(bool bRemoveSuit) = 0;
	// Creates a weapon of the class at the bot, equips it and takes it in hand.
	virtual void SetActiveWeapon(const char *pszWeaponName) = 0;
	// Called after the client messages went out: the bot's moves interpolate again.
	virtual void PostClientMessagesSent() = 0;
	// Whether any of the bits is set in the bot's state flags (FL_...).
	virtual bool HasAnyFlag(int flagMask) = 0;
	// Runs the command as the bot's user command now.
	virtual void RunPlayerMove(CBotCmd *pCommand) = 0;
	virtual void SetLastUserCommand(const CBotCmd &command) = 0;

protected:
	~IBotController() = default;
};

class IPlayerInfoManager
{
public:
	// The player of the edict (null: the world's edict), or null when the edict
	// holds no player. The earlier version offers only this operation.
	virtual IPlayerInfo *GetPlayerInfo(entityslot_t *pEdict) = 0;
	// The engine's global-variables block.
	virtual CServerFrameState *GetGlobalVars() = 0;

protected:
	~IPlayerInfoManager() = default;
};

class IBotManager
{
public:
	// The controls of the edict's player when it is bot-controlled, else null.
	virtual IBotController *GetBotController(entityslot_t *pEdict) = 0;
	// Connects a fake client of that name; its edict, or null.
	virtual entityslot_t *CreateBot(const char *pszName) = 0;

protected:
	~IBotManager() = default;
};

class IPluginHelpersCheck
{
public:
	// Whether the plug-in may send its message (a dialog or menu of the given
	// kind, described by the key values) to the edict's client.
	virtual bool AllowPluginMessage(const char *pszPluginName, entityslot_t *pEdict, int nMessageKind,
									KeyValues *pData) = 0;

protected:
	~IPluginHelpersCheck() = default;
};
