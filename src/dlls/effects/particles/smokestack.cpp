/*
 * Gathers everything the client needs to emit a smoke column: sizes and speeds from keys and
 * inputs, a wind vector, a material index and two light records. KeyValue handles the wind and
 * material keys itself and passes the rest to the base. Spawn sets the first emission state, and
 * Activate then marks the sky area, copies the matching lights and fills in a missing material.
 * Later inputs only change networked fields.
 */
#include "dlls/effects/particles/smokestack.h"

#include "dlls/effects/lights/particlelight.h"
#include "dlls/effects/lights/skycamera.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <strings.h>

extern SendPropTable DT_BaseParticleEntity;

ENTITY_FACTORY(env_smokestack, CSmokeStack);

// The wind angle and speed are listed here for saving, but their keys are caught earlier by
// KeyValue, which must also rebuild m_vWind.
DATADESC_BEGIN(CSmokeStack)
	DATADESC_KEY(m_StartSize, FIELD_FLOAT, "StartSize"),
	DATADESC_KEY(m_EndSize, FIELD_FLOAT, "EndSize"),
	DATADESC_KEY(m_InitialState, FIELD_BOOLEAN, "InitialState"),
	DATADESC_KEY(m_flBaseSpread, FIELD_FLOAT, "BaseSpread"),
	DATADESC_KEY(m_flTwist, FIELD_FLOAT, "Twist"),
	DATADESC_MEMBER(m_strMaterialModel, FIELD_STRING),
	DATADESC_MEMBER(m_iMaterialModel, FIELD_MODELINDEX),
	DATADESC_EMBEDDED(m_AmbientLight),
	DATADESC_EMBEDDED(m_DirLight),
	DATADESC_KEY(m_WindAngle, FIELD_INTEGER, "WindAngle"),
	DATADESC_KEY(m_WindSpeed, FIELD_INTEGER, "WindSpeed"),
	DATADESC_MEMBER(m_vWind, FIELD_VECTOR),
	DATADESC_MEMBER(m_bEmit, FIELD_INTEGER),
	DATADESC_INPUT_MEMBER(m_JetLength, FIELD_FLOAT, "JetLength"),
	DATADESC_INPUT_MEMBER(m_SpreadSpeed, FIELD_FLOAT, "SpreadSpeed"),
	DATADESC_INPUT_MEMBER(m_Speed, FIELD_FLOAT, "Speed"),
	DATADESC_INPUT_MEMBER(m_Rate, FIELD_FLOAT, "Rate"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CSmokeStack)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

#define SMOKESTACK_LIGHT_OFFSET(light, field) \
	static_cast<int>(offsetof(CSmokeStack, light) + offsetof(CSmokeStackLightInfo, field))

