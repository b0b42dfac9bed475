/*
 * Describes how four kinds of temporary entity are laid out for the network and supplies the one
 * shared instance of each. A send table lists the fields of its class by name, offset, size and
 * bit count, and the registration then ties that table to the class. Senders fetch an instance
 * through its TE_ function, fill in the fields and have it played back, so values stay in it until
 * the next sender overwrites them.
 */
#include "dlls/entities/effects/tempentities.h"

#include "ostrum1/network/sendtable.h"

#include <cstddef>

// The entity classes have a base class with members of their own, and GCC warns about offsetof on
// such types. The warning is silenced for the tables only; the pop below restores it.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_TEExplosion)
	MakeSendPropVector("m_vecOrigin", offsetof(CTEExplosion, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f,
					   0.0f),
	MakeSendPropInt("m_nModelIndex", offsetof(CTEExplosion, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fScale", offsetof(CTEExplosion, m_fScale), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nFrameRate", offsetof(CTEExplosion, m_nFrameRate), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nFlags", offsetof(CTEExplosion, m_nFlags), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropVector("m_vecNormal", offsetof(CTEExplosion, m_vecNormal), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f,
					   0.0f),
	MakeSendPropInt("m_chMaterialType", offsetof(CTEExplosion, m_chMaterialType), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nRadius", offsetof(CTEExplosion, m_nRadius), sizeof(int), 32),
	MakeSendPropInt("m_nMagnitude", offsetof(CTEExplosion, m_nMagnitude), sizeof(int), 32),
SEND_TABLE_END(DT_TEExplosion);

SEND_TABLE_BEGIN(DT_TESmoke)
	MakeSendPropVector("m_vecOrigin", offsetof(CTESmoke, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f,
					   0.0f),
	MakeSendPropInt("m_nModelIndex", offsetof(CTESmoke, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fScale", offsetof(CTESmoke, m_fScale), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nFrameRate", offsetof(CTESmoke, m_nFrameRate), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TESmoke);

SEND_TABLE_BEGIN(DT_TESprite)
	MakeSendPropVector("m_vecOrigin", offsetof(CTESprite, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f,
					   0.0f),
	MakeSendPropInt("m_nModelIndex", offsetof(CTESprite, m_nModelIndex), sizeof(int), 11),
	MakeSendPropFloat("m_fScale", offsetof(CTESprite, m_fScale), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nBrightness", offsetof(CTESprite, m_nBrightness), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TESprite);

// The decal index travels as 9 unsigned bits, which hold 0 to 511; a larger index does not fit the
// field.
SEND_TABLE_BEGIN(DT_TEWorldDecal)
	MakeSendPropVector("m_vecOrigin", offsetof(CTEWorldDecal, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f,
					   0.0f),
	MakeSendPropInt("m_nIndex", offsetof(CTEWorldDecal, m_nIndex), sizeof(int), 9, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEWorldDecal);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CTEExplosion, DT_TEExplosion)
SERVER_NETCLASS_REGISTER(CTESmoke, DT_TESmoke)
SERVER_NETCLASS_REGISTER(CTESprite, DT_TESprite)
SERVER_NETCLASS_REGISTER(CTEWorldDecal, DT_TEWorldDecal)

namespace
{
// Made at load, so it heads the list of temporary entities from the start.
CTEWorldDecal g_TEWorldDecal("World Decal");
} // namespace

// Built on the first call rather than at load, so an explosion entity does not exist until one is
// asked for. Later calls return the same object.
CTEExplosion &TE_ExplosionEntity()
{
	static CTEExplosion s_Explosion;
	return s_Explosion;
}

CTESmoke &TE_SmokeEntity()
{
	static CTESmoke s_Smoke;
	return s_Smoke;
}

CTESprite &TE_SpriteEntity()
{
	static CTESprite s_Sprite;
	return s_Sprite;
}

// Unlike the other three, this returns the object built at load, so it must not be called from
// another file's static initialisation, whose order against this one is not fixed.
CTEWorldDecal &TE_WorldDecalEntity()
{
	return g_TEWorldDecal;
}
