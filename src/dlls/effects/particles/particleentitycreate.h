// Makes a particle entity of one class by its entity name for code that builds
// effects, activated: null when the factory fails or makes another class (then
// removed).
#pragma once

#include "dlls/effects/sprites/sprite.h"

template <typename T> T *CreateParticleEntityOfClass(const char *pszEntityName)
{
	T *pTyped = CreateEntityOfClass<T>(pszEntityName);
	if (pTyped)
		pTyped->Activate();
	return pTyped;
}
