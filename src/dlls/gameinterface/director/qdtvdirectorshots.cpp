// The relay-TV director's shot decisions: following a camera-man, picking the
// event of most interest in the coming seconds, and making chase, duel and
// fixed-camera shots.
#include "dlls/gameinterface/director/qdtvdirector.h"

#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqdtvserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// A shot lasts about 8 s at most, and none is made for less than 2 s.
constexpr int MAX_SHOT_TICKS = 533;
// Held in seconds rather than ticks because ChooseNextShot turns the span left into seconds before
// comparing it.
constexpr double MIN_SHOT_SECONDS = 2.0;
// The windows after the broadcast tick in which events are weighed.
constexpr int EVENT_WINDOW_ENDS[] = {133, 267, 400, 533};
// A shot on an event lasts at most 2 s past it.
constexpr int EVENT_SHOT_TICKS = 133;
// The director's own rank_player and rank_camera records share the event history but are absent
// here, so they can never be picked as the event a shot is built on.
constexpr const char *ACTION_EVENTS[] = {"player_use", "player_shoot", "player_hurt", "player_death"};

bool IsNamed(const KeyValues *pEvent, const char *pszName)
{
	return pEvent && std::strcmp(pEvent->GetName(), pszName) == 0;
}

// A mode above 0 takes the camera; FollowCameraMan treats mode 0 as giving it up.
bool IsCameraManStart(KeyValues *pEvent)
{
	return IsNamed(pEvent, "qdtv_cameraman") && pEvent->GetInt("mode") > 0;
}

bool IsActionEvent(const KeyValues *pEvent)
{
	return std::any_of(std::begin(ACTION_EVENTS), std::end(ACTION_EVENTS),
					   [pEvent](const char *pszName) { return IsNamed(pEvent, pszName); });
}

// Adding 0.5 before the cast rounds to the nearest tick, which holds only for spans that are not
// negative; MakeRandomShot passes 3 to 5 s.
int SecondsToTicks(double seconds)
{
	return static_cast<int>(seconds * SERVER_TICKS_PER_SECOND + 0.5);
}
} // namespace

// Decides in a fixed order: a camera-man already followed, one starting at this very tick, then an
// event of interest, then a random shot. m_nNextShotTick is set before the shot is made, because
// the picking and shot methods read it as the end of the span and may only bring it closer.
void CQDTVDirector::ChooseNextShot()
{
	DropEventsBefore(m_nBroadcastTick);
	if (m_iCameraManIndex > 0)
	{
		FollowCameraMan();
		return;
	}
	if (TryCameraManShot())
		return;

	m_nNextShotTick = m_nBroadcastTick + MAX_SHOT_TICKS;
	// Events at the broadcast tick itself were just searched by TryCameraManShot, so the scan
	// begins after them. Ending the shot on a camera-man's start matters because TryCameraManShot
	// looks at one exact tick only.
	for (auto it = m_EventHistory.upper_bound(m_nBroadcastTick);
		 it != m_EventHistory.end() && it->first < m_nNextShotTick; ++it)
	{
		if (IsCameraManStart(it->second.get()))
		{
			m_nNextShotTick = it->first;
			break;
		}
	}
	// Too little time is left before the camera-man starts, so the current view stays until then.
	// With a start 100 ticks ahead, about 1.5 s, no shot is made.
	if ((m_nNextShotTick - m_nBroadcastTick) * SERVER_TICK_SECONDS < MIN_SHOT_SECONDS)
		return;

	int eventTick = 0;
	if (KeyValues *pEvent = PickEventOfInterest(eventTick))
		DrcCmd(pEvent, eventTick);
	else
		MakeRandomShot();
}

// Runs ahead through the recorded events until the followed player's mode 0 event and puts the
// next decision one tick after it. With events at 1000 and 1040 and the end at 1100, the next shot
// tick is 1101 and the index is cleared. Without an end event the index stays, and the search
// resumes one tick after the last recorded event.
void CQDTVDirector::FollowCameraMan()
{
	m_nNextShotTick = m_nBroadcastTick + 1;
	for (auto it = m_EventHistory.lower_bound(m_nBroadcastTick); it != m_EventHistory.end(); ++it)
	{
		m_nNextShotTick = it->first + 1;
		KeyValues *pEvent = it->second.get();
		if (IsNamed(pEvent, "qdtv_cameraman") && pEvent->GetInt("mode") == 0 &&
			pEvent->GetInt("index") == m_iCameraManIndex)
		{
			m_iCameraManIndex = 0;
			break;
		}
	}
}

