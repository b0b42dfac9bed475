/*
 * Gives one collision solid of an animated owner a body of its own and passes what happens to that
 * body on to the owner. InitFollower builds a physics shadow from the solid; after that the entity
 * copies its place from the shadow, and its bounds and traces use the same solid. Damage, use,
 * touch and physics events go to the owner while it exists and to the base behaviour otherwise.
 * During physics events the owner briefly carries the follower's physics object in place of its
 * own.
 */
#include "dlls/physics/props/bonefollower.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/environment/shadowentities.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/bonefollowerset.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/edict.h"
#include "interfaces/icollideable.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

namespace
{
ConVar vcollide_wireframe("vcollide_wireframe", "0", FCVAR_CHEAT, "Render physics collision models in wireframe");

constexpr int BONEFOLLOWER_MODELINDEX_BITS = 11;
// Six unsigned bits carry solid indices from 0 to 63.
constexpr int BONEFOLLOWER_SOLIDINDEX_BITS = 6;

// Lends the follower's object to the owner for the length of one handler, so
// that the owner's collision code sees the body that was hit.
class CBoneFollowerObjectLoan
{
public:
	// The owner's object is remembered before the exchange because the destructor needs it to undo
	// the loan. Both pointers are raw, so the owner must outlive this object.
	CBoneFollowerObjectLoan(CBaseEntity *pOwner, IPhysicsObject *pLent)
		: m_pOwner(pOwner), m_pOwnObject(pOwner->GetPhysicsObject())
	{
		if (m_pOwnObject)
			m_pOwner->SwapPhysicsObject(pLent);
		else
			m_pOwner->SetPhysicsObject(pLent);
	}
	~CBoneFollowerObjectLoan()
	{
		// An owner that had no object goes back to null, so it does not keep a body that belongs
		// to the follower.
		if (m_pOwnObject)
			m_pOwner->SwapPhysicsObject(m_pOwnObject);
		else
			m_pOwner->SetPhysicsObject(nullptr);
	}
	// A copy would end the same loan a second time, so copying is ruled out.
	CBoneFollowerObjectLoan(const CBoneFollowerObjectLoan &) = delete;
	CBoneFollowerObjectLoan &operator=(const CBoneFollowerObjectLoan &) = delete;

private:
	CBaseEntity *m_pOwner;
	IPhysicsObject *m_pOwnObject;
};
} // namespace

ENTITY_FACTORY(phys_bone_follower, CBoneFollower);

DATADESC_BEGIN(CBoneFollower)
	DATADESC_MEMBER(m_modelIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_solidIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_physicsBone, FIELD_INTEGER),
	DATADESC_MEMBER(m_hitGroup, FIELD_INTEGER),
DATADESC_END(CBoneFollower)

#define BONEFOLLOWER_OFFSET(member) static_cast<int>(offsetof(CBoneFollower, member))

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_BoneFollower)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropInt("m_modelIndex", BONEFOLLOWER_OFFSET(m_modelIndex), sizeof(int), BONEFOLLOWER_MODELINDEX_BITS, 0),
	MakeSendPropInt("m_solidIndex", BONEFOLLOWER_OFFSET(m_solidIndex), sizeof(int), BONEFOLLOWER_SOLIDINDEX_BITS,
					SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_BoneFollower);

// Ends the stretch where the offsetof warning is silenced; the class has virtual functions and two
// bases, so it is not a standard-layout type.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBoneFollower, DT_BoneFollower)

CBoneFollower *CreateBoneFollower(CBaseEntity *pOwner, const char *pszModelName, physsoliddesc_t &solid,
								  const Vector &position, const QAngle &angles)
{
	// The cast relies on the factory above tying this name to CBoneFollower. The result of
	// InitFollower is not looked at, so the follower returned may have no physics object;
	// BoneFollowerSet::Update skips such a follower.
	auto *pFollower = static_cast<CBoneFollower *>(CreateEntityByName("phys_bone_follower"));
	if (pFollower)
		pFollower->InitFollower(pOwner, pszModelName, solid, position, angles);
	return pFollower;
}

