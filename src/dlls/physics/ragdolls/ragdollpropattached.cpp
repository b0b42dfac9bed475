/*
 * Hangs a ragdoll from another entity's physics object by a single constraint until it is told to
 * let go. The ragdoll is built but not started, one element is joined to the parent's object, and
 * only then is it started, with raised damping. Setting m_bShouldDetach makes the next physics
 * update destroy the constraint, give the elements their normal damping back and turn the ragdoll
 * into debris. The entity owns the constraint, so whichever of detaching and destruction comes
 * first destroys it and clears the pointer. After a restore, that same pointer tells whether the
 * ragdoll still hangs.
 */
#include "dlls/physics/ragdolls/ragdollpropattached.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/solidsetdefaults.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <strings.h>

namespace
{
// The joint's limits: a little swing about x, none about y, some twist about z.
constexpr float RAGDOLLATTACH_X_LIMIT = 2.0f;
constexpr float RAGDOLLATTACH_Z_LIMIT = 15.0f;
constexpr float RAGDOLLATTACH_FRICTION = 20.0f;
constexpr float RAGDOLLATTACH_MASS_SCALE = 50.0f;
} // namespace

extern SendPropTable DT_Ragdoll;

ENTITY_FACTORY(prop_ragdoll_attached, CRagdollPropAttached);

DATADESC_BEGIN(CRagdollPropAttached)
	DATADESC_MEMBER(m_boneIndexAttached, FIELD_INTEGER),
	DATADESC_MEMBER(m_ragdollAttachedObjectIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_attachmentPointBoneSpace, FIELD_VECTOR),
	DATADESC_MEMBER(m_attachmentPointRagdollSpace, FIELD_VECTOR),
	DATADESC_MEMBER(m_bShouldDetach, FIELD_BOOLEAN),
	DATADESC_CUSTOM(m_pAttachConstraint, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT)),
