// The client entity's shared game logic: flags and effects, render setters,
// lookups by class and the base answers of thinks. Keys, think contexts, the
// physics hook-up and teams have files of their own.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/hud/hudcvars.h"
#include "interfaces/contents.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace
{
// The text GetClassname answers in.
constexpr int kClassnameSize = 256;

bool g_bAllowPrecache = false;

// The class's code name as the compiler records it, made readable.
void TypeNameOf(const C_BaseEntity &entity, char (&out)[kClassnameSize])
{
	// For a polymorphic class, typeid on a reference gives the entity's actual derived type, not
	// the type the reference was declared with.
	const char *pszMangled = typeid(entity).name();
	int status = 0;
	// With a null buffer, __cxa_demangle allocates the result and leaves it to the caller to free.
	// A failure gives a nonzero status and the raw name is used instead: "12C_BaseEntity" reads as
	// "C_BaseEntity" only when demangling succeeds.
	char *pszReadable = abi::__cxa_demangle(pszMangled, nullptr, nullptr, &status);
	snprintf(out, sizeof(out), "%s", status == 0 && pszReadable ? pszReadable : pszMangled);
	free(pszReadable);
}
} // namespace

void C_BaseEntity::ClearEffects()
{
	m_fEffects = 0;
	UpdateVisibility();
}

// The stored bit has the opposite sense: it is set when the entity does not block sight, so an
// entity without the bit blocks it.
void C_BaseEntity::SetBlocksSight(bool bBlocks)
{
	if (bBlocks)
		RemoveEFlags(ENTFLAG_NOT_BLOCKING_SIGHT);
	else
		AddEFlags(ENTFLAG_NOT_BLOCKING_SIGHT);
}

void C_BaseEntity::SetWalkableByAI(bool bWalkable)
{
	if (bWalkable)
		RemoveEFlags(ENTFLAG_NOT_WALKABLE);
	else
		AddEFlags(ENTFLAG_NOT_WALKABLE);
}

// Players count as simulated whatever their move type. Other entities do not when the type is
// MOVETYPE_NONE or MOVETYPE_QPHYSICS.
bool C_BaseEntity::WillSimulateGamePhysics()
{
	if (IsPlayer())
		return true;
	return GetMoveType() != MOVETYPE_NONE && GetMoveType() != MOVETYPE_QPHYSICS;
}

void C_BaseEntity::CheckHasGamePhysicsSimulation()
{
	const bool bSimulates = WillSimulateGamePhysics();
	// The bit means "no simulation", so it agrees with the answer when the two differ in value. If
	// bSimulates is true while the bit is set, true is compared with false and the bit is removed
	// below.
	if (bSimulates == !IsEFlagSet(ENTFLAG_NO_GAME_SIMULATION))
		return;
	if (bSimulates)
		RemoveEFlags(ENTFLAG_NO_GAME_SIMULATION);
	else
		AddEFlags(ENTFLAG_NO_GAME_SIMULATION);
}

void C_BaseEntity::SetRenderColor(int r, int g, int b)
{
	if (m_clrRender.r() != r || m_clrRender.g() != g || m_clrRender.b() != b)
		m_clrRender.SetColor(r, g, b, m_clrRender.a());
}

void C_BaseEntity::SetRenderColor(int r, int g, int b, int a)
{
	if (m_clrRender != Color(r, g, b, a))
		m_clrRender.SetColor(r, g, b, a);
}

void C_BaseEntity::SetRenderColorA(int a)
{
	// The value is cut to a byte, not clamped: 256 would be stored as 0. ComputeFxBlend therefore
	// limits its fades to 0 to 255 before it calls this.
	if (m_clrRender.a() != static_cast<unsigned char>(a))
		m_clrRender[3] = static_cast<unsigned char>(a);
}

void C_BaseEntity::SetOwnerEntity(C_BaseEntity *pOwner)
{
	m_hOwnerEntity = pOwner;
}

void C_BaseEntity::SetEffectEntity(C_BaseEntity *pEffect)
{
	if (m_hEffectEntity.Get() != pEffect)
		m_hEffectEntity = pEffect;
}

