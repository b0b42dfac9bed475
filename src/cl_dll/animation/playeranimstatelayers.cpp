// The client's own layers of the player animation state: the sampled top
// speed of the movement, the idle and moving upper-body aim sequences (each on
// a pair of layers that fades the previous aim sequence into the current one),
// the hiding of aim layers under a fully weighted later one, and the idle
// layer of the yaw blend.
#include "cl_dll/animation/c_baseanimatingoverlay.h"
#include "cl_dll/clientframework/interpolation/iinterpolatedvar.h"
#include "game_shared/animation/activity.h"
#include "game_shared/animstate/playeranimstate.h"

#include <algorithm>
#include <cmath>

namespace
{
// Seconds between two samples of the top speed, and its blend behind them.
constexpr float GROUND_SPEED_SAMPLE_INTERVAL = 0.1f;
constexpr int LAYER_ORDER_OFF = 15;
constexpr int IDLE_AIM_FIRST_LAYER = 1;
constexpr int MOVING_AIM_FIRST_LAYER = 3;
constexpr int AIM_LAYER_COUNT = 4;
constexpr int IDLE_LAYER = 0;
// A later aim layer above this weight hides the ones before it.
constexpr float HIDING_WEIGHT = 0.99f;
// Below this idle weight the idle sequences are looked up again.
constexpr float IDLE_LOOKUP_WEIGHT = 0.02f;
} // namespace

bool CBasePlayerAnimState::IsMovingActivity(int activity)
{
	return activity == ACT_WALK || activity == ACT_RUN || activity == ACT_RUN_CROUCH || activity == ACT_RUNTOIDLE;
}

void CBasePlayerAnimState::SampleGroundSpeed()
{
	const float speed = GetCurrentMaxGroundSpeed();
	const float now = AnimStateTime();
	m_iv_flMaxGroundSpeed.SetInterpolationAmount(GROUND_SPEED_SAMPLE_INTERVAL);
	if (now - m_flGroundSpeedSampleTime >= GROUND_SPEED_SAMPLE_INTERVAL)
	{
		m_flMaxGroundSpeed = speed;
		m_flGroundSpeedSampleTime = now;
		m_iv_flMaxGroundSpeed.NoteChanged(now);
	}
	m_iv_flMaxGroundSpeed.Interpolate(now);
}

void CBasePlayerAnimState::ComputeAimSequence()
{
	// The upper body keeps in step with the legs.
	const float cycle = m_pPlayer->GetCycle();
	UpdateAimLayers(cycle, IDLE_AIM_FIRST_LAYER, true, m_IdleAimTransitioner, 1.0f);
	if (IsMovingActivity(m_eMainActivity))
	{
		bool bMoving = false;
		const float rate = CalcMovementRate(bMoving);
		// The moving aim fades in with the speed.
		if (bMoving)
			UpdateAimLayers(cycle, MOVING_AIM_FIRST_LAYER, false, m_MovingAimTransitioner, rate);
	}
	DisableHiddenAimLayers(IDLE_AIM_FIRST_LAYER, AIM_LAYER_COUNT);
}

void CBasePlayerAnimState::UpdateAimLayers(float cycle, int firstLayer, bool bForceIdle,
										   std::vector<C_AnimationLayer> &transitioner, float weightScale)
{
	if (firstLayer + 1 >= m_pPlayer->GetNumAnimOverlays())
		return;
	float weight = 1.0f;
	const int sequence = std::max(CalcAimLayerSequence(cycle, weight, bForceIdle), 0);
	C_BaseAnimating::NoteSequenceTransition(transitioner, m_pPlayer->GetStudioHeader(), sequence, cycle,
											m_pPlayer->GetPlaybackRate(), AnimStateTime(), false, true);

	C_AnimationLayer *pFirst = m_pPlayer->GetAnimOverlay(firstLayer);
	C_AnimationLayer *pSecond = m_pPlayer->GetAnimOverlay(firstLayer + 1);
	*pFirst = transitioner.front();
	pFirst->m_nOrder = firstLayer;
	if (transitioner.size() == 1)
	{
		pFirst->m_flWeight = 1.0f;
	}
	else
	{
		*pSecond = transitioner[1];
		pSecond->m_flWeight = 1.0f - pFirst->m_flWeight;
		pSecond->m_nOrder = firstLayer + 1;
	}
	pFirst->m_flWeight *= weight * weightScale;
	pSecond->m_flWeight *= weight * weightScale;
	pFirst->m_flCycle = cycle;
	pSecond->m_flCycle = cycle;
}

void CBasePlayerAnimState::DisableHiddenAimLayers(int firstLayer, int count)
{
	const int end = std::min(firstLayer + count, m_pPlayer->GetNumAnimOverlays());
	int hidingLayer = -1;
	for (int i = firstLayer; i < end; ++i)
	{
		const C_AnimationLayer *pLayer = m_pPlayer->GetAnimOverlay(i);
		if (pLayer->m_nOrder != LAYER_ORDER_OFF && pLayer->m_flWeight > HIDING_WEIGHT)
			hidingLayer = i;
	}
	for (int i = firstLayer; i < hidingLayer; ++i)
		m_pPlayer->GetAnimOverlay(i)->m_nOrder = LAYER_ORDER_OFF;
}

void CBasePlayerAnimState::UpdateIdleLayer()
{
	if (m_pPlayer->GetNumAnimOverlays() <= IDLE_LAYER)
		return;
	bool bMoving = false;
	const float rate = CalcMovementRate(bMoving);
	const float weight = bMoving ? std::clamp(1.0f - rate, 0.0f, 1.0f) : 1.0f;
	if (weight < IDLE_LOOKUP_WEIGHT || m_iIdleSequence == -1)
	{
		m_iIdleSequence = m_pPlayer->SelectSequenceForActivity(ACT_IDLE);
		m_iCrouchIdleSequence = m_pPlayer->SelectSequenceForActivity(ACT_CROUCHIDLE);
	}
	const bool bCrouched = m_eMainActivity == ACT_CROUCHIDLE || m_eMainActivity == ACT_RUN_CROUCH;
	const int sequence = std::max(bCrouched ? m_iCrouchIdleSequence : m_iIdleSequence, 0);

	C_AnimationLayer *pLayer = m_pPlayer->GetAnimOverlay(IDLE_LAYER);
	pLayer->m_nSequence = sequence;
	pLayer->m_flPlaybackRate = 1.0f;
	pLayer->m_flWeight = weight;
	pLayer->m_flCycle =
		std::fmod(pLayer->m_flCycle + m_pPlayer->GetSequenceCycleRate(sequence) * AnimStateFrameTime(), 1.0f);
	pLayer->m_nOrder = IDLE_LAYER;
}
