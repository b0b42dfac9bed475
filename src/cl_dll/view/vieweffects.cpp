/*
 * Keeps the list of running screen shakes and reduces it to one view offset and one roll. AddShake
 * edits the list, UpdateShake ages it and stores the sum, and ApplyShakeToView only adds that
 * stored sum, so UpdateShake has to run earlier in the frame for the view to move by current
 * values. Times are client times, read as 0 while there is no frame state.
 */
#include "cl_dll/view/vieweffects.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>

namespace
{
// The roll of a shake is a quarter of its amplitude at most.
constexpr float SHAKE_ROLL_SHARE = 0.25f;
// The first row of the debug area the shake list takes.
constexpr int SHAKE_SHOW_FIRST_ROW = 2;

ConVar shake_show("shake_show", "0", FCVAR_NONE, "Displays a list of the active screen shakes.");

float ShakeClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

void StopAllShakes()
{
	ViewEffects().ClearShakes();
}

ConCommand shake_stop("shake_stop", &StopAllShakes, "Stops all active screen shakes.\n", FCVAR_CHEAT);
} // namespace

IViewEffects *g_pViewEffects = &ViewEffects();

void CViewEffects::ClearAllEffects()
{
	ClearShakes();
	ClearFades();
}

void CViewEffects::AddShake(ShakeCommand_t command, float amplitude, float frequency, float duration)
{
	if (command == SHAKE_START)
	{
		// At the limit a new shake is dropped; no running one gives way to it.
		if (m_Shakes.size() >= MAX_SHAKES)
			return;
		screenshake_t &shake = m_Shakes.emplace_back();
		shake.m_flAmplitude = amplitude;
		shake.m_flFrequency = frequency;
		shake.m_flDuration = duration;
		shake.m_flEndTime = ShakeClientTime() + duration;
		return;
	}
	if (command == SHAKE_STOP)
	{
		ClearShakes();
		return;
	}
	// The remaining commands change the shake with the longest full duration, not the one with the
	// most time left; on a tie the earliest in the list is taken.
	auto longest = std::max_element(m_Shakes.begin(), m_Shakes.end(),
									[](const screenshake_t &a, const screenshake_t &b) {
										return a.m_flDuration < b.m_flDuration;
									});
	if (longest == m_Shakes.end())
		return;
	if (command == SHAKE_AMPLITUDE)
		longest->m_flAmplitude = amplitude;
	else if (command == SHAKE_FREQUENCY)
		longest->m_flFrequency = frequency;
}

void CViewEffects::ShowShake(int nRow, const screenshake_t &shake)
{
	if (!shake_show.GetBool() || !g_pEngineClient)
		return;
	g_pEngineClient->Con_NPrintf(nRow + SHAKE_SHOW_FIRST_ROW, "%02d: dur(%8.2f) amp(%8.2f) freq(%8.2f)", nRow + 1,
								 shake.m_flDuration, shake.m_flAmplitude, shake.m_flFrequency);
}

void CViewEffects::UpdateShake()
{
	const float now = ShakeClientTime();
	const float frameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	m_vecShakeOffset = Vector(0.0f, 0.0f, 0.0f);
	m_flShakeRoll = 0.0f;
	// Runs backwards because a removal moves the last record into the gap, and that record has
	// then already been handled in this update.
	for (size_t i = m_Shakes.size(); i-- > 0;)
	{
		screenshake_t &shake = m_Shakes[i];
		if (shake.m_flEndTime == 0.0f)
			continue;
		// Besides ending old shakes, this keeps zero out of the divisions by duration and
		// frequency below.
		if (now > shake.m_flEndTime || shake.m_flDuration <= 0.0f || shake.m_flAmplitude <= 0.0f ||
			shake.m_flFrequency <= 0.0f)
		{
			shake = m_Shakes.back();
			m_Shakes.pop_back();
			continue;
		}
		ShowShake(static_cast<int>(i), shake);
		// A new shake has a next-jolt time of 0, so it gets its first random offset at once rather
		// than one period late.
		if (now > shake.m_flNextShake)
		{
			shake.m_flNextShake = now + 1.0f / shake.m_flFrequency;
			for (int axis = 0; axis < 3; ++axis)
				shake.m_vecOffset[axis] = EngineRandomFloat(-shake.m_flAmplitude, shake.m_flAmplitude);
			const float roll = shake.m_flAmplitude * SHAKE_ROLL_SHARE;
			shake.m_flAngle = EngineRandomFloat(-roll, roll);
		}
		// The share of time left damps by its square and speeds up the swing. Halfway through a
		// shake of 2 s at frequency 10, the fraction is 0.5, the sine runs at 20 and the strength
		// is at most 0.25.
		float fraction = (shake.m_flEndTime - now) / shake.m_flDuration;
		const float frequency = fraction != 0.0f ? shake.m_flFrequency / fraction : 0.0f;
		fraction *= fraction;
		const float strength = std::sin(now * frequency) * fraction;
		m_vecShakeOffset += shake.m_vecOffset * strength;
		m_flShakeRoll += shake.m_flAngle * strength;
		// The smaller amplitude shows only at the next jolt, as the current offset is already
		// drawn. With 2 s, frequency 10 and a 0.02 s frame it loses 0.02 / 20, or 0.1 percent.
		shake.m_flAmplitude -= shake.m_flAmplitude * (frameTime / (shake.m_flDuration * shake.m_flFrequency));
	}
}

void CViewEffects::ApplyShakeToView(Vector &origin, QAngle &angles, float scale)
{
	origin += m_vecShakeOffset * scale;
	angles.z += m_flShakeRoll * scale;
}

CViewEffects &ViewEffects()
{
	static CViewEffects s_ViewEffects;
	return s_ViewEffects;
}
