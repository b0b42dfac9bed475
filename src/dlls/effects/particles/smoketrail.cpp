/*
 * Makes a smoke trail's settings available to levels, saves and clients. Values come in through
 * KeyValue, through the keyed fields of the data description or straight from code, and leave
 * through DT_SmokeTrail; no particle is simulated here. KeyValue takes the keys whose text needs
 * converting and passes the rest to the base class. A trail made by code comes from Create and is
 * then tied to its target with AttachToEntity.
 */
#include "dlls/effects/particles/smoketrail.h"

#include "dlls/effects/particles/particleentitycreate.h"
#include "dlls/effects/particles/trailattachment.h"
#include "dlls/effects/particles/trailcolor.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>
#include <cstdlib>
#include <strings.h>

extern SendPropTable DT_BaseParticleEntity;

ENTITY_FACTORY(env_smoketrail, SmokeTrail);

// DATADESC_KEY fields can be set by a level under the quoted name, while DATADESC_MEMBER fields
// have no key here. The two colours and the stop time are plain members because KeyValue converts
// their text first.
DATADESC_BEGIN(SmokeTrail)
	DATADESC_MEMBER(m_StartColor, FIELD_VECTOR),
	DATADESC_MEMBER(m_EndColor, FIELD_VECTOR),
	DATADESC_KEY(m_Opacity, FIELD_FLOAT, "opacity"),
	DATADESC_KEY(m_SpawnRate, FIELD_FLOAT, "spawnrate"),
	DATADESC_KEY(m_ParticleLifetime, FIELD_FLOAT, "lifetime"),
	DATADESC_MEMBER(m_StopEmitTime, FIELD_TIME),
	DATADESC_KEY(m_MinSpeed, FIELD_FLOAT, "minspeed"),
	DATADESC_KEY(m_MaxSpeed, FIELD_FLOAT, "maxspeed"),
	DATADESC_KEY(m_StartSize, FIELD_FLOAT, "startsize"),
	DATADESC_KEY(m_EndSize, FIELD_FLOAT, "endsize"),
	DATADESC_KEY(m_SpawnRadius, FIELD_FLOAT, "spawnradius"),
	DATADESC_KEY(m_MinDirectedSpeed, FIELD_FLOAT, "mindirectedspeed"),
	DATADESC_KEY(m_MaxDirectedSpeed, FIELD_FLOAT, "maxdirectedspeed"),
	DATADESC_MEMBER(m_bEmit, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nAttachment, FIELD_INTEGER),
DATADESC_END(SmokeTrail)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_SmokeTrail)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropFloat("m_SpawnRate", offsetof(SmokeTrail, m_SpawnRate), sizeof(float), 8, 0, 1.0f, 1024.0f),
	MakeSendPropVector("m_StartColor", offsetof(SmokeTrail, m_StartColor), sizeof(Vector), 8, 0, 0.0f, 1.0f),
	MakeSendPropVector("m_EndColor", offsetof(SmokeTrail, m_EndColor), sizeof(Vector), 8, 0, 0.0f, 1.0f),
	MakeSendPropFloat("m_ParticleLifetime", offsetof(SmokeTrail, m_ParticleLifetime), sizeof(float), 16,
					  SENDFLAG_ROUNDUP, 0.1f, 100.0f),
	SendPropFloatNoScale("m_StopEmitTime", offsetof(SmokeTrail, m_StopEmitTime), sizeof(float)),
	SendPropFloatNoScale("m_MinSpeed", offsetof(SmokeTrail, m_MinSpeed), sizeof(float)),
	SendPropFloatNoScale("m_MaxSpeed", offsetof(SmokeTrail, m_MaxSpeed), sizeof(float)),
	SendPropFloatNoScale("m_MinDirectedSpeed", offsetof(SmokeTrail, m_MinDirectedSpeed), sizeof(float)),
	SendPropFloatNoScale("m_MaxDirectedSpeed", offsetof(SmokeTrail, m_MaxDirectedSpeed), sizeof(float)),
	SendPropFloatNoScale("m_StartSize", offsetof(SmokeTrail, m_StartSize), sizeof(float)),
	SendPropFloatNoScale("m_EndSize", offsetof(SmokeTrail, m_EndSize), sizeof(float)),
	SendPropFloatNoScale("m_SpawnRadius", offsetof(SmokeTrail, m_SpawnRadius), sizeof(float)),
	SendPropBool("m_bEmit", offsetof(SmokeTrail, m_bEmit), sizeof(bool)),
	MakeSendPropInt("m_nAttachment", offsetof(SmokeTrail, m_nAttachment), sizeof(int), 32, 0),
	SendPropFloatNoScale("m_Opacity", offsetof(SmokeTrail, m_Opacity), sizeof(float)),
SEND_TABLE_END(DT_SmokeTrail);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(SmokeTrail, DT_SmokeTrail)

SmokeTrail *SmokeTrail::Create()
{
	return CreateParticleEntityOfClass<SmokeTrail>("env_smoketrail");
}

bool SmokeTrail::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (!strcasecmp(pszKeyName, "startcolor"))
	{
		SetNetworked(m_StartColor, TrailColorFromText(pszValue));
		return true;
	}
	if (!strcasecmp(pszKeyName, "endcolor"))
	{
		SetNetworked(m_EndColor, TrailColorFromText(pszValue));
		return true;
	}
	if (!strcasecmp(pszKeyName, "emittime"))
	{
		// The key is a duration but the field is a point in time: "5" read at time 120 stores 125.
		// The fallback keeps a null pointer from reaching atof.
		SetNetworked(m_StopEmitTime, CurrentTime() + static_cast<float>(atof(pszValue ? pszValue : "")));
		return true;
	}
	// Keys such as "opacity" and "spawnrate" also go this way.
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void SmokeTrail::AttachToEntity(CBaseEntity *pEntity, const char *pszAttachment)
{
	// Looked up anew on each call, so following another entity without an attachment puts the
	// index back to 0.
	SetNetworked(m_nAttachment, TrailAttachmentIndex(pEntity, pszAttachment));
	FollowEntity(pEntity);
}
