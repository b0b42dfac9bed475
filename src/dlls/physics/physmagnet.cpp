/*
 * Runs a magnet that welds metal bodies to itself when they touch it. PhysicsCollision only
 * decides and queues, in m_PendingWelds or as a post-step action; RunPendingWelds later makes the
 * joints through Weld and records them in m_MagnettedEntities. An entry leaves that list when its
 * joint breaks, when its entity is removed or when DetachAll lets go of everything. The list, the
 * joints and m_flTotalMass have to change together, and OnRestore rebuilds list and mass from the
 * saved entries.
 */
#include "dlls/physics/physmagnet.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physkeylimits.h"
#include "dlls/physics/props/propmassscale.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

extern SendPropTable DT_BaseAnimating;

namespace
{
// The limits are given in pounds of force and turned into the library's units.
constexpr float LIMIT_SCALE = 0.45454544f;
// The damage kind of a magnet destroying what touches it.
constexpr int DMG_MAGNET_DESTROY = 0x800;
// The one class a destroying magnet holds like any other metal body.
constexpr const char *SPARED_CLASS = "prop_vehicle_jeep";
// A model whose surface property name starts so is metal to the magnet.
constexpr const char *METAL_SURFACE_PREFIX = "metal";
// Pulls: where loose bodies are looked for and pulled to, below the magnet.
constexpr float SUCK_CENTRE_DROP = -96.0f;
constexpr float SUCK_POINT_DROP = -64.0f;
constexpr float SUCK_RADIUS = 80.0f;
constexpr int SUCK_MAX_ENTITIES = 20;
// Bodies of this mass or more are not pulled.
constexpr float SUCK_MAX_MASS = 5000.0f;
constexpr float SUCK_SPEED_PER_KG = 5.0f;
// Seconds between two pulls.
constexpr float SUCK_INTERVAL = 2.0f;
constexpr unsigned int SUCK_TRACE_MASK = 0x46004003;
// A held body casts its shadow this far, and returns to none this long after it is let go.
constexpr float MAGNET_SHADOW_CAST_DISTANCE = 2048.0f;
constexpr float MAGNET_SHADOW_RETURN_DELAY = 2.0f;
} // namespace

// The weld of each entry goes through the "Physics" save block.
DATADESC_BEGIN_ROOT(magnetted_objects_t)
	DATADESC_CUSTOM(pConstraint, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT)),
	DATADESC_MEMBER(hEntity, FIELD_EHANDLE),
DATADESC_END(magnetted_objects_t)

ENTITY_FACTORY(phys_magnet, CPhysMagnet);

