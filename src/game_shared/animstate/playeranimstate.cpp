/*
 * Turns a player's eye angles and velocity into a sequence, pose parameters and a playback rate,
 * for client and server alike. Init supplies the player, then Update runs the steps in a fixed
 * order: layers are reset, the main sequence and top ground speed are set, and pitch, feet yaw,
 * move pose and playback rate follow. Later steps read the ground speed and feet yaw left by
 * earlier ones. The configured leg animation kind decides whether movement shows in pose
 * parameters or in the playback rate.
 */
#include "game_shared/animstate/playeranimstate.h"

#ifdef CLIENT_DLL
#include "cl_dll/animation/c_baseanimatingoverlay.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/studio/studioheader.h"
#else
#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "dlls/entities/util/engineservices.h"
#endif
#include "game_shared/animation/activity.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "qstdlib/caseinsensitiveless.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <set>
#include <string>

namespace
{
constexpr int BASE_OVERLAY_LAYERS = 5;
// The order each layer gets on a reset; UpdateAimLayer replaces it with 0 for the layer it fills.
constexpr int LAYER_ORDER_UNUSED = 15;
#ifndef CLIENT_DLL
constexpr int AIM_LAYER = 1;
#endif
constexpr float MOVING_SPEED = 2.0f;
// Lower than MOVING_SPEED, so at a speed of 1 the legs already show movement while the feet yaw
// still follows the standing rules.
constexpr float MOVE_YAW_SPEED = 0.5f;
// Slightly below zero, so motion exactly sideways to the eyes, with a dot product near 0, is not
// taken as backwards.
constexpr float BACKWARDS_DOT = -0.01f;
constexpr float CONVERGE_SLOWDOWN_ANGLE = 45.0f;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float MIN_PLAYBACK_RATE = 0.01f;
constexpr float MAX_PLAYBACK_RATE = 10.0f;
constexpr float MIN_GROUND_SPEED = 0.001f;

ConVar mp_feetyawrate("mp_feetyawrate", "720", FCVAR_SHARED_VALUE,
					  "How many degrees per second that we can turn our feet or upper body.");
ConVar mp_facefronttime("mp_facefronttime", "3", FCVAR_SHARED_VALUE,
						"After this amount of time of standing in place but aiming to one side, go ahead and move "
						"feet to face upper body.");
ConVar mp_ik("mp_ik", "1", FCVAR_SHARED_VALUE, "Use IK on in-place turns.");

// The sequence names some model lacked, each warned about once.
std::set<std::string, CaseInsensitiveLess> &MissedSequenceNames()
{
	// Shared by all players in this library and kept for the run; names differing only in letter
	// case count as one.
	static std::set<std::string, CaseInsensitiveLess> s_Missed;
	return s_Missed;
}

// The pose parameter of that name set to the value, when the model has it.
void SetPoseIfPresent(CBaseAnimatingOverlay *pPlayer, const char *pszName, float value)
{
	const int index = pPlayer->FindPoseParameter(pszName);
	if (index >= 0)
		pPlayer->SetPoseParameterByIndex(index, value);
}
} // namespace

#ifdef CLIENT_DLL
CBasePlayerAnimState::CBasePlayerAnimState()
{
	// The interpolator is given the member's address, so it works on this object's own field.
	m_iv_flMaxGroundSpeed.Setup(&m_flMaxGroundSpeed, INTERPOLATION_LINEAR);
}
#else
CBasePlayerAnimState::CBasePlayerAnimState() = default;
#endif

CBasePlayerAnimState::~CBasePlayerAnimState() = default;

float CBasePlayerAnimState::AnimStateTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float CBasePlayerAnimState::AnimStateFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// The client has to estimate the velocity, while the server reads the entity's own.
Vector CBasePlayerAnimState::GetPlayerVelocity()
{
#ifdef CLIENT_DLL
	Vector velocity(0.0f, 0.0f, 0.0f);
	m_pPlayer->EstimateVelocity(velocity);
	return velocity;
#else
	return m_pPlayer->GetAbsVelocity();
#endif
}