bool CQDTVDirector::TryCameraManShot()
{
	const auto range = m_EventHistory.equal_range(m_nBroadcastTick);
	for (auto it = range.first; it != range.second; ++it)
	{
		KeyValues *pEvent = it->second.get();
		if (!IsCameraManStart(pEvent))
			continue;
		m_iCameraManIndex = pEvent->GetInt("index");
		m_iViewEntity = m_iCameraManIndex;
		m_nNextShotTick = m_nBroadcastTick + 1;
		// The history still owns this event, so it is sent directly; Broadcast would destroy it.
		m_pRelayServer->BroadcastEvent(pEvent);
		return true;
	}
	return false;
}

// Finds the action event with the highest priority in each window, then chooses between the
// windows. The event returned still belongs to the history and must not be freed by the caller.
KeyValues *CQDTVDirector::PickEventOfInterest(int &nEventTick)
{
	constexpr int WINDOWS = static_cast<int>(std::size(EVENT_WINDOW_ENDS));
	int priorities[WINDOWS] = {};
	KeyValues *pEvents[WINDOWS] = {};
	int ticks[WINDOWS] = {};
	auto it = m_EventHistory.lower_bound(m_nBroadcastTick);
	for (int window = 0; window < WINDOWS; ++window)
	{
		const int end = m_nBroadcastTick + EVENT_WINDOW_ENDS[window];
		// A window that would run past the end of the shot is left out with all later ones: a shot
		// cut to 300 ticks weighs only the windows ending at 133 and 267.
		if (end > m_nNextShotTick)
			break;
		// The iterator carries on from window to window, so an event is weighed in one window
		// only.
		for (; it != m_EventHistory.end() && it->first < end; ++it)
		{
			KeyValues *pEvent = it->second.get();
			if (!IsActionEvent(pEvent))
				continue;
			const int priority = pEvent->GetInt("priority", 0);
			// The strict comparison keeps the earlier event on a tie and passes over events of
			// priority 0.
			if (priority > priorities[window])
			{
				priorities[window] = priority;
				pEvents[window] = pEvent;
				ticks[window] = it->first;
			}
		}
	}

	const int *p = priorities;
	int chosen;
	if (p[0] == 0 && p[1] == 0 && p[2] == 0)
		return nullptr;
	// The second window wins ties, while the first has to beat both the second and the third.
	// Priorities 5, 5, 2, 0 choose the second window and 5, 3, 7, 2 the third. A chosen window
	// always has a priority above 0, so its event is not null.
	if (p[1] >= p[0] && p[1] >= p[2] && p[1] >= p[3])
		chosen = 1;
	else if (p[0] > p[1] && p[0] > p[2])
		chosen = 0;
	else if (p[2] > p[3])
		chosen = 2;
	else
		chosen = 3;
	nEventTick = ticks[chosen];
	return pEvents[chosen];
}

void CQDTVDirector::DrcCmd(KeyValues *pEvent, int nEventTick)
{
	// An event 200 ticks ahead ends the shot at 333 ticks at the latest, even if 533 were free.
	m_nNextShotTick = std::min(m_nNextShotTick, nEventTick + EVENT_SHOT_TICKS);
	const char *pszName = pEvent->GetName();
	if (!IsNamed(pEvent, "player_death") && !IsNamed(pEvent, "player_hurt"))
	{
		DevMsg("DrcCmd: %s\n", pszName);
		return;
	}
	CBasePlayer *pVictim = UTIL_PlayerByUserId(pEvent->GetInt("userid"));
	CBasePlayer *pAttacker = UTIL_PlayerByUserId(pEvent->GetInt("attacker"));
	if (pVictim && pAttacker)
		MakeDuelShot(pVictim, pAttacker);
	else if (pVictim)
		MakeChaseShot(pVictim, 54, 64, 60, 20, 180, 10);
	else
		DevMsg("DrcCmd: couldn't find targets for %s\n", pszName);
	DevMsg("DrcCmd: %s\n", pszName);
}

void CQDTVDirector::MakeRandomShot()
{
	// Lasts 3 to 5 s, unless the end already set, such as a camera-man's start, comes sooner.
	m_nNextShotTick =
		std::min(m_nNextShotTick, m_nBroadcastTick + SecondsToTicks(EngineRandomFloat(-1.0f, 1.0f) + 4.0f));
	CBasePlayer *pTarget = nullptr;
	if (m_nNumLivePlayers > 0 && EngineRandomFloat(0.0f, 1.0f) < 0.5f)
		pTarget = LivePlayer(EngineRandomInt(0, m_nNumLivePlayers - 1));
	// The handle may have lost its player since the list was collected; the shot then falls to the
	// fixed cameras.
	if (pTarget)
		MakeChaseShot(pTarget, 64, 96, 90, 10, 0, 100);
	else
		MakeBestCameraShot();
}