DATADESC_BEGIN(CPhysMagnet)
	DATADESC_OUTPUT(m_OnMagnetAttach, "OnAttach"),
	DATADESC_OUTPUT(m_OnMagnetDetach, "OnDetach"),
	DATADESC_KEY(m_massScale, FIELD_FLOAT, "massScale"),
	DATADESC_KEY(m_iszOverrideScript, FIELD_STRING, "overridescript"),
	DATADESC_KEY(m_forceLimit, FIELD_FLOAT, "forcelimit"),
	DATADESC_KEY(m_torqueLimit, FIELD_FLOAT, "torquelimit"),
	DATADESC_CUSTOM(m_MagnettedEntities,
						(GetUtlVectorDataOps<std::vector<magnetted_objects_t>, FIELD_EMBEDDED>())),
	DATADESC_CUSTOM(m_pConstraintGroup, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT_GROUP)),
	DATADESC_MEMBER(m_bActive, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bHasHitSomething, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flTotalMass, FIELD_FLOAT),
	DATADESC_MEMBER(m_flRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_flNextSuckTime, FIELD_TIME),
	DATADESC_KEY(m_iMaxObjectsAttached, FIELD_INTEGER, "maxobjects"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
DATADESC_END(CPhysMagnet)

SEND_TABLE_BEGIN(DT_PhysMagnet)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
SEND_TABLE_END(DT_PhysMagnet);

SERVER_NETCLASS_REGISTER(CPhysMagnet, DT_PhysMagnet)

CPhysMagnet::~CPhysMagnet()
{
	// The joints are attached to the magnet's body, so they are destroyed while the magnet still
	// exists.
	DetachAll();
}

void CPhysMagnet::Precache()
{
	PrecacheModel(STRING(GetModelName()));
}

void CPhysMagnet::Spawn()
{
	Precache();
	SetMoveType(MOVETYPE_NONE);
	SetSolid(SOLIDTYPE_PHYSICS);
	SetModel(STRING(GetModelName()));
	SetTakeDamage(DAMAGEMODE_EVENTS_ONLY);
	CreateMagnetPhysics();

	m_bActive = true;
	m_pConstraintGroup = nullptr;
	m_flTotalMass = 0.0f;
	m_flNextSuckTime = 0.0f;
	BaseClass::Spawn();
}

// The body comes from the model's own solid with the mass scale and the
// override text laid over it. A solid that names no mass is weighed by the
// library, and the scale is applied to that weight.
void CPhysMagnet::CreateMagnetPhysics()
{
	physsoliddesc_t solid;
	const bool bParsed = PhysModelParseSolid(solid, this, GetModelIndex());
	// Remembers whether the solid itself named a mass. The scale is then applied to that mass
	// before the body is made, and must not be applied again to the finished body.
	const bool bScaleSolid = bParsed && solid.params.mass > 0.0f;
	if (bParsed)
	{
		m_massScale = PhysMassScaleWithin(*this, "massScale", solid.params.mass, m_massScale);
		solid.params.mass = PropScaledMass(solid.params.mass, m_massScale);
		// Laid over after the scaling above, so a mass set by the override text is not multiplied
		// there.
		PhysSolidOverride(solid, m_iszOverrideScript);
		PhysSolidKeysWithin(*this, solid);
	}
	// The value as written is kept, because the solid gets a limited one for the creation;
	// PhysInertiaWithin needs the first once the body exists.
	const float inertia = solid.params.inertia;
	solid.params.inertia = PhysInertiaMultiplierWithin(inertia);
	// The body is created asleep, so its mass and inertia are settled before the Wake below lets
	// it move.
	IPhysicsObject *pPhysics =
		PhysicsInitNormal(SOLIDTYPE_PHYSICS, CollisionProp()->GetSolidFlags(), true, bParsed ? &solid : nullptr);
	if (!pPhysics)
		return;
	// Reached with a scale only when the solid gave no mass: the library's own weight is the base
	// here. A scale of 0 leaves that weight alone.
	if (!bScaleSolid && m_massScale > 0.0f)
	{
		m_massScale = PhysMassScaleWithin(*this, "massScale", pPhysics->GetMass(), m_massScale);
		pPhysics->SetMass(PropScaledMass(pPhysics->GetMass(), m_massScale));
	}
	if (bParsed)
		PhysInertiaWithin(*this, "inertia", inertia, inertia, pPhysics);
	if (!HasSpawnFlags(kMagnetFlagAsleep))
		pPhysics->Wake();
	if (HasSpawnFlags(kMagnetFlagMotionDisabled))
		pPhysics->EnableMotion(false);
}

bool CPhysMagnet::CreatePhysics()
{
	CreateMagnetPhysics();
	return GetPhysicsObject() != nullptr;
}

void CPhysMagnet::OnRestore()
{
	BaseClass::OnRestore();
	if (!GetPhysicsObject())
		CreateMagnetPhysics();
	// The saved entries are moved out and only the usable ones put back, so the held mass is
	// summed from zero along with them.
	std::vector<magnetted_objects_t> saved;
	saved.swap(m_MagnettedEntities);
	m_flTotalMass = 0.0f;
	for (const magnetted_objects_t &entry : saved)
	{
		CBaseEntity *pEntity = entry.hEntity.Get();
		// An entry whose entity did not come back, or that has no magnet body to hang from, is
		// dropped, and its restored joint is destroyed with it.
		if (!pEntity || !GetPhysicsObject())
		{
			if (entry.pConstraint && physenv)
				physenv->DestroyConstraint(entry.pConstraint);
			continue;
		}
		// The held entity may be restored after the magnet, so its body is made here if it has
		// none yet; a new weld and the mass sum need it.
		if (!pEntity->GetPhysicsObject())
			pEntity->CreatePhysics();
		IPhysicsObject *pObject = pEntity->GetPhysicsObject();
		magnetted_objects_t held;
		held.pConstraint = entry.pConstraint;
		held.hEntity = pEntity;
		// A joint that was not restored is made again. The contact point is not among the saved
		// members, so the body's centre of mass stands in for it.
		if (!held.pConstraint && pObject)
		{
			Vector massCentre;
			pObject->LocalToWorld(&massCentre, pObject->GetMassCenterLocalSpace());
			held.pConstraint = Weld(pObject, massCentre);
		}
		if (!held.pConstraint)
			continue;
		m_MagnettedEntities.push_back(held);
		m_flTotalMass += pObject ? pObject->GetMass() : 0.0f;
	}
}

bool CPhysMagnet::IsMetal(CBaseEntity *pEntity, const IPhysicsObject *pObject)
{
	const surfaceprops_t *pSurface = pObject && g_pPhysicsSurfaceProps
										 ? g_pPhysicsSurfaceProps->GetSurfaceData(pObject->GetMaterialIndex())
										 : nullptr;
	// Only the low byte of the game material is compared; without surface data it is 0, which
	// matches neither letter.
	const char material = pSurface ? static_cast<char>(pSurface->m_nGameMaterial & 0xFF) : 0;
	if (material == 'M' || material == 'P')
		return true;
	// A model named metal as a whole counts, whatever its solids are made of.
	CBaseAnimating *pAnimating = pEntity->GetBaseAnimating();
	const StudioHeader_t *pStudioHdr = pAnimating ? pAnimating->GetStudioHeader() : nullptr;
	// Compares the start of the name without regard to case: "Metal_Box" counts as metal,
	// "sheetmetal" does not.
	return pStudioHdr && !strncasecmp(pStudioHdr->SurfacePropName(), METAL_SURFACE_PREFIX, strlen(METAL_SURFACE_PREFIX));
}

IPhysicsConstraint *CPhysMagnet::Weld(IPhysicsObject *pObject, const Vector &contactPoint)
{
	IPhysicsObject *pMagnetObject = GetPhysicsObject();
	// Callers must expect null: there is no weld without an environment and a magnet body, or when
	// the joint cannot be created.
	if (!physenv || !pMagnetObject)
		return nullptr;
	jointbreakdesc_t limits;
	limits.strength = 1.0f;
	// A limit of 1000 pounds becomes about 454.5 in the library's units.
	limits.forceLimit = m_forceLimit * LIMIT_SCALE;
	limits.torqueLimit = m_torqueLimit * LIMIT_SCALE;
	limits.isActive = true;

	IPhysicsConstraint *pConstraint = nullptr;
	if (HasSpawnFlags(kMagnetFlagAllowRotation))
	{
		balljointdesc_t params;
		// The one world contact point is written in both bodies' own spaces, so the two anchors
		// already meet and the joint does not jerk the body when it is made.
		PhysWorldToLocal(pMagnetObject, contactPoint, params.constraintPosition[0]);
		PhysWorldToLocal(pObject, contactPoint, params.constraintPosition[1]);
		params.constraint = limits;
		pConstraint = physenv->CreateBallsocketConstraint(pMagnetObject, pObject, params);
	}
	else
	{
		weldjointdesc_t params;
		// The joint keeps the pose the two bodies have at this moment, so the body is held as it
		// hangs; the contact point plays no part.
		PhysComputeRelativeTransform(pMagnetObject, pObject, params.attachedRefXform);
		params.constraint = limits;
		pConstraint = physenv->CreateFixedConstraint(pMagnetObject, pObject, params);
	}
	if (pConstraint)
		pConstraint->SetGameData(static_cast<CBaseEntity *>(this));
	return pConstraint;
}

// Grabbing: a solid entity touching an active magnet (below its object limit)
// is destroyed with spawn flag 0x10; otherwise a metal body that moves by
// physics and is not yet held is welded on. Either way the pull runs and
// "OnAttach" fires. Welds and destruction wait until the step has ended.
void CPhysMagnet::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	// The index is the magnet's own place in the pair, 0 or 1, so 1 - index is the other body's.
	CBaseEntity *pOther = PhysCollisionEntity(*pEvent, 1 - index);
	if (!pOther || (pOther->CollisionProp()->GetSolidFlags() & SOLIDFLAG_NOT_SOLID))
		return;
	// Recorded before the active test, so a magnet that is switched off notes the hit too.
	m_bHasHitSomething = true;
	DoMagnetSuck(pOther);
	if (!m_bActive)
		return;
	// Done before the count below, so that entities already removed do not use up the limit.
	ForgetRemovedEntities();
	// Welds still queued count as held, or several contacts in one step could pass the limit
	// together: with a limit of 3, two held and one pending refuse a fourth body. A limit of 0
	// means no limit.
	if (m_iMaxObjectsAttached != 0 && GetNumAttachedObjects() + GetNumPendingWelds() >= m_iMaxObjectsAttached)
		return;

	if (HasSpawnFlags(kMagnetFlagDestroyTouching) && !pOther->ClassMatches(SPARED_CLASS))
	{
		// The action runs later, and the entity may be gone by then; the handle gives null in that
		// case where a plain pointer would dangle.
		const EHANDLE hOther = pOther;
		PhysCollisionEvents().AddPostStepAction(this, [hOther](CBaseEntity *pMagnet) {
			if (hOther.Get())
				static_cast<CPhysMagnet *>(pMagnet)->DestroyTouching(hOther.Get());
		});
		return;
	}
	if (!IsMetal(pOther, pEvent->pObjects[1 - index]))
		return;

	IPhysicsObject *pObject = pOther->GetPhysicsObject();
	// A metal entity that fails this test, such as one that cannot move, is not welded but still
	// goes on to the output below.
	if (pObject && pOther->GetMoveType() == MOVETYPE_QPHYSICS && pObject->IsMoveable())
	{
		// A body can report several contacts, in one step or while it hangs; without this test it
		// would be queued and welded more than once.
		if (IsHeldOrPending(pOther))
			return;
		pOther->SetShadowCastDistance(MAGNET_SHADOW_CAST_DISTANCE);
		m_PendingWelds.push_back({EHANDLE(pOther), pEvent->contactPoint});
		// One action is added for each queued weld. The first to run takes the whole list, and the
		// others find it empty.
		PhysCollisionEvents().AddPostStepAction(
			this, [](CBaseEntity *pMagnet) { static_cast<CPhysMagnet *>(pMagnet)->RunPendingWelds(); });
	}

	m_OnMagnetAttach.FireOutput(this, this);
	PhysEntityBaseCollision(this, index, pEvent);
}

