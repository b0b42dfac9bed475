// The environment's memory of when each pair of bodies last met stays small
// however many pairs meet over a level's life: pairs of destroyed bodies go at
// once, pairs that met long ago go within a simulated second or so.
#include "dlls/entities/physicstestfixture.h"

#include "qphysics/environment/physicsenvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ContactMemoryLoadCase
{
	const char *pszName;
	// Whether each crate is destroyed once it has landed.
	bool bDestroyLanded;
	size_t maxRemembered;
};
} // namespace

class PhysicsContactMemoryTest : public PhysicsEntityTest
{
};

TEST_F(PhysicsContactMemoryTest, ManyPairsMeetingOverTimeLeaveABoundedMemory)
{
	const ContactMemoryLoadCase cases[] = {
		// Two crates land each simulated second: about fourteen pairs meet
		// within the memory and its prune interval.
		{"crates kept asleep on the floor", false, 16},
		{"crates destroyed once landed", true, 1},
	};
	for (const ContactMemoryLoadCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		auto *pEnvironment = static_cast<CPhysicsEnvironment *>(m_pPhysics->CreateEnvironment());
		pEnvironment->SetGravity(Vector(0, 0, -600));
		CPhysCollide *pFloorModel = physcollision->BBoxToCollide(Vector(-4096, -4096, -16), Vector(4096, 4096, 0));
		CPhysCollide *pCrateModel = physcollision->BBoxToCollide(Vector(-4, -4, -4), Vector(4, 4, 4));
		pEnvironment->CreatePolyObject(pFloorModel, Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
		std::vector<IPhysicsObject *> falling;
		size_t mostRemembered = 0;
		for (int crate = 0; crate < 200; ++crate)
		{
			const Vector place(static_cast<float>(crate % 40) * 64.0f - 1280.0f,
							   static_cast<float>(crate / 40) * 64.0f - 160.0f, 5.0f);
			IPhysicsObject *pCrate = pEnvironment->CreatePolyObject(pCrateModel, place, QAngle(0, 0, 0), nullptr, false);
			pCrate->Wake();
			for (int tick = 0; tick < 33; ++tick)
				pEnvironment->Simulate(0.015f);
			mostRemembered = std::max(mostRemembered, pEnvironment->RememberedContactCount());
			if (test.bDestroyLanded)
				pEnvironment->DestroyObject(pCrate);
		}
		EXPECT_LE(mostRemembered, test.maxRemembered);
		EXPECT_GT(mostRemembered, 0u);
		m_pPhysics->DestroyEnvironment(pEnvironment);
		physcollision->DestroyCollide(pFloorModel);
		physcollision->DestroyCollide(pCrateModel);
	}
}
