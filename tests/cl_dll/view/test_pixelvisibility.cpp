// Pixel visibility before occlusion queries: the answer is the line of sight
// from the view, stopped 4 units short of a glow farther than 4 units, through
// a filter that stops only on brush and physics entities; the distance is
// scaled by the local player's field-of-view factor.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/view/pixelvisibility.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// The world: records each line of sight; blocked ones stop half way.
class CRecordingSightTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	// The ray carries a start and a delta, so the end is their sum. The filter is ignored here,
	// which is why the glow filter has a test of its own. Only the fraction tells the caller
	// whether the sight was blocked: anything below 1 means it was.
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *, traceresult_t *pTrace) override
	{
		m_vecStart = ray.m_vecStart;
		m_vecEnd = ray.m_vecStart + ray.m_vecDelta;
		m_nMask = contentsMask;
		*pTrace = traceresult_t();
		pTrace->m_flFraction = m_bBlocked ? 0.5f : 1.0f;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	bool m_bBlocked = false;
	Vector m_vecStart;
	Vector m_vecEnd;
	unsigned int m_nMask = 0;
};

class PixelVisibilityTest : public clientsimtest::ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		// Set after the base set-up, so that this recorder is the engine trace in use whatever the
		// base installs.
		g_pEngineTrace = &m_Sight;
		// At (0, 0, 10) looking along +x.
		SetCurrentView(Vector(0, 0, 10), QAngle(0, 0, 0), 0);
	}
	void TearDown() override
	{
		// The current view is global state and would otherwise carry over into later tests.
		SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId);
		ClientSimTest::TearDown();
	}
	static PixelVisParams GlowAt(const Vector &origin)
	{
		PixelVisParams params;
		params.m_vecOrigin = origin;
		params.m_flProxySize = 2.0f;
		params.m_bScreenSpaceSize = true;
		return params;
	}

	CRecordingSightTrace m_Sight;
	// These initialisers run when the fixture is constructed, before SetUp moves the view, so they
	// hold the values from before the test.
	Vector m_vecSavedOrigin = CurrentViewOrigin();
	QAngle m_angSavedAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
};

TEST_F(PixelVisibilityTest, TheLineOfSightAnswersStoppingFourUnitsShortOfAFarGlow)
{
	struct Case
	{
		const char *m_pszName;
		Vector m_vecGlow;
		bool m_bBlocked;
		// The distance to the glow itself, not to the shortened end of the sight; -1 when the
		// sight is blocked.
		float m_flDistance;
		Vector m_vecSightEnd;
		float m_flFraction;
	};
	// The 4 units come off along the view direction, +x here, not along the sight: (100, 0, 10)
	// becomes (96, 0, 10), but (0, 50, 10) becomes (-4, 50, 10). At 3 units the end stays on the
	// glow.
	const Case cases[] = {
		{"far and clear", Vector(100, 0, 10), false, 100.0f, Vector(96, 0, 10), 1.0f},
		{"far and behind a wall", Vector(100, 0, 10), true, -1.0f, Vector(96, 0, 10), 0.0f},
		{"off to the side, pulled back along the view", Vector(0, 50, 10), false, 50.0f, Vector(-4, 50, 10), 1.0f},
		{"within 4 units", Vector(3, 0, 10), false, 3.0f, Vector(3, 0, 10), 1.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_Sight.m_bBlocked = c.m_bBlocked;
		const PixelVisParams params = GlowAt(c.m_vecGlow);
		EXPECT_FLOAT_EQ(PixelVisibility_TraceDistance(params, true), c.m_flDistance);
		// The recorder keeps just the last trace, so these checks come before
		// PixelVisibility_FractionVisible traces again.
		EXPECT_EQ(m_Sight.m_vecStart, Vector(0, 0, 10));
		EXPECT_NEAR((m_Sight.m_vecEnd - c.m_vecSightEnd).Length(), 0.0f, 1e-4f);
		EXPECT_EQ(m_Sight.m_nMask, 0x06004081u);
		// Without queries the line of sight answers alike with a handle and with null.
		PixelVisHandle handle = 0;
		EXPECT_EQ(PixelVisibility_FractionVisible(params, &handle), c.m_flFraction);
		EXPECT_EQ(PixelVisibility_FractionVisible(params, nullptr), c.m_flFraction);
	}
	EXPECT_FALSE(PixelVisibility_IsAvailable());
}

TEST_F(PixelVisibilityTest, WithoutTheTraceTheDistanceIsScaledByTheLocalPlayersFieldOfView)
{
	// With the sight blocked a trace would give -1, so getting 100 shows that passing false skips
	// it.
	m_Sight.m_bBlocked = true;
	const PixelVisParams params = GlowAt(Vector(100, 0, 10));
	EXPECT_FLOAT_EQ(PixelVisibility_TraceDistance(params, false), 100.0f) << "no local player";
	C_BasePlayer *pLocal = MakeLocalPlayer();
	pLocal->m_Local.m_iDefaultFOV = 90;
	pLocal->m_Local.m_iFOV = 45;
	// Both values are 45, so a blend between them would be 45 too. The factor is the plain ratio
	// of the angles, 45 / 90 = 0.5, and 100 units become 50.
	pLocal->m_Local.m_iFOVFrom = 45;
	EXPECT_FLOAT_EQ(PixelVisibility_TraceDistance(params, false), 50.0f);
	m_Sight.m_bBlocked = false;
	EXPECT_FLOAT_EQ(PixelVisibility_TraceDistance(params, true), 50.0f);
}

TEST_F(PixelVisibilityTest, TheGlowFilterStopsOnlyOnBrushAndPhysicsEntities)
{
	struct Case
	{
		SolidType_t m_Solid;
		bool m_bHit;
	};
	const Case cases[] = {
		{SOLIDTYPE_NONE, false},		 {SOLIDTYPE_BRUSH, true},	{SOLIDTYPE_BOX, false},
		{SOLIDTYPE_ORIENTED_BOX, false}, {SOLIDTYPE_CUSTOM, false}, {SOLIDTYPE_PHYSICS, true},
	};
	CTraceFilterGlow filter;
	int index = 10;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.m_Solid));
		C_BaseEntity *pEntity = Box(index++, Vector(50, 0, 10));
		pEntity->CollisionProp()->SetSolid(c.m_Solid);
		EXPECT_EQ(filter.ShouldHitEntity(pEntity, 0x06004081), c.m_bHit);
	}
	// Null is passed through here, whereas CTraceFilterSkipPlayerAndViewModel counts it as a hit.
	EXPECT_FALSE(filter.ShouldHitEntity(nullptr, 0x06004081));
	EXPECT_EQ(filter.GetTraceType(), TRACETYPE_EVERYTHING);
}
} // namespace
