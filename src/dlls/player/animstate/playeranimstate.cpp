/*
 * Turns a player's eye angles and velocity into sequences, pose parameters and a playback rate.
 * Update drives it: it stores the eye angles, picks the sequences, then sets the pitch, the feet
 * and body yaw, the movement blend and the playback rate. The steps share members, so their order
 * counts: the sequence step sets the ground speed that the rates divide by, and the feet step sets
 * the yaw that the blend applies. The config's leg type decides whether movement shows as a
 * playback rate, a move_yaw pose or a move_x and move_y pair.
 */
#include "dlls/player/animstate/playeranimstate.h"

#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "dlls/entities/util/engineservices.h"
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
constexpr int LAYER_ORDER_UNUSED = 15;
constexpr int AIM_LAYER = 1;
constexpr float MOVING_SPEED = 2.0f;
constexpr float MOVE_YAW_SPEED = 0.5f;
// Slightly below zero, so that moving exactly sideways to the eyes doesn't count as backwards; the
// switch comes at about 90.6 degrees.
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

CBasePlayerAnimState::~CBasePlayerAnimState() = default;

// The player and config are stored before the reset, because resetting the layers needs the
// player.
void CBasePlayerAnimState::Init(CBaseAnimatingOverlay *pPlayer, const AnimStateConfig &config)
{
	m_pPlayer = pPlayer;
	m_AnimConfig = config;
	static_cast<IPlayerAnimState *>(this)->ResetAnimState();
}

// The object must come from new, and the caller must not touch it afterwards.
void CBasePlayerAnimState::Destroy()
{
	delete this;
}

void CBasePlayerAnimState::ResetAnimState()
{
	ResetLayers();
	// The next active update then snaps the feet to the eyes instead of turning them from an old
	// yaw.
	m_bFeetYawInitialized = false;
	m_flLastAnimationStateClearTime = CurrentTime();
}

void CBasePlayerAnimState::ResetLayers()
{
	ResetOverlayLayers(BASE_OVERLAY_LAYERS);
}

// Marks each layer as unused. A layer stays out of the order until a later step claims it, as
// UpdateSequences does with the aim layer.
void CBasePlayerAnimState::ResetOverlayLayers(int count)
{
	if (!m_pPlayer)
		return;
	m_pPlayer->SetLayerCount(count);
	for (int i = 0; i < m_pPlayer->GetNumAnimOverlays(); ++i)
		m_pPlayer->GetLayerClamped(i)->m_nOrder = LAYER_ORDER_UNUSED;
}

bool CBasePlayerAnimState::IsAnimStateActive()
{
	return m_pPlayer && m_pPlayer->m_lifeState == 0;
}

void CBasePlayerAnimState::Update(float eyeYaw, float eyePitch)
{
	PROFILE_SCOPE("CBasePlayerAnimState::Update");
	// Layers are released on each update, so one that isn't claimed again doesn't linger from the
	// last.
	ResetLayers();
	if (!IsAnimStateActive())
	{
		ResetAnimState();
		return;
	}
	m_flEyeYaw = NormalizeAngle(eyeYaw);
	m_flEyePitch = NormalizeAngle(eyePitch);
	UpdateSequences();
	ComputePoseParamBodyPitch();
	ComputeFeetYawAndBodyYaw();
	ComputeMovementBlend();
	ComputePlaybackRate();
}

void CBasePlayerAnimState::UpdateSequences()
{
	const int activity = SelectMainActivity();
	m_nCurrentMainActivity = activity;
	const int sequence = m_pPlayer->SelectSequenceForActivity(static_cast<Activity>(activity));
	// Activities are compared, not sequence numbers, so another sequence of the same activity
	// doesn't restart the one playing. A failed lookup falls back to sequence 0.
	if (m_pPlayer->SequenceActivity(m_pPlayer->GetSequence()) != m_pPlayer->SequenceActivity(sequence))
		m_pPlayer->ResetSequence(std::max(sequence, 0));
	// Read after the sequence change; GetMovePlaybackRate divides by it later in the same update.
	m_flMaxGroundSpeed = GetMaxGroundSpeed();

	if (!m_AnimConfig.m_bUseAimSequences)
		return;
	CAnimationLayer *pLayer = m_pPlayer->GetLayerClamped(AIM_LAYER);
	if (!pLayer)
		return;
	// The aim layer starts from the main sequence's cycle and full weight, and both are handed to
	// SelectAimLayerSequence before being stored.
	float cycle = m_pPlayer->GetCycle();
	float weight = 1.0f;
	const int aimSequence = SelectAimLayerSequence(cycle, weight, false);
	pLayer->m_nSequence = std::max(aimSequence, 0);
	pLayer->m_flCycle = cycle;
	pLayer->m_flPlaybackRate = 1.0f;
	pLayer->m_flWeight = weight;
	pLayer->m_nOrder = 0;
	pLayer->m_fFlags |= CAnimationLayer::STATE_ACTIVE;
}

