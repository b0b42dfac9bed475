// Number keys from level text that must be finite: each that is not becomes
// 0, with a warning naming the entity and the key.
#pragma once

#include <initializer_list>

class CBaseEntity;

// A float member read from a level key, and the key's name for the warning.
struct FloatKey_t
{
	float *m_pflValue;
	const char *m_pszKey;
};

void RefuseNonFiniteKeys(const CBaseEntity *pEntity, std::initializer_list<FloatKey_t> keys);
