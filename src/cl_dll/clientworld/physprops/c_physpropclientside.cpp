/*
 * Creates, damages, breaks, fades and releases physics props that live on the client alone. Each
 * prop enters a shared list in its constructor and leaves it in its destructor; the limit counts
 * that list and ReleaseAll empties it. A new prop first gets its model name, placement and physics
 * mode, then Initialize, which makes the body and calls Spawn, and then its health and velocity;
 * when Initialize fails, the creating functions here release the prop. Impacts run through
 * ImpactTrace to TakeDamage and, once the health is used up, to Break, which has the pieces made
 * and releases the prop.
 */
#include "cl_dll/clientworld/physprops/c_physpropclientside.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/clientsideprops.h"
#include "cl_dll/clientworld/collisionevent.h"
#include "game_shared/bullets/bulleteffects.h"
#include "game_shared/physics/propdata/breakblocks.h"
#include "game_shared/physics/propdata/breakparser.h"
#include "game_shared/physics/propdata/multiplayerphysicsmode.h"
#include "game_shared/physics/propdata/propbreakablecreate.h"
#include "game_shared/physics/propdata/propdata.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <strings.h>

namespace
{
// The client's copy of the server's variable: the size below which props of
// no stated physics mode exist only on the clients.
ConVar sv_pushaway_clientside_size("sv_pushaway_clientside_size", "15", FCVAR_SHARED_VALUE,
								   "Minimum size of pushback objects");

// The collision group of props players push away, and of pieces of an owner
// without a group.
constexpr int CLIENTPROP_GROUP_PUSHAWAY = 17;
// Break hands this group to the pieces when the prop's own group is 0.
constexpr int CLIENTPROP_GROUP_INTERACTIVE = 4;
constexpr int CLIENTPROP_TAKEDAMAGE_NO = 0;
constexpr int CLIENTPROP_TAKEDAMAGE_YES = 2;
constexpr int CLIENTPROP_PARTITION_KIND = 2;
// The physics prop's spawn flag that a piece or copy never takes from its source.
constexpr int CLIENTPROP_SPAWNFLAG_DROPPED = 0x8;
constexpr int CLIENTPROP_DAMAGE_BULLET = 2;
constexpr int CLIENTPROP_DAMAGE_BLAST = 64;
constexpr int CLIENTPROP_BULLET_DAMAGE = 30;
constexpr int CLIENTPROP_OTHER_HIT_DAMAGE = 50;
constexpr float CLIENTPROP_BLAST_PUSH = 500.0f;
constexpr float CLIENTPROP_HIT_PUSH = 4000.0f;
constexpr float CLIENTPROP_BREAK_BURST = 100.0f;
constexpr float CLIENTPROP_TOUCH_INTERVAL = 0.1f;
constexpr int CLIENTPROP_RENDER_TRANS_TEXTURE = 2;

std::vector<C_PhysPropClientside *> &ClientSidePropList()
{
	// A function-local static is built on first use, so a prop made during static initialization
	// would still find the list ready.
	static std::vector<C_PhysPropClientside *> s_Props;
	return s_Props;
}

float ClientPropTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// Room for one more prop made on request; the overflow message otherwise.
bool ClientPropHasRoom()
{
	// Props made with force count too: with a limit of 10 and ten live props, the next request is
	// refused.
	const int limit = cl_phys_props_max.GetInt();
	if (static_cast<int>(ClientSidePropList().size()) < limit)
		return true;
	DevMsg("Warning! Client physic props overflow *max %i).\n", limit);
	return false;
}

// The velocity with up to 2.5% more or less speed.
Vector ClientPropJitteredVelocity(const Vector &velocity)
{
	// One factor scales the whole vector, so the direction stays: a speed of 400 ends between 390
	// and 410.
	return velocity * (1.0f + EngineRandomFloat(-0.025f, 0.025f));
}

// Health, and with none no damage and no collisions with anything.
void SetClientPropHealth(C_PhysPropClientside *pProp, int health)
{
	// Call this after Initialize, which sets the damage state and the collision group itself and
	// would undo the zero-health case.
	pProp->SetHealth(health);
	if (health != 0)
		return;
	pProp->m_takedamage = CLIENTPROP_TAKEDAMAGE_NO;
	pProp->SetCollisionGroup(0);
}

// The description's health as a whole number, held within an int.
int ClientPropPieceHealth(float flHealth)
{
	// Casting a float beyond the int range is undefined, and the largest int has no exact float.
	// Half of it rounds to 2^30, which fits. The cast drops fractions, so 0.5 becomes 0, which
	// SetClientPropHealth treats as no health.
	constexpr float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
	return static_cast<int>(std::fmax(-limit, std::fmin(limit, flHealth)));
}
} // namespace

