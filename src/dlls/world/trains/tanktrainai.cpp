/*
 * Steers a track train toward a target entity by choosing a way along its node chain. Activate
 * finds the train and creates its tread and engine sounds; InputTargetEntity sets the target and
 * brings the next think forward. Think gets 1, -1 or 0 from TargetDirection, sets the train's
 * direction and speed for a nonzero answer, and switches the sounds when the speed leaves or
 * reaches zero. Once the train is gone or no longer living, Think removes this entity and whatever
 * is left of the train.
 */
#include "dlls/world/trains/tanktrainai.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/world/paths/pathtrack.h"
#include "dlls/world/trains/functracktrain.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "game_shared/soundchannels.h"

#include <cmath>

namespace
{
constexpr float THINK_INTERVAL = 0.5f;
constexpr float IDLE_THINK_INTERVAL = 1.0f;
constexpr float TREAD_ATTENUATION = 0.4f;
constexpr float ENGINE_ATTENUATION = 0.8f;
constexpr int START_SOUND_LEVEL = 75;
// A node this close to the train (squared) counts as reached.
constexpr float REACHED_DISTANCE_SQR = 100.0f;
// Travel counted for nodes found after the walk wrapped to the chain's start.
constexpr float WRAPPED_TRAVEL = 1073741824.0f;
constexpr int MAX_BACKWARD_STEPS = 256;

CSoundEnvelopeController &Controller()
{
	return CSoundEnvelopeController::GetController();
}

// The first node of the chain through the node, at most 256 steps back.
CPathTrack *ChainStart(CPathTrack *pNode)
{
	// The limit ends the walk when the previous links form a loop; the node returned is then
	// merely where the count ran out.
	for (int i = 0; i < MAX_BACKWARD_STEPS; ++i)
	{
		CPathTrack *pPrevious = pNode->m_pprevious.Get();
		if (!pPrevious)
			break;
		pNode = pPrevious;
	}
	return pNode;
}
} // namespace

ENTITY_FACTORY(tanktrain_ai, CTankTrainAI);

DATADESC_BEGIN(CTankTrainAI)
	DATADESC_MEMBER(m_hTrain, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hTargetEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_soundPlaying, FIELD_INTEGER),
	DATADESC_CUSTOM(m_soundTreads, GetSoundSaveRestoreOps()),
	DATADESC_CUSTOM(m_soundEngine, GetSoundSaveRestoreOps()),
	DATADESC_KEY(m_startSoundName, FIELD_STRING, "startsound"),
	DATADESC_KEY(m_engineSoundName, FIELD_STRING, "enginesound"),
	DATADESC_KEY(m_movementSoundName, FIELD_STRING, "movementsound"),
	DATADESC_MEMBER(m_targetEntityName, FIELD_STRING),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "TargetEntity", InputTargetEntity),
DATADESC_END(CTankTrainAI)

void CTankTrainAI::Precache()
{
	for (string_t sound : {m_startSoundName, m_engineSoundName, m_movementSoundName})
	{
		if (HasText(sound))
			PrecacheScriptSound(STRING(sound));
	}
}

void CTankTrainAI::Spawn()
{
	BaseClass::Spawn();
	Precache();
	m_soundPlaying = 0;
	m_hTargetEntity = nullptr;
}

void CTankTrainAI::Activate()
{
	BaseClass::Activate();
	m_hTrain = nullptr;
	const char *pszTrain = STRING(m_target);
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszTrain, nullptr, this); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, pszTrain, nullptr, this))
	{
		if (dynamic_cast<CFuncTrackTrain *>(pEntity))
		{
			m_hTrain = pEntity;
			break;
		}
	}
	CFuncTrackTrain *pTrain = GetTrain();
	// Without a train no think is scheduled here; a later "TargetEntity" input still causes one,
	// and that Think removes this entity.
	if (!pTrain)
		return;
	SetNextThink(CurrentTime() + THINK_INTERVAL);
	CreateSoundPatches(pTrain);
}