bool CBoneFollower::InitFollower(CBaseEntity *pOwner, const char *pszModelName, physsoliddesc_t &solid,
								 const Vector &position, const QAngle &angles)
{
	SetOwnerEntity(pOwner);
	UTIL_SetModel(this, pszModelName);
	AddEffects(EF_HIDDEN);
	// TestCollision looks the solid up again by these two indices, so they must name the same
	// model and solid the shadow is made from.
	SetNetworked(m_modelIndex, g_pModelInfo ? g_pModelInfo->GetModelIndex(pszModelName) : GetModelIndex());
	SetNetworked(m_solidIndex, solid.index);

	// The place is set before the shadow is created below, so that the body starts at the bone.
	SetAbsOrigin(position);
	SetAbsAngles(angles);
	SetMoveType(MOVETYPE_PUSH);
	SetSolid(SOLIDTYPE_PHYSICS);
	SetCollisionGroup(pOwner ? pOwner->GetCollisionGroup() : 0);
	// These flags ask for the entity's own ray and box tests, which TestCollision supplies.
	CollisionProp()->AddSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST | SOLIDFLAG_CUSTOM_BOX_TEST);

	// This writes into the caller's solid description: the physics object made from it carries the
	// follower as its game data.
	solid.params.pGameData = this;
	IPhysicsObject *pPhysics = PhysicsInitShadow(false, false, &solid);
	if (!pPhysics)
		return false;

	Vector mins;
	Vector maxs;
	// Measured at zero origin and angles, the box is in the follower's own space, as collision
	// bounds need.
	physcollision->CollideGetAABB(&mins, &maxs, pPhysics->GetCollide(), Vector(0, 0, 0), QAngle(0, 0, 0));
	SetCollisionBounds(mins, maxs);

	pPhysics->SetCallbackFlags(pPhysics->GetCallbackFlags() | PHYSCALLBACKFLAG_BONE_FOLLOWER);
	pPhysics->EnableGravity(false);
	PhysAddShadowEntity(this);
	return true;
}

void CBoneFollower::SetTraceInfo(int physicsBone, int hitGroup)
{
	m_physicsBone = physicsBone;
	m_hitGroup = hitGroup;
}

bool CBoneFollower::TestCollision(const raydesc_t &ray, unsigned int, traceresult_t &trace)
{
	trace = traceresult_t();
	// The ray's start and its offset are added to get the reported start. With start (0, 0, 36),
	// offset (0, 0, -36) and delta (100, 0, 0), the trace runs from (0, 0, 0) to (100, 0, 0).
	trace.m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
	trace.m_vecEndPos = trace.m_vecStartPos + ray.m_vecDelta;
	trace.m_flFraction = 1.0f;
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(m_modelIndex);
	const CPhysCollide *pSolid = pSet && physcollision ? physcollision->CollisionSetFindSolid(pSet, m_solidIndex) : nullptr;
	if (!pSolid)
		return false;
	physcollision->TraceBox(ray, pSolid, GetAbsOrigin(), GetAbsAngles(), trace);
	// A fraction of 1 means the whole path was clear. Below that, the owner is reported in place
	// of the follower, with the values SetTraceInfo stored.
	if (trace.m_flFraction >= 1.0f)
		return false;
	trace.m_pEntity = GetOwnerEntity();
	trace.m_nHitGroup = m_hitGroup;
	trace.m_nPhysicsBone = static_cast<short>(m_physicsBone);
	return true;
}

int CBoneFollower::UpdateTransmitState()
{
	// Clients get the follower only while the wireframe variable is on; otherwise it is not sent.
	return SetTransmitState(vcollide_wireframe.GetBool() ? EDICTSTATE_ALWAYS : EDICTSTATE_DONTSEND);
}

int CBoneFollower::ObjectCaps()
{
	// The owner's capabilities are merged in, so the follower can be used in the ways its owner
	// can, while the not-saved bit is present with or without an owner.
	const int caps = BaseClass::ObjectCaps() | FCAP_NOT_SAVED;
	CBaseEntity *pOwner = GetOwnerEntity();
	return pOwner ? pOwner->ObjectCaps() | caps : caps;
}

