// The effect binding: records of at most one pool block, the depth sort, the
// box reported to the leaf system with its slack, the cull radius and the
// effects drawn after the entities.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include <limits>
#include <vector>

namespace
{
using namespace particletest;

// Exercises an effect's binding through a real emitter, the global particle manager and the client
// leaf system, and two helpers, the bucket sort and the render iterator, on hand-built lists.
// Tests of the reported box change the binding and then ask TakeLeafReport whether a change is
// pending. That call also runs the leaf system's PreRender, so each answer covers only what
// happened since the previous one. Particles in hand-built lists belong to the test, which unlinks
// them before it ends.
class ParticleBindingTest : public ParticleTest
{
protected:
	// Whether the leaf system was told since the last call.
	static bool TakeLeafReport(const CParticleEffectBinding &binding)
	{
		// The pending mark has to be read before PreRender, which uses it up; in the other order
		// the answer would be lost.
		const bool bPending = ClientLeafSystem().IsChangePending(binding.GetRenderHandle());
		ClientLeafSystem().PreRender();
		return bPending;
	}
};

TEST_F(ParticleBindingTest, ARecordOfAtMost96BytesIsTaken)
{
	struct Case_t
	{
		int m_nBytes;
		bool m_bTaken;
	};
	ParticleEffectPtr pEmitter = MakeEmitter();
	for (const Case_t &c : {Case_t{97, false}, Case_t{96, true}, Case_t{sizeof(Particle), true}, Case_t{4096, false}})
	{
		Particle *pParticle = pEmitter->AddParticle(c.m_nBytes, nullptr, Vector(1, 2, 3));
		EXPECT_EQ(pParticle != nullptr, c.m_bTaken) << c.m_nBytes;
		if (pParticle)
		{
			EXPECT_EQ(pParticle->m_vecPos, Vector(1, 2, 3));
			EXPECT_EQ(pParticle->m_pMaterial, g_ParticleMgr.GetDefaultMaterial()) << "no material takes the default";
		}
	}
	// Only the requests for 96 bytes and for sizeof(Particle) count; the two refused ones leave no
	// trace in the binding.
	EXPECT_EQ(pEmitter->GetBinding().GetParticleCount(), 2);
}

// The list of particles with these keys, in list order, and their keys.
std::vector<Particle *> MakeList(EffectMaterialList &list, std::vector<Particle> &storage)
{
	std::vector<Particle *> order;
	// LinkFront puts each particle at the head, so walking the storage backwards leaves the list
	// in storage order. Key i therefore belongs to the particle at storage[i].
	for (auto it = storage.rbegin(); it != storage.rend(); ++it)
		list.LinkFront(&*it);
	for (Particle *p = list.First(); p != list.End(); p = p->m_pNext)
		order.push_back(p);
	return order;
}

TEST_F(ParticleBindingTest, ABucketSortPutsTheSmallestKeysFirstAndKeepsTheOrderOfEqualOnes)
{
	struct Case_t
	{
		std::vector<int> m_Keys;
		// The positions in the old order the sorted list takes them from.
		std::vector<int> m_Sorted;
	};
	// The first case has equal smallest and largest keys, a range of zero the sort must cope with.
	// In the second the two -300 keys, at positions 1 and 3, come first in their old order, then
	// -50 from position 2 and -10 from position 0.
	const Case_t cases[] = {
		{{-40, -40, -40, -40}, {0, 1, 2, 3}},
		{{-10, -300, -50, -300}, {1, 3, 2, 0}},
		{{5, 4, 3, 2, 1}, {4, 3, 2, 1, 0}},
	};
	for (const Case_t &c : cases)
	{
		EffectMaterialList list;
		std::vector<Particle> storage(c.m_Keys.size());
		const std::vector<Particle *> before = MakeList(list, storage);
		int nMin = c.m_Keys[0];
		int nMax = c.m_Keys[0];
		for (int key : c.m_Keys)
		{
			nMin = std::min(nMin, key);
			nMax = std::max(nMax, key);
		}
		// Keys are matched to particles by position in the list, so the list must not change
		// between building the keys and this call.
		CParticleEffectBinding::BucketSortParticles(list, c.m_Keys.data(), static_cast<int>(c.m_Keys.size()), nMin,
													nMax);
		std::vector<Particle *> after;
		for (Particle *p = list.First(); p != list.End(); p = p->m_pNext)
			after.push_back(p);
		ASSERT_EQ(after.size(), before.size());
		for (size_t i = 0; i < after.size(); ++i)
			EXPECT_EQ(after[i], before[static_cast<size_t>(c.m_Sorted[i])]) << c.m_Keys[0] << " at " << i;
		// The storage is declared after the list and so destroyed before it; unlinking keeps the
		// list from pointing at dead particles.
		while (!list.IsEmpty())
			EffectMaterialList::Unlink(list.First());
	}
}

TEST_F(ParticleBindingTest, ASortedDrawKeepsKeysInRangeAndOneThatRecordsNoneHasNoRange)
{
	SimpleParticle particles[3] = {};
	EffectMaterialList list;
	for (SimpleParticle &particle : particles)
		list.LinkFront(&particle);
	ParticleDrawContext context;
	// This iterator is never stepped, so it has recorded no key, and its smallest and largest read
	// 0 instead of some starting extreme.
	ParticleRenderIterator nothing(list, context, nullptr, true);
	EXPECT_EQ(nothing.KeyCount(), 0);
	EXPECT_EQ(nothing.MinKey(), 0);
	EXPECT_EQ(nothing.MaxKey(), 0);

	ParticleRenderIterator iterator(list, context, nullptr, true);
	// None of these converts to an int directly: NaN has no value and 1e30 is far out of range,
	// which C++ leaves undefined. NaN is expected to become 0 and the others to keep their sign.
	const float keys[3] = {std::numeric_limits<float>::quiet_NaN(), 1.0e30f, -1.0e30f};
	Particle *pParticle = iterator.GetFirst();
	// GetNext takes the key of the particle just handled and returns the following one, so three
	// calls record three keys and the last returns null.
	for (float flKey : keys)
		pParticle = iterator.GetNext(flKey);
	EXPECT_EQ(pParticle, nullptr);
	ASSERT_EQ(iterator.KeyCount(), 3);
	EXPECT_EQ(iterator.Keys()[0], 0);
	EXPECT_GT(iterator.Keys()[1], 0);
	EXPECT_LT(iterator.Keys()[2], 0);
	EXPECT_EQ(iterator.MaxKey(), iterator.Keys()[1]);
	EXPECT_EQ(iterator.MinKey(), iterator.Keys()[2]);
	for (SimpleParticle &particle : particles)
		EffectMaterialList::Unlink(&particle);
}

TEST_F(ParticleBindingTest, ABoxGrowingAUnitAFrameIsReportedEveryThirdFrame)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	CParticleEffectBinding &binding = pEmitter->GetBinding();
	ASSERT_NE(binding.GetRenderHandle(), INVALID_CLIENT_RENDER_HANDLE);
	std::vector<int> reported;
	for (int frame = 0; frame < 12; ++frame)
	{
		binding.SetBounds(Vector(0, 0, 0), Vector(1.0f + frame, 1, 1), true);
		g_ParticleMgr.Update(0.01f);
		if (TakeLeafReport(binding))
			reported.push_back(frame);
	}
	// The box reported at frame 0 reaches x = 1. At frames 1 and 2 it has grown by 1 and 2 units
	// and stays within the slack; at frame 3 it has grown by 3 and is reported again, and growth
	// is then measured from there.
	EXPECT_EQ(reported, (std::vector<int>{0, 3, 6, 9}));
}

