// The client animated entity's IK locks: each active ground target is swept
// onto the floor under it, each attachment target is put on the nearest
// animated entity's attachment of its name, and the heights found under the
// feet go with the next user command so the server lowers the bones onto steps.
#include "cl_dll/animation/c_baseanimating.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/entityqueries.h"
#include "game_shared/studio/studioanimation.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "interfaces/contents.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The partition lists searched while the locks are placed, and those that hold attachment targets.
constexpr SpatialPartitionListMask_t kIKLockPartitionLists = 0xAC;
constexpr SpatialPartitionListMask_t kIKAttachmentPartitionLists = 0x80;
// How far attachment targets look for entities.
constexpr float kIKAttachmentSearchRadius = 64.0f;
// The least upward part of a floor normal a foot is tilted to.
constexpr float kIKMinFloorNormalZ = 0.707f;
// Below this latched weight a ground target's height counts as a floor contact.
constexpr float kIKContactLatchLimit = 0.1f;

// The simple filter's choice, without NPCs: feet are not planted on them.
class CIKTraceFilterSkipNPCs final : public CClientTraceFilterSkip
{
public:
	CIKTraceFilterSkipNPCs(const C_BaseEntity *pSkip, int collisionGroup)
		: CClientTraceFilterSkip(pSkip, nullptr, collisionGroup)
	{
	}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override
	{
		if (!CClientTraceFilterSkip::ShouldHitEntity(pHandleEntity, contentsMask))
			return false;
		C_BaseEntity *pEntity = pHandleEntity ? static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
		return !pEntity || !pEntity->IsNPC();
	}
};

// Un-suppresses the lists the locks search for its lifetime.
class CIKPartitionListsScope
{
public:
	CIKPartitionListsScope()
	{
		if (!g_pSpatialPartition)
			return;
		m_nSaved = g_pSpatialPartition->GetSuppressedLists();
		g_pSpatialPartition->SuppressLists(kIKLockPartitionLists, false);
	}
	~CIKPartitionListsScope()
	{
		if (g_pSpatialPartition)
			g_pSpatialPartition->SuppressLists(m_nSaved, true);
	}
	CIKPartitionListsScope(const CIKPartitionListsScope &) = delete;
	CIKPartitionListsScope &operator=(const CIKPartitionListsScope &) = delete;

private:
	SpatialPartitionListMask_t m_nSaved = 0;
};

void ClearIKTarget(CIKGoal &goal)
{
	goal.m_flWeight = 0.0f;
}

// A floor normal tilted up to at least the least upward part a foot takes.
Vector RaisedFloorNormal(const Vector &normal)
{
	if (normal.z >= kIKMinFloorNormalZ)
		return normal;
	const float horizontal = std::sqrt(normal.x * normal.x + normal.y * normal.y);
	const float scale = horizontal > 0.0f ? std::sqrt(0.5f) / horizontal : 0.0f;
	return Vector(normal.x * scale, normal.y * scale, kIKMinFloorNormalZ);
}

bool TraceHitSomething(const traceresult_t &trace)
{
	return trace.m_flFraction < 1.0f || trace.m_bStartSolid || trace.m_bAllSolid || TraceHitEntity(trace);
}
} // namespace