bool CPhysMagnet::IsHeldOrPending(CBaseEntity *pEntity) const
{
	const bool bHeld = std::any_of(m_MagnettedEntities.begin(), m_MagnettedEntities.end(),
								   [pEntity](const magnetted_objects_t &entry) { return entry.hEntity.Get() == pEntity; });
	const bool bPending = std::any_of(m_PendingWelds.begin(), m_PendingWelds.end(),
									  [pEntity](const pendingweld_t &weld) { return weld.hEntity.Get() == pEntity; });
	return bHeld || bPending;
}

void CPhysMagnet::RunPendingWelds()
{
	// Swapping empties the member before any weld is made, so an entry added meanwhile waits for
	// its own action and does not disturb this loop.
	std::vector<pendingweld_t> pending;
	pending.swap(m_PendingWelds);
	for (const pendingweld_t &weld : pending)
	{
		CBaseEntity *pOther = weld.hEntity.Get();
		IPhysicsObject *pObject = pOther ? pOther->GetPhysicsObject() : nullptr;
		// Checked again because things may have changed since the contact: the magnet switched
		// off, the entity removed, or its body lost or frozen.
		if (!m_bActive || !pObject || !pObject->IsMoveable())
			continue;
		IPhysicsConstraint *pConstraint = Weld(pObject, weld.contactPoint);
		if (!pConstraint)
			continue;
		magnetted_objects_t held;
		held.pConstraint = pConstraint;
		held.hEntity = pOther;
		m_MagnettedEntities.push_back(held);
		m_flTotalMass += pObject->GetMass();
	}
}

