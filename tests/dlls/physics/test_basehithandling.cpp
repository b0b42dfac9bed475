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
protected:
	// An entity the physics moves, whose body runs into the other body for ten ticks.
	CBaseEntity *RunInto(IPhysicsObject *pOther)
	{
		physenv->SetGravity(Vector(0, 0, 0));
		CBaseEntity *pEntity = Spawn<CBaseEntity>("info_target", {});
		pEntity->SetMoveType(MOVETYPE_QPHYSICS);
		IPhysicsObject *pMoving = LooseBody(Vector(0, 0, 500), 10.0f);
		pMoving->SetGameData(pEntity);
		Push(pMoving, Vector(300, 0, 0));
		PhysClearImpactSounds();
		Run(10);
		physenv->DestroyObject(pMoving);
		physenv->DestroyObject(pOther);
		return pEntity;
	}
	// Whether the entity's side of a hit is queued to sound.
	static bool Sounded(const CBaseEntity *pEntity)
	{
		const std::vector<impactsound_t> &sounds = PhysImpactSoundQueue();
		return std::any_of(sounds.begin(), sounds.end(),
						   [pEntity](const impactsound_t &sound) { return sound.pEntity == pEntity; });
	}
	void TearDown() override
	{
		PhysClearImpactSounds();
		PhysicsPropTest::TearDown();
	}
};
} // namespace

TEST_F(BaseHitHandlingTest, AnEntityWithoutAHitHandlerOfItsOwnSoundsItsHitsAsAnyBodyDoes)
{
	IPhysicsObject *pStill = LooseBody(Vector(20, 0, 500), 10.0f);
	pStill->SetGameData(Spawn<CBaseEntity>("info_target", {}));
	// Of its own surface: the two sides' sounds are entries of their own.
	pStill->SetMaterialIndex(m_iWood);
	EXPECT_TRUE(Sounded(RunInto(pStill)));
}

TEST_F(BaseHitHandlingTest, TheWorldMakesNoSoundOfItsOwnWhenABodyHitsIt)
{
	IPhysicsObject *pWall = LooseBody(Vector(20, 0, 500), 1000.0f);
	pWall->EnableMotion(false);
	pWall->SetGameData(m_pWorld);
	pWall->SetMaterialIndex(m_iWood);
	EXPECT_TRUE(Sounded(RunInto(pWall)));
	EXPECT_FALSE(Sounded(m_pWorld));
}
