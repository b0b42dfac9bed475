// The ragdoll's dance: random pushes on every element from its start until its
// length runs out (or, with length 0, until the ragdoll goes), held back while
// something suppresses it, electric arcs on the hitboxes with its flag, and a
// newer dance on the same ragdoll taking the older one's place.
#include "ragdollpropfixture.h"

#include "dlls/physics/ragdolls/ragdollboogie.h"
#include "dlls/entities/tempentcapture.h"
#include "interfaces/iqphysicsobject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// One strength for all dances, so the cases differ only in start, length and flags.
constexpr float BOOGIE_TEST_MAGNITUDE = 150.0f;

// Keeps one sample ragdoll at rest and without gravity, so that speed on an element is the sign of
// a push. Dances are held by handle, because they may remove themselves while the test runs:
// RunUntil drives their thinks frame by frame, deletes what they marked and reports whether the
// handle still resolves.
class RagdollBoogieTest : public RagdollPropTest
{
protected:
	// The temporary entities and named effects the server sends while the test runs.
	CTempEntCapture m_TempEntCapture;

	void SetUp() override
	{
		RagdollPropTest::SetUp();
		physenv->SetGravity(Vector(0, 0, 0));
		m_pRagdoll = SpawnSample("0 0 200");
		ASSERT_NE(m_pRagdoll, nullptr);
		ASSERT_EQ(m_pRagdoll->GetElementCount(), SAMPLE_ELEMENTS);
		// Takes away any motion left from the spawn, which would otherwise pass for a push.
		StillElements();
		// Drops what was sent during the setup, so the counts start from nothing.
		ClearDispatchedEffects();
	}
	void TearDown() override
	{
		ClearDispatchedEffects();
		RagdollPropTest::TearDown();
	}

	// The start is a point in time, not a delay: pass CurrentTime() to begin at once.
	CRagdollBoogie *Boogie(float start, float length, int flags = 0)
	{
		return CRagdollBoogie::Create(m_pRagdoll, BOOGIE_TEST_MAGNITUDE, start, length, flags);
	}
	// Every element stands still.
	void StillElements()
	{
		for (int i = 0; i < m_pRagdoll->GetElementCount(); ++i)
		{
			IPhysicsObject *pObject = m_pRagdoll->GetRagdoll().list[i].pObject;
			const Vector zero(0, 0, 0);
			const AngularImpulse noSpin(0, 0, 0);
			pObject->SetVelocity(&zero, &noSpin);
		}
	}
	// The fastest element's speed.
	float FastestElementSpeed() const
	{
		float fastest = 0.0f;
		for (int i = 0; i < m_pRagdoll->GetElementCount(); ++i)
		{
			Vector velocity;
			m_pRagdoll->GetRagdoll().list[i].pObject->GetVelocity(&velocity, nullptr);
			fastest = std::max(fastest, velocity.Length());
		}
		return fastest;
	}
	// Ticks on to the time, running the dance's thinks and the physics; then
	// whether the dance is still there.
	bool RunUntil(const EHANDLE &hBoogie, float time)
	{
		// The small margin keeps float rounding from adding a frame when the time falls right on a
		// tick.
		while (CurrentTime() < time - 1e-4f)
		{
			RunFrame();
			// Resolved anew each frame, since the cleanup of the frame before may have deleted the
			// dance.
			if (CBaseEntity *pBoogie = hBoogie.Get())
				pBoogie->PhysicsRunThink();
			// A dance that ends is deleted here, and only then does the handle turn null for the
			// result below.
			gEntList.CleanupDeleteList();
		}
		return hBoogie.Get() != nullptr;
	}
	static int TeslaEffects()
	{
		int count = 0;
		// Adds 1 for each effect with the name and 0 for others.
		for (const dispatchedeffect_t &effect : DispatchedEffects())
			count += effect.m_strName == "TeslaHitboxes";
		return count;
	}

	CRagdollProp *m_pRagdoll = nullptr;
};
} // namespace

TEST_F(RagdollBoogieTest, OnlyARagdollPropDances)
{
	// An entity that is no ragdoll prop, and then no entity at all, must both give null rather
	// than a dance.
	CBaseEntity *pOther = Spawn("info_landmark", {{"origin", "0 0 0"}});
	EXPECT_EQ(CRagdollBoogie::Create(pOther, BOOGIE_TEST_MAGNITUDE, CurrentTime(), 1.0f), nullptr);
	EXPECT_EQ(CRagdollBoogie::Create(nullptr, BOOGIE_TEST_MAGNITUDE, CurrentTime(), 1.0f), nullptr);

	CRagdollBoogie *pBoogie = Boogie(CurrentTime(), 1.0f);
	ASSERT_NE(pBoogie, nullptr);
	EXPECT_EQ(pBoogie->GetMoveParent(), m_pRagdoll) << "it follows its ragdoll";
}

