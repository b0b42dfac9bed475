/*
 * Sets up a dynamic light from its map keys, switches it by inputs and sends its shape and flags
 * to clients. The light keeps two sets of flags: m_ActualFlags holds what the map asked for, while
 * m_Flags is the networked copy that the inputs overwrite. If the light names a target, a
 * repeating think turns it towards that entity; otherwise its angles stay as they were set.
 */
#include "dlls/effects/lights/dynamiclight.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(light_dynamic, CDynamicLight);

// Both flag fields are described, so the flags to return to are known even while the light is off.
// They have no key here because KeyValue reads "spawnflags" itself.
DATADESC_BEGIN(CDynamicLight)
	DATADESC_MEMBER(m_ActualFlags, FIELD_CHARACTER),
	DATADESC_MEMBER(m_Flags, FIELD_CHARACTER),
	DATADESC_KEY(m_LightStyle, FIELD_CHARACTER, "style"),
	DATADESC_MEMBER(m_On, FIELD_BOOLEAN),
	DATADESC_KEY(m_Radius, FIELD_FLOAT, "distance"),
	DATADESC_KEY(m_Exponent, FIELD_INTEGER, "brightness"),
	DATADESC_KEY(m_InnerAngle, FIELD_FLOAT, "_inner_cone"),
	DATADESC_KEY(m_OuterAngle, FIELD_FLOAT, "_cone"),
	DATADESC_KEY(m_SpotRadius, FIELD_FLOAT, "spotlight_radius"),
	DATADESC_THINK(DynamicLightThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CDynamicLight)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_DynamicLight)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropInt("m_Flags", offsetof(CDynamicLight, m_Flags), sizeof(unsigned char), 4, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_LightStyle", offsetof(CDynamicLight, m_LightStyle), sizeof(unsigned char), 4,
					SENDFLAG_UNSIGNED),
	SendPropFloatNoScale("m_Radius", offsetof(CDynamicLight, m_Radius), sizeof(float)),
	MakeSendPropInt("m_Exponent", offsetof(CDynamicLight, m_Exponent), sizeof(int), 8),
	MakeSendPropFloat("m_InnerAngle", offsetof(CDynamicLight, m_InnerAngle), sizeof(float), 8, 0, 0.0f, 360.0f),
	MakeSendPropFloat("m_OuterAngle", offsetof(CDynamicLight, m_OuterAngle), sizeof(float), 8, 0, 0.0f, 360.0f),
	SendPropFloatNoScale("m_SpotRadius", offsetof(CDynamicLight, m_SpotRadius), sizeof(float)),
SEND_TABLE_END(DT_DynamicLight);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CDynamicLight, DT_DynamicLight)

bool CDynamicLight::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (!strcmp(pszKeyName, "_light"))
	{
		int rgba[4] = {};
		// Numbers missing from the text stay 0, so "255 128" gives the colour 255, 128, 0. Only
		// the first three go into the render colour.
		sscanf(pszValue, "%d %d %d %d", &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
		SetRenderColorRGB(rgba[0], rgba[1], rgba[2]);
	}
	else if (!strcmp(pszKeyName, "pitch"))
	{
		// The key's sign is opposite to that of the entity's angle: "-45" becomes a pitch of 45,
		// with yaw and roll kept. A value of 0, which atof also returns for text that is no
		// number, leaves the angles alone.
		const float flPitch = static_cast<float>(atof(pszValue));
		if (flPitch != 0.0f)
		{
			const QAngle &angles = GetAbsAngles();
			SetAbsAngles(QAngle(-flPitch, angles.y, angles.z));
		}
	}
	else if (!strcmp(pszKeyName, "spawnflags"))
	{
		// Only the low eight bits fit the field, so 257 is stored as 1. Both copies start equal,
		// which makes the light begin with its map flags in force.
		m_ActualFlags = static_cast<unsigned char>(atoi(pszValue) & 0xFF);
		m_Flags = m_ActualFlags;
	}
	else
	{
		BaseClass::KeyValue(pszKeyName, pszValue);
	}
	return true;
}

void CDynamicLight::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	// Matches m_Flags, which still holds the map's flags at this point, so the first Toggle turns
	// the light off.
	m_On = true;
	UTIL_SetSize(this, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f));
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
	// Without a target no think is scheduled.
	if (m_target != STRING_NONE)
	{
		SetThink(&CDynamicLight::DynamicLightThink);
		SetNextThink(CurrentTime() + AIM_INTERVAL);
	}
}

void CDynamicLight::DynamicLightThink()
{
	// Returning without a new think time ends the aiming once the target name is cleared.
	if (m_target == STRING_NONE)
		return;
	// The name is looked up afresh each time, so a target that moves or appears later is followed.
	// While none is found the light keeps its last angles and goes on trying.
	if (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target)))
	{
		const Vector direction = pTarget->GetAbsOrigin() - GetAbsOrigin();
		QAngle angles;
		VectorToAngles(direction, angles);
		// Roll is set to 0; only pitch and yaw come from the direction.
		SetAbsAngles(QAngle(angles.x, angles.y, 0.0f));
	}
	SetNextThink(CurrentTime() + AIM_INTERVAL);
}

void CDynamicLight::InputTurnOn(inputparams_t &)
{
	// Restores the map's flags: a light with flags 3 gets 3 back, whatever turning it off had
	// written.
	SetNetworked(m_Flags, m_ActualFlags);
	m_On = true;
}

void CDynamicLight::InputTurnOff(inputparams_t &)
{
	// Only the networked copy changes; m_ActualFlags must stay untouched or InputTurnOn would have
	// nothing to restore.
	SetNetworked(m_Flags, LIGHT_FLAGS_OFF);
	m_On = false;
}

void CDynamicLight::InputToggle(inputparams_t &params)
{
	// Decides by m_On rather than by comparing flags, so both inputs must keep it in step with
	// m_Flags.
	if (m_On)
		InputTurnOff(params);
	else
		InputTurnOn(params);
}