SEND_TABLE_BEGIN(DT_SmokeStack)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	SendPropFloatNoScale("m_SpreadSpeed", offsetof(CSmokeStack, m_SpreadSpeed), sizeof(float)),
	SendPropFloatNoScale("m_Speed", offsetof(CSmokeStack, m_Speed), sizeof(float)),
	SendPropFloatNoScale("m_StartSize", offsetof(CSmokeStack, m_StartSize), sizeof(float)),
	SendPropFloatNoScale("m_EndSize", offsetof(CSmokeStack, m_EndSize), sizeof(float)),
	SendPropFloatNoScale("m_Rate", offsetof(CSmokeStack, m_Rate), sizeof(float)),
	SendPropFloatNoScale("m_JetLength", offsetof(CSmokeStack, m_JetLength), sizeof(float)),
	MakeSendPropInt("m_bEmit", offsetof(CSmokeStack, m_bEmit), sizeof(int), 1, SENDFLAG_UNSIGNED),
	SendPropFloatNoScale("m_flBaseSpread", offsetof(CSmokeStack, m_flBaseSpread), sizeof(float)),
	MakeSendPropVector("m_DirLight.m_vPos", SMOKESTACK_LIGHT_OFFSET(m_DirLight, m_vPos), sizeof(Vector), 0,
					   SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropVector("m_DirLight.m_vColor", SMOKESTACK_LIGHT_OFFSET(m_DirLight, m_vColor), sizeof(Vector), 0,
					   SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH),
	SendPropFloatNoScale("m_DirLight.m_flIntensity", SMOKESTACK_LIGHT_OFFSET(m_DirLight, m_flIntensity),
						 sizeof(float)),
	MakeSendPropVector("m_AmbientLight.m_vPos", SMOKESTACK_LIGHT_OFFSET(m_AmbientLight, m_vPos), sizeof(Vector), 0,
					   SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropVector("m_AmbientLight.m_vColor", SMOKESTACK_LIGHT_OFFSET(m_AmbientLight, m_vColor), sizeof(Vector),
					   0, SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH),
	SendPropFloatNoScale("m_AmbientLight.m_flIntensity", SMOKESTACK_LIGHT_OFFSET(m_AmbientLight, m_flIntensity),
						 sizeof(float)),
	MakeSendPropVector("m_vWind", offsetof(CSmokeStack, m_vWind), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f,
					   SENDPROP_DEFAULT_HIGH),
	SendPropFloatNoScale("m_flTwist", offsetof(CSmokeStack, m_flTwist), sizeof(float)),
	MakeSendPropInt("m_iMaterialModel", offsetof(CSmokeStack, m_iMaterialModel), sizeof(int), 16, SENDFLAG_UNSIGNED,
					NetProxy_IntPlusOne),
SEND_TABLE_END(DT_SmokeStack);

#undef SMOKESTACK_LIGHT_OFFSET

// In the table above, the model index goes through a proxy that adds one, so that -1, meaning no
// material, fits an unsigned field as 0. The light fields lie inside embedded records, so their
// offsets are the record's offset plus the field's.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CSmokeStack, DT_SmokeStack)

namespace
{
// Room for a material name with its extension added.
constexpr int MATERIAL_NAME_SIZE = 512;
} // namespace

CSmokeStack::CSmokeStack()
{
	SetRenderColorRGB(0, 0, 0);
	SetRenderAlpha(255);
}

void CSmokeStack::Spawn()
{
	// There is no other branch: a stack that starts off keeps the 0 that m_bEmit was initialised
	// with.
	if (m_InitialState)
		SetNetworked(m_bEmit, 1);
}

void CSmokeStack::Precache()
{
	// Without a material name the index is left alone, and Activate supplies the default if it is
	// still -1.
	if (HasText(m_strMaterialModel))
		SetNetworked(m_iMaterialModel, PrecacheModel(STRING(m_strMaterialModel)));
}

bool CSmokeStack::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// A null value is read as empty text for the keys handled here, while the base class gets the
	// original pointer.
	const char *pszText = pszValue ? pszValue : "";
	if (!strcasecmp(pszKeyName, "Wind"))
	{
		Vector wind(0.0f, 0.0f, 0.0f);
		// Components missing from the text stay 0: "10 20" gives (10, 20, 0). This key and the
		// angle and speed keys write the same vector, so the one read last wins.
		sscanf(pszText, "%f %f %f", &wind.x, &wind.y, &wind.z);
		SetNetworked(m_vWind, wind);
		return true;
	}
	if (!strcasecmp(pszKeyName, "WindAngle"))
	{
		m_WindAngle = atoi(pszText);
		// Angle and speed may come in either order, so each rebuilds the wind from both. If the
		// angle comes first, the speed is still 0 and so is the wind, until the speed key corrects
		// it.
		UpdateWindVector();
		return true;
	}
	if (!strcasecmp(pszKeyName, "WindSpeed"))
	{
		m_WindSpeed = atoi(pszText);
		UpdateWindVector();
		return true;
	}
	if (!strcasecmp(pszKeyName, "SmokeMaterial"))
	{
		SetMaterial(pszText);
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CSmokeStack::SetMaterial(const char *pszValue)
{
	char name[MATERIAL_NAME_SIZE];
	// The extension is looked for in any letter case, and anywhere in the name: "particle/a.QMT"
	// stays as it is, while "particle/a" becomes "particle/a.qmt".
	if (strcasestr(pszValue, ".qmt"))
		snprintf(name, sizeof(name), "%s", pszValue);
	else
		snprintf(name, sizeof(name), "%s.qmt", pszValue);
	// The name sits in a local buffer, so a pooled copy is kept for Precache to use later.
	m_strMaterialModel = AllocPooledString(name);
	SetNetworked(m_iMaterialModel, PrecacheModel(name));
}

void CSmokeStack::UpdateWindVector()
{
	// The angle is turned from degrees to radians for the maths functions. An angle of 90 with a
	// speed of 20 gives a wind of about (0, 20, 0); the vertical part is always 0.
	const double radians = m_WindAngle * std::numbers::pi / 180.0;
	SetNetworked(m_vWind, Vector(static_cast<float>(m_WindSpeed * std::cos(radians)),
								 static_cast<float>(m_WindSpeed * std::sin(radians)), 0.0f));
}

void CSmokeStack::ReadLights()
{
	const char *pszName = HasText(GetEntityName()) ? STRING(GetEntityName()) : "";
	// Passing the last entity found resumes the search after it, so the loop visits each light
	// once.
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "env_particlelight"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "env_particlelight"))
	{
		auto *pLight = dynamic_cast<CParticleLight *>(pEntity);
		if (!pLight)
			continue;
		const char *pszTarget = HasText(pLight->m_PSName) ? STRING(pLight->m_PSName) : "";
		if (strcasecmp(pszTarget, pszName) != 0)
			continue;
		// There is one record of each kind, so when several lights of a kind name this stack, the
		// last one found overwrites the others.
		CSmokeStackLightInfo &light = pLight->m_bDirectional ? static_cast<CSmokeStackLightInfo &>(m_DirLight)
															 : static_cast<CSmokeStackLightInfo &>(m_AmbientLight);
		light.SetNetworked(light.m_flIntensity, pLight->m_flIntensity);
		light.SetNetworked(light.m_vColor, pLight->m_vColor);
		light.SetNetworked(light.m_vPos, pLight->GetAbsOrigin());
	}
	// Light colours are brought from the 0 to 255 scale to 0 to 1, so (255, 51, 0) becomes (1,
	// 0.2, 0). Intensity is not scaled.
	m_AmbientLight.SetNetworked(m_AmbientLight.m_vColor, m_AmbientLight.m_vColor * (1.0f / 255.0f));
	m_DirLight.SetNetworked(m_DirLight.m_vColor, m_DirLight.m_vColor * (1.0f / 255.0f));
}

void CSmokeStack::Activate()
{
	MarkSkyArea(this);
	// This waits until activation because the search can only find lights that already exist.
	ReadLights();
	BaseClass::Activate();
	// An index of -1 means that no material was set by key or precache, so the default is used.
	if (m_iMaterialModel == -1)
		SetNetworked(m_iMaterialModel, PrecacheModel(DEFAULT_MATERIAL));
}

void CSmokeStack::InputTurnOn(inputparams_t &)
{
	SetNetworked(m_bEmit, 1);
}

void CSmokeStack::InputTurnOff(inputparams_t &)
{
	SetNetworked(m_bEmit, 0);
}

void CSmokeStack::InputToggle(inputparams_t &)
{
	// The result is always 0 or 1, as the field is sent in a single bit.
	SetNetworked(m_bEmit, m_bEmit == 0 ? 1 : 0);
}
