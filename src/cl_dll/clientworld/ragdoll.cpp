/*
 * Runs a client ragdoll: a set of physics bodies, one per simulated bone, joined by constraints
 * and held in one record. The record is filled either by building it from a model's collision set
 * or by a restore, after which it must be checked and resumed before use. Element 0 is the root;
 * its body is also given to the entity as its physics object, and its position is the ragdoll's
 * origin. Physics updates then keep the bounds and the sleep state current, and the bodies'
 * placements are written back into the entity's bone matrices.
 */
#include "cl_dll/clientworld/ragdoll.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "cl_dll/clientworld/collisionwireframe.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysicsconstraints.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
// Gives 0 while there is no frame state.
float RagdollClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

// The saved fields of the ragdoll's record, under the names of its list.
#define CLIENT_RAGDOLL_SAVED_FIELD(name, member, type, count)                                                 \
	DataDescField(type, name, offsetof(DataDescClass, member), count, FIELDFLAG_SAVE, nullptr,                 \
				  DATADESC_MEMBER_SIZE(member))
// Bodies, constraints and the group are pointers, so they are saved through the physics save
// operations for their kind and not as plain data.
#define CLIENT_RAGDOLL_PHYSICS_FIELD(name, member, kind) \
	DataDescCustom(name, offsetof(DataDescClass, member), FIELDFLAG_SAVE, nullptr, GetPhysObjSaveRestoreOps(kind))
#define CLIENT_RAGDOLL_ELEMENT_FIELDS(i)                                                                      \
	CLIENT_RAGDOLL_SAVED_FIELD("m_ragdoll.list[" #i "].originParentSpace", m_Ragdoll.list[i].originParentSpace, \
							   FIELD_VECTOR, 1),                                                              \
		CLIENT_RAGDOLL_PHYSICS_FIELD("m_ragdoll.list[" #i "].pObject", m_Ragdoll.list[i].pObject,               \
									 PHYSSAVE_OBJECT),                                                        \
		CLIENT_RAGDOLL_PHYSICS_FIELD("m_ragdoll.list[" #i "].pConstraint", m_Ragdoll.list[i].pConstraint,       \
									 PHYSSAVE_CONSTRAINT),                                                    \
		CLIENT_RAGDOLL_SAVED_FIELD("m_ragdoll.list[" #i "].parentIndex", m_Ragdoll.list[i].parentIndex,         \
								   FIELD_INTEGER, 1)

// Elements 0 to 47 are written out one by one, while boneIndex takes its length from
// RAGDOLL_MAX_ELEMENTS, so a change of that constant needs a matching change here. The quoted
// names are what a save holds; they do not follow a renamed member.
DATADESC_BEGIN_ROOT(CRagdoll)
	CLIENT_RAGDOLL_SAVED_FIELD("m_ragdoll.boneIndex", m_Ragdoll.boneIndex, FIELD_INTEGER, RAGDOLL_MAX_ELEMENTS),
	CLIENT_RAGDOLL_SAVED_FIELD("m_ragdoll.listCount", m_Ragdoll.listCount, FIELD_INTEGER, 1),
	CLIENT_RAGDOLL_PHYSICS_FIELD("m_ragdoll.pGroup", m_Ragdoll.pGroup, PHYSSAVE_CONSTRAINT_GROUP),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(0), CLIENT_RAGDOLL_ELEMENT_FIELDS(1), CLIENT_RAGDOLL_ELEMENT_FIELDS(2),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(3), CLIENT_RAGDOLL_ELEMENT_FIELDS(4), CLIENT_RAGDOLL_ELEMENT_FIELDS(5),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(6), CLIENT_RAGDOLL_ELEMENT_FIELDS(7), CLIENT_RAGDOLL_ELEMENT_FIELDS(8),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(9), CLIENT_RAGDOLL_ELEMENT_FIELDS(10), CLIENT_RAGDOLL_ELEMENT_FIELDS(11),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(12), CLIENT_RAGDOLL_ELEMENT_FIELDS(13), CLIENT_RAGDOLL_ELEMENT_FIELDS(14),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(15), CLIENT_RAGDOLL_ELEMENT_FIELDS(16), CLIENT_RAGDOLL_ELEMENT_FIELDS(17),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(18), CLIENT_RAGDOLL_ELEMENT_FIELDS(19), CLIENT_RAGDOLL_ELEMENT_FIELDS(20),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(21), CLIENT_RAGDOLL_ELEMENT_FIELDS(22), CLIENT_RAGDOLL_ELEMENT_FIELDS(23),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(24), CLIENT_RAGDOLL_ELEMENT_FIELDS(25), CLIENT_RAGDOLL_ELEMENT_FIELDS(26),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(27), CLIENT_RAGDOLL_ELEMENT_FIELDS(28), CLIENT_RAGDOLL_ELEMENT_FIELDS(29),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(30), CLIENT_RAGDOLL_ELEMENT_FIELDS(31), CLIENT_RAGDOLL_ELEMENT_FIELDS(32),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(33), CLIENT_RAGDOLL_ELEMENT_FIELDS(34), CLIENT_RAGDOLL_ELEMENT_FIELDS(35),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(36), CLIENT_RAGDOLL_ELEMENT_FIELDS(37), CLIENT_RAGDOLL_ELEMENT_FIELDS(38),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(39), CLIENT_RAGDOLL_ELEMENT_FIELDS(40), CLIENT_RAGDOLL_ELEMENT_FIELDS(41),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(42), CLIENT_RAGDOLL_ELEMENT_FIELDS(43), CLIENT_RAGDOLL_ELEMENT_FIELDS(44),
	CLIENT_RAGDOLL_ELEMENT_FIELDS(45), CLIENT_RAGDOLL_ELEMENT_FIELDS(46), CLIENT_RAGDOLL_ELEMENT_FIELDS(47),
