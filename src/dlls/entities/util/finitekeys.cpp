/*
 * Tests each listed float through its pointer and overwrites infinities and not-a-number values in
 * place, leaving finite ones untouched.
 */
#include "dlls/entities/util/finitekeys.h"

#include "dlls/entities/base/baseentity.h"
#include "ostrum0/dbg.h"

#include <cmath>

void RefuseNonFiniteKeys(const CBaseEntity *pEntity, std::initializer_list<FloatKey_t> keys)
{
	for (const FloatKey_t &key : keys)
	{
		if (std::isfinite(*key.m_pflValue))
			continue;
		Warning("%s: \"%s\" is not a finite number, using 0\n", pEntity->GetDebugName(), key.m_pszKey);
		*key.m_pflValue = 0.0f;
	}
}
