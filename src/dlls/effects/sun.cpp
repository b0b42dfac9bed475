/*
 * Works out a direction for the sun and sends it to clients with a colour, a size and an on/off
 * state. Activate derives the direction once, either from angles and the yaw and pitch keys or
 * from the line between a named target and the sun. Inputs later change the state and the colour.
 * Members written directly are followed by NetworkStateChanged, while the switches rely on
 * SetNetworked for that notice.
 */
#include "dlls/effects/sun.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "interfaces/edict.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cmath>
#include <cstddef>

// The yaw comes from the key "angle", not "yaw". The size is sent in 10 unsigned bits, so it has
// to stay within 0 to 1023.
DATADESC_BEGIN(CSun)
	DATADESC_MEMBER(m_vDirection, FIELD_VECTOR),
	DATADESC_KEY(m_bUseAngles, FIELD_INTEGER, "use_angles"),
	DATADESC_KEY(m_flPitch, FIELD_FLOAT, "pitch"),
	DATADESC_KEY(m_flYaw, FIELD_FLOAT, "angle"),
	DATADESC_KEY(m_nSize, FIELD_INTEGER, "size"),
	DATADESC_MEMBER(m_bOn, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_COLOR32, "SetColor", InputSetColor),
DATADESC_END(CSun)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Sun)
	MakeSendPropInt("m_clrRender", offsetof(CSun, m_clrRender), sizeof(Color), 32, SENDFLAG_UNSIGNED,
					NetProxy_ColorPacked),
	MakeSendPropVector("m_vDirection", offsetof(CSun, m_vDirection), sizeof(Vector), 0, SENDFLAG_NORMAL, 0.0f,
					   0.0f),
	SendPropBool("m_bOn", offsetof(CSun, m_bOn), sizeof(bool)),
	MakeSendPropInt("m_nSize", offsetof(CSun, m_nSize), sizeof(int), 10, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_Sun);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CSun, DT_Sun)

ENTITY_FACTORY(env_sun, CSun);

namespace
{
// 90 degrees times this factor is about 1.5708 radians, the unit std::sin and std::cos expect.
constexpr float SUN_DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

// The direction of a yaw and pitch in degrees; a yaw of 0 takes the angles'
// yaw and a pitch of 0 their pitch. Yaw -1 starts straight up and -2 straight
// down before the pitch is applied.
Vector UTIL_YawPitchToDirection(const QAngle &angles, float flYaw, float flPitch)
{
	Vector direction;
	if (flYaw == -1.0f)
		direction = Vector(0.0f, 0.0f, 1.0f);
	else if (flYaw == -2.0f)
		direction = Vector(0.0f, 0.0f, -1.0f);
	else
	{
		// Since 0 means "not given", a yaw key of 0 cannot override the angles' yaw; 360 gives
		// that heading instead.
		const float flRadians = (flYaw == 0.0f ? angles.y : flYaw) * SUN_DEGREES_TO_RADIANS;
		direction = Vector(std::cos(flRadians), std::sin(flRadians), 0.0f);
	}
	// Pitch tilts the flat heading: z becomes its sine and x and y shrink by its cosine, which
	// keeps the length at 1. Yaw 0 and pitch 30, with the angles' yaw also 0, give about (0.866,
	// 0, 0.5).
	const float flPitchRadians = (flPitch == 0.0f ? angles.x : flPitch) * SUN_DEGREES_TO_RADIANS;
	direction.z = std::sin(flPitchRadians);
	direction.x *= std::cos(flPitchRadians);
	direction.y *= std::cos(flPitchRadians);
	return direction;
}
} // namespace

CSun::CSun()
{
	// The sun has no model, and the flag lets it be sent all the same. The call below runs CSun's
	// own version, because virtual calls inside a constructor do not reach a derived class.
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
}

int CSun::UpdateTransmitState()
{
	// Sent wherever the player is, since the sun's direction matters across the whole level and
	// not just near its entity.
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CSun::Activate()
{
	BaseClass::Activate();
	// Angles win over a target when both are given. With neither, or with a target name that finds
	// nothing, m_vDirection keeps its value, straight up by default.
	if (m_bUseAngles != 0)
	{
		m_vDirection = UTIL_YawPitchToDirection(GetAbsAngles(), m_flYaw, m_flPitch) * -1.0f;
	}
	else if (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target)))
	{
		// A sun at (0, 0, 1000) with its target at the origin gives (0, 0, 1000), then (0, 0, 1)
		// once normalized. The send table treats the value as a normal, so it needs unit length.
		Vector direction = GetAbsOrigin() - pTarget->GetAbsOrigin();
		VectorNormalize(direction);
		m_vDirection = direction;
	}
	// The branches above assign m_vDirection without SetNetworked, so the notice is given here by
	// hand.
	NetworkStateChanged();
}

void CSun::InputTurnOn(inputparams_t &)
{
	SetNetworked(m_bOn, true);
}

void CSun::InputTurnOff(inputparams_t &)
{
	SetNetworked(m_bOn, false);
}

void CSun::InputSetColor(inputparams_t &params)
{
	const color32 colour = params.value.Color32();
	// All four channels are replaced, alpha included. SetColor is not a SetNetworked write, hence
	// the notice after it.
	m_clrRender.SetColor(colour.r, colour.g, colour.b, colour.a);
	NetworkStateChanged();
}
