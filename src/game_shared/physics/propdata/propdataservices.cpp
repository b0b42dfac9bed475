/*
 * Gives the shared prop-data and breaking code one set of functions with separate client and
 * server bodies, chosen at compile time by CLIENT_DLL. The two differ in string pool, bone lookup,
 * health rules, entity limit and the way a piece is made. A signature must change in both halves
 * together, since a single build compiles just one of them.
 */
#include "game_shared/physics/propdata/propdataservices.h"

#include "game_shared/physics/propdata/breakpiece.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientworld/physprops/c_physpropclientside.h"
#include "game_shared/stringpool/gamestringpool.h"
#else
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "game_shared/physics/propdata/propbreakablecreate.h"
#include "ostrum0/dbg.h"
#endif

namespace
{
// The physics prop's spawn flag: it takes no damage from impacts.
constexpr int PROPDATA_SPAWNFLAG_NO_PHYSICS_DAMAGE = 2;
} // namespace

#ifdef CLIENT_DLL
string_t PropDataPooledName(const char *pszText)
{
	return pszText && *pszText ? POOLED_STRING(g_GameStringPool.Allocate(pszText)) : STRING_NONE;
}

// On the client no class is exempt, so health from prop data is applied to every entity.
bool PropDataKeepsMapHealth(CBaseEntity *)
{
	return false;
}

void PropDataAllowPhysicsDamage(CBaseEntity *pEntity)
{
	// Other entity types are left unchanged here.
	if (auto *pProp = dynamic_cast<C_PhysPropClientside *>(pEntity))
		pProp->RemoveSpawnFlags(PROPDATA_SPAWNFLAG_NO_PHYSICS_DAMAGE);
}

int PropDataFindBone(CPropDataAnimating *pEntity, const char *pszBone)
{
	return pEntity->LookupBone(pszBone);
}

bool PropBreakableHasRoomFor(int)
{
	return true;
}

CBaseEntity *PropBreakableCreatePiece(CBaseEntity *pOwner, const BreakModelDesc_t &desc, const Vector &position,
									  const QAngle &angles, const Vector &velocity, const Vector &angularVelocity,
									  int skin, const BreakParams_t &)
{
	// The break parameters are dropped on this side, so the impact-energy scale does not reach the
	// piece.
	return BreakModelCreateSingle(pOwner, desc, position, angles, velocity, angularVelocity, skin);
}
#else
string_t PropDataPooledName(const char *pszText)
{
	return pszText && *pszText ? AllocPooledString(pszText) : STRING_NONE;
}

bool PropDataKeepsMapHealth(CBaseEntity *pEntity)
{
	// For these two classes the health set in the map wins over prop data.
	return pEntity->ClassMatches("prop_physics_override") || pEntity->ClassMatches("prop_dynamic_override");
}

void PropDataAllowPhysicsDamage(CBaseEntity *pEntity)
{
	pEntity->RemoveSpawnFlags(PROPDATA_SPAWNFLAG_NO_PHYSICS_DAMAGE);
}

int PropDataFindBone(CPropDataAnimating *pEntity, const char *pszBone)
{
	return pEntity->FindBone(pszBone);
}

bool PropBreakableHasRoomFor(int pieceCount)
{
	// NumberOfEdicts is read once per break, before any piece exists, so the count passed in must
	// cover all the pieces to come.
	if (PropBreakableHasRoom(gEntList.NumberOfEdicts(), pieceCount))
		return true;
	DevMsg("Failed to create PropBreakable: would exceed MAX_EDICTS\n");
	return false;
}

CBaseEntity *PropBreakableCreatePiece(CBaseEntity *pOwner, const BreakModelDesc_t &desc, const Vector &position,
									  const QAngle &angles, const Vector &velocity, const Vector &angularVelocity,
									  int skin, const BreakParams_t &params)
{
	return CreateBreakPiece(pOwner, desc, position, angles, velocity, angularVelocity, skin, params);
}
#endif
