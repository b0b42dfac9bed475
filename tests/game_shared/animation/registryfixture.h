// RegistryTest: each test starts as a level does, with both registries emptied
// and holding their shared names.
#pragma once

#include "game_shared/animation/activityregistry.h"
#include "game_shared/animation/eventregistry.h"

#include <gtest/gtest.h>

class RegistryTest : public ::testing::Test
{
protected:
	void SetUp() override { StartLevel(); }

	static void StartLevel()
	{
		ActivityRegistry_Init();
		EventRegistry_Init();
		ActivityRegistry_Clear();
		ActivityRegistry_RegisterSharedActivities();
		EventRegistry_Free();
		EventRegistry_RegisterSharedEvents();
	}
};
