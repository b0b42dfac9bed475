// The members of the collision property that prediction keeps: the networked box and solid state.
#include "cl_dll/clientframework/prediction/fieldcopier/predictiondesc.h"
#include "game_shared/collision/collisionproperty.h"

PREDDESC_BEGIN_EMBEDDED(CCollisionProperty)
	PREDDESC_MEMBER(m_vecMins, FIELD_VECTOR, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_vecMaxs, FIELD_VECTOR, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_Solid, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_usSolidFlags, FIELD_SHORT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flTriggerBloat, FIELD_FLOAT, FIELDFLAG_NETWORKED),
PREDDESC_END(CCollisionProperty)
