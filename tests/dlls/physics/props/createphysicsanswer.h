// The check that a prop's CreatePhysics answers whether it made a body: the
// prop's body goes, is made again, and the prop is removed after.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"

#include <gtest/gtest.h>

inline void ExpectCreatePhysicsAnswers(CBaseEntity *pProp, bool bMade)
{
	pProp->DestroyPhysicsObject();
	EXPECT_EQ(pProp->CreatePhysics(), bMade);
	EXPECT_EQ(pProp->GetPhysicsObject() != nullptr, bMade);
	UTIL_Remove(pProp);
	gEntList.CleanupDeleteList();
}
