// The player's footsteps: when the next step sounds and how loud (walking,
// running, ducked, on a ladder, wading, in shallow water), and which of the
// surface's two step sounds plays, foot after foot.
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/movement/imovehelper.h"
#include "game_shared/player/playerlibrary.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

namespace
{
// The knee lies this far up the player's hull.
constexpr float KNEE_HEIGHT_FRACTION = 0.2f;
constexpr float DUCKED_VOLUME_SCALE = 0.65f;

// Speeds and timing of one stance.
struct StepPace
{
	float m_flWalkSpeed;
	float m_flRunSpeed;
	float m_flExtraDelay;
};
constexpr StepPace STANDING_PACE = {90.0f, 150.0f, 0.0f};
constexpr StepPace CROUCHED_PACE = {60.0f, 80.0f, 100.0f};

// Wade steps of every player, kept for the whole run: one step in four is silent.
int g_nWadeSteps = 0;
constexpr int WADE_STEP_CYCLE = 4;

// The surface table the movement uses; null without one.
IQPhysicsSurfaceProps *SurfaceProperties()
{
	return g_pActiveMoveHelper ? g_pActiveMoveHelper->GetSurfaceProperties() : nullptr;
}

const surfaceprops_t *SurfaceNamed(const char *pszName)
{
	IQPhysicsSurfaceProps *pProps = SurfaceProperties();
	return pProps ? pProps->GetSurfaceData(pProps->GetSurfaceIndex(pszName)) : nullptr;
}

bool ServesSeveralClients()
{
	return g_pFrameState && g_pFrameState->m_nMaxClients > 1;
}
} // namespace

void CBasePlayer::UpdateStepSound(const surfaceprops_t *pSurface, const Vector &origin, const Vector &velocity)
{
	if (m_flStepSoundTime > 0.0f)
	{
		m_flStepSoundTime = std::max(m_flStepSoundTime - 1000.0f * movement::FrameTime(), 0.0f);
		if (m_flStepSoundTime > 0.0f)
			return;
	}
	if ((GetFlags() & (PLAYER_FL_FROZEN | PLAYER_FL_ON_CONTROLS)) || GetMoveType() == MOVETYPE_NOCLIP ||
		GetMoveType() == MOVETYPE_SPECTATE || sv_footsteps.GetFloat() == 0.0f)
		return;

	const float speed = velocity.Length();
	const float groundSpeed = velocity.Length2D();
	const bool bOnLadder = GetMoveType() == MOVETYPE_CLIMB;
	const bool bDucked = (GetFlags() & PLAYER_FL_DUCKING) != 0;
	const StepPace &pace = (bDucked || bOnLadder) ? CROUCHED_PACE : STANDING_PACE;
	if (speed < pace.m_flWalkSpeed)
		return;
	if (!bOnLadder && !((GetFlags() & FL_GROUNDED) && groundSpeed > 0.0f))
		return;

	const bool bWalking = speed < pace.m_flRunSpeed;
	const Vector feet = origin;
	Vector knee = origin;
	knee.z = origin.z + (GetPlayerMaxs().z - GetPlayerMins().z) * KNEE_HEIGHT_FRACTION;

	float volume;
	if (bOnLadder)
	{
		pSurface = SurfaceNamed("ladder");
		volume = 0.5f;
		m_flStepSoundTime = 350.0f;
	}
	else if (playerlibrary::PointContents(knee) & MASK_LIQUID)
	{
		const bool bSilent = g_nWadeSteps == 0;
		g_nWadeSteps = (g_nWadeSteps + 1) % WADE_STEP_CYCLE;
		if (bSilent)
			return;
		pSurface = SurfaceNamed("wade");
		volume = 0.65f;
		m_flStepSoundTime = 600.0f;
	}
	else if (playerlibrary::PointContents(feet) & MASK_LIQUID)
	{
		pSurface = SurfaceNamed("water");
		volume = bWalking ? 0.2f : 0.5f;
		m_flStepSoundTime = bWalking ? 400.0f : 300.0f;
	}
	else
	{
		if (!pSurface)
			return;
		m_flStepSoundTime = bWalking ? 400.0f : 300.0f;
		volume = bWalking ? 0.7f : 0.9f;
	}
	m_flStepSoundTime += pace.m_flExtraDelay;
	if (bDucked)
		volume *= DUCKED_VOLUME_SCALE;
	PlayStepSound(feet, pSurface, volume, false);
}

void CBasePlayer::PlayStepSound(const Vector &origin, const surfaceprops_t *pSurface, float volume, bool)
{
	if (ServesSeveralClients() && sv_footsteps.GetFloat() == 0.0f)
		return;
	if (!pSurface)
		return;
	const unsigned short stepSound = m_Local.m_nStepside ? pSurface->m_nStepLeft : pSurface->m_nStepRight;
	movement::SetLocal(this, m_Local.m_nStepside, m_Local.m_nStepside ? 0 : 1);
	IQPhysicsSurfaceProps *pProps = SurfaceProperties();
	const char *pszSound = stepSound && pProps ? pProps->GetString(stepSound) : nullptr;
	SoundScriptParameters_t sound;
	if (!pszSound || !*pszSound || !playerlibrary::StepSoundParameters(pszSound, sound))
		return;
	playerlibrary::EmitStepSound(*this, origin, sound, volume);
}