void CQDTVDirector::MakeBestCameraShot()
{
	if (m_nNumFixedCameras == 0)
		return;
	float sums[MAX_FIXED_CAMERAS] = {};
	float bestSum = 0.0f;
	int best = -1;
	int target = -1;
	const auto first = m_EventHistory.lower_bound(m_nBroadcastTick);
	for (auto it = first; it != m_EventHistory.end() && it->first < m_nNextShotTick; ++it)
	{
		KeyValues *pEvent = it->second.get();
		const int camera = IsNamed(pEvent, "rank_camera") ? pEvent->GetInt("index", -1) : -1;
		// The index comes from the event and addresses sums, so a missing or out-of-range one is
		// skipped.
		if (camera < 0 || camera >= m_nNumFixedCameras)
			continue;
		sums[camera] += pEvent->GetFloat("rank");
		// Ranks add up over the whole shot. If camera 2 scores 0.5, camera 5 scores 0.7 and camera
		// 2 then scores 0.4, camera 2 wins with 0.9 and the target comes from its last event.
		if (sums[camera] > bestSum)
		{
			bestSum = sums[camera];
			best = camera;
			target = pEvent->GetInt("target");
		}
	}
	if (first == m_EventHistory.end() || best < 0)
	{
		best = EngineRandomInt(0, m_nNumFixedCameras - 1);
		target = -1;
	}
	MakeFixedShot(best, target);
}

void CQDTVDirector::MakeChaseShot(CBasePlayer *pTarget, int offset, int distance, int fov, int theta, int phi,
								  int inertia)
{
	m_iViewEntity = pTarget->entindex();
	KeyValues *pShot = new KeyValues("qdtv_chase1");
	pShot->SetInt("target", m_iViewEntity);
	pShot->SetInt("offset", offset);
	pShot->SetInt("distance", distance);
	pShot->SetInt("fov", fov);
	pShot->SetInt("theta", theta);
	pShot->SetInt("phi", phi);
	pShot->SetInt("inertia", inertia);
	Broadcast(pShot);
}

void CQDTVDirector::MakeDuelShot(CBasePlayer *pVictim, CBasePlayer *pAttacker)
{
	m_iViewEntity = pVictim->entindex();
	KeyValues *pShot = new KeyValues("qdtv_chase2");
	pShot->SetInt("target1", pVictim->entindex());
	pShot->SetInt("target2", pAttacker->entindex());
	Broadcast(pShot);
}

void CQDTVDirector::MakeFixedShot(int nCameraIndex, int nTarget)
{
	CBaseEntity *pCamera = m_hFixedCameras[nCameraIndex].Get();
	CBaseEntity *pLookAt = m_hCameraTargets[nCameraIndex].Get();
	// Checked before any view state changes, so a failed shot leaves the previous view entity and
	// origin in place.
	if (!pCamera || !pLookAt)
	{
		DevMsg("QDTV director: camera %d or what it aims at is gone; no shot\n", nCameraIndex);
		return;
	}
	m_iViewEntity = 0;
	m_vecViewOrigin = pCamera->GetAbsOrigin();
	QAngle angles;
	VectorToAngles(pLookAt->GetAbsOrigin() - m_vecViewOrigin, angles);
	KeyValues *pShot = new KeyValues("qdtv_fixed");
	pShot->SetInt("posx", FloatToIntTruncated(m_vecViewOrigin.x));
	pShot->SetInt("posy", FloatToIntTruncated(m_vecViewOrigin.y));
	pShot->SetInt("posz", FloatToIntTruncated(m_vecViewOrigin.z));
	pShot->SetInt("anglea", FloatToIntTruncated(angles.x));
	pShot->SetInt("angleb", FloatToIntTruncated(angles.y));
	// The -1 of a randomly chosen camera goes out as 0.
	pShot->SetInt("target", nTarget > 0 ? nTarget : 0);
	Broadcast(pShot);
}

// Takes over the shot, so callers must not touch it afterwards. The relay server pointer is used
// unchecked, so shots may be made only while one is attached.
void CQDTVDirector::Broadcast(KeyValues *pShot)
{
	m_pRelayServer->BroadcastEvent(pShot);
	pShot->Destroy();
}
