// CPlayerInfo: the view of a player that engine plug-ins get through the
// player-information and bot managers, embedded in every player. The bot
// controls do nothing (and queries answer zero) unless the player is a bot.
#pragma once

#include "interfaces/iplayerinfo.h"

class CBasePlayer;
class CUserCmd;

class CPlayerInfo final : public IBotController, public IPlayerInfo
{
public:
	explicit CPlayerInfo(CBasePlayer *pPlayer) : m_pPlayer(pPlayer) {}

	// IPlayerInfo
	const char *GetName() override;
	int GetUserID() override;
	const char *GetNetworkIDString() override;
	int GetTeamIndex() override;
	void ChangeTeam(int team) override;
	int GetFragCount() override;
	int GetDeathCount() override;
	bool IsConnected() override;
	int GetArmorValue() override;
	bool IsRelayTV() override;
	bool IsPlayer() override;
	bool IsFakeClient() override;
	bool IsDead() override;
	bool IsInAVehicle() override;
	bool IsObserver() override;
	Vector GetAbsOrigin() override;
	QAngle GetAbsAngles() override;
	Vector GetPlayerMins() override;
	Vector GetPlayerMaxs() override;
	const char *GetWeaponName() override;
	const char *GetModelName() override;
	int GetHealth() override;
	int GetMaxHealth() override;
	CBotCmd GetLastUserCommand() override;

	// IBotController
	void SetAbsOrigin(const Vector &origin) override;
	void SetAbsAngles(const QAngle &angles) override;
	void SetLocalOrigin(const Vector &origin) override;
	Vector GetLocalOrigin() override;
	void SetLocalAngles(const QAngle &angles) override;
	QAngle GetLocalAngles() override;
	void RemoveAllItems(bool bRemoveSuit) override;
	void SetActiveWeapon(const char *pszWeaponName) override;
	void PostClientMessagesSent() override;
	bool HasAnyFlag(int flagMask) override;
	void RunPlayerMove(CBotCmd *pCommand) override;
	void SetLastUserCommand(const CBotCmd &command) override;

	// The two forms of a command, field by field (the ground contacts stay empty).
	static CBotCmd ToBotCmd(const CUserCmd &command);
	static CUserCmd ToUserCmd(const CBotCmd &command);

private:
	CBasePlayer *m_pPlayer;
};