int C_BaseEntity::PrecacheModel(const char *pszModelName)
{
	return g_pModelInfo && pszModelName ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
}

// The answer lives in one static buffer shared by all entities, so the next call overwrites it.
// Copy the text before asking for a second name. The map name is preferred, with the C++ type name
// as the fallback.
const char *C_BaseEntity::GetClassname()
{
	static char s_szClassname[kClassnameSize];
	const datadescmap_t *pMap = GetPredictionDescMap();
	const char *pszMapName = pMap && pMap->m_pszClassName ? GetClassMap().Lookup(pMap->m_pszClassName) : nullptr;
	if (pszMapName && *pszMapName)
		snprintf(s_szClassname, sizeof(s_szClassname), "%s", pszMapName);
	else
		TypeNameOf(*this, s_szClassname);
	return s_szClassname;
}

// Returns null for a null or unknown name, after a warning, so callers must check the result.
C_BaseEntity *C_BaseEntity::CreateEntityByName(const char *pszMapName)
{
	C_BaseEntity *pEntity = pszMapName ? GetClassMap().CreateEntity(pszMapName) : nullptr;
	if (!pEntity)
		Warning("Can't find factory for entity: %s\n", pszMapName ? pszMapName : "");
	return pEntity;
}

float C_BaseEntity::HealthFraction() const
{
	// A maximum of zero counts as full health and keeps the division below from dividing by zero.
	if (GetMaxHealth() == 0)
		return 1.0f;
	const float fraction = static_cast<float>(GetHealth()) / static_cast<float>(GetMaxHealth());
	// 25 of 100 gives 0.25, while 150 of 100 is held at 1.
	return std::clamp(fraction, 0.0f, 1.0f);
}

void C_BaseEntity::AdjustSurroundingBox(Vector &mins, Vector &maxs, const Vector &from, const Vector &to)
{
	// The box grows by the whole length of the move on both sides of each axis, whatever the
	// direction: a move of (3, 4, 0) adds 5 everywhere, z included.
	const float reach = (to - from).Length();
	for (int axis = 0; axis < 3; ++axis)
	{
		mins[axis] -= reach;
		maxs[axis] += reach;
	}
}

void C_BaseEntity::ClearFilterUnlessCaptioning(C_RecipientFilter &filter)
{
	if (!closecaption.GetBool())
		filter.RemoveAllRecipients();
}

bool C_BaseEntity::IsPrecacheAllowed()
{
	return g_bAllowPrecache;
}

void C_BaseEntity::SetAllowPrecache(bool bAllow)
{
	g_bAllowPrecache = bAllow;
}

bool C_BaseEntity::IsBSPModel() const
{
	if (GetSolid() == SOLIDTYPE_BRUSH)
		return true;
	return GetSolid() == SOLIDTYPE_PHYSICS && m_pModelRef && g_pModelInfo &&
		   g_pModelInfo->GetModelType(m_pModelRef) == MODELKIND_BRUSH;
}

bool C_BaseEntity::IsStandable() const
{
	if (GetSolidFlags() & SOLIDFLAG_NOT_STANDABLE)
		return false;
	const SolidType_t solid = GetSolid();
	if (solid == SOLIDTYPE_BRUSH || solid == SOLIDTYPE_PHYSICS || solid == SOLIDTYPE_BOX)
		return true;
	return IsBSPModel();
}

bool C_BaseEntity::TestCollision(const raydesc_t &, unsigned int, traceresult_t &)
{
	return false;
}

bool C_BaseEntity::TestHitboxes(const raydesc_t &, unsigned int, traceresult_t &)
{
	return false;
}

unsigned int C_BaseEntity::PhysicsSolidMaskForEntity() const
{
	return MASK_MOVE_SOLID;
}

void C_BaseEntity::SetNextClientThink(float nextThinkTime)
{
	ClientThinkList().SetNextClientThink(m_hSelf, nextThinkTime);
}

void C_BaseEntity::Think()
{
	// With no think function set, thinking does nothing.
	if (m_pfnThink)
		(this->*m_pfnThink)();
}