TEST_F(ParticleBindingTest, OnlyANewCullRadiusIsReportedAndItWidensTheRenderBounds)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	CParticleEffectBinding &binding = pEmitter->GetBinding();
	// Uses up whatever creating the emitter left pending, so that the checks below see only the
	// cull radius.
	TakeLeafReport(binding);
	// Zero equals the radius the emitter starts with, so setting it changes nothing and nothing is
	// reported.
	pEmitter->SetCullRadius(0.0f);
	EXPECT_FALSE(TakeLeafReport(binding));
	pEmitter->SetCullRadius(8.0f);
	EXPECT_TRUE(TakeLeafReport(binding));
	pEmitter->SetCullRadius(8.0f);
	EXPECT_FALSE(TakeLeafReport(binding));
	binding.SetBounds(Vector(-1, -2, -3), Vector(1, 2, 3), true);
	Vector mins;
	Vector maxs;
	binding.GetRenderBounds(mins, maxs);
	// The radius of 8 is added on every side: -1 - 8 = -9 at the low end of x and 3 + 8 = 11 at
	// the high end of z.
	EXPECT_EQ(mins, Vector(-9, -10, -11));
	EXPECT_EQ(maxs, Vector(9, 10, 11));
}

TEST_F(ParticleBindingTest, AnEffectDrawnAfterTheEntitiesIsNotDrawnByTheLeafSystemButByTheManager)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	CParticleEffectBinding &binding = pEmitter->GetBinding();
	ASSERT_TRUE(binding.ShouldDraw());
	pEmitter->SetDrawAfterEntities(true);
	EXPECT_FALSE(binding.ShouldDraw());
	EXPECT_FALSE(binding.HasFlag(CParticleEffectBinding::FLAGS_DRAWN_THIS_FRAME));
	g_ParticleMgr.DrawLateEffects();
	EXPECT_TRUE(binding.HasFlag(CParticleEffectBinding::FLAGS_DRAWN_THIS_FRAME))
		<< "an empty binding reports itself drawn";
	g_ParticleMgr.SimulateUndrawnEffects();
	EXPECT_TRUE(binding.HasFlag(CParticleEffectBinding::FLAGS_DRAWN_LAST_FRAME));
	// Late drawing turned the binding's own drawing off, and clearing the setting does not turn it
	// back on, so callers cannot use this call alone to return an effect to the leaf system.
	pEmitter->SetDrawAfterEntities(false);
	EXPECT_FALSE(binding.ShouldDraw()) << "switching it off leaves drawing off";
}

TEST_F(ParticleBindingTest, AFullBoundsPassOfABindingThatLostItsLastParticleCollapsesTheBox)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	ASSERT_NE(Simple(pEmitter).AddSimpleParticle(nullptr, Vector(5, 5, 5), 0.05f, 1), nullptr);
	CParticleEffectBinding &binding = pEmitter->GetBinding();
	binding.SetBoundsPending(false);
	// Full passes come about one frame in nine: within a few hundred frames one does.
	Vector mins(1, 1, 1);
	// Both corners start away from zero so that the loop condition holds and at least one update
	// runs.
	Vector maxs(1, 1, 1);
	for (int frame = 0; frame < 400 && (mins != Vector(0, 0, 0) || maxs != Vector(0, 0, 0)); ++frame)
	{
		// A step of 0.1 outlasts the particle's 0.05 seconds, so the first update already empties
		// the binding; the held pointer keeps the emitter alive for the remaining frames.
		g_ParticleMgr.Update(0.1f);
		binding.GetBounds(mins, maxs);
	}
	EXPECT_EQ(mins, Vector(0, 0, 0));
	EXPECT_EQ(maxs, Vector(0, 0, 0));
}
} // namespace
