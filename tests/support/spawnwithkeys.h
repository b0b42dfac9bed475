// An entity of a server class created by name, given its keys in order and
// spawned; null (and a test failure) when the class is unknown.
#pragma once

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

using EntityKeys = std::initializer_list<std::pair<const char *, const char *>>;

inline CBaseEntity *SpawnWithKeys(const char *pszClassName, EntityKeys keys)
{
	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	EXPECT_NE(pEntity, nullptr) << pszClassName;
	if (!pEntity)
		return nullptr;
	for (const auto &[pszKey, pszValue] : keys)
		pEntity->KeyValue(pszKey, pszValue);
	DispatchSpawn(pEntity);
	return pEntity;
}
