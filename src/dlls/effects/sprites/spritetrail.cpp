/*
 * Makes a sprite that carries the settings of a ribbon: its life, widths, texture resolution and
 * fade length, plus the scale and origin of the sky it sits in. The setters take world lengths and
 * store them divided by the current sky scale, while the texture resolution is multiplied by it,
 * so a stored value has meaning only together with m_flSkyboxScale. SetSkyboxTransform converts
 * the stored values when that scale changes, so a setter gives the same result, up to rounding,
 * before or after it. Changes go through SetNetworked, and the send table adds the fields to those
 * of the base sprite.
 */
#include "dlls/effects/sprites/spritetrail.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_Sprite;

// CreateTrail asks for an entity by this same name, so the two must change together.
ENTITY_FACTORY(env_spritetrail, CSpriteTrail);

// Keys fill the members directly, without the division the setters do, so mapped widths count as
// lengths at the default sky scale of 1.
DATADESC_BEGIN(CSpriteTrail)
	// A level gives a mapped trail its ribbon: seconds a point lives and the
	// widths at the head and the tail.
	DATADESC_KEY(m_flLifeTime, FIELD_FLOAT, "lifetime"),
	DATADESC_KEY(m_flStartWidth, FIELD_FLOAT, "startwidth"),
	DATADESC_KEY(m_flEndWidth, FIELD_FLOAT, "endwidth"),
	DATADESC_MEMBER(m_flStartWidthVariance, FIELD_FLOAT),
	DATADESC_MEMBER(m_flTextureRes, FIELD_FLOAT),
	DATADESC_MEMBER(m_flMinFadeLength, FIELD_FLOAT),
	DATADESC_MEMBER(m_vecSkyboxOrigin, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_flSkyboxScale, FIELD_FLOAT),
DATADESC_END(CSpriteTrail)

PREDDESC_BEGIN(CSpriteTrail)
PREDDESC_END(CSpriteTrail)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_SpriteTrail)
	MakeSendPropDataTable("baseclass", 0, &DT_Sprite),
	SendPropFloatNoScale("m_flLifeTime", offsetof(CSpriteTrail, m_flLifeTime), sizeof(float)),
	SendPropFloatNoScale("m_flStartWidth", offsetof(CSpriteTrail, m_flStartWidth), sizeof(float)),
	SendPropFloatNoScale("m_flEndWidth", offsetof(CSpriteTrail, m_flEndWidth), sizeof(float)),
	SendPropFloatNoScale("m_flStartWidthVariance", offsetof(CSpriteTrail, m_flStartWidthVariance), sizeof(float)),
	SendPropFloatNoScale("m_flTextureRes", offsetof(CSpriteTrail, m_flTextureRes), sizeof(float)),
	SendPropFloatNoScale("m_flMinFadeLength", offsetof(CSpriteTrail, m_flMinFadeLength), sizeof(float)),
	MakeSendPropVector("m_vecSkyboxOrigin", offsetof(CSpriteTrail, m_vecSkyboxOrigin), sizeof(Vector), 0,
					   SENDFLAG_NOSCALE, 0.0f, 0.0f),
	SendPropFloatNoScale("m_flSkyboxScale", offsetof(CSpriteTrail, m_flSkyboxScale), sizeof(float)),
SEND_TABLE_END(DT_SpriteTrail);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CSpriteTrail, DT_SpriteTrail)

CSpriteTrail *CSpriteTrail::CreateTrail(const char *pszSpriteName, const Vector &origin, bool bAnimate)
{
	CSpriteTrail *pTrail = CreateEntityOfClass<CSpriteTrail>("env_spritetrail");
	// The caller gets null when no entity could be made and has to check for it.
	if (!pTrail)
		return nullptr;
	pTrail->InitSprite(pszSpriteName, origin);
	// A trail is pure decoration: not solid, moved without collision and with a box of zero size.
	// Its life and start width are still 0 here, so the caller sets them on the returned trail.
	pTrail->SetSolid(SOLIDTYPE_NONE);
	pTrail->SetMoveType(MOVETYPE_NOCLIP);
	UTIL_SetSize(pTrail, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f));
	if (bAnimate)
		pTrail->TurnOn();
	return pTrail;
}

void CSpriteTrail::SetLifeTime(float flLifeTime)
{
	// Seconds do not depend on the sky scale, so the value is stored as given, unlike the lengths
	// below.
	SetNetworked(m_flLifeTime, flLifeTime);
}

void CSpriteTrail::SetStartWidth(float flWidth)
{
	// At a sky scale of 16 a width of 32 is stored as 2. The division needs a scale other than 0,
	// which is why SetSkyboxTransform refuses one.
	SetNetworked(m_flStartWidth, flWidth / m_flSkyboxScale);
}

void CSpriteTrail::SetStartWidthVariance(float flWidth)
{
	SetNetworked(m_flStartWidthVariance, flWidth / m_flSkyboxScale);
}

void CSpriteTrail::SetEndWidth(float flWidth)
{
	SetNetworked(m_flEndWidth, flWidth / m_flSkyboxScale);
}

void CSpriteTrail::SetTextureRes(float flRes)
{
	// Resolution runs against length: at scale 16 lengths shrink 16 times and 0.05 is stored as
	// 0.8, so resolution times length stays the same.
	SetNetworked(m_flTextureRes, flRes * m_flSkyboxScale);
}

void CSpriteTrail::SetMinFadeLength(float flLength)
{
	SetNetworked(m_flMinFadeLength, flLength / m_flSkyboxScale);
}

void CSpriteTrail::SetSkyboxTransform(const Vector &origin, float flScale)
{
	// Written as a negated test so that NaN is refused too; flScale <= 0 would let it through into
	// the divisions below.
	if (!(flScale > 0.0f))
	{
		Warning("%s: sky scale %f refused; a trail's sky scale is above 0\n", GetDebugName(), flScale);
		return;
	}
	// Read before the new scale is stored, since the conversions need both. Going from 16 to 4, a
	// stored width of 2 becomes 2 * 16 / 4 = 8, which is the world width 32 at scale 4, and a
	// resolution of 0.8 becomes 0.8 / 16 * 4 = 0.2.
	const float flOld = m_flSkyboxScale;
	SetNetworked(m_flTextureRes, m_flTextureRes / flOld * flScale);
	SetNetworked(m_flMinFadeLength, m_flMinFadeLength * flOld / flScale);
	SetNetworked(m_flStartWidth, m_flStartWidth * flOld / flScale);
	SetNetworked(m_flEndWidth, m_flEndWidth * flOld / flScale);
	SetNetworked(m_flStartWidthVariance, m_flStartWidthVariance * flOld / flScale);
	SetNetworked(m_vecSkyboxOrigin, origin);
	SetNetworked(m_flSkyboxScale, flScale);
	// Tests the origin and scale just stored, so it has to follow both writes. Going back to scale
	// 1 at a zero origin clears the flag again.
	if (IsSkyboxScaled())
		AddEFlags(ENTFLAG_IN_SKY_AREA);
	else
		RemoveEFlags(ENTFLAG_IN_SKY_AREA);
	UpdateTransmitState();
}

bool CSpriteTrail::IsSkyboxScaled() const
{
	// A sky of scale 1 still counts when its origin is not zero. The exact comparison works
	// because the default is exactly 1.
	return m_flSkyboxScale != 1.0f || m_vecSkyboxOrigin != Vector(0.0f, 0.0f, 0.0f);
}