DATADESC_END(CRagdoll)

#undef CLIENT_RAGDOLL_ELEMENT_FIELDS
#undef CLIENT_RAGDOLL_PHYSICS_FIELD
#undef CLIENT_RAGDOLL_SAVED_FIELD

CRagdoll::~CRagdoll()
{
	RagdollFreeObjects(m_Ragdoll);
}

// Builds the bodies from the model's collision set and starts them. On false the object is not
// usable and should be deleted, as CreateClientRagdollObject does; the destructor then frees what
// the record holds.
bool CRagdoll::Init(C_BaseEntity *pEntity, const StudioHeader_t &model, int modelIndex, const Vector &force,
					int forceBone, const Matrix3x4 *pPrevBones, const Matrix3x4 *pCurrentBones, float dt)
{
	const CPhysCollisionSet *pCollide = PhysModelCollisionSet(modelIndex);
	if (!pCollide || !physenv)
		return false;
	int bones[RAGDOLL_MAX_ELEMENTS];
	const int listed = RagdollListBoneIndices(bones, model, pCollide);
	// The build wants the force's element, not its model bone, so the bone is looked up in the
	// element list. With bones 0, 4, 9 a force on bone 4 becomes element 1; bone 7, or a negative
	// one, becomes -1.
	const int *pForced = std::find(bones, bones + listed, forceBone);
	RagdollBuildParams params;
	params.pGameData = pEntity;
	params.pCollide = pCollide;
	params.pStudioHdr = &model;
	params.modelIndex = modelIndex;
	params.forceVector = force;
	params.forceBoneIndex = forceBone >= 0 && pForced != bones + listed ? static_cast<int>(pForced - bones) : -1;
	params.pPrevBones = pPrevBones;
	params.pCurrentBones = pCurrentBones;
	params.boneDt = dt;
	params.jointFrictionScale = 1.0f;
	if (!RagdollBuild(m_Ragdoll, params, physenv))
		return false;
	RagdollReadFrictionRamp(physenv, m_Ragdoll, modelIndex);
	RagdollStart(m_Ragdoll, pCollide, modelIndex, true);
	// A save names each body's model and solid.
	for (int i = 0; i < m_Ragdoll.listCount; ++i)
		GetPhysSaveRestoreManager()->AssociateModel(m_Ragdoll.list[i].pObject, modelIndex);
	if (pEntity)
	{
		// The entity lets go of any earlier body before it takes the root's. From here the entity
		// and the record refer to the same object.
		pEntity->SetPhysicsObject(nullptr);
		pEntity->SetPhysicsObject(GetElementObject(0));
	}
	ComputeRadiusBounds(pEntity);
	// Called for its side effect: it stores the root's position in m_vecOrigin.
	GetOrigin();
	return true;
}

