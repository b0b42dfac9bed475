// The track train's network class "CFuncTrackTrain" with its receive table
// "DT_FuncTrackTrain", and where its sounds are heard from.
#include "cl_dll/clientworld/c_functracktrain.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/soundspatialization.h"
#include "ostrum1/mathlib/distance.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cmath>

RECEIVE_TABLE_BEGIN_DERIVED(DT_FuncTrackTrain, DT_BaseEntity)
RECEIVE_TABLE_END(DT_FuncTrackTrain);

CLIENT_NETCLASS_REGISTER(C_FuncTrackTrain, DT_FuncTrackTrain, CFuncTrackTrain)

void C_FuncTrackTrain::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// The box is measured once; later updates leave the axis, radius and length as they are.
	if (updateType != DATA_UPDATE_CREATED)
		return;
	const Vector size = CollisionProp()->OBBSize();
	// The comparisons are strict, so ties go to the later axis: 100 x 100 x 50 picks y, and a cube
	// picks z.
	if (size.x > size.y && size.x > size.z)
		m_iLongestAxis = 0;
	else if (size.y > size.z)
		m_iLongestAxis = 1;
	else
		m_iLongestAxis = 2;
	// The remainder wraps to the other two axes. A box of 400 x 120 x 160 has axis 0, sides 120
	// and 160 with a diagonal of 200, hence a radius of 100 and a length of 400.
	const float across1 = size[(m_iLongestAxis + 1) % 3];
	const float across2 = size[(m_iLongestAxis + 2) % 3];
	m_flSoundRadius = 0.5f * std::sqrt(across1 * across1 + across2 * across2);
	m_flAxisLength = size[m_iLongestAxis];
}

bool C_FuncTrackTrain::GetSoundSpatialization(SpatializationInfo_t &info)
{
	if (IsDormant())
		return false;
	// Each output is optional, so a null pointer just skips that answer.
	if (info.m_pflRadius)
		*info.m_pflRadius = m_flSoundRadius;
	if (info.m_pOrigin)
	{
		Vector localAxis(0.0f, 0.0f, 0.0f);
		localAxis[m_iLongestAxis] = 1.0f;
		Vector axis;
		// Only the rotation is applied, since a direction must not pick up the train's position.
		RotateVector(localAxis, EntityToWorldTransform(), axis);
		const Vector start = WorldSpaceCenter() - axis * (0.5f * m_flAxisLength);
		const Vector end = start + axis * m_flAxisLength;
		// The point of the axis nearest the listener, held between its ends.
		ClosestPointOnSegment(info.m_vecListenerOrigin, start, end, *info.m_pOrigin);
	}
	if (info.m_pAngles)
		*info.m_pAngles = CollisionProp()->GetCollisionAngles();
	return true;
}