void C_BaseAnimating::CalculateIKLocks(float)
{
	if (!m_pIk || m_pIk->GoalCount() == 0)
		return;
	CIKPartitionListsScope lists;
	CIKTraceFilterSkipNPCs filter(this, GetCollisionGroup());
	Matrix3x4 renderTransform;
	AnglesOriginToMatrix3x4(GetDrawAngles(), GetDrawOrigin(), renderTransform);
	Vector up;
	GetMatrixColumn(renderTransform, 2, up);
	float minHeight = FLT_MAX;
	float maxHeight = -FLT_MAX;
	for (int slot = 0; slot < m_pIk->GoalCount(); ++slot)
	{
		CIKGoal &goal = *m_pIk->Goal(slot);
		if (!goal.IsEnabled())
			continue;
		if (goal.m_nType == IK_GROUND)
		{
			const float r = std::max(goal.m_flRadius, 1.0f);
			const Vector mins(-r, -r, 0.0f);
			const Vector maxs(r, r, 1.0f);
			const float height = goal.m_flHeight;
			const Vector estimate = goal.m_vecEstimatedPosition;
			traceresult_t trace{};
			ClientTraceHull(estimate + up * height, estimate - up * height, mins, maxs, PhysicsSolidMaskForEntity(),
							&filter, trace);
			if (trace.m_bStartSolid)
			{
				// Retry from the previous position's side of the estimate, then down from where that ended.
				Vector toEstimate = estimate - goal.m_vecClosest;
				const float length = toEstimate.Length();
				toEstimate = length > 0.0f ? toEstimate * (1.0f / length) : Vector(0.0f, 0.0f, 0.0f);
				ClientTraceHull(estimate - toEstimate * height, estimate, mins, maxs, MASK_MOVE_SOLID, &filter, trace);
				if (!trace.m_bStartSolid)
				{
					const Vector start = trace.m_vecEndPos;
					ClientTraceHull(start, start - up * height, mins, maxs, MASK_MOVE_SOLID, &filter, trace);
				}
				if (trace.m_bStartSolid)
				{
					C_BaseEntity *pHit = TraceHitEntity(trace);
					if (pHit && pHit->IsWorld())
					{
						goal.PlaceAt(trace.m_vecEndPos);
						goal.OrientByAngles(GetDrawAngles());
					}
					else
					{
						ClearIKTarget(goal);
					}
					continue;
				}
			}
			C_BaseEntity *pHit = TraceHitEntity(trace);
			if (!TraceHitSomething(trace))
			{
				ClearIKTarget(goal);
			}
			else if (pHit && pHit->IsWorld())
			{
				const Vector normal = RaisedFloorNormal(trace.m_Plane.m_vecNormal);
				goal.PlaceOnSlope(trace.m_vecEndPos, normal);
				goal.TiltToNormal(normal);
				if (goal.m_flLatched < kIKContactLatchLimit)
				{
					minHeight = std::min(minHeight, goal.m_vecEstimatedPosition.z);
					maxHeight = std::max(maxHeight, goal.m_vecEstimatedPosition.z);
				}
			}
			else
			{
				goal.PlaceAt(trace.m_vecEndPos);
				goal.OrientByAngles(GetDrawAngles());
			}
		}
		else if (goal.m_nType == IK_ATTACHMENT)
		{
			C_BaseEntity *pNear[CEntitySphereQuery::kMaxSphereQuery];
			const int count = UTIL_EntitiesInSphere(pNear, CEntitySphereQuery::kMaxSphereQuery,
													goal.m_vecEstimatedPosition, kIKAttachmentSearchRadius, 0,
													kIKAttachmentPartitionLists);
			float bestDistance = goal.m_flRadius;
			Matrix3x4 best;
			bool bFound = false;
			for (int i = 0; i < count; ++i)
			{
				C_BaseAnimating *pAnimating = pNear[i] ? pNear[i]->GetBaseAnimating() : nullptr;
				const int attachment =
					pAnimating ? Studio_AttachmentIndex(pAnimating->GetStudioHeader(), goal.m_pszAttachment) + 1 : 0;
				Matrix3x4 world;
				if (attachment <= 0 || !pAnimating->GetAttachmentMatrix(attachment, world))
					continue;
				Vector origin;
				GetMatrixColumn(world, 3, origin);
				const float distance = (origin - goal.m_vecEstimatedPosition).Length();
				if (distance < bestDistance)
				{
					bestDistance = distance;
					best = world;
					bFound = true;
				}
			}
			if (!bFound)
			{
				ClearIKTarget(goal);
				continue;
			}
			Vector origin;
			QAngle angles;
			GetMatrixColumn(best, 3, origin);
			Matrix3x4ToAngles(best, angles);
			goal.PlaceAt(origin);
			goal.OrientByAngles(angles);
		}
	}
	if (minHeight <= maxHeight && g_pInput)
		g_pInput->AddIKGroundContactInfo(entindex(), minHeight, maxHeight);
}
