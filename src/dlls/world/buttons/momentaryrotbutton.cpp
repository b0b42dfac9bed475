/*
 * Turns a wheel between m_start and m_end and reports where it stands as a position from 0 to 1.
 * It turns by angular velocity, not towards a goal, so timed callbacks have to notice the end.
 * Three motions share m_pfnMoveDone and the last one started owns it: a held use ends in
 * UseMoveDone, the way back repeats ReturnMoveDone, and SetPosition ends in SetPositionMoveDone.
 * Meanwhile UpdateThink sends the position through ReportPosition.
 */
#include "dlls/world/buttons/momentaryrotbutton.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/world/brushsound.h"
#include "game_shared/soundchannels.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int SF_MOMENTARY_NOT_SOLID = 0x1;
// The same bit as kButtonFlagToggle, read here as no way back after a release.
constexpr int SF_MOMENTARY_AUTO_RETURN_OFF = 0x20;
constexpr int SF_MOMENTARY_USE = 0x400;
constexpr int SF_MOMENTARY_JIGGLE_WHEN_LOCKED = 0x2000;
constexpr float MOMENTARY_DEFAULT_SPEED = 100.0f;
// A held use keeps the wheel turning this long after its last call.
constexpr float MOMENTARY_HELD_USE_INTERVAL = 0.1f;
constexpr float MOMENTARY_RETURN_CHECK_INTERVAL = 0.1f;
constexpr float MOMENTARY_RETURN_THINK_DELAY = 0.01f;
constexpr float MOMENTARY_UNLOCK_RETURN_DELAY = 0.1f;
constexpr float MOMENTARY_MAX_TIME_DELTA = 0.1f;
// A turn that ends this close to its position (a share of the distance) has
// arrived; the angles summed tick by tick miss the exact end by rounding.
constexpr float MOMENTARY_ARRIVAL_TOLERANCE = 1e-4f;

// The locked jiggle: the input, the share of 2 / distance it sets, and when.
struct MomentaryJiggleStep_t
{
	const char *m_pszInput;
	float m_flShare;
	float m_flDelay;
};
// With a distance of 90 the unit is 2 / 90, or 2 degrees: the wheel goes to 2 degrees, back to 0,
// to 1 degree and back. Position reports are off from the first step to the last, so targets do
// not follow the shaking.
const MomentaryJiggleStep_t MOMENTARY_LOCKED_JIGGLE[] = {
	{"_DisableUpdateTarget", 0.0f, 0.0f}, {"SetPosition", 1.0f, 0.01f}, {"SetPosition", 0.0f, 0.1f},
	{"SetPosition", 0.5f, 0.2f},		  {"SetPosition", 0.0f, 0.3f},  {"_EnableUpdateTarget", 0.0f, 0.5f},
};

Vector AnglesAsVector(const QAngle &angles)
{
	return Vector(angles.x, angles.y, angles.z);
}
} // namespace

ENTITY_FACTORY(momentary_rot_button, CMomentaryRotButton);

DATADESC_BEGIN(CMomentaryRotButton)
	DATADESC_MEMBER(m_lastUsed, FIELD_INTEGER),
	DATADESC_MEMBER(m_start, FIELD_VECTOR),
	DATADESC_MEMBER(m_end, FIELD_VECTOR),
	DATADESC_MEMBER(m_IdealYaw, FIELD_FLOAT),
	DATADESC_MEMBER(m_flTimeDelta, FIELD_FLOAT),
	DATADESC_MEMBER(m_sNoise, FIELD_SOUNDNAME),
	DATADESC_MEMBER(m_bUpdateTarget, FIELD_BOOLEAN),
	DATADESC_KEY(m_direction, FIELD_INTEGER, "StartDirection"),
	DATADESC_KEY(m_returnSpeed, FIELD_FLOAT, "returnspeed"),
	DATADESC_KEY(m_flStartPosition, FIELD_FLOAT, "StartPosition"),
	DATADESC_KEY(m_bSolidBsp, FIELD_BOOLEAN, "solidbsp"),
	DATADESC_OUTPUT(m_Position, "Position"),
	DATADESC_OUTPUT(m_OnUnpressed, "OnUnpressed"),
	DATADESC_OUTPUT(m_OnFullyClosed, "OnFullyClosed"),
	DATADESC_OUTPUT(m_OnFullyOpen, "OnFullyOpen"),
	DATADESC_OUTPUT(m_OnReachedPosition, "OnReachedPosition"),
	DATADESC_FUNCTION(UseMoveDone),
	DATADESC_FUNCTION(ReturnMoveDone),
	DATADESC_FUNCTION(SetPositionMoveDone),
	DATADESC_THINK(UpdateThink),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetPosition", InputSetPosition),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetPositionImmediately", InputSetPositionImmediately),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "_DisableUpdateTarget", InputDisableUpdateTarget),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "_EnableUpdateTarget", InputEnableUpdateTarget),
