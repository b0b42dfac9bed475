/*
 * Runs a ragdoll entity on the server from spawn to removal. Spawning sets up the model's bones
 * and builds physics objects from them, one per element, with element 0 doubling as the entity's
 * own physics object and origin. On a physics update the objects' places become bone matrices,
 * then networked positions and angles, and last the entity's bounds. Bone setup reads the same
 * objects, while a teleport moves them all rigidly with the root. Saving and restoring depend on
 * element 0 being the entity's physics object, because the restore takes the root back from there.
 */
#include "dlls/physics/ragdolls/ragdollprop.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/response/criteriaset.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/propdata/massequivalent.h"
#include "game_shared/physics/ragdollretirement.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The bones a ragdoll's bone setup fills: every bone an element can ride on.
constexpr int RAGDOLLPROP_BONE_MASK = 0x7FF00;
// Entity flag of entities the instant dissolving impact damage leaves alone.
constexpr int RAGDOLLPROP_EFL_NO_DISSOLVE = 0x08000000;
// How long touchable debris stays touchable before SetDebrisThink moves it to the plain debris
// group.
constexpr float RAGDOLLPROP_DEBRIS_SECONDS = 5.0f;
// Capability bit of entities whose placement and pose the level editor's link may send back.
constexpr int RAGDOLLPROP_FCAP_EDITOR_POSITION = 0x40000000;
// Rounded, and used for the debug text alone.
constexpr float RAGDOLLPROP_POUNDS_PER_KG = 2.2f;
} // namespace

ENTITY_FACTORY(prop_ragdoll, CRagdollProp);
ENTITY_FACTORY(physics_prop_ragdoll, CRagdollProp);

CRagdollProp::CRagdollProp()
{
	// Every slot gets a value here because later code writes only the slots below the element
	// count.
	for (int i = 0; i < RAGDOLL_MAX_ELEMENTS; ++i)
	{
		m_ragPos[i].Init(0.0f, 0.0f, 0.0f);
		m_ragAngles[i].Init(0.0f, 0.0f, 0.0f);
		m_ragdollMins[i].Init(0.0f, 0.0f, 0.0f);
		m_ragdollMaxs[i].Init(0.0f, 0.0f, 0.0f);
	}
	ClearElementsPastCount();
}

void CRagdollProp::ClearElementsPastCount()
{
	// The max keeps a negative count from indexing before the array.
	for (int i = std::max(m_ragdoll.listCount, 0); i < RAGDOLL_MAX_ELEMENTS; ++i)
		m_ragdoll.list[i] = RagdollElement{Vector(0.0f, 0.0f, 0.0f), nullptr, nullptr, 0};
}

void CRagdollProp::Precache()
{
	PrecacheModel(STRING(GetModelName()));
	BaseClass::Precache();
}

void CRagdollProp::Spawn()
{
	Precache();
	SetModel(STRING(GetModelName()));
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	// A model flagged as never fading zeroes both scales, so they agree. Any other model starts at
	// its default scale, whatever m_flFadeScale held before.
	if (pStudioHdr && (pStudioHdr->m_nFlags & STUDIOHDR_FLAGS_NEVER_FADES))
	{
		m_flFadeScale = 0.0f;
		m_flDefaultFadeScale = 0.0f;
	}
	else if (m_flFadeScale != m_flDefaultFadeScale)
		m_flFadeScale = m_flDefaultFadeScale;
	Matrix3x4 bones[MAX_POSED_BONES];
	RagdollBonesAtEntity(*this, bones);
	CBaseAnimating::SetupBones(bones, RAGDOLLPROP_BONE_MASK);
	// The angles are cleared only after the bones were placed with them: the spawn rotation lives
	// on in the elements' poses, while the entity itself stays unrotated.
	SetAbsAngles(QAngle(0.0f, 0.0f, 0.0f));
	const int collisionGroup = HasSpawnFlags(kRagdollFlagDebris) ? COLGROUP_DEBRIS : COLGROUP_ANY;
	// The previous and current bones are the same array, the force is zero and dt is 0, so the
	// ragdoll starts at rest.
	BuildRagdollFromModel(Vector(0.0f, 0.0f, 0.0f), 0, Vector(0.0f, 0.0f, 0.0f), bones, bones, 0.0f, collisionGroup,
						  true);
	m_lastUpdateTickCount = 0;
	SetNetworked(m_flBlendWeight, 0.0f);
	SetNetworked(m_nOverlaySequence, -1);
	if (!HasSpawnFlags(kRagdollFlagAllowDissolve))
		AddEFlags(RAGDOLLPROP_EFL_NO_DISSOLVE);
}

