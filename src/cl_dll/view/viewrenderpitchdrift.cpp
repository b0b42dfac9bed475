// The view renderer's pitch drift: after a moment of walking forward on the
// ground the local player's pitch swings back to the level the prediction
// finds ideal, faster and faster; looking up or down stops it.
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewrenderconvars.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/input/inputconvars.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"

#include <cmath>

namespace
{
float PitchDriftTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float PitchDriftFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

void RaisePlayerPitch(C_BasePlayer &player, float amount)
{
	QAngle angles = player.GetLocalAngles();
	angles.x += amount;
	player.SetLocalAngles(angles);
}
} // namespace

void CViewRender::StartPitchDrift()
{
	// A stop made at this same frame time wins over a start. Comparing the floats for equality
	// works because both are the same clock value, unchanged within a frame.
	if (m_PitchDrift.m_flLastStopTime == PitchDriftTime())
		return;
	// A drift already under way keeps the speed it has gained; only a stopped or resting one is
	// set to the starting speed.
	if (m_PitchDrift.m_bNoDrift || m_PitchDrift.m_flPitchVelocity == 0.0f)
	{
		m_PitchDrift.m_flPitchVelocity = v_centerspeed.GetFloat();
		m_PitchDrift.m_bNoDrift = false;
		m_PitchDrift.m_flDriftMoveTime = 0.0f;
	}
}

void CViewRender::StopPitchDrift()
{
	// The time is remembered so that StartPitchDrift cannot undo the stop in the same frame.
	m_PitchDrift.m_flLastStopTime = PitchDriftTime();
	m_PitchDrift.m_bNoDrift = true;
	m_PitchDrift.m_flPitchVelocity = 0.0f;
}

// Runs in one of two states. While m_bNoDrift is set it only measures how long the player has
// walked; once StartPitchDrift clears the flag it turns the pitch towards the ideal.
void CViewRender::DriftPitch()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	const float frameTime = PitchDriftFrameTime();
	const bool bDemoPlaying = g_pEngineClient && g_pEngineClient->IsPlayingDemo();
	// In the air or during a demo the speed and the walking time are zeroed, but m_bNoDrift is
	// left as it was, so the state survives until the player lands.
	if (!pPlayer->GetGroundEntity() || bDemoPlaying)
	{
		m_PitchDrift.m_flDriftMoveTime = 0.0f;
		m_PitchDrift.m_flPitchVelocity = 0.0f;
		return;
	}
	if (m_PitchDrift.m_bNoDrift)
	{
		const float forwardMove = g_pInput ? g_pInput->GetLastForwardMove() : 0.0f;
		// Anything below full forward speed starts the count again. The absolute value makes
		// walking backwards count too.
		if (std::fabs(forwardMove) < cl_forwardspeed.GetFloat())
			m_PitchDrift.m_flDriftMoveTime = 0.0f;
		else
			m_PitchDrift.m_flDriftMoveTime += frameTime;
		// With the default 0.15 and frames of 0.02 seconds, the eighth full-speed frame reaches
		// 0.16 and starts the drift.
		if (m_PitchDrift.m_flDriftMoveTime > v_centermove.GetFloat())
			StartPitchDrift();
		return;
	}
	const float idealPitch = prediction ? prediction->GetIdealPitch() : 0.0f;
	const float delta = idealPitch - pPlayer->GetAbsAngles().x;
	if (delta == 0.0f)
	{
		m_PitchDrift.m_flPitchVelocity = 0.0f;
		return;
	}
	// The step uses the speed from before this frame's gain. At 500 and a frame of 0.01 seconds,
	// the pitch moves 5 degrees and the speed becomes 505.
	float move = frameTime * m_PitchDrift.m_flPitchVelocity;
	m_PitchDrift.m_flPitchVelocity += frameTime * v_centerspeed.GetFloat();
	if (delta > 0.0f)
	{
		// The step is cut to what is left, so the pitch lands on the ideal and does not swing past
		// it.
		if (move > delta)
		{
			m_PitchDrift.m_flPitchVelocity = 0.0f;
			move = delta;
		}
		RaisePlayerPitch(*pPlayer, move);
	}
	else
	{
		// Here delta is negative and move is still a positive distance, so the limit is -delta and
		// the sign is turned only when the pitch is changed.
		if (move > -delta)
		{
			m_PitchDrift.m_flPitchVelocity = 0.0f;
			move = -delta;
		}
		RaisePlayerPitch(*pPlayer, -move);
	}
}