void CBasePlayerAnimState::Init(CBaseAnimatingOverlay *pPlayer, const AnimStateConfig &config)
{
	m_pPlayer = pPlayer;
	m_Config = config;
	// The player must be set by now, because clearing the state resizes that player's overlay
	// layers.
	static_cast<IPlayerAnimState *>(this)->ClearAnimationState();
}

void CBasePlayerAnimState::Release()
{
	// The object must come from new, and the caller may not touch it afterwards.
	delete this;
}

void CBasePlayerAnimState::ClearAnimationState()
{
	ClearLayers();
	m_bFeetYawValid = false;
	m_flStateClearTime = AnimStateTime();
}

void CBasePlayerAnimState::ClearLayers()
{
	ResetOverlayLayers(BASE_OVERLAY_LAYERS);
}

void CBasePlayerAnimState::ResetOverlayLayers(int count)
{
	if (!m_pPlayer)
		return;
#ifdef CLIENT_DLL
	m_pPlayer->SetNumAnimOverlays(count);
	for (int i = 0; i < m_pPlayer->GetNumAnimOverlays(); ++i)
		m_pPlayer->GetAnimOverlay(i)->m_nOrder = LAYER_ORDER_UNUSED;
#else
	m_pPlayer->SetLayerCount(count);
	for (int i = 0; i < m_pPlayer->GetNumAnimOverlays(); ++i)
		m_pPlayer->GetLayerClamped(i)->m_nOrder = LAYER_ORDER_UNUSED;
#endif
}

bool CBasePlayerAnimState::ShouldUpdate()
{
	return m_pPlayer && m_pPlayer->m_lifeState == 0;
}

void CBasePlayerAnimState::Update(float eyeYaw, float eyePitch)
{
	PROFILE_SCOPE("CBasePlayerAnimState::Update");
	ClearLayers();
	if (!ShouldUpdate())
	{
		// The feet yaw is marked invalid, so the next update that runs snaps the feet to the eyes
		// instead of turning them from an old yaw.
		ClearAnimationState();
		return;
	}
	m_flEyeYaw = NormalizeAngle(eyeYaw);
	m_flEyePitch = NormalizeAngle(eyePitch);
	ComputeSequences();
	ComputeBodyPitch();
	ComputeBodyYaw();
	ComputeMovePose();
	ComputePlaybackRate();
#ifdef CLIENT_DLL
	if (ShowsAnimStateFor(m_pPlayer->entindex()))
		DebugShowAnimState(5);
#endif
}

void CBasePlayerAnimState::ComputeSequences()
{
	// Comes first so that the top ground speed is taken with the new sequence in place;
	// CalcMovementRate divides by that speed later in the update.
	ComputeMainSequence();
#ifdef CLIENT_DLL
	SampleGroundSpeed();
	if (m_Config.m_bAimLayers)
		ComputeAimSequence();
#else
	m_flMaxGroundSpeed = GetCurrentMaxGroundSpeed();
	if (m_Config.m_bAimLayers)
		UpdateAimLayer();
#endif
}

void CBasePlayerAnimState::ComputeMainSequence()
{
	const int previous = m_eMainActivity;
	const int activity = CalcMainActivity();
	m_eMainActivity = activity;
	const int sequence = m_pPlayer->SelectSequenceForActivity(static_cast<Activity>(activity));
	// Compares activities, not sequence numbers: a different pick for the same activity leaves the
	// running sequence alone, so it is not restarted on each update.
	if (m_pPlayer->SequenceActivity(m_pPlayer->GetSequence()) == m_pPlayer->SequenceActivity(sequence))
		return;
#ifdef CLIENT_DLL
	m_pPlayer->SetSequence(std::max(sequence, 0));
	m_pPlayer->ResetSequenceInfo();
	// From standing to walking the top speed jumps instead of blending in.
	const bool bWasStanding = previous == ACT_CROUCHIDLE || previous == ACT_IDLE;
	if (bWasStanding && (activity == ACT_WALK || activity == ACT_RUN_CROUCH))
	{
		m_flMaxGroundSpeed = GetCurrentMaxGroundSpeed();
		m_iv_flMaxGroundSpeed.Reset();
		m_iv_flMaxGroundSpeed.NoteChanged(AnimStateTime());
		m_flGroundSpeedSampleTime = AnimStateTime();
	}
#else
	(void)previous;
	// A failed selection of -1 falls back to sequence 0.
	m_pPlayer->ResetSequence(std::max(sequence, 0));
#endif
}

