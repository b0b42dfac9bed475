/*
 * Puts decals on the world, entities and static props. The functions that take an r_decals
 * variable look up an entity and go through ShootDecal to the engine's effects, and they draw
 * nothing when the variable is 0. PlaceEntityDecal and PlaceProjectedDecal instead call the
 * entity's AddDecal or the static prop manager. PlacePlayerDecal draws a player's logo once its
 * material and texture have been found.
 */
#include "cl_dll/clienteffects/tempents/tedecalplacement.h"

#include "cl_dll/clienteffects/tempents/tracefilterhitall.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineeffects.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/istaticpropmgrclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr const char *kDecalTextureGroup = "Decal textures";
// Every content bit: a projected decal stops at anything.
constexpr unsigned int kMaskEverything = 0xFFFFFFFFu;
// The longest name the logo's files are built in.
constexpr int kLogoNameSize = 512;

void ShootDecal(int index, C_BaseEntity &entity, const Vector &position, const Vector *pAxis, int flags)
{
	if (g_pEngineEffects)
		g_pEngineEffects->DecalShoot(index, entity.entindex(), entity.GetModel(), entity.GetAbsOrigin(),
									 entity.GetAbsAngles(), position, pAxis, flags);
}

// Static props are numbered from 1 in the hitbox, which leaves 0 to mean that no prop is named:
// hitbox 1 is prop 0. Callers must therefore pass a nonzero hitbox.
void AddStaticPropDecal(const Vector &start, const Vector &end, int hitbox, int index, traceresult_t &trace)
{
	if (g_pStaticPropMgr)
		g_pStaticPropMgr->AddDecalToStaticProp(start, end, hitbox - 1, index, false, trace);
}

traceresult_t EmptyTrace()
{
	traceresult_t trace{};
	// A fraction of 1 means nothing was hit; the zero left by the initialiser would read as a hit
	// right at the start.
	trace.m_flFraction = 1.0f;
	return trace;
}

// Turns angles in degrees into a unit vector. Positive pitch points down: pitch 90 gives about (0,
// 0, -1), and pitch 0 with yaw 90 gives about (0, 1, 0). Roll has no influence on the direction
// and is not read.
Vector ProjectedForward(const QAngle &angles)
{
	const float pitch = angles.x * static_cast<float>(MATH_PI) / 180.0f;
	const float yaw = angles.y * static_cast<float>(MATH_PI) / 180.0f;
	return Vector(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), -std::sin(pitch));
}

// The logo material of the player, null when there is none to draw.
IQMaterial *PlayerLogoMaterial(int player)
{
	if (!g_pMaterialSystem)
		return nullptr;
	char name[64];
	Q_snprintf(name, sizeof(name), "decals/playerlogo%2.2d", player);
	IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(name, kDecalTextureGroup, true);
	return pMaterial && !pMaterial->IsErrorMaterial() ? pMaterial : nullptr;
}

// True when the logo's texture of that checksum is on disk, copied there from
// the downloads when only they hold it.
bool LogoTextureReady(const char *pszHex)
{
	// One texture, two names: the material system is asked for "temp/" and the hex digits, while
	// the file on disk also has the "materials/" folder and the extension.
	char texture[kLogoNameSize];
	char file[kLogoNameSize];
	Q_snprintf(texture, sizeof(texture), "temp/%s", pszHex);
	Q_snprintf(file, sizeof(file), "materials/temp/%s.qtf", pszHex);
	if (!g_pFileSystem || !g_pEngineClient)
		return false;
	if (!g_pFileSystem->FileExists(file, nullptr))
	{
		char download[kLogoNameSize];
		Q_snprintf(download, sizeof(download), "downloads/%s.dat", pszHex);
		// The copy is tried only if the download exists, and a failed copy ends here, before the
		// texture is looked up.
		if (!g_pFileSystem->FileExists(download, nullptr) || !g_pEngineClient->CopyGameFile(download, file))
			return false;
	}
	// The material system is not tested here: PlacePlayerDecal calls PlayerLogoMaterial first,
	// which returns null without it. A new caller must keep that order.
	IQTexture *pTexture = g_pMaterialSystem->FindTexture(texture, kDecalTextureGroup, true);
	return pTexture && !pTexture->IsError();
}
} // namespace

