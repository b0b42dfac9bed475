/*
 * Decides when a client-drawn particle entity is sent and when it removes itself. The stored
 * transmit state and the answer to a single query both come from ParticleTransmitState, so they
 * follow the same rules.
 */
#include "dlls/effects/baseparticleentity.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendtable.h"

extern SendPropTable DT_BaseEntity;

SEND_TABLE_BEGIN(DT_BaseParticleEntity)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
SEND_TABLE_END(DT_BaseParticleEntity);

SERVER_NETCLASS_REGISTER(CBaseParticleEntity, DT_BaseParticleEntity)

PREDDESC_BEGIN(CBaseParticleEntity)
PREDDESC_END(CBaseParticleEntity)

int ParticleTransmitState(const CBaseEntity &entity)
{
	// Tested before the sky area, so a hidden entity there is not sent either.
	if (entity.IsEffectActive(EF_HIDDEN))
		return EDICTSTATE_DONTSEND;
	if (entity.IsEFlagSet(ENTFLAG_IN_SKY_AREA))
		return EDICTSTATE_ALWAYS;
	return EDICTSTATE_PVSCHECK;
}

int CBaseParticleEntity::UpdateTransmitState()
{
	return SetTransmitState(ParticleTransmitState(*this));
}

int CBaseParticleEntity::ShouldTransmit(const CTransmitSelection &)
{
	return ParticleTransmitState(*this);
}

void CBaseParticleEntity::SetLifetime(float flSeconds)
{
	if (flSeconds < 0.0f)
	{
		// A negative time also cancels a removal that was already scheduled.
		SetThink(nullptr);
		return;
	}
	SetThink(&CBaseParticleEntity::SUB_Remove);
	SetNextThink(CurrentTime() + flSeconds);
}

void CBaseParticleEntity::FollowEntity(CBaseEntity *pEntity)
{
	BaseClass::FollowEntity(pEntity, true);
	// Once following, the local origin is an offset from the followed entity, so it is zeroed
	// after the call.
	SetLocalOrigin(Vector(0.0f, 0.0f, 0.0f));
}