#ifndef CLIENT_DLL
void CBasePlayerAnimState::UpdateAimLayer()
{
	CAnimationLayer *pLayer = m_pPlayer->GetLayerClamped(AIM_LAYER);
	if (!pLayer)
		return;
	float cycle = m_pPlayer->GetCycle();
	float weight = 1.0f;
	// The cycle and weight set above are defaults that CalcAimLayerSequence may change before they
	// are copied into the layer.
	const int aimSequence = CalcAimLayerSequence(cycle, weight, false);
	pLayer->m_nSequence = std::max(aimSequence, 0);
	pLayer->m_flCycle = cycle;
	pLayer->m_flPlaybackRate = 1.0f;
	pLayer->m_flWeight = weight;
	pLayer->m_nOrder = 0;
	pLayer->m_fFlags |= CAnimationLayer::STATE_ACTIVE;
}
#endif

void CBasePlayerAnimState::ComputeBodyPitch()
{
	float pitch = m_flEyePitch;
	// Brings a downward or upward angle into signed form before the clamp: 350 becomes -10, where
	// clamping first would give 90.
	if (pitch > 180.0f)
		pitch -= 360.0f;
	pitch = std::clamp(pitch, -90.0f, 90.0f);
	SetPoseIfPresent(m_pPlayer, "body_pitch", pitch);
#ifdef CLIENT_DLL
	m_flLastBodyPitch = pitch;
#endif
}

// Chooses a goal yaw for the feet, turns them towards it, and puts the remaining difference to the
// eyes into the body_yaw pose. Moving feet follow the eyes or the motion, depending on the leg
// kind. Standing feet stay put until the upper body twists too far or mp_facefronttime seconds
// pass since they last turned.
void CBasePlayerAnimState::ComputeBodyYaw()
{
	const Vector velocity = GetPlayerVelocity();
	const float speed = GetPlayerSpeed2D();
	const float maxBodyYaw = m_Config.m_flMaxBodyYaw;

	if (!m_bFeetYawValid)
	{
		m_bFeetYawValid = true;
		m_flFeetYawGoal = m_flFeetYaw = m_flEyeYaw;
		m_flLastFeetTurnTime = 0.0f;
	}
	else if (speed > MOVING_SPEED)
	{
		if (m_Config.m_nLegAnimKind == LEG_ANIM_FACE_MOTION)
		{
			m_flFeetYawGoal = std::atan2(velocity.y, velocity.x) * RADIANS_TO_DEGREES;
			const float eye = m_flEyeYaw * DEGREES_TO_RADIANS;
			const float goal = m_flFeetYawGoal * DEGREES_TO_RADIANS;
			// The sum is the cosine of the angle between eyes and motion. Walking backwards with
			// eyes at 0 and motion at 180 gives -1, so the goal becomes 360, normalized to 0
			// below, and the feet face forwards.
			if (std::sin(eye) * std::sin(goal) + std::cos(eye) * std::cos(goal) < BACKWARDS_DOT)
				m_flFeetYawGoal += 180.0f;
		}
		else
		{
			m_flFeetYawGoal = m_flEyeYaw;
		}
	}
	else if (AnimStateTime() - m_flLastFeetTurnTime > mp_facefronttime.GetFloat())
	{
		m_flFeetYawGoal = m_flEyeYaw;
	}
	else
	{
		const float diff = NormalizeAngle(m_flFeetYawGoal - m_flEyeYaw);
		// Standing with a limit of 45, eyes at 0 and a goal of 60, the goal moves by 45 to 15,
		// back within the limit.
		if (std::fabs(diff) > maxBodyYaw)
			m_flFeetYawGoal += diff > 0.0f ? -maxBodyYaw : maxBodyYaw;
	}

	m_flFeetYawGoal = NormalizeAngle(m_flFeetYawGoal);
	if (m_flFeetYaw != m_flFeetYawGoal)
	{
		ConvergeYaw(m_flFeetYawGoal, mp_feetyawrate.GetFloat(), maxBodyYaw, AnimStateFrameTime(), m_flFeetYaw);
		// Refreshed on each update in which the feet still had to turn, so the standing timer
		// starts once they have arrived.
		m_flLastFeetTurnTime = AnimStateTime();
	}
	m_angRender = QAngle(0.0f, m_flFeetYaw, 0.0f);
	const float bodyYaw = NormalizeAngle(m_flEyeYaw - m_flFeetYaw);
	SetBodyYawPose(bodyYaw);
#ifdef CLIENT_DLL
	m_flLastBodyYaw = bodyYaw;
#endif
}