DATADESC_END(CMomentaryRotButton)

void CMomentaryRotButton::Spawn()
{
	ChooseMoveAxis();
	m_bUpdateTarget = true;
	// Leaves a speed other than 0, which TimeToIdealPosition relies on as its divisor.
	SanitizeMoveKeys(MOMENTARY_DEFAULT_SPEED);
	// The direction comes from the positions; a negative speed would turn away from them.
	m_flSpeed = std::fabs(m_flSpeed);
	if (!std::isfinite(m_returnSpeed))
		m_returnSpeed = 0.0f;

	// Written as a negated range so that a value that is not a number also gets in; std::clamp
	// would pass such a value on, hence the separate test for it.
	if (!(m_flStartPosition >= 0.0f && m_flStartPosition <= 1.0f))
	{
		Warning("WARNING: Momentary door (%s) start position not between 0 and 1.  Clamping.\n", GetDebugName());
		m_flStartPosition = std::isnan(m_flStartPosition) ? 0.0f : std::clamp(m_flStartPosition, 0.0f, 1.0f);
	}
	if (m_direction != 1 && m_direction != -1)
		m_direction = 1;
	// The sign moves into the axis. The distance stays positive from here on, and FractionOfAngles
	// reads the sign back from m_vecMoveAng.
	if (m_flMoveDistance < 0.0f)
	{
		m_flMoveDistance = -m_flMoveDistance;
		m_vecMoveAng = m_vecMoveAng * -1.0f;
	}
	if (m_flMoveDistance == 0.0f)
		Warning("%s: a momentary button without a \"distance\" does not turn and reports position 0\n",
				GetDebugName());

	// The wheel is placed in the map at its start position, so both ends are worked out from
	// there. With a distance of 90 and a start of 0.25, m_start lies 22.5 degrees behind and m_end
	// 67.5 degrees ahead.
	const Vector toStart = m_vecMoveAng * (m_flMoveDistance * m_flStartPosition);
	const Vector toEnd = m_vecMoveAng * (m_flMoveDistance * (1.0f - m_flStartPosition));
	m_start = GetLocalAngles() - QAngle(toStart.x, toStart.y, toStart.z);
	m_end = GetLocalAngles() + QAngle(toEnd.x, toEnd.y, toEnd.z);
	m_IdealYaw = m_flStartPosition;
	// The first use flips the direction, so at either end it is preset to point outwards. A wheel
	// starting at 0 holds -1, and its first use turns it with 1 towards m_end.
	if (m_flStartPosition == 0.0f)
		m_direction = -1;
	else if (m_flStartPosition == 1.0f)
		m_direction = 1;

	if (HasSpawnFlags(kButtonFlagLocked))
		m_bLocked = true;
	if (HasSpawnFlags(SF_MOMENTARY_USE))
	{
		m_sNoise = ButtonSoundName(m_sounds);
		PrecacheScriptSound(STRING(m_sNoise));
		m_lastUsed = 0;
		if (m_bUpdateTarget && m_Position.Get() != 0.0f)
			m_Position.Set(0.0f, this, this);
	}

	SetSolid(SOLIDTYPE_PHYSICS);
	if (HasSpawnFlags(SF_MOMENTARY_NOT_SOLID))
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_PUSH);
	SetModel(STRING(GetModelName()));
	CreatePhysics();
	// Switched after CreatePhysics, so the shadow is made while the entity still has
	// SOLIDTYPE_PHYSICS.
	if (m_bSolidBsp)
		SetSolid(SOLIDTYPE_BRUSH);
}

int CMomentaryRotButton::ObjectCaps()
{
	// Starts from CBaseEntity and not from CBaseButton, and adds the hold capability: the wheel
	// turns on only while Use keeps being called.
	const int caps = CBaseEntity::ObjectCaps() & ~0x2;
	return HasSpawnFlags(SF_MOMENTARY_USE) ? caps | FCAP_USE_ON_PRESS | FCAP_USE_HOLD | FCAP_USE_NEARBY : caps;
}

