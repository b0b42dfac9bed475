// What the relay-TV director's cameras would see: which players are alive, how
// well each player faces the others and how well each fixed camera sees them.
#include "dlls/gameinterface/director/qdtvdirector.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "interfaces/globalvars.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cmath>

namespace
{
// Only what lies between these distances counts for a view.
constexpr float MIN_VIEW_DISTANCE = 4.0f;
constexpr float MAX_VIEW_DISTANCE = 1024.0f;
constexpr float FAR_DISTANCE = 100000.0f;

bool InViewRange(float distance)
{
	return distance >= MIN_VIEW_DISTANCE && distance <= MAX_VIEW_DISTANCE;
}

// Whether nothing solid lies between the two eyes (or camera and eye); the two
// entities themselves are not in the way.
bool ClearLine(const Vector &from, const Vector &to, const CBaseEntity *pFrom, const CBaseEntity *pTo)
{
	CTraceFilterSkipTwoEntities filter(pFrom, pTo, COLGROUP_ANY);
	traceresult_t trace;
	UTIL_TraceLineFiltered(from, to, MASK_MOVE_SOLID, &filter, &trace);
	return trace.m_flFraction >= 1.0f && !trace.m_bStartSolid;
}

Vector EyeForward(CBasePlayer *pPlayer)
{
	Vector forward;
	pPlayer->EyeVectors(&forward);
	return forward;
}

// What one viewer (a player or a camera) sees of the live players: each seen
// player's weight over the root of its distance, and the directions summed.
struct ViewTally
{
	void Add(float weight, float distance, const Vector &direction)
	{
		++m_nSeen;
		m_flSum += weight / std::sqrt(distance);
		m_vecDirections += direction;
	}
	// Recorded at the current tick as the event pszName, when anyone was seen.
	void Record(CQDTVDirector &director, const char *pszName, int index) const
	{
		if (m_nSeen == 0)
			return;
		KeyValues *pRank = new KeyValues(pszName);
		pRank->SetFloat("rank", m_vecDirections.Length() / static_cast<float>(m_nSeen) * m_flSum);
		pRank->SetInt("index", index);
		pRank->SetInt("target", m_iTarget);
		director.RecordEvent(g_pFrameState->m_nTickCount, pRank);
		pRank->Destroy();
	}

	int m_nSeen = 0;
	int m_iTarget = 0;
	float m_flSum = 0.0f;
	Vector m_vecDirections{0.0f, 0.0f, 0.0f};
};
} // namespace

CBasePlayer *CQDTVDirector::LivePlayer(int i) const
{
	return ToBasePlayer(m_hLivePlayers[i].Get());
}

void CQDTVDirector::CollectLivePlayers()
{
	m_nNumLivePlayers = 0;
	for (int index = 1; index <= g_pFrameState->m_nMaxClients && m_nNumLivePlayers < MAX_LIVE_PLAYERS; ++index)
	{
		CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(index));
		if (pPlayer && pPlayer->m_lifeState == LIFESTATE_LIVING && !(pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_SPECTATING))
			m_hLivePlayers[m_nNumLivePlayers++] = pPlayer;
	}
}

void CQDTVDirector::ScorePlayers()
{
	for (int i = 0; i < m_nNumLivePlayers; ++i)
	{
		CBasePlayer *pPlayer = LivePlayer(i);
		if (!pPlayer)
			continue;
		const Vector back = -EyeForward(pPlayer);
		float bestFacing = 0.0f;
		ViewTally tally;
		for (int j = 0; j < m_nNumLivePlayers; ++j)
		{
			CBasePlayer *pOther = LivePlayer(j);
			if (!pOther || pOther == pPlayer)
				continue;
			const float distance = (pOther->GetAbsOrigin() - pPlayer->GetAbsOrigin()).Length();
			if (!InViewRange(distance) || !ClearLine(pPlayer->EyePosition(), pOther->EyePosition(), pPlayer, pOther))
				continue;
			const Vector otherForward = EyeForward(pOther);
			const float facing = (DotProduct(otherForward, back) + 1.0f) * 0.5f;
			const float weight = facing * facing;
			if (weight > bestFacing)
			{
				tally.m_iTarget = pOther->entindex();
				bestFacing = weight;
			}
			tally.Add(weight, distance, otherForward);
		}
		tally.Record(*this, "rank_player", pPlayer->entindex());
	}
}

void CQDTVDirector::ScoreCameras()
{
	for (int c = 0; c < m_nNumFixedCameras; ++c)
	{
		CBaseEntity *pCamera = m_hFixedCameras[c].Get();
		if (!pCamera)
			continue;
		const Vector position = pCamera->GetAbsOrigin();
		float bestDistance = FAR_DISTANCE;
		ViewTally tally;
		for (int j = 0; j < m_nNumLivePlayers; ++j)
		{
			CBasePlayer *pPlayer = LivePlayer(j);
			if (!pPlayer)
				continue;
			const float distance = (pPlayer->GetAbsOrigin() - position).Length();
			if (!InViewRange(distance) || !ClearLine(position, pPlayer->EyePosition(), pCamera, pPlayer))
				continue;
			if (distance < bestDistance)
			{
				tally.m_iTarget = pPlayer->entindex();
				bestDistance = distance;
			}
			const Vector toCamera = (position - pPlayer->GetAbsOrigin()) * (1.0f / distance);
			const float facing = (DotProduct(toCamera, EyeForward(pPlayer)) + 1.0f) * 0.5f;
			tally.Add(facing * facing, distance, toCamera);
		}
		tally.Record(*this, "rank_camera", c);
	}
}
