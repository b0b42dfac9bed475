// CPathKeyFrame ("keyframe_track"): one key of a key-frame path, a position and
// angles taken at spawn, linked to the key named by "NextKey" and back, and the
// time a step to that key takes at its speed.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/quaternion.h"

class CPathKeyFrame : public CLogicalEntity
{
public:
	CLASS_ALIASES(CPathKeyFrame, CLogicalEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	// Links the next key (when "NextKey" names a key frame) both ways, then
	// computes the time to it.
	void Activate() override;

	// m_flNextTime from the distance to the next key at m_flSpeed, or, for keys
	// at one position, from the largest turn between their angles.
	void ComputeTimeToNext();
	// The next key for 1, the previous for -1, this key otherwise.
	CPathKeyFrame *KeyInDirection(int iDirection);

	Vector m_Origin{0.0f, 0.0f, 0.0f};
	Vector m_Angles{0.0f, 0.0f, 0.0f};
	Quaternion m_qAngle;
	string_t m_iNextKey = STRING_NONE;
	float m_flNextTime = 0.0f;
	// Handles, so that a key removed from the level leaves no dangling link.
	CHandle<CPathKeyFrame> m_pNextKey;
	CHandle<CPathKeyFrame> m_pPrevKey;
	float m_flSpeed = 0.0f;
};