// The order of steps matters: the pose override needs built elements, and RecordElements must read
// the objects after the override has moved them. With activate false the elements are built and
// recorded but not started, which lets a caller add constraints first and then call RagdollStart
// itself.
void CRagdollProp::BuildRagdollFromModel(const Vector &forceVector, int forceBone, const Vector &forcePosition,
										 const Matrix3x4 *pPrevBones, const Matrix3x4 *pBoneToWorld, float dt,
										 int collisionGroup, bool activate)
{
	SetCollisionGroup(collisionGroup);
	// PhysicsObjectUpdate cancels this think if all elements fall asleep before the time is up.
	if (collisionGroup == COLGROUP_TOUCHABLE_DEBRIS)
		SetThink(&CRagdollProp::SetDebrisThink, CurrentTime() + RAGDOLLPROP_DEBRIS_SECONDS, DEBRIS_CONTEXT);
	SetMoveType(MOVETYPE_QPHYSICS);
	SetSolid(SOLIDTYPE_PHYSICS);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST | SOLIDFLAG_CUSTOM_BOX_TEST);
	SetTakeDamage(1);

	RagdollBuildParams params;
	params.pGameData = static_cast<CBaseEntity *>(this);
	params.modelIndex = GetModelIndex();
	params.pCollide = PhysModelCollisionSet(params.modelIndex);
	params.pStudioHdr = GetStudioHeader();
	params.forceVector = forceVector;
	params.forceBoneIndex = forceBone;
	params.forcePosition = forcePosition;
	params.pPrevBones = pPrevBones;
	params.pCurrentBones = pBoneToWorld;
	params.boneDt = dt;
	params.jointFrictionScale = 1.0f;
	RagdollBuild(m_ragdoll, params, physenv);
	ClearElementsPastCount();
	if (*STRING(m_anglesOverrideString) && m_ragdoll.listCount > 0 && pBoneToWorld)
	{
		// The override writes matrices, so it gets a copy of the caller's const bones, capped at
		// the size of the local array. The copy is dropped afterwards; the new pose survives in
		// the physics objects.
		const int boneCount = params.pStudioHdr ? std::min(params.pStudioHdr->m_nBones, MAX_POSED_BONES) : 0;
		Matrix3x4 posedBones[MAX_POSED_BONES];
		std::copy(pBoneToWorld, pBoneToWorld + boneCount, posedBones);
		ApplyPoseOverride(posedBones);
	}

	if (activate)
		RagdollStart(m_ragdoll, params.pCollide, params.modelIndex, true);
	RecordElements();
	if (m_ragdoll.listCount > 0)
		UseElementAsPhysicsObject(0);
	// The hitboxes give the surrounding bounds only until the first physics update, when
	// UpdateBoundsFromElements switches to a world-aligned box.
	CollisionProp()->SetSurroundingBoundsType(SURROUND_HITBOXES);
	CollisionProp()->RemoveSolidFlags(SOLIDFLAG_WORLD_ALIGNED);
}

