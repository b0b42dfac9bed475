// An entity whose bodies hit others without a hit handler of its own gets the
// base handling: its hits sound as any body's do.
#include "physicsmotionfixture.h"

#include "dlls/physics/sounds/impactsounds.h"

#include <algorithm>
#include <vector>

namespace
{
class BaseHitHandlingTest : public PhysicsMotionTest
{
};
} // namespace

TEST_F(BaseHitHandlingTest, AnEntityWithoutAHitHandlerOfItsOwnSoundsItsHitsAsAnyBodyDoes)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CBaseEntity *pEntity = Spawn<CBaseEntity>("info_target", {});
	ASSERT_NE(pEntity, nullptr);
	pEntity->SetMoveType(MOVETYPE_QPHYSICS);
	IPhysicsObject *pMoving = LooseBody(Vector(0, 0, 500), 10.0f);
	pMoving->SetGameData(pEntity);
	IPhysicsObject *pStill = LooseBody(Vector(20, 0, 500), 10.0f);
	pStill->SetGameData(Spawn<CBaseEntity>("info_target", {}));
	Push(pMoving, Vector(300, 0, 0));
	PhysClearImpactSounds();
	Run(10);
	const std::vector<impactsound_t> &sounds = PhysImpactSoundQueue();
	EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
							[pEntity](const impactsound_t &sound) { return sound.pEntity == pEntity; }));
	PhysClearImpactSounds();
	physenv->DestroyObject(pMoving);
	physenv->DestroyObject(pStill);
}