void CPhysMagnet::DestroyTouching(CBaseEntity *pOther)
{
	// An entity that takes full damage is dealt exactly its current health, so it can die in its
	// own way; other entities are simply removed.
	if (pOther->m_takedamage == DAMAGEMODE_FULL)
		pOther->TakeDamage(CTakeDamageInfo(this, this, static_cast<float>(pOther->m_iHealth), DMG_MAGNET_DESTROY));
	else
		UTIL_Remove(pOther);
}

void CPhysMagnet::DoMagnetSuck(CBaseEntity *pSkip)
{
	// The time is shared by all contacts, so many touches within two seconds cause one pull.
	if (!HasSpawnFlags(kMagnetFlagSuck) || !m_bActive || CurrentTime() < m_flNextSuckTime)
		return;
	Vector suckCentre, pullPoint;
	// Both points are given in the magnet's own space and turn with it. Upright, the search sphere
	// covers from 16 to 176 units below the origin, as its centre lies 96 down and its radius is
	// 80.
	TransformPoint(Vector(0.0f, 0.0f, SUCK_CENTRE_DROP), EntityToWorldTransform(), suckCentre);
	TransformPoint(Vector(0.0f, 0.0f, SUCK_POINT_DROP), EntityToWorldTransform(), pullPoint);

	CBaseEntity *pList[SUCK_MAX_ENTITIES];
	CFlaggedEntitiesEnum found(pList, SUCK_MAX_ENTITIES, 0);
	const int count = UTIL_EntitiesInSphere(suckCentre, SUCK_RADIUS, &found);
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = pList[i];
		IPhysicsObject *pObject = pEntity->GetPhysicsObject();
		if (pEntity == pSkip || !pObject || pEntity->GetMoveType() != MOVETYPE_QPHYSICS ||
			pObject->GetMass() >= SUCK_MAX_MASS)
			continue;
		traceresult_t trace;
		UTIL_TraceLine(WorldSpaceCenter(), pEntity->WorldSpaceCenter(), SUCK_TRACE_MASK, this, 0, &trace);
		// A body is pulled only with a clear line from the magnet: the trace must reach the end or
		// strike that very body.
		if (trace.m_flFraction != 1.0f && trace.m_pEntity != pEntity)
			continue;
		Vector direction = pullPoint - pEntity->WorldSpaceCenter();
		VectorNormalize(direction);
		// The added speed grows with the mass: 10 kg gains 50 and 100 kg gains 500, toward the
		// pull point.
		const Vector pull = direction * (pObject->GetMass() * SUCK_SPEED_PER_KG);
		pObject->AddVelocity(&pull, nullptr);
	}
	// Set even when nothing was pulled, so an empty search also waits out the interval.
	m_flNextSuckTime = CurrentTime() + SUCK_INTERVAL;
}