bool CMomentaryRotButton::CreatePhysics()
{
	PhysicsInitShadow(false, false);
	return true;
}

float CMomentaryRotButton::FractionOfAngles(const QAngle &angles) const
{
	if (m_flMoveDistance == 0.0f)
		return 0.0f;
	const bool negative = m_vecMoveAng.x < 0.0f || m_vecMoveAng.y < 0.0f || m_vecMoveAng.z < 0.0f;
	const float sign = negative ? -1.0f : 1.0f;
	const float position = AxisDifference(GetSpawnFlags(), AnglesAsVector(angles), AnglesAsVector(m_start)) * sign /
						   m_flMoveDistance;
	return std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}

// The inverse of FractionOfAngles: position 0.5 over a distance of 90 is 45 degrees from m_start
// along the axis. It does not clamp, so callers pass a value from 0 to 1.
QAngle CMomentaryRotButton::AnglesAt(float position) const
{
	const Vector turn = m_vecMoveAng * (m_flMoveDistance * position);
	return m_start + QAngle(turn.x, turn.y, turn.z);
}

void CMomentaryRotButton::StopTurning()
{
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
}

// A positive speed turns towards m_end, a negative one towards m_start.
void CMomentaryRotButton::TurnAt(float speed)
{
	const Vector velocity = m_vecMoveAng * speed;
	SetLocalAngularVelocity(QAngle(velocity.x, velocity.y, velocity.z));
}

void CMomentaryRotButton::QueueLockedJiggle()
{
	// The caller has to rule out a distance of 0. SetPosition does not test the lock, which lets
	// these queued inputs move a locked wheel.
	const float share = 2.0f / m_flMoveDistance;
	for (const MomentaryJiggleStep_t &step : MOMENTARY_LOCKED_JIGGLE)
	{
		variant_t value;
		value.SetFloat(share * step.m_flShare);
		g_InputEventQueue.AddEventEntityValue(this, step.m_pszInput, value, step.m_flDelay, this, this);
	}
}

void CMomentaryRotButton::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	if (m_bLocked)
	{
		if (RefuseLockedUse(pActivator) && HasSpawnFlags(SF_MOMENTARY_JIGGLE_WHEN_LOCKED) && m_flMoveDistance != 0.0f)
			QueueLockedJiggle();
		return;
	}
	bool playSound = false;
	// Zero marks the first call of a hold. Only that call reverses the direction, fires OnPressed
	// and asks for the sound; the calls that follow keep turning the same way until UseMoveDone
	// resets the mark.
	if (m_lastUsed == 0)
	{
		m_direction = m_direction > 0 ? -1 : 1;
		m_OnPressed.FireOutput(m_hActivator, this);
		playSound = true;
	}
	m_lastUsed = 1;
	StepHeldUse(FractionOfAngles(GetLocalAngles()), playSound);
	SetThink(&CMomentaryRotButton::UpdateThink);
	SetNextThink(CurrentTime());
}

void CMomentaryRotButton::StepHeldUse(float position, bool playSound)
{
	// Each call pushes the callback another 0.1 seconds ahead, so it comes due only when the calls
	// stop. That is how a release is noticed.
	SetMoveDoneTime(MOMENTARY_HELD_USE_INTERVAL);
	if (m_flMoveDistance == 0.0f)
	{
		StopTurning();
		SetLocalAngles(m_start);
		return;
	}
	// Past the end the clamped position reads exactly 1, and the angles are set to m_end to remove
	// the overshoot. Position 1 counts as closed and position 0 as open, as in FireArrivalOutputs.
	if (m_direction > 0 && position >= 1.0f)
	{
		StopTurning();
		SetLocalAngles(m_end);
		m_OnFullyClosed.FireOutput(this, this);
		return;
	}
	if (m_direction < 0 && position <= 0.0f)
	{
		StopTurning();
		SetLocalAngles(m_start);
		m_OnFullyOpen.FireOutput(this, this);
		return;
	}
	if (playSound)
		PlayTurnSound();
	TurnAt(static_cast<float>(m_direction) * m_flSpeed);
	m_pfnMoveDone = static_cast<BASEPTR>(&CMomentaryRotButton::UseMoveDone);
}

