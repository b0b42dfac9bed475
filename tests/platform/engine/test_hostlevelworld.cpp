// The host level's world entity, held by handle and edict: once the game has
// removed the world, or its edict holds another object, the level has no world.
#include "engine/level/hostlevel.h"
#include "engine/services/engineserver.h"
#include "support/testentity.h"

#include <functional>
#include <gtest/gtest.h>

// Checks when the host level hands out the world entity it was given: only while the edict it was
// set on still holds it under the same handle, or unconditionally when it stood on no edict. Both
// tests work on the shared HostLevel() and EngineServer() objects, so each takes its world out
// again before it ends.
TEST(HostLevelWorldTest, TheWorldIsGivenOnlyWhileItsEdictHoldsIt)
{
	struct Case
	{
		const char *m_pszWhat;
		std::function<void(entityslot_t &, CTestEntity &)> m_Change;
		bool m_bHeld;
	};
	// Static storage lets the lambda below name this entity without a capture. Its handle differs
	// from the world's (0, 1) in the second number.
	static CTestEntity s_Other(SOLIDTYPE_BRUSH, Vector(0, 0, 0), Vector(0, 0, 0));
	s_Other.SetRefEHandle(CEntityHandleBase(0, 2));
	const Case cases[] = {
		{"the world stays", [](entityslot_t &, CTestEntity &) {}, true},
		{"the game removed the world",
		 [](entityslot_t &edict, CTestEntity &) { EngineServer().RemoveEdict(&edict); }, false},
		{"the edict was emptied", [](entityslot_t &edict, CTestEntity &) { edict.m_pUnk = nullptr; }, false},
		{"another entity took the edict", [](entityslot_t &edict, CTestEntity &) { edict.m_pUnk = &s_Other; },
		 false},
		{"the world's handle changed",
		 [](entityslot_t &, CTestEntity &world) { world.SetRefEHandle(CEntityHandleBase(0, 3)); }, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		CTestEntity world(SOLIDTYPE_BRUSH, Vector(0, 0, 0), Vector(0, 0, 0));
		world.SetRefEHandle(CEntityHandleBase(0, 1));
		entityslot_t *pEdict = EngineServer().CreateEdict(0);
		ASSERT_NE(pEdict, nullptr);
		pEdict->m_pUnk = &world;
		HostLevel().SetWorldEntity(&world);
		// The world must be given before the change, so that a null afterwards can only come from
		// the change.
		EXPECT_EQ(HostLevel().WorldEntity(), &world);
		c.m_Change(*pEdict, world);
		EXPECT_EQ(HostLevel().WorldEntity() != nullptr, c.m_bHeld);
		// The world is local to this pass of the loop; clearing it first keeps the shared level
		// from holding a pointer to a destroyed entity.
		HostLevel().SetWorldEntity(nullptr);
		EngineServer().RemoveEdict(pEdict);
	}
}

TEST(HostLevelWorldTest, AWorldOnNoEdictIsGivenAsItWasSet)
{
	CTestEntity world(SOLIDTYPE_BRUSH, Vector(0, 0, 0), Vector(0, 0, 0));
	HostLevel().SetWorldEntity(&world);
	EXPECT_EQ(HostLevel().WorldEntity(), &world);
	HostLevel().SetWorldEntity(nullptr);
	EXPECT_EQ(HostLevel().WorldEntity(), nullptr);
}