C_PhysPropClientside *C_PhysPropClientside::CreateLimited(bool bForce)
{
	// A forced prop skips both the limit and its warning.
	if (!bForce && !ClientPropHasRoom())
		return nullptr;
	return new C_PhysPropClientside;
}

void C_PhysPropClientside::ReleaseAll()
{
	std::vector<C_PhysPropClientside *> &props = ClientSidePropList();
	// The loop relies on Release destroying the prop, whose destructor erases it from this list.
	// Taking the front anew each time avoids holding an iterator across that erase.
	while (!props.empty())
		props.front()->Release();
}

void C_PhysPropClientside::ReloadLevelProps()
{
	// The old props go first, so that parsing the level's entities again does not double them.
	// With the props disabled, the level is left without any.
	ReleaseAll();
	if (cl_phys_props_enable.GetBool() && g_pEngineClient)
		MapEntity_ParseAllEntities(g_pEngineClient->GetLevelEntityText());
}

const std::vector<C_PhysPropClientside *> &C_PhysPropClientside::LiveProps()
{
	return ClientSidePropList();
}

C_PhysPropClientside::C_PhysPropClientside()
{
	ClientSidePropList().push_back(this);
}

C_PhysPropClientside::~C_PhysPropClientside()
{
	// Stopped while the entity still exists, so that no friction sound keeps referring to it.
	StopFrictionSoundsForEntity(this);
	std::vector<C_PhysPropClientside *> &props = ClientSidePropList();
	props.erase(std::remove(props.begin(), props.end(), this), props.end());
}

void C_PhysPropClientside::CopySettingsFrom(const C_PhysPropClientside &source)
{
	// The other flags pass through: 0x9 in the source becomes 0x1 here.
	m_nSpawnFlags = source.m_nSpawnFlags & ~CLIENTPROP_SPAWNFLAG_DROPPED;
	m_flBulletDamageScale = source.m_flBulletDamageScale;
	m_flClubDamageScale = source.m_flClubDamageScale;
	m_flExplosiveDamageScale = source.m_flExplosiveDamageScale;
}

void C_PhysPropClientside::SetPropModelName(const char *pszModelName)
{
	// A null and an empty name both become STRING_NONE; other names go into the game string pool,
	// so the caller's buffer need not outlive the call.
	SetModelName(pszModelName && *pszModelName ? POOLED_STRING(g_GameStringPool.Allocate(pszModelName))
											   : STRING_NONE);
}

bool C_PhysPropClientside::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// Key names match in any letter case, and a value that is not a number reads as 0. Unknown
	// keys go to the base class, whose answer is returned.
	if (!strcasecmp(pszKeyName, "physdamagescale"))
		m_flPhysDamageScale = static_cast<float>(atof(pszValue));
	else if (!strcasecmp(pszKeyName, "health"))
		m_iHealth = atoi(pszValue);
	else if (!strcasecmp(pszKeyName, "spawnflags"))
		m_nSpawnFlags = atoi(pszValue);
	else if (!strcasecmp(pszKeyName, "model"))
		SetPropModelName(pszValue);
	else if (!strcasecmp(pszKeyName, "fademaxdist"))
		m_fadeMaxDist = static_cast<float>(atof(pszValue));
	else if (!strcasecmp(pszKeyName, "fademindist"))
		m_fadeMinDist = static_cast<float>(atof(pszValue));
	else if (!strcasecmp(pszKeyName, "fadescale"))
		m_flFadeScale = static_cast<float>(atof(pszValue));
	else if (!strcasecmp(pszKeyName, "inertiaScale"))
		m_flInertiaScale = static_cast<float>(atof(pszValue));
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

