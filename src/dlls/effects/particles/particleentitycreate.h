// Makes a particle entity of one class by its entity name for code that builds
// effects: null when the factory fails or makes another class (then removed).
#pragma once

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"

template <typename T> T *CreateParticleEntityOfClass(const char *pszEntityName)
{
	CBaseEntity *pEntity = CreateEntityByName(pszEntityName);
	if (!pEntity)
		return nullptr;
	auto *pTyped = dynamic_cast<T *>(pEntity);
	if (!pTyped)
	{
		UTIL_Remove(pEntity);
		return nullptr;
	}
	pTyped->Activate();
	return pTyped;
}
