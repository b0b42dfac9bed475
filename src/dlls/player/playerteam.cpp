// A player's team changes with their game event, and the relay-TV camera man.
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/gameinterface/gamerules/teamnumbers.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/relaytvcameraman.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace
{
// Holds the registered camera man sink, announces and applies team changes, and reports camera man
// toggles to that sink. The pointer is null until SetRelayTVCameraManSink is called, and
// ToggleCameraMan then does nothing.
IRelayTVCameraManSink *g_pCameraManSink = nullptr;
} // namespace

void SetRelayTVCameraManSink(IRelayTVCameraManSink *pSink)
{
	g_pCameraManSink = pSink;
}

IRelayTVCameraManSink *RelayTVCameraManSink()
{
	return g_pCameraManSink;
}

void CBasePlayer::ChangeTeam(int team, bool bDisconnect)
{
	// A game without teams (single player) only keeps the number.
	CTeam *pNewTeam = GetGlobalTeam(team);
	if (!pNewTeam && GetNumberOfTeams() > 0)
	{
		Warning("CBasePlayer::ChangeTeam( %d ) - invalid team index.\n", team);
		return;
	}
	const int oldTeam = GetTeamNumber();
	if (team == oldTeam)
		return;

	// Fired before the team lists and the player's team number change, so handlers that run at
	// once still see the old team.
	if (IGameEvent *pEvent = CreateGameRulesEvent("player_team"))
	{
		pEvent->SetInt("userid", GetUserID());
		pEvent->SetInt("team", team);
		pEvent->SetInt("oldteam", oldTeam);
		pEvent->SetInt("disconnect", bDisconnect ? 1 : 0);
		FireGameRulesEvent(pEvent);
	}
	if (CTeam *pOldTeam = GetGlobalTeam(oldTeam))
		pOldTeam->RemovePlayer(this);
	// Unassigned players are not entered in a team's list, even if that team exists.
	if (pNewTeam && team != TEAM_UNASSIGNED)
		pNewTeam->AddPlayer(this);
	BaseClass::ChangeTeam(team);
}

// Each accepted call flips the state, so a second call with bOn true ends the role; a call with
// bOn false changes nothing.
void CBasePlayer::ToggleCameraMan(bool bOn)
{
	IRelayTVCameraManSink *pDirector = g_pCameraManSink;
	if (!pDirector || !pDirector->IsActive() || GetTeamNumber() != TEAM_SPECTATOR || !bOn)
		return;
	m_bIsCameraMan = !m_bIsCameraMan;
	if (IGameEvent *pEvent = CreateGameRulesEvent("qdtv_cameraman"))
	{
		pEvent->SetInt("index", entindex());
		// Mode 0 tells the sink that the player has stopped being a camera man.
		pEvent->SetInt("mode", m_bIsCameraMan ? m_iObserverMode : 0);
		pDirector->AddCameraManEvent(pEvent, g_pFrameState->m_nTickCount);
		// The event is destroyed here after being handed over, so the sink cannot rely on this
		// pointer later.
		pEvent->Destroy();
	}
	UTIL_ClientPrint(this, PRINT_TO_CHAT, "Recording...");
}
