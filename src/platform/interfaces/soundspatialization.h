// SpatializationInfo_t: the engine sound system's request to a client entity
// for where a sound it starts on that entity is heard from. The engine names
// the sound and the listener and points at the parts it wants; the entity
// fills those it can (a null pointer is a part not asked for).
#pragma once

#include "ostrum1/mathlib/vector.h"

struct SpatializationInfo_t
{
	// The sound: the entity it plays on, its channel and its sound file.
	int m_nEntityIndex;
	int m_nChannel;
	const char *m_pszSample;
	// Where the listener hears from.
	Vector m_vecListenerOrigin;
	// The parts requested: the sound's origin, its angles and its source's radius.
	Vector *m_pOrigin;
	QAngle *m_pAngles;
	float *m_pflRadius;
};