// Takes the starting state from the objects themselves, not from the bones. Elements without an
// object are skipped and keep the values they had.
void CRagdollProp::RecordElements()
{
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = m_ragdoll.list[i].pObject;
		if (!pObject)
			continue;
		Vector position;
		QAngle angles;
		pObject->GetPosition(&position, &angles);
		SetElementPose(i, position, angles);
		// The entity stands wherever its root element stands, so triggers are touched from the
		// root's real position.
		if (i == 0)
		{
			SetAbsOrigin(position);
			PhysicsTouchTriggers();
		}
		// This registration is undone object by object in UpdateOnRemove.
		if (IPhysSaveRestoreManager *pSaveManager = GetPhysSaveRestoreManager())
			pSaveManager->AssociateModel(pObject, GetModelIndex());
		// The box is taken at zero origin and angles, so it is in the object's own space.
		// UpdateBoundsFromElements can then carry it to wherever the object has moved without
		// asking for the shape again.
		if (physcollision)
			physcollision->CollideGetAABB(&m_ragdollMins[i], &m_ragdollMaxs[i], pObject->GetCollide(),
										  Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
	}
}

void CRagdollProp::SetElementPose(int element, const Vector &position, const QAngle &angles)
{
	SetNetworked(m_ragPos[element], position);
	SetNetworked(m_ragAngles[element], angles);
}

void CRagdollProp::UseElementAsPhysicsObject(int element)
{
	IPhysicsObject *pObject = m_ragdoll.list[element].pObject;
	// Nothing is done when the element is already in use. Otherwise the entity lets go of its old
	// object before it takes the new one; neither step frees an element, which stays in m_ragdoll.
	if (GetPhysicsObject() == pObject)
		return;
	SetPhysicsObject(nullptr);
	SetPhysicsObject(pObject);
}

void CRagdollProp::RecheckElementCollisionFilters()
{
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		if (m_ragdoll.list[i].pObject)
			m_ragdoll.list[i].pObject->RecheckCollisionFilter();
	}
}

void CRagdollProp::SetDebrisThink()
{
	// The group changes first, so the recheck that follows judges each object's contacts by the
	// new group.
	SetCollisionGroup(COLGROUP_DEBRIS);
	RecheckElementCollisionFilters();
}

// Ends the state a throw leaves behind: the thrown flag on the physics object and the wait for a
// first impact. Clearing the think makes this run once per scheduling.
void CRagdollProp::ClearFlagsThink()
{
	if (IPhysicsObject *pObject = GetPhysicsObject())
		pObject->SetGameFlags(pObject->GetGameFlags() & ~PHYSGAME_THROWN_BY_PLAYER);
	m_bFirstCollisionAfterLaunch = false;
	SetThink(nullptr);
}

void CRagdollProp::PhysicsObjectUpdate(IPhysicsObject *)
{
	// The update covers all elements at once, so further calls in the same tick have nothing left
	// to do.
	if (m_lastUpdateTickCount == CurrentTick())
		return;
	m_lastUpdateTickCount = CurrentTick();
	if (m_ragdoll.listCount == 0)
		return;
	// The repair comes before the poses are read, so the networked pose and the bounds show the
	// repaired limbs.
	if (m_ragdoll.pGroup && m_ragdoll.pGroup->IsInErrorState())
		RagdollRepairSeparation(m_ragdoll, this);
	Matrix3x4 bones[MAX_POSED_BONES];
	RagdollBonesAtEntity(*this, bones);
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		// An element that gives no bone matrix keeps the pose it last sent.
		if (!RagdollObjectToBoneMatrix(m_ragdoll, bones, i))
			continue;
		const Matrix3x4 &boneToWorld = bones[m_ragdoll.boneIndex[i]];
		Vector position;
		QAngle angles;
		GetMatrixColumn(boneToWorld, 3, position);
		Matrix3x4ToAngles(boneToWorld, angles);
		SetElementPose(i, position, angles);
	}
	m_allAsleep = RagdollAllAsleep(m_ragdoll);
	if (m_allAsleep)
	{
		// Once at rest the ragdoll forgets which class it replaced, and ModifyOrAppendCriteria
		// then adds nothing of its own.
		m_strSourceClassName = STRING_NONE;
		if (GetCollisionGroup() == COLGROUP_TOUCHABLE_DEBRIS)
		{
			SetCollisionGroup(COLGROUP_DEBRIS);
			RecheckElementCollisionFilters();
			// The change to debris has just been made, so the pending DebrisContext think is
			// dropped.
			SetThink(static_cast<BASEPTR>(nullptr), 0.0f, DEBRIS_CONTEXT);
		}
	}
	UpdateBoundsFromElements();
}

