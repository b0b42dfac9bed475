// The hand-off of a dying animated entity to the client, which builds a
// ragdoll from the entity's last animation state and the force; the server
// entity stops, becomes not solid and removes itself shortly after.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/util/engineservices.h"
#include "game_shared/animation/sequenceresolution.h"
#include "interfaces/icollideable.h"

namespace
{
// Seconds the server entity stays after the hand-off.
constexpr float RAGDOLL_REMOVE_DELAY = 2.0f;
} // namespace

void CBaseAnimating::FilterRagdollForce(const Vector &forceIn, Vector &forceOut)
{
	forceOut = forceIn;
}

bool CBaseAnimating::IsRagdoll() const
{
	return m_nRenderFX == RENDERFX_RAGDOLL;
}

bool CBaseAnimating::CanTurnIntoRagdoll()
{
	// Without a model there is no ragdoll death (the sequence lookup answers 0 then).
	if ((GetFlags() & FL_HANDED_TO_CLIENT_RAGDOLL) || !GetStudioHeader())
		return false;
	return SelectRagdollDeathSequence() != -1;
}

int CBaseAnimating::SelectRagdollDeathSequence()
{
	EnsureSequencesResolved(GetStudioHeader());
	return SelectSequenceForActivity(ACT_DIERAGDOLL);
}

bool CBaseAnimating::HandRagdollToClient(const Vector &force)
{
	if (!CanTurnIntoRagdoll())
		return false;
	DestroyPhysicsObject();
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetNetworked(m_nRenderFX, RENDERFX_RAGDOLL);
	Vector filtered;
	FilterRagdollForce(force, filtered);
	SetNetworked(m_vecForce, filtered);
	SetParent(static_cast<CBaseEntity *>(nullptr), -1);
	AddFlag(FL_HANDED_TO_CLIENT_RAGDOLL);
	SetMoveType(MOVETYPE_NONE, MOVECOLLIDE_STANDARD);
	SetThink(static_cast<BASEPTR>(nullptr));
	SetNextThink(CurrentTime() + RAGDOLL_REMOVE_DELAY);
	SetThink(&CBaseEntity::SUB_Remove);
	return true;
}
