// The jeep's network class "CPropJeep" with its client-only table
// "DT_PropJeep": its damped driver's eye, the slow turn of a still view
// toward the driving direction, and its headlight.
#include "cl_dll/clientworld/c_propjeep.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/angleutil.h"
#include "cl_dll/view/headlighteffect.h"
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

namespace jeepview
{
constexpr const char *JEEP_HEADLIGHT_ATTACHMENT = "headlight";
constexpr int JEEP_HEADLIGHT_DISTANCE = 1000;
// The eye lags at most this far behind along the view; past the second
// distance it jumps to where it is.
constexpr float JEEP_EYE_FOLLOW_DISTANCE = 12.0f;
// 12 + 40 = 52 units. It is derived from the follow distance, so raising that one moves the snap
// along and keeps a 40-unit band between them.
constexpr float JEEP_EYE_SNAP_DISTANCE = JEEP_EYE_FOLLOW_DISTANCE + 40.0f;
// A frame shorter than this moves nothing.
constexpr float JEEP_MIN_FRAME_TIME = 0.000001f;
// A throttle under this counts as standing: the view is not turned.
constexpr float JEEP_IDLE_THROTTLE = 0.01f;

// Zero without a frame state. The idle timer then gains nothing, and SmoothEyePosition takes the
// frame as too short to move the eye.
float JeepFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}
} // namespace jeepview

ConVar r_JeepViewBlendTo("r_JeepViewBlendTo", "1", FCVAR_CHEAT);
// The blend fraction for one call of AdjustViewAngles. It is not scaled by the frame time.
ConVar r_JeepViewBlendToScale("r_JeepViewBlendToScale", "0.03", FCVAR_CHEAT);
ConVar r_JeepViewBlendToTime("r_JeepViewBlendToTime", "1.5", FCVAR_CHEAT);
ConVar r_JeepFOV("r_JeepFOV", "90", FCVAR_CHEAT);

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_PropJeep, DT_PropVehicleDriveable)
	MakeRecvPropBool("m_bHeadlightIsOn", static_cast<int>(offsetof(C_PropJeep, m_bHeadlightIsOn))),
RECEIVE_TABLE_END(DT_PropJeep);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_PropJeep, DT_PropJeep, CPropJeep)

RecvPropTable *C_PropJeep::GetRecvTable()
{
	return &DT_PropJeep;
}

C_PropJeep::C_PropJeep()
{
	// Read once at construction, so a later change of the variable reaches only jeeps created
	// after it.
	m_ViewSmoothingData.flVehicleFOV = r_JeepFOV.GetFloat();
}

C_PropJeep::~C_PropJeep() = default;

VarMapping_t *C_PropJeep::GetVarMapping()
{
	// The first call links the jeep's own map in front of the base class's chain; later calls
	// return the same map without linking again.
	if (!m_JeepVarMap.m_bInitialized)
	{
		m_JeepVarMap.m_bInitialized = true;
		m_JeepVarMap.m_pNext = BaseClass::GetVarMapping();
	}
	return &m_JeepVarMap;
}

void C_PropJeep::Simulate()
{
	if (m_bHeadlightIsOn)
	{
		// The effect is made on the first lit frame and kept until the light goes off, so SwitchOn
		// runs once for each time the headlight is lit.
		if (!m_pHeadlightEffect)
		{
			m_pHeadlightEffect.reset(new (std::nothrow) CHeadlightEffect());
			if (!m_pHeadlightEffect)
				return;
			m_pHeadlightEffect->SwitchOn();
		}
		// The lookup fails only without a model.
		const int nAttachment = FindAttachment(jeepview::JEEP_HEADLIGHT_ATTACHMENT);
		if (nAttachment != -1)
		{
			// Zeroed so that PlaceLight gets defined values even if the attachment lookup writes
			// nothing.
			Vector origin(0.0f, 0.0f, 0.0f);
			QAngle angles(0.0f, 0.0f, 0.0f);
			GetAttachment(nAttachment, origin, angles);
			Vector forward, right, up;
			AnglesToVectors(angles, &forward, &right, &up);
			m_pHeadlightEffect->PlaceLight(origin, forward, right, up, jeepview::JEEP_HEADLIGHT_DISTANCE);
		}
	}
	else
	{
		m_pHeadlightEffect.reset();
	}
	BaseClass::Simulate();
}

void C_PropJeep::AdjustViewAngles(C_BasePlayer *pPlayer, CUserCmd *pCommand)
{
	if (!pCommand)
		return;
	if (r_JeepViewBlendTo.GetInt() != 0)
	{
		// The absolute value makes reversing count as driving. Mouse movement or standing still
		// clears the timer, so the idle time must build up again without a break.
		const bool bStanding = std::fabs(m_flThrottle) < jeepview::JEEP_IDLE_THROTTLE;
		if (pCommand->m_sMouseDx != 0 || pCommand->m_sMouseDy != 0 || bStanding)
			m_flMouseIdleTime = 0.0f;
		else
			m_flMouseIdleTime += jeepview::JeepFrameTime();
	}
	// The limit must be exceeded, not just met: with 1.5 seconds and frames of 0.25, the sixth
	// idle call reaches 1.5 and does nothing, and the seventh, at 1.75, starts the turn.
	if (m_flMouseIdleTime > r_JeepViewBlendToTime.GetFloat())
	{
		Vector eyeOrigin(0.0f, 0.0f, 0.0f);
		QAngle eyeAngles(0.0f, 0.0f, 0.0f);
		GetDriverEyes(eyeOrigin, eyeAngles);
		QAngle turned;
		InterpolateAngles(pCommand->m_angViewAngles, eyeAngles, turned, r_JeepViewBlendToScale.GetFloat());
		pCommand->m_angViewAngles = turned;
	}
	// Runs last so that the vehicle's pitch clamp also holds the angles turned above.
	BaseClass::AdjustViewAngles(pPlayer, pCommand);
}