void CTankTrainAI::CreateSoundPatches(CFuncTrackTrain *pTrain)
{
	// Patches brought back by a restore are kept, not made twice.
	if (!m_soundTreads && HasText(m_movementSoundName))
	{
		CPASAttenuationFilter filter(this, TREAD_ATTENUATION);
		m_soundTreads = Controller().CreatePatch(filter, pTrain->entindex(), CHAN_STATIC, STRING(m_movementSoundName),
												 TREAD_ATTENUATION);
	}
	if (!m_soundEngine && HasText(m_engineSoundName))
	{
		CPASAttenuationFilter filter(this, ENGINE_ATTENUATION);
		m_soundEngine = Controller().CreatePatch(filter, pTrain->entindex(), CHAN_STATIC, STRING(m_engineSoundName),
												 ENGINE_ATTENUATION);
	}
}

void CTankTrainAI::UpdateOnRemove()
{
	Controller().DestroyPatch(m_soundTreads);
	Controller().DestroyPatch(m_soundEngine);
	m_soundTreads = nullptr;
	m_soundEngine = nullptr;
	BaseClass::UpdateOnRemove();
}

CFuncTrackTrain *CTankTrainAI::GetTrain() const
{
	// The unchecked cast relies on Activate storing an entity only after a dynamic_cast to this
	// type succeeded.
	return static_cast<CFuncTrackTrain *>(m_hTrain.Get());
}

void CTankTrainAI::InputTargetEntity(inputparams_t &params)
{
	m_targetEntityName = params.value.StringID();
	m_hTargetEntity = HasText(m_targetEntityName)
						  ? gEntList.FindEntityByName(nullptr, STRING(m_targetEntityName), params.pActivator, this)
						  : nullptr;
	SetNextThink(CurrentTime());
}

void CTankTrainAI::Think()
{
	CFuncTrackTrain *pTrain = GetTrain();
	if (!pTrain || pTrain->m_lifeState != LIFESTATE_LIVING)
	{
		RemoveWithTrain();
		return;
	}
	const int targetDir = TargetDirection(pTrain);
	int dir = targetDir;
	// From here dir is only compared with 0, so its sign has no effect: nonzero means there is a
	// way to go or the train is moving.
	if (dir == 0)
		dir = pTrain->m_flSpeed > 0.0f ? -1 : (pTrain->m_flSpeed < 0.0f ? 1 : 0);
	SetNextThink(CurrentTime() + THINK_INTERVAL);
	if (dir == 0)
	{
		StopEngineSounds();
		SetNextThink(CurrentTime() + IDLE_THINK_INTERVAL);
		return;
	}
	// Read before ChangeSpeed, so that the comparison below sees a start or a stop.
	const bool bWasMoving = pTrain->m_flSpeed != 0.0f;
	// Only a way toward a target turns the train; it then runs at its full
	// speed, or keeps the pace it already has. Without one it goes on as it is.
	if (targetDir != 0)
	{
		// The direction goes first because ChangeSpeed applies the size of the speed along it: a
		// train at 100 that must turn back keeps its pace of 100 the other way.
		pTrain->SetDirection(targetDir > 0);
		pTrain->ChangeSpeed(bWasMoving ? pTrain->m_flSpeed : pTrain->m_maxSpeed);
	}
	const bool bMoving = pTrain->m_flSpeed != 0.0f;
	if (!bWasMoving && bMoving)
		StartEngineSounds();
	else if (bWasMoving && !bMoving)
		StopEngineSounds();
}

int CTankTrainAI::TargetDirection(CFuncTrackTrain *pTrain) const
{
	CBaseEntity *pTarget = m_hTargetEntity.Get();
	return pTarget ? DirectionToTarget(pTrain->m_ppath.Get(), pTrain->GetAbsOrigin(), pTarget->GetAbsOrigin()) : 0;
}

void CTankTrainAI::RemoveWithTrain()
{
	Controller().StopPatch(m_soundTreads);
	Controller().StopPatch(m_soundEngine);
	m_soundPlaying = 0;
	// A train that has died can still have its entity, which is then killed together with its
	// children; if the handle is empty, only this entity goes.
	if (CFuncTrackTrain *pTrain = GetTrain())
	{
		inputparams_t params;
		params.pActivator = this;
		params.pCaller = this;
		pTrain->InputKillHierarchy(params);
	}
	UTIL_Remove(this);
}