// Starts from element 0's position and widens the box by each element's rotated shape box, so the
// bounds contain the entity's origin. With element 0 at z 60 and an unrotated element at z 20
// whose box spans -4 to 4, that element reaches down to 16 and the stored minimum becomes 16 - 60
// = -44. It must run after the poses are stored, since it reads m_ragPos[0].
void CRagdollProp::UpdateBoundsFromElements()
{
	Vector mins = m_ragPos[0];
	Vector maxs = m_ragPos[0];
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = m_ragdoll.list[i].pObject;
		if (!pObject)
			continue;
		Matrix3x4 objectToWorld;
		pObject->GetPositionMatrix(&objectToWorld);
		Vector boxMins, boxMaxs;
		TransformBox(objectToWorld, m_ragdollMins[i], m_ragdollMaxs[i], boxMins, boxMaxs);
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], boxMins[axis]);
			maxs[axis] = std::max(maxs[axis], boxMaxs[axis]);
		}
	}
	const Vector origin = m_ragPos[0];
	SetAbsOrigin(origin);
	// With zero angles, world extents minus the origin are already the entity's local bounds, as
	// SetCollisionBounds is given them below.
	SetAbsAngles(QAngle(0.0f, 0.0f, 0.0f));
	CollisionProp()->AddSolidFlags(SOLIDFLAG_WORLD_ALIGNED);
	CollisionProp()->SetSurroundingBoundsType(SURROUND_BOX_ONLY);
	SetCollisionBounds(mins - origin, maxs - origin);
	CollisionProp()->MarkSurroundingBoundsDirty();
	PhysicsTouchTriggers();
}

// The mask matters only in the fallback. With elements present, every bone up to the capped count
// is written, whatever was asked for.
void CRagdollProp::SetupBones(Matrix3x4 *pBoneToWorld, int boneMask)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (m_ragdoll.listCount == 0 || !pStudioHdr)
	{
		CBaseAnimating::SetupBones(pBoneToWorld, boneMask);
		return;
	}
	CScopedCacheLock lock;
	StepModelWidthScale();
	const int boneCount = std::min(pStudioHdr->m_nBones, MAX_POSED_BONES);
	RagdollBonesAtEntity(*this, pBoneToWorld, boneCount);
	// Marks the bones that took their matrix from a physics object, so the pass below leaves them
	// alone.
	bool driven[MAX_POSED_BONES] = {};
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		if (RagdollObjectToBoneMatrix(m_ragdoll, pBoneToWorld, i))
			driven[m_ragdoll.boneIndex[i]] = true;
	}
	// A bone no element drives follows its parent; a root stays at the entity.
	for (int bone = 0; bone < boneCount; ++bone)
	{
		const int parent = pStudioHdr->Bone(bone).m_nParent;
		// Bones are walked in rising order, and parent < bone ensures the parent's matrix is final
		// when copied. If bone 3 is driven while 5 hangs from 3 and 6 from 5, both 5 and 6 end up
		// with bone 3's matrix.
		if (!driven[bone] && parent >= 0 && parent < bone)
			CopyMatrix3x4(pBoneToWorld[parent], pBoneToWorld[bone]);
	}
}