void CMomentaryRotButton::PlayTurnSound()
{
	BrushSound_t how;
	how.m_nChannel = CHAN_VOICE;
	EmitBrushSound(this, m_sNoise, how);
}

void CMomentaryRotButton::UseMoveDone()
{
	StopTurning();
	// Reported after the stop, so the value sent is the one the wheel rests at.
	ReportPosition(FractionOfAngles(GetLocalAngles()), this);
	m_OnUnpressed.FireOutput(m_hActivator, this);
	m_lastUsed = 0;
	// With no way back the think is cleared as well, or UpdateThink would go on running every tick
	// for a wheel at rest.
	if (HasSpawnFlags(SF_MOMENTARY_AUTO_RETURN_OFF) || m_returnSpeed <= 0.0f)
	{
		SetThink(nullptr);
		m_pfnMoveDone = nullptr;
		return;
	}
	m_pfnMoveDone = static_cast<BASEPTR>(&CMomentaryRotButton::ReturnMoveDone);
	// The next use flips this to 1, so a wheel on its way back is turned forward again.
	m_direction = -1;
	SetMoveDoneTime(MOMENTARY_RETURN_CHECK_INTERVAL);
}

void CMomentaryRotButton::ReturnMoveDone()
{
	// Checked every 0.1 seconds, so at a return speed of 50 the wheel may run up to about 5
	// degrees past m_start. The clamped position is then 0 and setting the angles puts it right.
	if (FractionOfAngles(GetLocalAngles()) <= 0.0f)
	{
		StopTurning();
		SetLocalAngles(m_start);
		if (m_bUpdateTarget && m_Position.Get() != 0.0f)
			m_Position.Set(0.0f, nullptr, this);
		m_pfnMoveDone = nullptr;
		SetThink(nullptr);
		return;
	}
	TurnAt(-m_returnSpeed);
	SetMoveDoneTime(MOMENTARY_RETURN_CHECK_INTERVAL);
	SetThink(&CMomentaryRotButton::UpdateThink);
	SetNextThink(CurrentTime() + MOMENTARY_RETURN_THINK_DELAY);
}

void CMomentaryRotButton::UpdateThink()
{
	ReportPosition(FractionOfAngles(GetLocalAngles()), nullptr);
	// Asks for the next tick again and again; whoever ends the motion has to clear the think.
	SetNextThink(CurrentTime());
}

void CMomentaryRotButton::ReportPosition(float value, CBaseEntity *pActivator)
{
	// Sends only changes, so a wheel that stands still does not fire Position on every tick.
	if (m_bUpdateTarget && m_Position.Get() != value)
		m_Position.Set(value, pActivator, this);
}

void CMomentaryRotButton::InputSetPosition(inputparams_t &params)
{
	// The wanted position is limited to 0 to 1, and a wheel without a distance can only be at 0.
	// std::clamp lets a value that is not a number through, so that case is caught next.
	m_IdealYaw = m_flMoveDistance != 0.0f ? std::clamp(params.value.Float(), 0.0f, 1.0f) : 0.0f;
	if (std::isnan(m_IdealYaw))
		m_IdealYaw = 0.0f;
	const float current = FractionOfAngles(GetLocalAngles());
	if (current == m_IdealYaw)
	{
		// Already there: the next hold still turns the way it would have.
		StopTurning();
		// The position equals the target, so the arrival test holds for either direction and the
		// arrival outputs fire without a turn.
		SetPositionMoveDone();
		return;
	}
	// Has to match the way the wheel really turns, because SetPositionMoveDone uses it to tell
	// which side of the target counts as arrived.
	m_direction = current < m_IdealYaw ? 1 : -1;
	TurnAt(static_cast<float>(m_direction) * m_flSpeed);
	m_pfnMoveDone = static_cast<BASEPTR>(&CMomentaryRotButton::SetPositionMoveDone);
	SetThink(&CMomentaryRotButton::UpdateThink);
	SetNextThink(CurrentTime());
	m_flTimeDelta = std::min(TimeToIdealPosition(), MOMENTARY_MAX_TIME_DELTA);

	// The first check comes when the turn should be done: checks every 0.1 s
	// would each lose the rest of their tick on the pusher's clock, and a turn
	// of 1 s would arrive 3 ticks late.
	SetMoveDoneTime(TimeToIdealPosition());
}