// Takes up a record that a restore has filled. It is used only if it fits the model and the
// entity; otherwise it is emptied and false is returned. No bodies are built and no force is
// applied here.
bool CRagdoll::ResumeAfterRestore(C_BaseEntity *pEntity, const StudioHeader_t &model, int modelIndex)
{
	const CPhysCollisionSet *pCollide = PhysModelCollisionSet(modelIndex);
	const int saved = m_Ragdoll.listCount;
	// The order matters: the saved count is checked against the array size before anything uses it
	// as an index.
	bool bFits =
		pCollide && physenv && saved >= 1 && saved <= RAGDOLL_MAX_ELEMENTS && RagdollKeepWholeElements(m_Ragdoll);
	// Each bone must lie below the model's bone count, and each body must point back to this
	// entity; one mismatch rejects the whole record.
	for (int i = 0; bFits && i < m_Ragdoll.listCount; ++i)
		bFits = m_Ragdoll.boneIndex[i] < model.m_nBones && m_Ragdoll.list[i].pObject->GetGameData() == pEntity;
	if (!bFits)
	{
		// Whatever the restore made of the record goes, the root's body too.
		m_Ragdoll.listCount = RAGDOLL_MAX_ELEMENTS;
		// The count was raised to the maximum because the saved one may be wrong, and bodies may
		// sit in slots beyond it. The record is then replaced with a fresh one, so the destructor
		// does not go over the freed objects again.
		RagdollFreeObjects(m_Ragdoll);
		m_Ragdoll = RagdollObjectList();
		return false;
	}
	RagdollReadFrictionRamp(physenv, m_Ragdoll, modelIndex);
	RagdollStart(m_Ragdoll, pCollide, modelIndex, false);
	if (pEntity)
	{
		pEntity->SetPhysicsObject(nullptr);
		pEntity->SetPhysicsObject(GetElementObject(0));
	}
	// No client time equals -1, so the next physics update is not taken for a repeat and works out
	// the sleep state and bounds anew.
	m_flLastUpdate = -1.0f;
	m_bAllAsleep = false;
	m_vecOrigin = Vector(0.0f, 0.0f, 0.0f);
	ComputeRadiusBounds(pEntity);
	GetOrigin();
	return true;
}

// The radius is half the diagonal of the model's render bounds, and the box is a cube of that
// radius around the origin. A model of 20 by 40 by 40 units has a diagonal of 60, so the box runs
// from -30 to 30 on each axis. Without an entity or model the radius is 0.
void CRagdoll::ComputeRadiusBounds(const C_BaseEntity *pEntity)
{
	Vector mins(0.0f, 0.0f, 0.0f), maxs(0.0f, 0.0f, 0.0f);
	if (pEntity && g_pModelInfo && pEntity->GetModel())
		g_pModelInfo->GetModelRenderBounds(pEntity->GetModel(), mins, maxs);
	m_flRadius = (maxs - mins).Length() * 0.5f;
	m_vecMins = Vector(-m_flRadius, -m_flRadius, -m_flRadius);
	m_vecMaxs = Vector(m_flRadius, m_flRadius, m_flRadius);
}

IPhysicsObject *CRagdoll::GetElementObject(int element) const
{
	// The range check also covers an empty record, so asking for element 0 gives null and callers
	// need no count test of their own.
	return element >= 0 && element < m_Ragdoll.listCount ? m_Ragdoll.list[element].pObject : nullptr;
}

IPhysicsConstraint *CRagdoll::GetConstraint(int element) const
{
	return element >= 0 && element < m_Ragdoll.listCount ? m_Ragdoll.list[element].pConstraint : nullptr;
}

int CRagdoll::ElementBone(int element) const
{
	return element >= 0 && element < m_Ragdoll.listCount ? m_Ragdoll.boneIndex[element] : -1;
}