// Moves the whole ragdoll rigidly: the root goes to the new place and the other elements follow by
// the same change. If an unrotated root goes from (0, 0, 0) to (100, 0, 0), a limb at (10, 0, 5)
// goes to (110, 0, 5). Without a root object only the entity itself is teleported.
void CRagdollProp::Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity)
{
	if (m_ragdoll.listCount == 0 || !m_ragdoll.list[0].pObject)
	{
		BaseClass::Teleport(pNewOrigin, pNewAngles, pNewVelocity);
		return;
	}
	Matrix3x4 rootToWorld;
	// The root's old place has to be read before the base class moves it, or the change would come
	// out as none.
	m_ragdoll.list[0].pObject->GetPositionMatrix(&rootToWorld);
	Matrix3x4 worldToOldRoot;
	InvertMatrix3x4(rootToWorld, worldToOldRoot);
	// The base teleport acts on the entity's physics object, so that must be the root; the loop
	// below does not move element 0 itself.
	UseElementAsPhysicsObject(0);
	BaseClass::Teleport(pNewOrigin, pNewAngles, pNewVelocity);
	Matrix3x4 delta;
	// Undoing the old root transform and then applying the new entity transform gives the motion
	// shared by all elements.
	ConcatMatrices3x4(EntityToWorldTransform(), worldToOldRoot, delta);
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = m_ragdoll.list[i].pObject;
		if (!pObject)
			continue;
		if (i > 0)
		{
			Matrix3x4 current;
			pObject->GetPositionMatrix(&current);
			Matrix3x4 moved;
			ConcatMatrices3x4(delta, current, moved);
			Vector origin;
			QAngle angles;
			GetMatrixColumn(moved, 3, origin);
			Matrix3x4ToAngles(moved, angles);
			pObject->SetPosition(origin, angles, true);
		}
		Vector position;
		QAngle angles;
		// The pose is read back from the object, so what is sent is where the object really ended
		// up.
		pObject->GetPosition(&position, &angles);
		SetElementPose(i, position, angles);
		if (i == 0)
		{
			SetAbsOrigin(position);
			PhysicsTouchTriggers();
		}
	}
}

void CRagdollProp::OnSave(IEntitySaveUtils *pUtils)
{
	// The saved physics object must be the root's, because OnRestore puts it back into element 0.
	if (m_ragdoll.listCount > 0)
		UseElementAsPhysicsObject(0);
	BaseClass::OnSave(pUtils);
}

void CRagdollProp::OnRestore()
{
	BaseClass::OnRestore();
	// The count is worked out again from the restored elements before anything loops over them.
	m_ragdoll.listCount = RagdollElementCount(m_ragdoll);
	if (HasSpawnFlags(kRagdollFlagUseLruRetirement))
		RagdollRetirement().MarkMostRecent(this);
	if (m_ragdoll.listCount > 0)
	{
		// The root takes its object from the entity and has no parent or joint offset. This comes
		// before the check for whole elements, which would otherwise see a root without its
		// object.
		m_ragdoll.list[0].pObject = GetPhysicsObject();
		m_ragdoll.list[0].parentIndex = -1;
		m_ragdoll.list[0].originParentSpace.Init(0.0f, 0.0f, 0.0f);
	}
	if (!RagdollKeepWholeElements(m_ragdoll))
		Warning("%s: the saved ragdoll is damaged; it keeps its first %d elements\n", GetDebugName(),
				m_ragdoll.listCount);
	if (m_ragdoll.listCount == 0)
		return;
	RagdollApplyCollisionRules(m_ragdoll, PhysModelCollisionSet(GetModelIndex()), GetModelIndex());
	// The current tick is not -1, so the update below cannot be skipped as already done, and the
	// poses and bounds are refreshed at once.
	m_lastUpdateTickCount = -1;
	PhysicsObjectUpdate(GetPhysicsObject());
}

int CRagdollProp::ObjectCaps()
{
	return BaseClass::ObjectCaps() | RAGDOLLPROP_FCAP_EDITOR_POSITION;
}

