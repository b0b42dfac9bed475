/*
 * Keeps two constrained entities together when one teleports, by working out the rigid transform
 * that took it from its old place to the new one and applying the same transform to its partner.
 */
#include "dlls/physics/constraints/constraintteleport.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/mathlib/matrix3x4.h"

void PhysFollowTeleport(int &nLastTeleportTick, IPhysicsObject *pObject0, IPhysicsObject *pObject1,
						CBaseEntity *pTeleported, notify_system_event_t eventType,
						const notify_system_event_params_t &params)
{
	if (eventType != NOTIFY_EVENT_TELEPORT || !params.m_pTeleport)
		return;
	if (CurrentTick() == nLastTeleportTick)
		return;
	// Stored before the Teleport call below, so that a notification raised by that call in the
	// same tick ends at the check above instead of moving the first entity again.
	nLastTeleportTick = CurrentTick();

	CBaseEntity *pEntity0 = EntityOfObject(pObject0);
	CBaseEntity *pEntity1 = EntityOfObject(pObject1);
	if (!pEntity0 || !pEntity1)
		return;
	if (pTeleported != pEntity0 && pTeleported != pEntity1)
	{
		Msg("Bogus teleport notification!!\n");
		return;
	}
	CBaseEntity *pOther = pTeleported == pEntity0 ? pEntity1 : pEntity0;
	if (pOther->GetMoveType() != MOVETYPE_QPHYSICS)
		return;

	const notify_teleport_params_t &teleport = *params.m_pTeleport;
	// Without a physics rotation the current angles stand in for the old ones, so the change holds
	// no turn.
	const QAngle &previousAngles =
		teleport.m_bPhysicsRotate ? teleport.m_angPrevAngles : pTeleported->GetAbsAngles();
	Matrix3x4 oldTransform, oldInverse, delta, moved;
	AnglesOriginToMatrix3x4(previousAngles, teleport.m_vecPrevOrigin, oldTransform);
	InvertMatrix3x4(oldTransform, oldInverse);
	// The change is new x inverse(old): a move from (0, 0, 0) to (100, 0, 0) without a turn takes
	// a partner at (10, 0, 0) to (110, 0, 0).
	ConcatMatrices3x4(pTeleported->EntityToWorldTransform(), oldInverse, delta);
	ConcatMatrices3x4(delta, pOther->EntityToWorldTransform(), moved);

	Vector origin;
	QAngle angles;
	GetMatrixColumn(moved, 3, origin);
	Matrix3x4ToAngles(moved, angles);
	pOther->Teleport(&origin, &angles, nullptr);
}