bool C_PhysPropClientside::Initialize()
{
	// A false return from here on leaves a partly set up prop alive, and the caller has to release
	// it.
	if (!InitializeAsClientEntity(STRING(GetModelName()), RENDER_GROUP_OPAQUE_ENTITY))
		return false;
	if (const modeldata_t *pModel = GetModel(); pModel && g_pModelInfo)
	{
		Vector mins, maxs;
		g_pModelInfo->GetModelBounds(pModel, mins, maxs);
		// Set before the mode detection below, which reads the size from these bounds.
		CollisionProp()->SetCollisionBounds(mins, maxs);
	}
	if (!PhysModelCollisionSet(GetModelIndex()))
	{
		DevMsg("C_PhysPropClientside::Initialize: PhysModelParseSolid failed for entity %i.\n", GetModelIndex());
		return false;
	}
	IPhysicsObject *pPhysics = InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr);
	if (!pPhysics)
	{
		DevMsg(" C_PhysPropClientside::Initialize: QPhysicsInitNormal() failed for %s.\n", STRING(GetModelName()));
		return false;
	}
	Spawn();
	// Reached with autodetect only when no mode was stated before. Detection needs the body's
	// mass, so it has to follow the physics setup.
	if (m_nPhysicsMode == PHYSICS_MULTIPLAYER_AUTODETECT)
		m_nPhysicsMode = MultiplayerPhysicsModeFor(CollisionProp()->OBBSize(), pPhysics->GetMass(),
												   sv_pushaway_clientside_size.GetFloat());
	// A prop of another mode is not for the client to make, so it is refused even though its body
	// already exists.
	if (m_nPhysicsMode != PHYSICS_MULTIPLAYER_CLIENTSIDE)
		return false;
	// A negative minimum replaces both distances, even a maximum given by key: with r_propsmaxdist
	// at 1200 the fade runs from 900 to 1200.
	if (m_fadeMinDist < 0.0f)
	{
		m_fadeMaxDist = r_propsmaxdist.GetFloat();
		m_fadeMinDist = 0.75f * m_fadeMaxDist;
	}
	SetCollisionGroup(CLIENTPROP_GROUP_PUSHAWAY);
	UpdatePartitionListEntry();
	CollisionProp()->UpdatePartition();
	SetBlocksSight(false);
	UpdateShadow();
	UpdateVisibility();
	// A prop starts out without a think; StartFadeOut schedules one when it is needed.
	SetNextClientThink(CLIENT_THINK_REMOVE);
	return true;
}

void C_PhysPropClientside::Spawn()
{
	// The neutral scales come before ParseModelPropData, since resetting them afterwards would
	// wipe whatever it set.
	m_flBulletDamageScale = m_flClubDamageScale = m_flExplosiveDamageScale = 1.0f;
	BaseClass::Spawn();
	std::vector<BreakModelDesc_t> pieces;
	ReadBreakBlocks(pieces, GetModelIndex(), 0.0f, 0);
	m_nBreakableChunks = static_cast<int>(pieces.size());
	ParseModelPropData(this);
	// The model's own break blocks take precedence; the piece count from the prop data serves only
	// when there are none and a break set is named.
	if (m_nBreakableChunks == 0 && m_BreakModelSet != STRING_NONE && m_nBreakPieceCount != 0)
		m_nBreakableChunks = m_nBreakPieceCount;
	// Decided last, so that health present after the prop data was read counts.
	m_takedamage = m_iHealth != 0 ? CLIENTPROP_TAKEDAMAGE_YES : CLIENTPROP_TAKEDAMAGE_NO;
}

int C_PhysPropClientside::GetPartitionSolidKind()
{
	return CLIENTPROP_PARTITION_KIND;
}

void C_PhysPropClientside::ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName)
{
	// Without a body the impact is dropped whole: no push, no effect and no damage.
	if (!pTrace || !GetPhysicsObject())
		return;
	// The whole value is compared, so a blast bit combined with others takes the hit path.
	if (damageType == CLIENTPROP_DAMAGE_BLAST)
		TakeBlastImpact(*pTrace);
	else
		TakeHitImpact(*pTrace, damageType, pszCustomImpactName);
}

void C_PhysPropClientside::TakeBlastImpact(const traceresult_t &trace)
{
	// Left unnormalized on purpose of the arithmetic: the trace's length sets both push and
	// damage, so a 40 unit trace gives a force of 20000 and 40 damage.
	const Vector direction = trace.m_vecEndPos - trace.m_vecStartPos;
	GetPhysicsObject()->ApplyForceCenter(direction * CLIENTPROP_BLAST_PUSH);
	TakeDamage(static_cast<int>(direction.Length()));
}