TEST_F(RagdollBoogieTest, ADanceShakesFromItsStartUntilItsLengthRunsOut)
{
	struct Case
	{
		const char *m_pszWhat;
		float m_flStartDelay;
		float m_flLength;
		float m_flCheckAt;		// seconds after creation
		bool m_bShaking;		// some element moves by then
		bool m_bStillThere;
	};
	// The dance that ran out at 1 s is gone at 1.5 s, yet its elements still count as shaking:
	// they keep the speed they were given. The one with a delay of 1.5 s is checked at 1 s, half a
	// second before its first push may come.
	const Case cases[] = {
		{"under way", 0.0f, 2.0f, 1.0f, true, true},
		{"not begun: no push yet", 1.5f, 2.0f, 1.0f, false, true},
		{"its time ran out", 0.0f, 1.0f, 1.5f, true, false},
		{"length 0 goes on", 0.0f, 0.0f, 5.0f, true, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// A fresh ragdoll: joints a former dance stretched would still move it.
		UTIL_Remove(m_pRagdoll);
		gEntList.CleanupDeleteList();
		m_pRagdoll = SpawnSample("0 0 200");
		ASSERT_NE(m_pRagdoll, nullptr);
		StillElements();
		const float created = CurrentTime();
		const EHANDLE hBoogie = Boogie(created + c.m_flStartDelay, c.m_flLength);
		ASSERT_NE(hBoogie.Get(), nullptr);
		EXPECT_EQ(RunUntil(hBoogie, created + c.m_flCheckAt), c.m_bStillThere);
		EXPECT_EQ(FastestElementSpeed() > 1.0f, c.m_bShaking) << FastestElementSpeed();
		// The handle is already null in the case whose time ran out.
		UTIL_Remove(hBoogie.Get());
		gEntList.CleanupDeleteList();
	}
}

TEST_F(RagdollBoogieTest, ADanceWithoutLengthEndsWhenItsRagdollGoes)
{
	const EHANDLE hBoogie = Boogie(CurrentTime(), 0.0f);
	// Three seconds pass first, to show that length 0 is no immediate end.
	EXPECT_TRUE(RunUntil(hBoogie, CurrentTime() + 3.0f));
	UTIL_Remove(m_pRagdoll);
	gEntList.CleanupDeleteList();
	// The ragdoll is deleted, so the fixture must not keep pointing at it.
	m_pRagdoll = nullptr;
	// Gone with its ragdoll, or at its next think at the latest.
	if (CBaseEntity *pBoogie = hBoogie.Get())
		pBoogie->PhysicsRunThink();
	gEntList.CleanupDeleteList();
	EXPECT_EQ(hBoogie.Get(), nullptr);
}

TEST_F(RagdollBoogieTest, ASuppressedDanceNeitherPushesNorEndsUntilReleased)
{
	const float created = CurrentTime();
	const EHANDLE hBoogie = Boogie(created, 1.0f);
	// Suppressed twice, because the suppression is a count and not a switch: the first release
	// leaves 1 and the dance held, and the second brings it to 0.
	IncrementBoogieSuppression(m_pRagdoll);
	IncrementBoogieSuppression(m_pRagdoll);
	EXPECT_TRUE(RunUntil(hBoogie, created + 2.0f)) << "its time ran out while suppressed";
	// The elements were stilled in SetUp, so even a slight speed here would mean a push.
	EXPECT_LT(FastestElementSpeed(), 1e-3f) << "no push while suppressed";

	DecrementBoogieSuppression(m_pRagdoll);
	// The cleanup comes before the check, so a dance wrongly marked for removal would already be
	// gone.
	gEntList.CleanupDeleteList();
	ASSERT_NE(hBoogie.Get(), nullptr) << "still suppressed once";
	EXPECT_EQ(static_cast<CRagdollBoogie *>(hBoogie.Get())->GetSuppressionCount(), 1);
	DecrementBoogieSuppression(m_pRagdoll);
	// No frame or think runs between the second release and this cleanup, so the release itself
	// has to remove the overdue dance.
	gEntList.CleanupDeleteList();
	EXPECT_EQ(hBoogie.Get(), nullptr) << "released after its time: gone at once";
}

TEST_F(RagdollBoogieTest, ReleasingADanceThatStillHasTimeOrNoLengthKeepsIt)
{
	struct Case
	{
		const char *m_pszWhat;
		float m_flLength;
	};
	const Case cases[] = {{"time left", 10.0f}, {"no length", 0.0f}};
	for (const Case &c : cases)
	{
		const EHANDLE hBoogie = Boogie(CurrentTime(), c.m_flLength);
		IncrementBoogieSuppression(m_pRagdoll);
		// One second is well inside the length of 10 s, so neither case is overdue when it is
		// released.
		RunUntil(hBoogie, CurrentTime() + 1.0f);
		DecrementBoogieSuppression(m_pRagdoll);
		// One release more than there were suppressions: the count is already 0 and must stay
		// there, not turn to -1.
		DecrementBoogieSuppression(m_pRagdoll);
		gEntList.CleanupDeleteList();
		ASSERT_NE(hBoogie.Get(), nullptr) << c.m_pszWhat;
		EXPECT_EQ(static_cast<CRagdollBoogie *>(hBoogie.Get())->GetSuppressionCount(), 0)
			<< c.m_pszWhat << ": never below 0";
		UTIL_Remove(hBoogie.Get());
		gEntList.CleanupDeleteList();
	}
}

TEST_F(RagdollBoogieTest, ANewerDanceReplacesTheOlderAndKeepsItsSuppression)
{
	const EHANDLE hOld = Boogie(CurrentTime(), 5.0f);
	IncrementBoogieSuppression(m_pRagdoll);
	const EHANDLE hNew = Boogie(CurrentTime(), 5.0f);
	// Making the second dance has marked the first, which the cleanup now deletes; the single
	// suppression it held must show up on the new one.
	gEntList.CleanupDeleteList();
	EXPECT_EQ(hOld.Get(), nullptr);
	ASSERT_NE(hNew.Get(), nullptr);
	EXPECT_EQ(static_cast<CRagdollBoogie *>(hNew.Get())->GetSuppressionCount(), 1);
}

TEST_F(RagdollBoogieTest, ElectricDancesSendArcsOverTheHitboxesUnlessSuppressed)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nFlags;
		bool m_bSuppressed;
		int m_nMinArcs;
		int m_nMaxArcs;
		float m_flScale;
	};
	const Case cases[] = {
		{"no electric flag", 0, false, 0, 0, 0.0f},
		// One arc every 0.1 .. 0.3 s over two seconds.
		{"wide arcs", CRagdollBoogie::SF_RAGDOLL_BOOGIE_ELECTRICAL, false, 6, 20, 2.0f},
		{"narrow arcs",
		 CRagdollBoogie::SF_RAGDOLL_BOOGIE_ELECTRICAL | CRagdollBoogie::SF_RAGDOLL_BOOGIE_ELECTRICAL_NARROW_BEAM, false,
		 6, 20, 1.0f},
		{"suppressed", CRagdollBoogie::SF_RAGDOLL_BOOGIE_ELECTRICAL, true, 0, 0, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// The list still holds the arcs of the case before.
		ClearDispatchedEffects();
		// Length 0 keeps the dance going for the whole two seconds, so the arc count depends on
		// the gaps alone.
		const EHANDLE hBoogie = Boogie(CurrentTime(), 0.0f, c.m_nFlags);
		if (c.m_bSuppressed)
			IncrementBoogieSuppression(m_pRagdoll);
		RunUntil(hBoogie, CurrentTime() + 2.0f);
		const int arcs = TeslaEffects();
		// Gaps of 0.3 s fit 2 / 0.3 = 6 whole times into the run, and gaps of 0.1 s fit 20 times.
		EXPECT_GE(arcs, c.m_nMinArcs);
		EXPECT_LE(arcs, c.m_nMaxArcs);
		for (const dispatchedeffect_t &effect : DispatchedEffects())
		{
			// Other effects may be in the list too, and the values below hold for the arcs alone.
			if (effect.m_strName != "TeslaHitboxes")
				continue;
			// The arcs name the ragdoll as their entity, not the dance, since the hitboxes are on
			// the ragdoll.
			EXPECT_EQ(effect.m_data.m_nEntIndex, m_pRagdoll->entindex());
			EXPECT_FLOAT_EQ(effect.m_data.m_flMagnitude, 4.0f);
			EXPECT_FLOAT_EQ(effect.m_data.m_flScale, c.m_flScale);
		}
		// Removed by hand, as a dance without length would otherwise run on into the next case.
		UTIL_Remove(hBoogie.Get());
		gEntList.CleanupDeleteList();
	}
}
