// The trace record's questions on the client: the hit entity's index, and
// whether the world or another entity was hit.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "game_shared/gametrace.h"

#include <gtest/gtest.h>

namespace
{
using GameTraceTest = baseentitytest::BaseEntityTest;

// The client's traces keep a client entity in the record's entity field.
CGameTrace TraceHitting(C_BaseEntity *pEntity)
{
	CGameTrace trace{};
	trace.m_pEntity = reinterpret_cast<decltype(trace.m_pEntity)>(pEntity);
	return trace;
}

TEST_F(GameTraceTest, TellsTheWorldFromOtherEntitiesAndFromNothing)
{
	auto *pWorld = Networked(0);
	auto *pCrate = Networked(7);

	const CGameTrace nothing = TraceHitting(nullptr);
	EXPECT_EQ(nothing.GetEntityIndex(), -1);
	EXPECT_FALSE(nothing.DidHitWorld());
	EXPECT_FALSE(nothing.DidHitNonWorldEntity());

	const CGameTrace world = TraceHitting(pWorld);
	EXPECT_EQ(world.GetEntityIndex(), 0);
	EXPECT_TRUE(world.DidHitWorld());
	EXPECT_FALSE(world.DidHitNonWorldEntity());

	const CGameTrace crate = TraceHitting(pCrate);
	EXPECT_EQ(crate.GetEntityIndex(), 7);
	EXPECT_FALSE(crate.DidHitWorld());
	EXPECT_TRUE(crate.DidHitNonWorldEntity());
}
} // namespace