void CRagdollProp::ModifyOrAppendCriteria(AI_CriteriaSet &criteria)
{
	BaseClass::ModifyOrAppendCriteria(criteria);
	if (m_strSourceClassName == STRING_NONE)
		return;
	criteria.AppendCriterion("classname", STRING(m_strSourceClassName));
	criteria.AppendCriterion("ragdoll", "1");
}

int CRagdollProp::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT) || m_ragdoll.listCount == 0)
		return line;
	float mass = 0.0f;
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		if (m_ragdoll.list[i].pObject)
			mass += m_ragdoll.list[i].pObject->GetMass();
	}
	char text[256];
	// A mass of 50 kg prints as 110.00 lb.
	snprintf(text, sizeof(text), "Mass: %.2f kg / %.2f lb (%s)", mass, mass * RAGDOLLPROP_POUNDS_PER_KG,
			 GetMassEquivalent(mass));
	DebugDrawEntityText(entindex(), line, text, 0.0f, 255, 255, 255, 255);
	return line + 1;
}

void CRagdollProp::DrawDebugGeometryOverlays()
{
	if (m_debugOverlays & OVERLAY_BBOX_BIT)
		DrawHitboxOverlay(0.0f, false);
	BaseClass::DrawDebugGeometryOverlays();
}

void CRagdollProp::SetOverlaySequence(Activity activity)
{
	const int sequence = SelectSequenceForActivity(activity);
	// Any negative result is stored as -1, the one value that stands for no overlay.
	SetNetworked(m_nOverlaySequence, sequence < 0 ? -1 : sequence);
}

void CRagdollProp::SetSourceClassName(const char *pszClassName)
{
	m_strSourceClassName = pszClassName && *pszClassName ? AllocPooledString(pszClassName) : STRING_NONE;
}

void CRagdollProp::SetAbsOriginFromPhysicsShadow()
{
	Vector position;
	if (GetPhysicsObject() && GetPhysicsObject()->GetShadowPosition(&position, nullptr))
		SetAbsOrigin(position);
}

int CRagdollProp::GetPhysicsObjectList(IPhysicsObject **pList, int capacity)
{
	// Callers walk the list by the count: it counts only what was written. An
	// element has no object yet while the restore is under way (the root's is
	// put back at the ragdoll's own restore): it is left out.
	const int count = RagdollElementCount(m_ragdoll);
	int listed = 0;
	for (int i = 0; i < count && listed < capacity; ++i)
	{
		if (m_ragdoll.list[i].pObject)
			pList[listed++] = m_ragdoll.list[i].pObject;
	}
	return listed;
}

CBaseEntity *CRagdollProp::HasPhysicsAttacker(float age)
{
	// With age 5 at time 100, an influence at 96 still counts and one at 94 does not. The handle
	// also gives null once the attacker has been removed.
	return CurrentTime() - age <= m_flLastPhysicsInfluenceTime ? m_hPhysicsAttacker.Get() : nullptr;
}

void CRagdollProp::UpdateOnRemove()
{
	IPhysSaveRestoreManager *pSaveManager = GetPhysSaveRestoreManager();
	const int count = RagdollElementCount(m_ragdoll);
	for (int i = 0; i < count; ++i)
	{
		// The save manager must forget each object while its pointer is still valid, before the
		// objects are freed below.
		if (pSaveManager && m_ragdoll.list[i].pObject)
			pSaveManager->ForgetModel(m_ragdoll.list[i].pObject);
	}
	// The entity's physics object is one of the elements, so the entity lets go of it before
	// RagdollFreeObjects destroys them.
	SetPhysicsObject(nullptr);
	RagdollFreeObjects(m_ragdoll);
	BaseClass::UpdateOnRemove();
}

void RagdollBonesAtEntity(const CBaseEntity &entity, Matrix3x4 *pBoneToWorld, int boneCount)
{
	std::fill_n(pBoneToWorld, boneCount, entity.EntityToWorldTransform());
}