float CMomentaryRotButton::TimeToIdealPosition() const
{
	const float difference =
		AxisDifference(GetSpawnFlags(), AnglesAsVector(AnglesAt(m_IdealYaw)), AnglesAsVector(GetLocalAngles()));
	return std::fabs(difference) / m_flSpeed;
}

void CMomentaryRotButton::SetPositionMoveDone()
{
	const float position = FractionOfAngles(GetLocalAngles());
	// Arrived means at or beyond the target in the direction of the turn. For a target of 0.5 that
	// is from 0.4999 upwards when turning forward and from 0.5001 downwards when turning back.
	const bool arrived = (position >= m_IdealYaw - MOMENTARY_ARRIVAL_TOLERANCE && m_direction == 1) ||
						 (position <= m_IdealYaw + MOMENTARY_ARRIVAL_TOLERANCE && m_direction == -1);
	if (!arrived)
	{
		// Short of the target, the wheel keeps its velocity and is checked again after the time
		// still needed, at most 0.1 seconds.
		m_flTimeDelta = std::min(TimeToIdealPosition(), MOMENTARY_MAX_TIME_DELTA);
		SetMoveDoneTime(m_flTimeDelta);
		return;
	}
	StopTurning();
	// Sets the exact angles, so the rounding left by the tolerance does not add up over several
	// turns.
	SetLocalAngles(AnglesAt(m_IdealYaw));
	SetThink(nullptr);
	m_pfnMoveDone = nullptr;
	ReportPosition(m_IdealYaw, this);
	FireArrivalOutputs();
}

void CMomentaryRotButton::FireArrivalOutputs()
{
	// Exact comparison works because m_IdealYaw is the clamped request, not a position measured
	// from the angles.
	if (m_IdealYaw == 1.0f)
		m_OnFullyClosed.FireOutput(this, this);
	else if (m_IdealYaw == 0.0f)
		m_OnFullyOpen.FireOutput(this, this);
	m_OnReachedPosition.FireOutput(this, this);
}

void CMomentaryRotButton::InputSetPositionImmediately(inputparams_t &params)
{
	const float value = params.value.Float();
	m_IdealYaw = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
	// Places the wheel without a turn; neither Position nor the arrival outputs are fired from
	// here.
	SetLocalAngles(AnglesAt(m_IdealYaw));
}

void CMomentaryRotButton::InputDisableUpdateTarget(inputparams_t &)
{
	m_bUpdateTarget = false;
}

void CMomentaryRotButton::InputEnableUpdateTarget(inputparams_t &)
{
	m_bUpdateTarget = true;
}

// Stopping the velocity is not enough: a callback or think still pending could start the wheel
// again or keep reporting, so both are dropped, and the negative time switches the timer off.
void CMomentaryRotButton::Lock()
{
	m_bLocked = true;
	StopTurning();
	m_pfnMoveDone = nullptr;
	SetMoveDoneTime(-1.0f);
	SetThink(nullptr);
}

void CMomentaryRotButton::Unlock()
{
	m_bLocked = false;
	// Lock cleared the callback, so the way back is set up anew: 0.1 seconds later ReturnMoveDone
	// turns the wheel towards m_start at m_returnSpeed, or finds it already there.
	m_pfnMoveDone = static_cast<BASEPTR>(&CMomentaryRotButton::ReturnMoveDone);
	SetMoveDoneTime(MOMENTARY_UNLOCK_RETURN_DELAY);
}

int CMomentaryRotButton::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	const QAngle &angles = GetLocalAngles();
	const QAngle velocity = GetLocalAngularVelocity();
	char text[256];
	// Captures by reference, so each call prints the current text and moves one line down. The
	// final count is returned for whoever draws below.
	auto draw = [&]() { DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255); };
	snprintf(text, sizeof(text), "QAngle: %.2f %.2f %.2f", angles.x, angles.y, angles.z);
	draw();
	snprintf(text, sizeof(text), "AVelocity: %.2f %.2f %.2f", velocity.x, velocity.y, velocity.z);
	draw();
	snprintf(text, sizeof(text), "Target Pos:   %3.3f", m_IdealYaw);
	draw();
	snprintf(text, sizeof(text), "Current Pos:   %3.3f", FractionOfAngles(angles));
	draw();
	snprintf(text, sizeof(text), "Direction: %s", m_direction == 1 ? "Forward" : "Backward");
	draw();
	return line;
}