int CTankTrainAI::DirectionToTarget(CPathTrack *pNode, const Vector &trainOrigin, const Vector &targetOrigin)
{
	if (!pNode)
		return 0;
	// Walks forward from the train's node and keeps the node nearest the target, with the travel
	// up to it (toNearest) and beyond it (sinceNearest). On a square loop A, B, C, D with sides of
	// 100 and the train at A, a target by B gives 10000 against 20000, so 1; one by D gives 30000
	// against 0, so -1. The sums add squared lengths, so one segment of 200 outweighs two of 100.
	CPathTrack *pNearest = pNode;
	float nearestDist = (pNode->GetAbsOrigin() - targetOrigin).LengthSqr();
	float travelled = 0.0f;
	float toNearest = 0.0f;
	float sinceNearest = 0.0f;
	Vector previous = pNode->GetAbsOrigin();
	CPathTrack *pCurrent = pNode->m_pnext.Get();
	// A chain that loops without passing the train's node again ends after as
	// many steps as a chain may have.
	for (int steps = 0; pCurrent && pCurrent != pNode && steps < CPathTrack::MAX_CHAIN_NODES; ++steps)
	{
		const Vector origin = pCurrent->GetAbsOrigin();
		const float segment = (origin - previous).LengthSqr();
		travelled += segment;
		sinceNearest += segment;
		const float dist = (origin - targetOrigin).LengthSqr();
		if (dist < nearestDist)
		{
			pNearest = pCurrent;
			nearestDist = dist;
			toNearest = travelled;
			sinceNearest = 0.0f;
		}
		previous = origin;
		CPathTrack *pNext = pCurrent->m_pnext.Get();
		if (!pNext)
		{
			// Past the end: what lies between the chain's start and the
			// train counts as behind it.
			pNext = ChainStart(pCurrent);
			// Take an open chain A to E, 100 apart, with the train at C. For a target by D,
			// toNearest is 10000 and sinceNearest becomes 10001 and only grows, so the answer is
			// 1. For one by B, found after the wrap, toNearest exceeds 1073741824 while
			// sinceNearest restarts at 0, so it is -1.
			sinceNearest = toNearest + 1.0f;
			travelled = WRAPPED_TRAVEL;
		}
		pCurrent = pNext;
	}
	// The second test measures from the train itself, which may already be within 10 units of a
	// node other than its own.
	if (pNearest == pNode || (pNearest->GetAbsOrigin() - trainOrigin).LengthSqr() < REACHED_DISTANCE_SQR)
		return 0;
	return toNearest <= sinceNearest ? 1 : -1;
}

void CTankTrainAI::StartEngineSounds()
{
	StopEngineSounds();
	CFuncTrackTrain *pTrain = GetTrain();
	if (pTrain && HasText(m_startSoundName))
	{
		CPASAttenuationFilter filter(pTrain, ENGINE_ATTENUATION);
		EmitSoundParams params;
		params.m_pSoundName = STRING(m_startSoundName);
		params.m_nChannel = CHAN_ITEM;
		params.m_flVolume = 1.0f;
		params.m_SoundLevel = START_SOUND_LEVEL;
		params.m_nPitch = PITCH_NORM;
		EmitSound(filter, pTrain->entindex(), params);
	}
	Controller().Play(m_soundTreads, 1.0f, 100.0f);
	Controller().Play(m_soundEngine, 0.5f, 90.0f);
	Controller().ClearCommands(m_soundEngine);
	// From 90 the engine's pitch climbs to between 130 and 145 in 1.5 seconds; the second command
	// is due just then and settles it between 105 and 115 over two more.
	Controller().QueueCommand(m_soundEngine, 0.0f, SOUNDENV_CHANGE_PITCH, 1.5f,
							  static_cast<float>(EngineRandomInt(130, 145)));
	Controller().QueueCommand(m_soundEngine, 1.5f, SOUNDENV_CHANGE_PITCH, 2.0f,
							  static_cast<float>(EngineRandomInt(105, 115)));
	m_soundPlaying = 1;
}

void CTankTrainAI::StopEngineSounds()
{
	// Think comes here on each idle pass; the flag keeps the fade and pitch change from being
	// issued again.
	if (!m_soundPlaying)
		return;
	Controller().FadeOut(m_soundTreads, 0.25f, false);
	// The engine is not faded out but drops to pitch 70 over three seconds. Queued commands go
	// first, or the one due 1.5 seconds after a start could raise the pitch again.
	Controller().ClearCommands(m_soundEngine);
	Controller().ChangePitch(m_soundEngine, 70.0f, 3.0f);
	m_soundPlaying = 0;
}