DATADESC_END(CRagdollPropAttached)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Ragdoll_Attached)
	MakeSendPropDataTable("baseclass", 0, &DT_Ragdoll),
	MakeSendPropInt("m_boneIndexAttached", offsetof(CRagdollPropAttached, m_boneIndexAttached), sizeof(int), 7,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_ragdollAttachedObjectIndex", offsetof(CRagdollPropAttached, m_ragdollAttachedObjectIndex),
					sizeof(int), 6, SENDFLAG_UNSIGNED),
	MakeSendPropVector("m_attachmentPointBoneSpace", offsetof(CRagdollPropAttached, m_attachmentPointBoneSpace),
					   sizeof(Vector), 0, SENDFLAG_COORD, 0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropVector("m_attachmentPointRagdollSpace", offsetof(CRagdollPropAttached, m_attachmentPointRagdollSpace),
					   sizeof(Vector), 0, SENDFLAG_COORD, 0.0f, SENDPROP_DEFAULT_HIGH),
SEND_TABLE_END(DT_Ragdoll_Attached);

// Ends the stretch where offsetof is used on a class with virtual functions, which GCC warns
// about.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CRagdollPropAttached, DT_Ragdoll_Attached)

CRagdollPropAttached::~CRagdollPropAttached()
{
	// Without a physics environment there is nothing to destroy the constraint with, so the
	// pointer is just dropped.
	if (m_pAttachConstraint && physenv)
		physenv->DestroyConstraint(m_pAttachConstraint);
	m_pAttachConstraint = nullptr;
}

// The pin is given twice: pinWorld fixes the point on the ragdoll's element and pinParentSpace the
// point on the parent. Without an element, a parent object or a physics environment no joint is
// made, but the ragdoll is still parented and started.
void CRagdollPropAttached::InitRagdollAttached(IPhysicsObject *pParentObject, const Vector &forceVector, int forceBone,
											   const Matrix3x4 *pBoneToWorld, int collisionGroup,
											   CBaseEntity *pParentEntity, int parentBoneIndex, int element,
											   const Vector &pinWorld, const Vector &pinParentSpace)
{
	// Equal previous and current bones give no starting motion, whatever the 0.1 seconds between
	// them. The false holds back the start until the joint exists.
	BuildRagdollFromModel(forceVector, forceBone, Vector(0.0f, 0.0f, 0.0f), pBoneToWorld, pBoneToWorld, 0.1f,
						  collisionGroup, false);
	RagdollObjectList &ragdoll = GetRagdoll();
	// An element out of range falls back to the root.
	if (element < 0 || element >= ragdoll.listCount)
		element = 0;
	IPhysicsObject *pElement = ragdoll.listCount > 0 ? ragdoll.list[element].pObject : nullptr;
	if (pElement && pParentObject && physenv)
	{
		Vector pinElementSpace;
		pElement->WorldToLocal(&pinElementSpace, pinWorld);
		Vector pinFromParent;
		pParentObject->LocalToWorld(&pinFromParent, pinParentSpace);
		const float parentYaw = pParentEntity ? pParentEntity->GetAbsAngles().y : 0.0f;
		Matrix3x4 jointToWorld;
		// The joint's frame sits at the parent's pin and keeps only the parent's yaw, so its z
		// axis stays vertical even when the parent is tilted.
		AnglesOriginToMatrix3x4(QAngle(0.0f, parentYaw, 0.0f), pinFromParent, jointToWorld);

		ragdolljointdesc_t joint;
		Matrix3x4 elementToWorld, worldToElement;
		pElement->GetPositionMatrix(&elementToWorld);
		InvertMatrix3x4(elementToWorld, worldToElement);
		ConcatMatrices3x4(worldToElement, jointToWorld, joint.constraintToReference);
		// The rotation comes from the shared joint frame, but the origin is replaced by the pin on
		// the element. If the two pins are apart in the world, the constraint then has the
		// element's own point to bring to the parent's.
		SetMatrixColumn(pinElementSpace, 3, joint.constraintToReference);
		Matrix3x4 parentToWorld, worldToParent;
		pParentObject->GetPositionMatrix(&parentToWorld);
		InvertMatrix3x4(parentToWorld, worldToParent);
		ConcatMatrices3x4(worldToParent, jointToWorld, joint.constraintToAttached);
		joint.axes[0] = {-RAGDOLLATTACH_X_LIMIT, RAGDOLLATTACH_X_LIMIT, 0.0f, RAGDOLLATTACH_FRICTION};
		// Equal limits of 0 lock this axis.
		joint.axes[1] = {0.0f, 0.0f, 0.0f, 0.0f};
		joint.axes[2] = {-RAGDOLLATTACH_Z_LIMIT, RAGDOLLATTACH_Z_LIMIT, 0.0f, RAGDOLLATTACH_FRICTION};
		joint.constraint.bodyMassScale[1] = RAGDOLLATTACH_MASS_SCALE;

		DisableCollisionsWithParent(pParentObject);
		m_pAttachConstraint = physenv->CreateRagdollConstraint(pElement, pParentObject, ragdoll.pGroup, joint);
		GetMatrixColumn(joint.constraintToReference, 3, pinElementSpace);
		SetNetworked(m_attachmentPointRagdollSpace, pinElementSpace);
	}
	SetParent(pParentEntity);
	SetOwnerEntity(pParentEntity);
	// Started only now, so no element is simulated before the joint holds it.
	RagdollStart(ragdoll, PhysModelCollisionSet(GetModelIndex()), GetModelIndex(), true);
	ScaleElementDamping(ATTACHED_DAMPING_SCALE);
	// The send table gives this index 7 unsigned bits, so 0 to 127 can be sent, and the element
	// index below 6 bits, 0 to 63.
	SetNetworked(m_boneIndexAttached, parentBoneIndex);
	SetNetworked(m_ragdollAttachedObjectIndex, element);
	SetNetworked(m_attachmentPointBoneSpace, pinParentSpace);
}

// The switched-off pair is not saved: a restored ragdoll that still hangs
// switches it off again.
void CRagdollPropAttached::OnRestore()
{
	// The base restore ends in a virtual PhysicsObjectUpdate, so a ragdoll saved with
	// m_bShouldDetach set can already let go here. The constraint is then null and the pair is
	// left alone.
	BaseClass::OnRestore();
	if (m_pAttachConstraint)
		DisableCollisionsWithParent(m_pAttachConstraint->GetAttachedObject());
}

void CRagdollPropAttached::DisableCollisionsWithParent(IPhysicsObject *pParentObject)
{
	// The pair is switched off for the root element, whichever element the joint holds.
	RagdollObjectList &ragdoll = GetRagdoll();
	if (ragdoll.listCount > 0)
		PhysDisableEntityCollisions(pParentObject, ragdoll.list[0].pObject);
}

void CRagdollPropAttached::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	// Detaching happens ahead of the base update, so that update already works on a free ragdoll.
	if (m_bShouldDetach)
	{
		Detach();
		m_bShouldDetach = false;
	}
	BaseClass::PhysicsObjectUpdate(pPhysics);
}