void C_PhysPropClientside::TakeHitImpact(const traceresult_t &trace, int damageType, const char *pszCustomImpactName)
{
	const Vector direction = trace.m_vecEndPos - trace.m_vecStartPos;
	// The fraction applies to the full trace, so this needs the unnormalized direction: a 100 unit
	// trace with fraction 0.25 hits 25 units from its start. The push uses a normalized copy,
	// giving the same force at any range.
	const Vector hitPoint = trace.m_vecStartPos + trace.m_flFraction * direction;
	Vector push = direction;
	VectorNormalize(push);
	GetPhysicsObject()->ApplyForceOffset(push * CLIENTPROP_HIT_PUSH, hitPoint);
	DispatchBulletImpact(trace, damageType, entindex(), pszCustomImpactName);
	// Damage comes last because it can break and release this prop, after which its members must
	// not be touched.
	TakeDamage(damageType == CLIENTPROP_DAMAGE_BULLET ? CLIENTPROP_BULLET_DAMAGE : CLIENTPROP_OTHER_HIT_DAMAGE);
}

void C_PhysPropClientside::TakeDamage(int amount)
{
	if (m_takedamage == CLIENTPROP_TAKEDAMAGE_NO)
		return;
	// With 50 health, a first bullet leaves 20 and a second takes it to -10, which breaks the
	// prop.
	m_iHealth -= amount;
	if (m_iHealth <= 0)
		Break();
}

void C_PhysPropClientside::Break()
{
	// Cleared first, so that damage arriving while the prop breaks cannot start a second break
	// through TakeDamage.
	m_takedamage = CLIENTPROP_TAKEDAMAGE_NO;
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	Vector origin;
	QAngle angles;
	Vector velocity;
	AngularImpulse angularVelocity;
	IPhysicsObject *pPhysics = GetPhysicsObject();
	if (pPhysics)
	{
		pPhysics->GetPosition(&origin, &angles);
		pPhysics->GetVelocity(&velocity, &angularVelocity);
		// The recheck follows the not-solid flag set above, so the body's collisions are judged by
		// the new state before pieces appear in the same place.
		pPhysics->RecheckCollisionFilter();
	}
	else
	{
		origin = GetAbsOrigin();
		angles = GetAbsAngles();
		// Brings the absolute velocity up to date before it is read on the next line.
		CalcAbsoluteVelocity();
		velocity = GetAbsVelocity();
		angularVelocity = GetLocalAngularVelocity();
	}
	const int group = GetCollisionGroup();
	BreakParams_t params{origin, angles, velocity, angularVelocity};
	params.m_flImpactEnergyScale = m_flPhysDamageScale;
	params.m_flDefaultBurstScale = CLIENTPROP_BREAK_BURST;
	params.m_nDefaultCollisionGroup = group != 0 ? group : CLIENTPROP_GROUP_INTERACTIVE;
	// The pieces are made while the prop, its model index and its body still exist; Release has to
	// stay the last step.
	PropBreakableCreateAll(GetModelIndex(), pPhysics, params, this, -1, false);
	Release();
}

C_PhysPropClientside *C_PhysPropClientside::CreateCopy(const Vector &velocity)
{
	C_PhysPropClientside *pCopy = CreateLimited();
	if (!pCopy)
		return nullptr;
	pCopy->CopySettingsFrom(*this);
	pCopy->SetModelName(GetModelName());
	pCopy->SetLocalOrigin(GetLocalOrigin());
	pCopy->SetLocalAngles(GetLocalAngles());
	pCopy->SetOwnerEntity(this);
	// Stated before Initialize, which would otherwise detect a mode and could refuse the copy.
	pCopy->SetPhysicsMode(PHYSICS_MULTIPLAYER_CLIENTSIDE);
	if (!pCopy->Initialize())
	{
		pCopy->Release();
		return nullptr;
	}
	pCopy->m_nSkin = m_nSkin;
	// The copy takes the source's present health, replacing what Initialize left.
	SetClientPropHealth(pCopy, m_iHealth);
	IPhysicsObject *pPhysics = pCopy->GetPhysicsObject();
	if (!pPhysics)
	{
		pCopy->Release();
		return nullptr;
	}
	const Vector added = ClientPropJitteredVelocity(velocity);
	pPhysics->AddVelocity(&added, nullptr);
	return pCopy;
}