ConVar *FindDecalsVar()
{
	return g_pCVar ? g_pCVar->FindVar("r_decals") : nullptr;
}

bool DecalsSwitchedOn(const ConVar *pDecals)
{
	// A missing variable counts as on, so only an existing r_decals of 0 turns decals off.
	return !pDecals || pDecals->GetInt() != 0;
}

void PlaceBSPDecal(const ConVar *pDecals, const Vector &position, int entity, int index)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(entity);
	// Tested before the switch, so an unknown entity is reported even when decals are off.
	if (!pEntity)
	{
		DevMsg(1, "Decal: entity = %i", entity);
		return;
	}
	if (DecalsSwitchedOn(pDecals))
		ShootDecal(index, *pEntity, position, nullptr, DECAL_SHOOT_ON_BRUSH_ENTITY);
}

void PlaceWorldDecal(const ConVar *pDecals, const Vector &position, int index)
{
	// Entity 0 is the world.
	C_BaseEntity *pWorld = ClientEntityList().GetBaseEntity(0);
	if (pWorld && DecalsSwitchedOn(pDecals))
		ShootDecal(index, *pWorld, position, nullptr, 0);
}

void PlaceFootprintDecal(const ConVar *pDecals, const Vector &origin, const Vector &right, int entity, int index)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(entity);
	// The right vector goes in as the decal's axis, where the BSP and world decals pass null.
	if (pEntity && DecalsSwitchedOn(pDecals))
		ShootDecal(index, *pEntity, origin, &right, 0);
}

void PlaceEntityDecal(const Vector &position, const Vector &start, int entity, int hitbox, int index)
{
	traceresult_t trace = EmptyTrace();
	// Static props have no entity index of their own, so they come as the world with a nonzero
	// hitbox. Entity 0 with hitbox 0 is the world proper and goes on to AddDecal below.
	if (entity == 0 && hitbox != 0)
	{
		AddStaticPropDecal(start, position, hitbox, index, trace);
		return;
	}
	if (C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(entity))
		pEntity->AddDecal(start, position, position, hitbox, index, false, trace, -1);
}

void PlaceProjectedDecal(const Vector &position, const QAngle &angles, float distance, int index)
{
	const Vector end = position + ProjectedForward(angles) * distance;
	CTraceFilterHitAll filter;
	traceresult_t trace = EmptyTrace();
	ClientTraceLine(position, end, kMaskEverything, &filter, trace);
	// Nothing lies within the distance, so there is no surface to draw on.
	if (trace.m_flFraction == 1.0f)
		return;
	if (trace.m_nHitbox != 0)
	{
		AddStaticPropDecal(position, end, trace.m_nHitbox, index, trace);
		return;
	}
	if (C_BaseEntity *pHit = TraceHitEntity(trace))
		pHit->AddDecal(position, end, end, 0, index, false, trace, -1);
}

void PlacePlayerDecal(const Vector &position, int player, int entity)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(entity);
	EnginePlayerInfo_t info;
	// The order matters: GetPlayerInfo must have filled info before the checksum is read. A
	// checksum of 0 means the player has no custom logo.
	if (!pEntity || !g_pEngineClient || !g_pEngineClient->GetPlayerInfo(player, info) || info.m_nCustomFileCRC == 0)
		return;
	IQMaterial *pLogo = PlayerLogoMaterial(player);
	if (!pLogo)
		return;
	const uint32_t checksum = info.m_nCustomFileCRC;
	char hex[16];
	// Four bytes make eight hex digits and a terminator, which fit in the 16. The bytes are read
	// as they lie in memory, so the file name depends on the machine's byte order.
	Q_binarytohex(reinterpret_cast<const uint8_t *>(&checksum), sizeof(checksum), hex, sizeof(hex));
	if (!LogoTextureReady(hex) || !g_pEngineEffects)
		return;
	// Full white at full alpha, so the logo is passed on without a tint.
	const unsigned char white[4] = {255, 255, 255, 255};
	g_pEngineEffects->PlayerDecalShoot(pLogo, player, entity, pEntity->GetModel(), pEntity->GetAbsOrigin(),
									   pEntity->GetAbsAngles(), position, nullptr, 0, white);
}