void C_PropJeep::SmoothEyePosition(Vector &origin, QAngle &angles)
{
	const float dt = jeepview::JeepFrameTime();
	// Keeps DampEyeForward from dividing by a zero or tiny dt; the eye stays at its last smoothed
	// place instead.
	if (dt < jeepview::JEEP_MIN_FRAME_TIME)
		origin = m_vecSmoothedEyePos;
	else
		DampEyeForward(origin, angles, dt);
	RaiseEyeByUp(origin, angles);
}

void C_PropJeep::ComputeSpringCoefficients(float flFrequency, float flDampingRatio, float dt, float &flSpring,
										   float &flDamping)
{
	// The divisor 1 + dt * k2 weakens both factors as frames grow longer, so for non-negative
	// inputs dt * flDamping stays below 1 and one step never corrects more than the whole velocity
	// error. With frequency 1, ratio 1 and dt 0.1: k1 = 9, k2 = 4.5 + 0.9 = 5.4, n = 1 / 1.54,
	// giving a spring of about 5.84 and a damping of about 3.51.
	const float k1 = 9.0f * flFrequency * flFrequency;
	const float k2 = 4.5f * flFrequency * flDampingRatio + k1 * dt;
	const float n = 1.0f / (1.0f + dt * k2);
	flSpring = k1 * n;
	flDamping = k2 * n;
}

void C_PropJeep::DampEyeForward(Vector &origin, const QAngle &angles, float dt)
{
	const Vector predicted = m_vecSmoothedEyePos + m_vecEyeVelocity * dt;
	const Vector sampleVelocity = (origin - m_vecLastEyeSample) / dt;
	// Stored after the velocity is taken from the old sample and before any return, so the next
	// frame measures from this one.
	m_vecLastEyeSample = origin;
	// An eye at rest is shown as it stands.
	if (sampleVelocity.LengthSqr() == 0.0f)
		return;
	Vector velocityError = sampleVelocity - m_vecEyeVelocity;
	Vector error = origin - predicted;
	Vector forward;
	AnglesToVectors(angles, &forward, nullptr, nullptr);
	const float flDistance = error.Length();
	if (flDistance > jeepview::JEEP_EYE_SNAP_DISTANCE)
	{
		// The spring restarts on the eye with the eye's own velocity, leaving no error to work
		// off; origin is returned unchanged.
		m_vecSmoothedEyePos = origin;
		m_vecEyeVelocity = sampleVelocity;
		return;
	}
	if (flDistance > jeepview::JEEP_EYE_FOLLOW_DISTANCE)
	{
		// Between 12 and 52 units the error is cut to a length of 12. At 24, r is 0.5 and the
		// velocity error is halved too, which also tempers the spring step below.
		const float r = jeepview::JEEP_EYE_FOLLOW_DISTANCE / flDistance;
		error *= r;
		velocityError *= r;
		// Only the part of the error along the view is taken off, so sideways and vertical motion
		// passes through undamped.
		origin -= forward * DotProduct(error, forward);
		m_vecSmoothedEyePos = origin;
	}
	else
	{
		m_vecSmoothedEyePos = predicted;
		origin -= forward * DotProduct(error, forward);
	}
	float flSpring = 0.0f;
	float flDamping = 0.0f;
	ComputeSpringCoefficients(r_JeepViewDampenFreq.GetFloat(), r_JeepViewDampenDamp.GetFloat(), dt, flSpring,
							  flDamping);
	// Changes the velocity only; the position follows in the next frame's prediction.
	m_vecEyeVelocity += (error * flSpring + velocityError * flDamping) * dt;
}

void C_PropJeep::RaiseEyeByUp(Vector &origin, const QAngle &angles)
{
	Vector up;
	AnglesToVectors(angles, nullptr, nullptr, &up);
	// Only z is raised. An upright jeep (up.z of 1) gets the full height, one on its side gets
	// none, and an overturned one is held at 0 rather than lowered.
	origin.z += std::max(up.z, 0.0f) * r_JeepViewZHeight.GetFloat();
}

void C_PropJeep::OnDriverEntered(C_BaseEntity *)
{
	Vector eyeOrigin(0.0f, 0.0f, 0.0f);
	QAngle eyeAngles(0.0f, 0.0f, 0.0f);
	GetDriverEyes(eyeOrigin, eyeAngles);
	// All three parts of the damping state are reset together; a position left from an earlier
	// ride would show as a large error on the first frame.
	m_vecSmoothedEyePos = eyeOrigin;
	m_vecLastEyeSample = eyeOrigin;
	m_vecEyeVelocity = Vector(0.0f, 0.0f, 0.0f);
}