void CRagdollPropAttached::Detach()
{
	// The parent link is cut before the angles and move type are set, so those apply to a free
	// entity.
	SetParent(nullptr);
	SetOwnerEntity(nullptr);
	SetAbsAngles(QAngle(0.0f, 0.0f, 0.0f));
	SetMoveType(MOVETYPE_QPHYSICS);
	CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	if (m_pAttachConstraint && physenv)
		physenv->DestroyConstraint(m_pAttachConstraint);
	m_pAttachConstraint = nullptr;
	RestoreElementDamping();
	SetCollisionGroup(COLGROUP_DEBRIS);
	RagdollObjectList &ragdoll = GetRagdoll();
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		// The objects check their filters again only after the group has changed to debris.
		if (ragdoll.list[i].pObject)
			ragdoll.list[i].pObject->RecheckCollisionFilter();
	}
}

void CRagdollPropAttached::RestoreElementDamping()
{
	// The library holds damping within 0..1, so the fifty-fold values may have
	// been cut short: each element takes its solid's damping from the model again.
	RagdollObjectList &ragdoll = GetRagdoll();
	// A linear damping of -1 marks an element whose solid has not been found in the model.
	std::vector<std::pair<float, float>> modelDamping(ragdoll.listCount, {-1.0f, -1.0f});
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(GetModelIndex());
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (pSet && pStudioHdr && physcollision)
	{
		IQPhysicsKeyParser *pParser =
			physcollision->CreateKeyParser(physcollision->CollisionSetText(pSet), STRING(GetModelName()));
		while (!pParser->IsFinished())
		{
			physsoliddesc_t solid;
			// Each pass has to consume a block, by skipping or by reading it, or the loop would
			// not reach the end of the text.
			if (strcasecmp(pParser->GetCurrentBlockName(), "solid") != 0)
				pParser->SkipBlock();
			else if (pParser->ReadSolid(&solid, &PhysSolidSetDefaults()))
				TakeSolidDamping(solid, Studio_BoneIndexForName(*pStudioHdr, solid.name), modelDamping);
		}
		physcollision->DestroyKeyParser(pParser);
	}
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = ragdoll.list[i].pObject;
		if (!pObject)
			continue;
		auto [linear, angular] = modelDamping[i];
		// Elements with no solid in the model fall back to dividing their present damping. That
		// undoes the scaling only if nothing was cut: 0.01 raised to 0.5 returns to 0.01, but 0.1
		// raised to 5 and held at 1 would return as 0.02.
		if (linear < 0.0f)
		{
			pObject->GetDamping(&linear, &angular);
			linear /= ATTACHED_DAMPING_SCALE;
			angular /= ATTACHED_DAMPING_SCALE;
		}
		pObject->SetDamping(&linear, &angular);
	}
}

void CRagdollPropAttached::TakeSolidDamping(const physsoliddesc_t &solid, int bone,
											std::vector<std::pair<float, float>> &modelDamping)
{
	const RagdollObjectList &ragdoll = GetRagdoll();
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		// Only an element still marked as unfound is filled, so when two elements share a bone, a
		// second solid for that bone goes to the second one.
		if (ragdoll.boneIndex[i] == bone && modelDamping[i].first < 0.0f)
		{
			modelDamping[i] = {solid.params.damping, solid.params.rotdamping};
			return;
		}
	}
}

// Multiplies what each object has now, so a second call would scale the already scaled values
// again.
void CRagdollPropAttached::ScaleElementDamping(float scale)
{
	RagdollObjectList &ragdoll = GetRagdoll();
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = ragdoll.list[i].pObject;
		if (!pObject)
			continue;
		float linear = 0.0f;
		float angular = 0.0f;
		pObject->GetDamping(&linear, &angular);
		linear *= scale;
		angular *= scale;
		pObject->SetDamping(&linear, &angular);
	}
}
