// CPlayerInfo: the view of a player that engine plug-ins get through the
// player-information and bot managers, embedded in every player.
#pragma once

#include "interfaces/iplayerinfo.h"

class CBasePlayer;

class CPlayerInfo final : public IBotController, public IPlayerInfo
{
public:
	explicit CPlayerInfo(CBasePlayer *pPlayer) : m_pPlayer(pPlayer) {}

	// IPlayerInfo
	const char *GetName() override;
	int GetUserID() override;
	const char *GetNetworkIDString() override;
	int GetTeamIndex() override;

	// IBotController
	void SetAbsOrigin(const Vector &origin) override;
	void SetAbsAngles(const QAngle &angles) override;
	void SetLocalOrigin(const Vector &origin) override;
	Vector GetLocalOrigin() override;
	void SetLocalAngles(const QAngle &angles) override;
	QAngle GetLocalAngles() override;

private:
	CBasePlayer *m_pPlayer;
};