void CBasePlayerAnimState::ComputePoseParamBodyPitch()
{
	float pitch = m_flEyePitch;
	// Folded before the clamp: 350 means -10, and would otherwise be pinned at 90.
	if (pitch > 180.0f)
		pitch -= 360.0f;
	SetPoseIfPresent(m_pPlayer, "body_pitch", std::clamp(pitch, -90.0f, 90.0f));
}

// Chooses a goal yaw for the feet, turns the current yaw towards it and gives the remaining twist
// to the body_yaw pose. While moving, the goal follows the motion or the eyes; while standing, it
// stays put until the eyes turn too far or the feet have rested long enough.
void CBasePlayerAnimState::ComputeFeetYawAndBodyYaw()
{
	const Vector &velocity = m_pPlayer->GetAbsVelocity();
	const float speed = GetXYSpeed();
	const float maxBodyYaw = m_AnimConfig.m_flMaxBodyYawDegrees;

	if (!m_bFeetYawInitialized)
	{
		m_bFeetYawInitialized = true;
		m_flGoalFeetYaw = m_flCurrentFeetYaw = m_flEyeYaw;
		m_flLastTurnTime = 0.0f;
	}
	else if (speed > MOVING_SPEED)
	{
		if (m_AnimConfig.m_LegAnimType == LEG_ANIM_FACE_MOTION)
		{
			m_flGoalFeetYaw = std::atan2(velocity.y, velocity.x) * RADIANS_TO_DEGREES;
			const float eye = m_flEyeYaw * DEGREES_TO_RADIANS;
			const float goal = m_flGoalFeetYaw * DEGREES_TO_RADIANS;
			// The sum is the cosine of the angle between eyes and motion. When it is negative the
			// feet turn round and the legs run backwards: with eyes at 0 and motion at 170, the
			// goal becomes 350, the same heading as -10.
			if (std::sin(eye) * std::sin(goal) + std::cos(eye) * std::cos(goal) < BACKWARDS_DOT)
				m_flGoalFeetYaw += 180.0f;
		}
		else
		{
			m_flGoalFeetYaw = m_flEyeYaw;
		}
	}
	else if (CurrentTime() - m_flLastTurnTime > mp_facefronttime.GetFloat())
	{
		m_flGoalFeetYaw = m_flEyeYaw;
	}
	else
	{
		const float diff = NormalizeAngle(m_flGoalFeetYaw - m_flEyeYaw);
		// The goal steps towards the eyes by the largest allowed twist: with a limit of 45, a goal
		// of 0 and eyes at 60, it becomes 45.
		if (std::fabs(diff) > maxBodyYaw)
			m_flGoalFeetYaw += diff > 0.0f ? -maxBodyYaw : maxBodyYaw;
	}

	m_flGoalFeetYaw = NormalizeAngle(m_flGoalFeetYaw);
	if (m_flCurrentFeetYaw != m_flGoalFeetYaw)
	{
		ConvergeAngle(m_flGoalFeetYaw, mp_feetyawrate.GetFloat(), maxBodyYaw, FrameTime(), m_flCurrentFeetYaw);
		m_flLastTurnTime = CurrentTime();
	}
	m_angRender = QAngle(0.0f, m_flCurrentFeetYaw, 0.0f);
	ApplyBodyYawPose(NormalizeAngle(m_flEyeYaw - m_flCurrentFeetYaw));
}

// Turns current towards goal by the shorter way, at rate degrees per second, slowing down within
// the last 45 degrees. At a gap of 9 the factor is 0.2, so a rate of 720 over 0.01 seconds gives a
// step of 1.44.
void CBasePlayerAnimState::ConvergeAngle(float goal, float rate, float maxGap, float dt, float &current)
{
	const float delta = NormalizeAngle(goal - current);
	const float gap = std::fabs(delta);
	float factor = 1.0f;
	if (gap <= CONVERGE_SLOWDOWN_ANGLE)
		factor = std::clamp(gap / CONVERGE_SLOWDOWN_ANGLE, 0.01f, 1.0f);
	float step = factor * rate * dt;
	// A gap over the limit is cut to the limit at once, whatever the rate: a gap of 90 with a
	// limit of 60 moves 30.
	if (gap > maxGap)
		step = gap - maxGap;
	if (gap < step)
		current = goal;
	else
		current += delta > 0.0f ? step : -step;
	current = NormalizeAngle(current);
}

float CBasePlayerAnimState::ApplyBodyYawPose(float value)
{
	const int index = m_pPlayer->FindPoseParameter("body_yaw");
	if (index < 0)
		return 0.0f;
	m_pPlayer->SetPoseParameterByIndex(index, value);
	return value;
}

