/*
 * Records where a key stands, links it to its neighbour and works out how long the step between
 * them takes. Activate reads the next key's recorded position and angles, so both keys must have
 * spawned before either is activated.
 */
#include "dlls/world/keyframe/pathkeyframe.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/keyframe/wrapangles.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <algorithm>

ENTITY_FACTORY(keyframe_track, CPathKeyFrame);

DATADESC_BEGIN(CPathKeyFrame)
	DATADESC_MEMBER(m_Origin, FIELD_VECTOR),
	DATADESC_MEMBER(m_Angles, FIELD_VECTOR),
	DATADESC_MEMBER(m_qAngle, FIELD_QUATERNION),
	DATADESC_KEY(m_iNextKey, FIELD_STRING, "NextKey"),
	DATADESC_MEMBER(m_flNextTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_pNextKey, FIELD_EHANDLE),
	DATADESC_MEMBER(m_pPrevKey, FIELD_EHANDLE),
	DATADESC_KEY(m_flSpeed, FIELD_FLOAT, "MoveSpeed"),
DATADESC_END(CPathKeyFrame)

void CPathKeyFrame::Spawn()
{
	m_Origin = GetLocalOrigin();
	const QAngle &angles = GetLocalAngles();
	m_Angles = Vector(angles.x, angles.y, angles.z);
	AnglesToQuaternion(angles, m_qAngle);
}

void CPathKeyFrame::Activate()
{
	BaseClass::Activate();
	// The cast gives null when the name belongs to an entity that is no key frame, and the chain
	// then ends here.
	m_pNextKey = dynamic_cast<CPathKeyFrame *>(gEntList.FindEntityByName(nullptr, STRING(m_iNextKey)));
	if (m_pNextKey)
		m_pNextKey->m_pPrevKey = this;
	ComputeTimeToNext();
}

void CPathKeyFrame::ComputeTimeToNext()
{
	// Leaves m_flNextTime as it was and keeps the divisions below away from a speed of 0.
	if (!m_pNextKey || m_flSpeed <= 0.0f)
		return;
	m_flNextTime = (m_Origin - m_pNextKey->m_Origin).Length() / m_flSpeed;
	if (m_flNextTime != 0.0f)
		return;
	// Wrapping makes each difference non-negative: at speed 45, yaw 90 to 0 gives 90 and 2
	// seconds, while 0 to 90 gives -90, wrapped to 270, and 6 seconds.
	QAngle turn(m_Angles.x - m_pNextKey->m_Angles.x, m_Angles.y - m_pNextKey->m_Angles.y,
				m_Angles.z - m_pNextKey->m_Angles.z);
	WrapAngles360(turn);
	m_flNextTime = std::max({turn.x, turn.y, turn.z}) / m_flSpeed;
}

CPathKeyFrame *CPathKeyFrame::KeyInDirection(int iDirection)
{
	if (iDirection == 1)
		return m_pNextKey;
	if (iDirection == -1)
		return m_pPrevKey;
	return this;
}
