// An entity whose bodies hit others without a hit handler of its own gets the
// base handling: its hits sound as any body's do; the world's own handler
// leaves the sound to what hit it.
#include "props/physicspropfixture.h"

#include "dlls/physics/sounds/impactsounds.h"

#include <algorithm>
#include <vector>

namespace
{
class BaseHitHandlingTest : public PhysicsPropTest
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

TEST_F(BaseHitHandlingTest, TheWorldMakesNoSoundOfItsOwnWhenABodyHitsIt)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CBaseEntity *pWorld = m_pWorld;
	CBaseEntity *pEntity = Spawn<CBaseEntity>("info_target", {});
	pEntity->SetMoveType(MOVETYPE_QPHYSICS);
	IPhysicsObject *pMoving = LooseBody(Vector(0, 0, 500), 10.0f);
	pMoving->SetGameData(pEntity);
	IPhysicsObject *pWall = LooseBody(Vector(20, 0, 500), 1000.0f);
	pWall->EnableMotion(false);
	pWall->SetGameData(pWorld);
	// Of its own surface, so that a sound of the world's side would be an entry of its own.
	pWall->SetMaterialIndex(m_iWood);
	Push(pMoving, Vector(300, 0, 0));
	PhysClearImpactSounds();
	Run(10);
	const std::vector<impactsound_t> &sounds = PhysImpactSoundQueue();
	EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
							[pEntity](const impactsound_t &sound) { return sound.pEntity == pEntity; }));
	EXPECT_FALSE(std::any_of(sounds.begin(), sounds.end(),
							 [pWorld](const impactsound_t &sound) { return sound.pEntity == pWorld; }));
	PhysClearImpactSounds();
	physenv->DestroyObject(pMoving);
	physenv->DestroyObject(pWall);
}