void CBoneFollower::DrawDebugGeometryOverlays()
{
	if (m_debugOverlays & (OVERLAY_BBOX_BIT | OVERLAY_ABSBOX_BIT))
	{
		CBaseAnimating *pOwner = GetOwnerEntity() ? GetOwnerEntity()->GetBaseAnimating() : nullptr;
		const StudioHeader_t *pStudioHdr = pOwner ? pOwner->GetStudioHeader() : nullptr;
		if (pStudioHdr && pStudioHdr->m_nHitboxSets > 0)
		{
			// Set 0 is drawn whatever set the owner is using now, unlike the hit group lookup,
			// which goes by the owner's current set.
			const StudioHitboxSet_t &set = pStudioHdr->HitboxSet(0);
			for (int i = 0; i < set.m_nHitboxes; ++i)
			{
				const StudioHitbox_t &hitbox = set.Hitbox(i);
				if (BoneFollowerPhysicsElement(pOwner, hitbox.m_nBone) == m_solidIndex)
					DebugDrawBoxAngles(GetAbsOrigin(), hitbox.m_vecMin, hitbox.m_vecMax, GetAbsAngles(), 255, 255, 0,
									   0, 0.0f);
			}
		}
	}
	// The base drawing runs for the absolute box bit only; with just the other box bit set, the
	// hitboxes are all that is drawn.
	if (m_debugOverlays & OVERLAY_ABSBOX_BIT)
		BaseClass::DrawDebugGeometryOverlays();
}

void CBoneFollower::TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	// The trace is passed on unchanged, so the owner still sees the hit group and physics bone
	// that TestCollision put in it.
	if (CBaseEntity *pOwner = GetOwnerEntity())
		pOwner->DispatchTraceAttack(info, direction, pTrace);
	else
		BaseClass::TraceAttack(info, direction, pTrace);
}

void CBoneFollower::Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value)
{
	if (CBaseEntity *pOwner = GetOwnerEntity())
		pOwner->Use(pActivator, pCaller, useType, value);
	else
		BaseClass::Use(pActivator, pCaller, useType, value);
}

void CBoneFollower::Touch(CBaseEntity *pOther)
{
	if (CBaseEntity *pOwner = GetOwnerEntity())
		pOwner->Touch(pOther);
	else
		BaseClass::Touch(pOther);
}

void CBoneFollower::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	Vector origin;
	QAngle angles;
	// Placement flows from the body to the entity: BoneFollowerSet::Update only gives the shadow a
	// target, and the entity moves once the body has.
	pPhysics->GetPosition(&origin, &angles);
	SetAbsOrigin(origin);
	SetAbsAngles(angles);
}

void CBoneFollower::PhysicsShadowCollision(int index, const gamephyscontact_t *pEvent)
{
	CBaseEntity *pOwner = GetOwnerEntity();
	if (!pOwner)
	{
		BaseClass::PhysicsShadowCollision(index, pEvent);
		return;
	}
	// The loan needs a name: it then lasts until the end of the function, past the owner's
	// handler, where a temporary would end at once.
	CBoneFollowerObjectLoan loan(pOwner, GetPhysicsObject());
	pOwner->PhysicsShadowCollision(index, pEvent);
}

void CBoneFollower::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	CBaseEntity *pOwner = GetOwnerEntity();
	if (!pOwner)
	{
		PhysEntityBaseCollision(this, index, pEvent);
		return;
	}
	CBoneFollowerObjectLoan loan(pOwner, GetPhysicsObject());
	// An owner with its own collision handler, such as CPhysMagnet, gets the event there; for any
	// other owner the common entity collision code runs, still on the owner and with the lent
	// body.
	if (auto *pReceiver = dynamic_cast<IPhysicsCollisionEntity *>(pOwner))
		pReceiver->PhysicsCollision(index, pEvent);
	else
		PhysEntityBaseCollision(pOwner, index, pEvent);
}

void CBoneFollower::PhysicsFriction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit)
{
	CBaseEntity *pOwner = GetOwnerEntity();
	if (!pOwner)
	{
		BaseClass::PhysicsFriction(pObject, energy, surfaceProps, surfacePropsHit);
		return;
	}
	// The owner's friction code may ask for its physics object, so the lent body must be in place
	// before the call.
	CBoneFollowerObjectLoan loan(pOwner, GetPhysicsObject());
	pOwner->PhysicsFriction(pObject, energy, surfaceProps, surfacePropsHit);
}