void CBasePlayerAnimState::EstimateMoveYaw()
{
	const Vector &velocity = m_pPlayer->GetAbsVelocity();
	// Below this speed the last direction is kept, since the atan2 of a zero velocity would swing
	// the legs to yaw 0.
	if (GetXYSpeed() > MOVE_YAW_SPEED)
		m_flEstimatedMoveYaw = NormalizeAngle(std::atan2(velocity.y, velocity.x) * RADIANS_TO_DEGREES);
}

// Expresses the direction of motion relative to the eyes. LEG_ANIM_FACE_MOTION needs no blend, as
// its feet already turn with the motion.
void CBasePlayerAnimState::ComputeMovementBlend()
{
	if (m_AnimConfig.m_LegAnimType == LEG_ANIM_FACE_MOTION)
		return;
	EstimateMoveYaw();
	float eye = m_flEyeYaw;
	if (eye > 180.0f)
		eye -= 360.0f;
	else if (eye < -180.0f)
		eye += 360.0f;
	float move = std::fmod(m_flEstimatedMoveYaw - eye, 360.0f);
	// Folds the difference to the short way round: motion at 170 with eyes at -170 gives 340,
	// which becomes -20.
	if (move > 180.0f)
		move -= 360.0f;
	else if (move < -180.0f)
		move += 360.0f;

	if (m_AnimConfig.m_LegAnimType == LEG_ANIM_YAW_BLEND)
	{
		SetPoseIfPresent(m_pPlayer, "move_yaw", move);
		return;
	}
	m_pPlayer->SetLocalAngles(QAngle(0.0f, m_flCurrentFeetYaw, 0.0f));
	const int moveX = m_pPlayer->FindPoseParameter("move_x");
	const int moveY = m_pPlayer->FindPoseParameter("move_y");
	if (moveX < 0 || moveY < 0)
		return;
	bool bMoving = false;
	const float rate = GetMovePlaybackRate(bMoving);
	float x = 0.0f;
	float y = 0.0f;
	if (bMoving)
	{
		x = rate * std::cos(move * DEGREES_TO_RADIANS);
		// The sign is flipped, so motion at +90 degrees from the eyes gives a negative move_y.
		y = -rate * std::sin(move * DEGREES_TO_RADIANS);
	}
	m_pPlayer->SetPoseParameterByIndex(moveX, x);
	m_pPlayer->SetPoseParameterByIndex(moveY, y);
}

void CBasePlayerAnimState::ComputePlaybackRate()
{
	if (m_AnimConfig.m_LegAnimType != LEG_ANIM_FACE_MOTION)
		return;
	bool bMoving = false;
	float rate = GetMovePlaybackRate(bMoving);
	if (!bMoving)
		rate = 1.0f;
	m_pPlayer->SetPlaybackRate(rate);
}

// The ratio of actual speed to the sequence's ground speed: 125 over 250 plays at 0.5. bMoving
// tells callers whether the rate means anything; when it is false they use their own standing
// value.
float CBasePlayerAnimState::GetMovePlaybackRate(bool &bMoving)
{
	const float speed = GetXYSpeed();
	if (speed <= MOVE_YAW_SPEED || !UsesMovePlaybackRate())
	{
		bMoving = false;
		return 1.0f;
	}
	bMoving = true;
	// Avoids dividing by a ground speed of almost zero.
	if (m_flMaxGroundSpeed < MIN_GROUND_SPEED)
		return MIN_PLAYBACK_RATE;
	return std::clamp(speed / m_flMaxGroundSpeed, MIN_PLAYBACK_RATE, MAX_PLAYBACK_RATE);
}

// Builds a name printf-style and looks it up. A missing sequence gives 0, so callers can't tell it
// from a real sequence 0.
int CBasePlayerAnimState::CalcSequenceIndex(const char *pszFormat, ...)
{
	char name[512];
	va_list args;
	va_start(args, pszFormat);
	Q_vsnprintf(name, sizeof(name), pszFormat, args);
	va_end(args);
	const int sequence = m_pPlayer ? m_pPlayer->FindSequence(name) : -1;
	if (sequence >= 0)
		return sequence;
	// A model without any sequence is not animated at all; only a model that
	// has sequences but lacks this one is worth a warning.
	if (m_pPlayer && m_pPlayer->GetNumSequences() > 0 && MissedSequenceNames().insert(name).second)
		Warning("CalcSequenceIndex: can't find '%s'.\n", name);
	return 0;
}

// Vertical speed is left out, so falling straight down counts as standing.
float CBasePlayerAnimState::GetXYSpeed()
{
	const Vector &velocity = m_pPlayer->GetAbsVelocity();
	return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
}

void CBasePlayerAnimState::RestartMainSequence()
{
	const float now = CurrentTime();
	if (m_pPlayer->GetAnimTime() != now)
	{
		m_pPlayer->NetworkStateChanged();
		m_pPlayer->SetAnimTime(now);
	}
	// The cycle is rewound even when the animation time is already current.
	m_pPlayer->SetCycle(0.0f);
}
