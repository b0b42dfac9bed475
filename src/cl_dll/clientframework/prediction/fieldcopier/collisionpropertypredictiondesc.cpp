// The members of the collision property that prediction keeps: the networked box and solid state.
#include "cl_dll/clientframework/prediction/fieldcopier/predictiondesc.h"
#include "game_shared/collision/collisionproperty.h"

BEGIN_EMBEDDED_PREDICTION_DATA(CCollisionProperty)
	DEFINE_PRED_FIELD(m_vecMins, FIELD_VECTOR, FIELDFLAG_NETWORKED),
	DEFINE_PRED_FIELD(m_vecMaxs, FIELD_VECTOR, FIELDFLAG_NETWORKED),
	DEFINE_PRED_FIELD(m_Solid, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	DEFINE_PRED_FIELD(m_usSolidFlags, FIELD_SHORT, FIELDFLAG_NETWORKED),
	DEFINE_PRED_FIELD(m_flTriggerBloat, FIELD_FLOAT, FIELDFLAG_NETWORKED),
END_PREDICTION_DATA(CCollisionProperty)
