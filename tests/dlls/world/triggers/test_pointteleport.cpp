// point_teleport: the position it fixes at its first activation, its own or
// its target's, is where "Teleport" sends the target, before and after a load.
#include "dlls/world/worldtestfixture.h"
#include "../worldsave.h"
#include "support/expectnear.h"

#include "dlls/world/triggers/pointteleport.h"

#include <gtest/gtest.h>

namespace
{
class PointTeleportTest : public WorldTest
{
protected:
	static CBaseEntity *Named(const char *pszName) { return gEntList.FindEntityByName(nullptr, pszName); }
};
} // namespace

TEST_F(PointTeleportTest, TheFixedPositionOutlastsALoad)
{
	struct Case
	{
		const char *pszSpawnFlags;
		Vector destination;
	};
	// The target's own place at level start; the teleport's own place at its
	// activation, though it has moved since.
	const Case cases[] = {
		{"1", Vector(0, 0, 32)},
		{"0", Vector(50, 0, 32)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszSpawnFlags);
		CBaseEntity *pCrate = Spawn<CBaseEntity>("path_corner", {{"targetname", "crate"}, {"origin", "0 0 32"}});
		auto *pTeleport = Spawn<CPointTeleport>(
			"point_teleport",
			{{"targetname", "tp"}, {"target", "crate"}, {"origin", "50 0 32"}, {"spawnflags", c.pszSpawnFlags}});
		pCrate->Activate();
		pTeleport->Activate();
		pCrate->SetAbsOrigin(Vector(300, 0, 32));
		pTeleport->SetAbsOrigin(Vector(-200, 0, 32));
		CWorldSave save;
		save.SaveLoadAndActivate();

		ASSERT_NE(Named("tp"), nullptr);
		ASSERT_NE(Named("crate"), nullptr);
		ExpectNear(Named("crate")->GetAbsOrigin(), Vector(300, 0, 32));
		Fire(Named("tp"), "Teleport");
		ExpectNear(Named("crate")->GetAbsOrigin(), c.destination);
		gEntList.Clear();
	}
}