// Moves the yaw towards the goal along the shorter way, slowing within the last 45 degrees. At
// rate 720 and a frame of 0.01 seconds, a gap of 22.5 halves the step from 7.2 to 3.6. The
// factor's floor of 0.01 keeps the turn from stalling.
void CBasePlayerAnimState::ConvergeYaw(float goal, float rate, float maxGap, float dt, float &current)
{
	const float delta = NormalizeAngle(goal - current);
	const float gap = std::fabs(delta);
	float factor = 1.0f;
	if (gap <= CONVERGE_SLOWDOWN_ANGLE)
		factor = std::clamp(gap / CONVERGE_SLOWDOWN_ANGLE, 0.01f, 1.0f);
	float step = factor * rate * dt;
	// Beyond the allowed gap the excess is made up at once: a gap of 100 with a limit of 45 steps
	// 55, whatever the rate.
	if (gap > maxGap)
		step = gap - maxGap;
	// Landing on the goal exactly avoids overshooting and lets the caller's equality test see that
	// the turn is done.
	if (gap < step)
		current = goal;
	else
		current += delta > 0.0f ? step : -step;
	current = NormalizeAngle(current);
}

float CBasePlayerAnimState::SetBodyYawPose(float value)
{
	const int index = m_pPlayer->FindPoseParameter("body_yaw");
	if (index < 0)
		return 0.0f;
	m_pPlayer->SetPoseParameterByIndex(index, value);
	return value;
}

void CBasePlayerAnimState::EstimateGaitYaw()
{
	const Vector velocity = GetPlayerVelocity();
	// At or below this speed the last yaw is kept, since the direction of a near-zero velocity
	// means little.
	if (GetPlayerSpeed2D() > MOVE_YAW_SPEED)
		m_flGaitYaw = NormalizeAngle(std::atan2(velocity.y, velocity.x) * RADIANS_TO_DEGREES);
}

void CBasePlayerAnimState::ComputeMovePose()
{
	// This leg kind shows movement through the playback rate instead; see ComputePlaybackRate.
	if (m_Config.m_nLegAnimKind == LEG_ANIM_FACE_MOTION)
		return;
	EstimateGaitYaw();
	float eye = m_flEyeYaw;
	if (eye > 180.0f)
		eye -= 360.0f;
	else if (eye < -180.0f)
		eye += 360.0f;
	float move = std::fmod(m_flGaitYaw - eye, 360.0f);
	// Picks the shorter way round: a gait yaw of 170 with eyes at -170 gives 340, which becomes
	// -20.
	if (move > 180.0f)
		move -= 360.0f;
	else if (move < -180.0f)
		move += 360.0f;

	if (m_Config.m_nLegAnimKind == LEG_ANIM_YAW_BLEND)
	{
		SetPoseIfPresent(m_pPlayer, "move_yaw", move);
#ifdef CLIENT_DLL
		m_flLastMoveYaw = move;
		UpdateIdleLayer();
#endif
		return;
	}
#ifndef CLIENT_DLL
	m_pPlayer->SetLocalAngles(QAngle(0.0f, m_flFeetYaw, 0.0f));
#endif
	const int moveX = m_pPlayer->FindPoseParameter("move_x");
	const int moveY = m_pPlayer->FindPoseParameter("move_y");
	// The two parameters are used as a pair; a model lacking either gets neither.
	if (moveX < 0 || moveY < 0)
		return;
	bool bMoving = false;
	const float rate = CalcMovementRate(bMoving);
	float x = 0.0f;
	float y = 0.0f;
	if (bMoving)
	{
		// The angle is split into two axes scaled by the rate: a move angle of 90 at rate 0.6
		// gives x 0 and y -0.6. Standing still leaves both at 0.
		x = rate * std::cos(move * DEGREES_TO_RADIANS);
		y = -rate * std::sin(move * DEGREES_TO_RADIANS);
	}
	m_pPlayer->SetPoseParameterByIndex(moveX, x);
	m_pPlayer->SetPoseParameterByIndex(moveY, y);
#ifdef CLIENT_DLL
	m_vMovePose[0] = x;
	m_vMovePose[1] = y;
#endif
}