// Reads the root body's position afresh on each call; without a root the last known origin stays.
// The reference is to the member, so a later call changes what it shows.
const Vector &CRagdoll::GetOrigin()
{
	if (IPhysicsObject *pRoot = GetElementObject(0))
		pRoot->GetPosition(&m_vecOrigin, nullptr);
	return m_vecOrigin;
}

void CRagdoll::GetBounds(Vector *pMins, Vector *pMaxs) const
{
	*pMins = m_vecMins;
	*pMaxs = m_vecMaxs;
}

void CRagdoll::OnPhysicsUpdate(IPhysicsObject *)
{
	const float now = RagdollClientTime();
	// Several bodies may report in one frame; the work is done for the first and skipped while the
	// client time stays the same.
	if (m_flLastUpdate == now)
		return;
	m_flLastUpdate = now;
	m_bAllAsleep = RagdollAllAsleep(m_Ragdoll);
	if (!m_bAllAsleep)
	{
		// While a body is awake the limbs may move, so the wide cube is used again in place of
		// exact bounds left from an earlier rest.
		m_vecMins = Vector(-m_flRadius, -m_flRadius, -m_flRadius);
		m_vecMaxs = Vector(m_flRadius, m_flRadius, m_flRadius);
		if (m_Ragdoll.pGroup && m_Ragdoll.pGroup->IsInErrorState())
		{
			IPhysicsObject *pRoot = GetElementObject(0);
			// The root body's game data is the entity the ragdoll was built for, which is how the
			// repair gets it without a member here.
			RagdollRepairSeparation(m_Ragdoll, pRoot ? static_cast<C_BaseEntity *>(pRoot->GetGameData()) : nullptr);
		}
		return;
	}
	const Vector origin = GetOrigin();
	Vector mins, maxs;
	// Exact bounds are worked out only once everything sleeps. They are stored relative to the
	// origin like the cube: an origin at x 100 with a lowest x of 90 gives -10.
	RagdollExactBounds(m_Ragdoll, origin, mins, maxs);
	m_vecMins = mins - origin;
	m_vecMaxs = maxs - origin;
}

void CRagdoll::DrawCollisionWireframe()
{
	IQMaterial *pMaterial = FindCollisionWireframeMaterial();
	for (int i = 0; i < m_Ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = m_Ragdoll.list[i].pObject;
		if (!pObject)
			continue;
		Matrix3x4 placement;
		pObject->GetPositionMatrix(&placement);
		DrawCollisionWireframeSolid(pObject->GetCollide(), pMaterial, placement);
	}
}

// Writes the bone matrix of each element's body and flags that bone. Flags are only set, never
// cleared, so the caller clears pSimulated first; both arrays need boneCount entries.
void CRagdoll::MarkSimulatedBones(Matrix3x4 *pBones, int boneCount, uint8_t *pSimulated) const
{
	for (int i = 0; i < m_Ragdoll.listCount; ++i)
	{
		const int bone = m_Ragdoll.boneIndex[i];
		const int parent = m_Ragdoll.list[i].parentIndex;
		// The root has no parent; bone 0 stands in so that it passes the range test below.
		const int parentBone = parent >= 0 ? m_Ragdoll.boneIndex[parent] : 0;
		if (bone < 0 || bone >= boneCount || parentBone < 0 || parentBone >= boneCount ||
			!RagdollObjectToBoneMatrix(m_Ragdoll, pBones, i))
			continue;
		pSimulated[bone] = 1;
	}
}

// The caller owns the ragdoll returned and must delete it. Without an entity the model index is
// -1. A failed setup prints a message and gives null.
CRagdoll *CreateClientRagdollObject(C_BaseEntity *pEntity, const StudioHeader_t &model, const Vector &force,
									int forceBone, const Matrix3x4 *pPrevBones, const Matrix3x4 *pCurrentBones,
									float dt)
{
	auto *pRagdoll = new CRagdoll;
	if (!pRagdoll->Init(pEntity, model, pEntity ? pEntity->GetModelIndex() : -1, force, forceBone, pPrevBones,
						pCurrentBones, dt))
	{
		Msg("Bad ragdoll for %s\n", model.ModelName());
		delete pRagdoll;
		return nullptr;
	}
	return pRagdoll;
}