void C_PhysPropClientside::StartFadeOut(float seconds)
{
	const float now = ClientPropTime();
	// The extra second is the fade itself: started at time 10 with 5 seconds, the prop first
	// thinks at 15 and is released at 16.
	m_flDeathTime = now + seconds + 1.0f;
	SetNextClientThink(now + seconds);
}

void C_PhysPropClientside::ClientThink()
{
	// A negative death time means that no fade was asked for, so thinking stops.
	if (m_flDeathTime < 0.0f)
	{
		SetNextClientThink(CLIENT_THINK_STOPPED);
		return;
	}
	const float now = ClientPropTime();
	if (m_flDeathTime <= now)
	{
		Release();
		return;
	}
	SetRenderMode(CLIENTPROP_RENDER_TRANS_TEXTURE);
	// Half a second before the end alpha is 128; a full second would give 256, hence the cap at
	// 255.
	SetRenderColorA(static_cast<int>(std::min(255.0f, (m_flDeathTime - now) * 256.0f)));
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

void C_PhysPropClientside::StartTouch(C_BaseEntity *pOther)
{
	const float now = ClientPropTime();
	// The hook runs at most about ten times a second, while the base class hears of every touch.
	if (m_flNextTouchHook < now)
	{
		OnTouchHook(pOther);
		m_flNextTouchHook = now + CLIENTPROP_TOUCH_INTERVAL;
	}
	BaseClass::StartTouch(pOther);
}

void C_PhysPropClientside::SetBlocksLOSFromPropData(bool blocks)
{
	m_bBlocksLOSFromPropData = true;
	SetBlocksSight(blocks);
}

void C_PhysPropClientside::SetAIWalkableFromPropData(bool walkable)
{
	m_bAIWalkableFromPropData = true;
	SetWalkableByAI(walkable);
}

void C_PhysPropClientside::SetPhysicsMode(int mode)
{
	// The first stated mode stays; later calls change nothing once it is no longer autodetect.
	if (m_nPhysicsMode == PHYSICS_MULTIPLAYER_AUTODETECT)
		m_nPhysicsMode = mode;
}

float C_PhysPropClientside::GetNetworkMass()
{
	// Read from the live body, and 0 without one.
	IPhysicsObject *pPhysics = GetPhysicsObject();
	return pPhysics ? pPhysics->GetMass() : 0.0f;
}

C_PhysPropClientside *BreakModelCreateSingle(C_BaseEntity *pOwner, const BreakModelDesc_t &desc,
											 const Vector &position, const QAngle &angles, const Vector &velocity,
											 const Vector &angularVelocity, int skin)
{
	C_PhysPropClientside *pPiece = C_PhysPropClientside::CreateLimited();
	if (!pPiece)
		return nullptr;
	// The owner may be null or another kind of entity; the cast then gives null and the piece
	// keeps its own settings.
	if (auto *pOwnerProp = dynamic_cast<C_PhysPropClientside *>(pOwner))
	{
		pPiece->CopySettingsFrom(*pOwnerProp);
		pPiece->CopyFadeFrom(*pOwnerProp);
	}
	pPiece->SetPropModelName(desc.m_ModelName.c_str());
	pPiece->SetLocalOrigin(position);
	pPiece->SetLocalAngles(angles);
	pPiece->SetOwnerEntity(pOwner);
	pPiece->SetPhysicsMode(PHYSICS_MULTIPLAYER_CLIENTSIDE);
	if (!pPiece->Initialize())
	{
		pPiece->Release();
		return nullptr;
	}
	pPiece->m_nSkin = skin;
	// Follows Initialize so that a piece without health ends with no damage and group 0, not the
	// group set there.
	SetClientPropHealth(pPiece, ClientPropPieceHealth(desc.m_flHealth));
	if (desc.m_flFadeTime > 0.0f)
		pPiece->StartFadeOut(desc.m_flFadeTime);
	// Only reported: the piece carries on as an ordinary prop.
	if (desc.m_bRagdoll)
		DevMsg("BreakModelCreateSingle: clientside doesn't support ragdoll breakmodels.\n");
	IPhysicsObject *pPhysics = pPiece->GetPhysicsObject();
	if (!pPhysics)
	{
		pPiece->Release();
		return nullptr;
	}
	const Vector added = ClientPropJitteredVelocity(velocity);
	// The spin is added as given; only the linear velocity is varied.
	pPhysics->AddVelocity(&added, &angularVelocity);
	return pPiece;
}
