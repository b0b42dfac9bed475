#include "cl_dll/clientframework/clientmode/clientmodeplayer.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"

namespace
{
// The answers of the client's own local player; those without one while
// there is none. The player has no active weapon of its own yet.
class CLocalPlayerAnswers : public CClientModePlayer
{
public:
	bool HasLocalPlayer() override { return C_BasePlayer::GetLocalPlayer() != nullptr; }
	int GetObserverMode() override
	{
		const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		return pPlayer ? pPlayer->GetObserverMode() : 0;
	}
	int GetFlags() override
	{
		const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		return pPlayer ? pPlayer->GetFlags() : 0;
	}
	// The view is rendered from the local player.
	bool IsCurrentViewEntity(C_BasePlayer *pPlayer) override
	{
		return pPlayer && pPlayer == C_BasePlayer::GetLocalPlayer();
	}
	void CreateMove(float flFrameTime, CUserCmd *pCommand) override
	{
		if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
			pPlayer->CreateMove(flFrameTime, pCommand);
	}
};

CLocalPlayerAnswers g_LocalPlayer;
CClientModePlayer *g_pPlayer = &g_LocalPlayer;
} // namespace

CClientModePlayer &ClientModePlayer()
{
	return *g_pPlayer;
}

void SetClientModePlayer(CClientModePlayer *pPlayer)
{
	g_pPlayer = pPlayer ? pPlayer : &g_LocalPlayer;
}