void CBasePlayerAnimState::ComputePlaybackRate()
{
	if (m_Config.m_nLegAnimKind != LEG_ANIM_FACE_MOTION)
		return;
	bool bMoving = false;
	float rate = CalcMovementRate(bMoving);
	if (!bMoving)
		rate = 1.0f;
	m_pPlayer->SetPlaybackRate(rate);
}

// The ratio of actual speed to the sequence's top speed, so 150 against 250 gives 0.6. A player
// who is not moving, or cannot, gets 1 with bMoving false.
float CBasePlayerAnimState::CalcMovementRate(bool &bMoving)
{
	const float speed = GetPlayerSpeed2D();
	if (speed <= MOVE_YAW_SPEED || !CanPlayerMove())
	{
		bMoving = false;
		return 1.0f;
	}
	bMoving = true;
	// Avoids dividing by a top speed of zero or nearly so.
	if (m_flMaxGroundSpeed < MIN_GROUND_SPEED)
		return MIN_PLAYBACK_RATE;
	return std::clamp(speed / m_flMaxGroundSpeed, MIN_PLAYBACK_RATE, MAX_PLAYBACK_RATE);
}

int CBasePlayerAnimState::CalcSequenceIndex(const char *pszFormat, ...)
{
	char name[512];
	va_list args;
	va_start(args, pszFormat);
	// The name is built in a fixed buffer, so longer results are cut to fit.
	Q_vsnprintf(name, sizeof(name), pszFormat, args);
	va_end(args);
	const int sequence = m_pPlayer ? m_pPlayer->FindSequence(name) : -1;
	if (sequence >= 0)
		return sequence;
	// A model without any sequence is not animated at all; only a model that
	// has sequences but lacks this one is worth a warning.
	if (m_pPlayer && PlayerHasSequences() && MissedSequenceNames().insert(name).second)
		Warning("CalcSequenceIndex: can't find '%s'.\n", name);
	// A miss yields sequence 0, so callers cannot tell it from a real match on the first sequence.
	return 0;
}

bool CBasePlayerAnimState::PlayerHasSequences()
{
#ifdef CLIENT_DLL
	const StudioHeader_t *pStudioHdr = m_pPlayer->GetStudioHeader();
	return pStudioHdr && pStudioHdr->SequenceCount() > 0;
#else
	return m_pPlayer->GetNumSequences() > 0;
#endif
}

float CBasePlayerAnimState::GetPlayerSpeed2D()
{
	const Vector velocity = GetPlayerVelocity();
	return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
}

void CBasePlayerAnimState::RestartMainSequence()
{
	const float now = AnimStateTime();
#ifdef CLIENT_DLL
	m_pPlayer->m_flAnimTime = now;
#else
	// The server flags a network change only when the time really differs, so a second restart in
	// the same tick does not flag it again here.
	if (m_pPlayer->GetAnimTime() != now)
	{
		m_pPlayer->NetworkStateChanged();
		m_pPlayer->SetAnimTime(now);
	}
#endif
	m_pPlayer->SetCycle(0.0f);
}
