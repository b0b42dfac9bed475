/*
 * Keeps the direction, colour and maximum distance of the level's shadows and sends them to
 * clients. Map keys are parsed in KeyValue, where angles and a plain direction compete for the
 * same field; later changes come through inputs. The entity has no solid shape and is sent
 * whatever the viewer's position.
 */
#include "dlls/effects/lights/shadowcontrol.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "interfaces/edict.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
// How far from 1 a squared length may be and still count as a unit direction.
constexpr float SHADOW_UNIT_TOLERANCE = 0.001f;

// Numbers missing from the text stay 0, so an empty string gives all zeroes.
QAngle ShadowAnglesOfText(const char *pszText)
{
	QAngle angles(0.0f, 0.0f, 0.0f);
	sscanf(pszText, "%f %f %f", &angles.x, &angles.y, &angles.z);
	return angles;
}
} // namespace

ENTITY_FACTORY(shadow_control, CShadowControl);

DATADESC_BEGIN(CShadowControl)
	DATADESC_INPUT_MEMBER(m_shadowDirection, FIELD_VECTOR, "direction"),
	DATADESC_INPUT_MEMBER(m_shadowColor, FIELD_COLOR32, "color"),
	DATADESC_INPUT_MEMBER(m_flShadowMaxDist, FIELD_FLOAT, "SetDistance"),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetAngles", InputSetAngles),
DATADESC_END(CShadowControl)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_ShadowControl)
	MakeSendPropVector("m_shadowDirection", offsetof(CShadowControl, m_shadowDirection), sizeof(Vector), 0,
					   SENDFLAG_NOSCALE, 0.0f, 0.0f),
	MakeSendPropInt("m_shadowColor", offsetof(CShadowControl, m_shadowColor), sizeof(Color), 32, SENDFLAG_UNSIGNED),
	SendPropFloatNoScale("m_flShadowMaxDist", offsetof(CShadowControl, m_flShadowMaxDist), sizeof(float)),
SEND_TABLE_END(DT_ShadowControl);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CShadowControl, DT_ShadowControl)

bool CShadowControl::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (!strcmp(pszKeyName, "color"))
	{
		// Missing components stay 0, alpha included: "128 128 128" gives an alpha of 0.
		int rgba[4] = {};
		sscanf(pszValue, "%d %d %d %d", &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
		m_shadowColor.SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
	}
	else if (!strcmp(pszKeyName, "angles"))
	{
		QAngle angles = ShadowAnglesOfText(pszValue);
		// All zeroes count as angles not set, so the default pitch and yaw are used.
		if (angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f)
			angles = QAngle(DEFAULT_PITCH, DEFAULT_YAW, 0.0f);
		AnglesToForward(angles, m_shadowDirection);
	}
	else if (!strcmp(pszKeyName, "direction"))
	{
		// The text is read only while the stored direction is not of unit length. Angles produce a
		// unit vector, so "angles" wins in either order: a later "direction" is skipped and an
		// earlier one is overwritten.
		if (std::fabs(m_shadowDirection.LengthSqr() - 1.0f) > SHADOW_UNIT_TOLERANCE)
			sscanf(pszValue, "%f %f %f", &m_shadowDirection.x, &m_shadowDirection.y, &m_shadowDirection.z);
	}
	else
	{
		BaseClass::KeyValue(pszKeyName, pszValue);
	}
	return true;
}

void CShadowControl::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
}

int CShadowControl::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

int CShadowControl::ObjectCaps()
{
	// Clearing this capability keeps the entity from being carried over a level change.
	return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
}

void CShadowControl::InputSetAngles(inputparams_t &params)
{
	// Unlike the map key, "0 0 0" is taken literally here. The result goes through a local so that
	// SetNetworked can store it and report the change.
	Vector direction;
	AnglesToForward(ShadowAnglesOfText(params.value.String()), direction);
	SetNetworked(m_shadowDirection, direction);
}