void CPhysMagnet::ForgetWeld(IPhysicsConstraint *pConstraint)
{
	auto it = std::find_if(m_MagnettedEntities.begin(), m_MagnettedEntities.end(),
						   [pConstraint](const magnetted_objects_t &entry) { return entry.pConstraint == pConstraint; });
	// A joint that is not in the list is ignored. The joint itself is left alone here, and
	// destroying it is up to the caller.
	if (it == m_MagnettedEntities.end())
		return;
	CBaseEntity *pEntity = it->hEntity.Get();
	// The mass can be taken off only while the entity and its body exist to be asked for it.
	if (pEntity && pEntity->GetPhysicsObject())
		m_flTotalMass -= pEntity->GetPhysicsObject()->GetMass();
	m_MagnettedEntities.erase(it);
}

// An entity removed while held takes its body along, and the library tells of
// no broken weld then: its entry would hold a place of the object limit for
// good. Its mass is gone with its body, so the held mass is summed anew.
void CPhysMagnet::ForgetRemovedEntities()
{
	// Entries with a live entity move to the front in their old order; from the returned position
	// on, the entities are gone.
	const auto removed =
		std::stable_partition(m_MagnettedEntities.begin(), m_MagnettedEntities.end(),
							  [](const magnetted_objects_t &entry) { return entry.hEntity.Get() != nullptr; });
	if (removed == m_MagnettedEntities.end())
		return;
	for (auto it = removed; it != m_MagnettedEntities.end(); ++it)
	{
		if (physenv)
			physenv->DestroyConstraint(it->pConstraint);
	}
	m_MagnettedEntities.erase(removed, m_MagnettedEntities.end());
	m_flTotalMass = 0.0f;
	for (const magnetted_objects_t &entry : m_MagnettedEntities)
	{
		// Get cannot return null here, as the entries without an entity were erased just above.
		if (IPhysicsObject *pObject = entry.hEntity.Get()->GetPhysicsObject())
			m_flTotalMass += pObject->GetMass();
	}
}

void CPhysMagnet::ConstraintBroken(IPhysicsConstraint *pConstraint)
{
	// Taken off the list before the output fires: if a handler switches the magnet off, DetachAll
	// would otherwise destroy this joint, and the last line here would do so again.
	ForgetWeld(pConstraint);
	m_OnMagnetDetach.FireOutput(this, this);
	if (physenv)
		physenv->DestroyConstraint(pConstraint);
}

// Each held entity's shadow returns to its own distance a little later.
void CPhysMagnet::DetachAll()
{
	for (const magnetted_objects_t &entry : m_MagnettedEntities)
	{
		if (CBaseEntity *pEntity = entry.hEntity.Get())
			pEntity->SetShadowCastDistance(0.0f, MAGNET_SHADOW_RETURN_DELAY);
		if (physenv)
			physenv->DestroyConstraint(entry.pConstraint);
	}
	// Without this, a contact queued earlier in the step could still be welded on after the
	// release if the magnet is switched on again in time.
	m_PendingWelds.clear();
	m_MagnettedEntities.clear();
	m_MagnettedEntities.shrink_to_fit();
	m_flTotalMass = 0.0f;
}

void CPhysMagnet::InputToggle(inputparams_t &params)
{
	if (m_bActive)
		InputTurnOff(params);
	else
		InputTurnOn(params);
}

void CPhysMagnet::InputTurnOn(inputparams_t &)
{
	// Switching on grabs nothing by itself; the next contact reported to PhysicsCollision does.
	m_bActive = true;
}

void CPhysMagnet::InputTurnOff(inputparams_t &)
{
	// Cleared before the release, so the magnet already refuses new contacts while it lets go.
	m_bActive = false;
	DetachAll();
}
