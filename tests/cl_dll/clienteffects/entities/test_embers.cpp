// The ember volume over the simulated client: its receive table against the
// server's, its steady emission paced by the frame time, the embers' launch
// along the facing with an eighth of their speed as spread, and their slowing
// and darkening to black over their life.
#include "cl_dll/clienteffects/fx/sparksfixture.h"

#include "cl_dll/clienteffects/entities/c_embers.h"
#include "cl_dll/clienteffects/entities/emberemitter.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/recvtable.h"

#include <vector>

namespace emberstest
{
// Builds ember volumes whose frames are run by hand, so that a test decides how much time passes
// and can count the embers after each frame.
class EmbersTest : public sparkstest::SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		// The bounds differ on each axis, so a start position with its axes swapped or turned
		// shows up.
		m_ModelInfo.m_vecMins = Vector(-10.0f, -20.0f, 0.0f);
		m_ModelInfo.m_vecMaxs = Vector(10.0f, 20.0f, 30.0f);
	}
	void TearDown() override
	{
		// The volumes go before the base fixture takes down the client they live in.
		for (C_Embers *pEmbers : m_Made)
			pEmbers->Release();
		SparksTest::TearDown();
	}
	// Makes a volume that is already emitting. The density, life and speed have to be set before
	// the creation update, because that update fixes the emission rate; a density changed
	// afterwards has no effect on it.
	C_Embers &MakeEmbers(int nDensity, int nLifetime, int nSpeed)
	{
		// Indices count up from 60 with the volumes made so far, so several can live in one test.
		auto *pEmbers = Networked<C_Embers>(60 + static_cast<int>(m_Made.size()));
		m_Made.push_back(pEmbers);
		pEmbers->SetModelIndex(baseentitytest::kWorldModel);
		pEmbers->SetRenderColor(200, 100, 40);
		pEmbers->m_nDensity = nDensity;
		pEmbers->m_nLifetime = nLifetime;
		pEmbers->m_nSpeed = nSpeed;
		pEmbers->m_bEmit = true;
		pEmbers->OnDataChanged(DATA_UPDATE_CREATED);
		pEmbers->GetEmitter().GetBinding().SetSkipNextSimulation(false);
		return *pEmbers;
	}
	static int EmberCount(const C_Embers &embers) { return embers.GetEmitter().GetBinding().GetParticleCount(); }
	// Asks for at most one particle and gives null when the volume has none, so callers check it
	// before use.
	static SimpleParticle *FirstEmber(const C_Embers &embers)
	{
		Particle *pParticle = nullptr;
		return embers.GetEmitter().GetBinding().GetParticleList(1, &pParticle) == 1
				   ? static_cast<SimpleParticle *>(pParticle)
				   : nullptr;
	}
	// One rendered frame of that length for the volume.
	void Frame(C_Embers &embers, float flFrameTime)
	{
		// The emission reads its time step from the globals, so this has to be set first. A frame
		// of length 0 still emits the one ember that is due at once.
		m_Globals.m_flFrameTime = flFrameTime;
		embers.UpdateFrameEffects();
	}

	std::vector<C_Embers *> m_Made;
};

TEST_F(EmbersTest, ItsTableHoldsTheServersPropertiesInOrder)
{
	const ClientClassRegistration *pClass = FindClientClass("CEmbers");
	ASSERT_NE(pClass, nullptr);
	const RecvPropTable *pTable = pClass->m_pRecvTable;
	ASSERT_NE(pTable, nullptr);
	EXPECT_STREQ(pTable->m_pNetTableName, "DT_Embers");
	const char *const names[] = {"baseclass", "m_nDensity", "m_nLifetime", "m_nSpeed", "m_bEmit"};
	// Stops the test on a different count, which keeps the loop below inside the five names.
	ASSERT_EQ(pTable->m_nProps, 5);
	for (int i = 0; i < pTable->m_nProps; ++i)
		EXPECT_STREQ(pTable->m_pProps[i].m_pName, names[i]) << i;
}

TEST_F(EmbersTest, DensityTenAtQuarterSecondFramesEmitsTwoOrThreeAFrameAndTenASecond)
{
	UseSeed(5);
	// Ten a second is one every 0.1 s. The first frame covers 0, 0.1 and 0.2, the next 0.3, 0.4
	// and perhaps 0.5, so the remainder has to carry over between frames. The life of 100 s keeps
	// any ember from expiring during the count.
	C_Embers &embers = MakeEmbers(10, 100, 40);
	std::vector<int> perFrame;
	for (int frame = 0; frame < 8; ++frame)
	{
		const int nBefore = EmberCount(embers);
		Frame(embers, 0.25f);
		perFrame.push_back(EmberCount(embers) - nBefore);
	}
	for (size_t i = 0; i < perFrame.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_GE(perFrame[i], 2);
		EXPECT_LE(perFrame[i], 3);
	}
	// The first is due at once, so two seconds hold twenty and the one due at their end.
	EXPECT_NEAR(EmberCount(embers), 20, 1);
}

TEST_F(EmbersTest, AnEmberAtFortyWithLifeTwoSlowsToAboutThirtyEightAndEndsBlack)
{
	// Every platform draw in the middle of its range: no spread at launch.
	UseFraction(0.5f);
	C_Embers &embers = MakeEmbers(1, 2, 40);
	Frame(embers, 0.0f);
	ASSERT_EQ(EmberCount(embers), 1);
	embers.m_bEmit = false;
	SimpleParticle *pEmber = FirstEmber(embers);
	ASSERT_NE(pEmber, nullptr);
	// Taken before the loop, which changes the velocity in place.
	const float flLaunch = pEmber->m_vecVelocity.Length();
	CEmberEmitter &emitter = embers.GetEmitter();
	for (int step = 0; step < 20; ++step)
	{
		emitter.UpdateVelocity(pEmber, 0.1f);
		// The velocity update is given only the step, so the age is moved on by hand. After twenty
		// steps it reaches the life of 2 s, where the colour has to be black.
		pEmber->m_flAge += 0.1f;
	}
	EXPECT_NEAR(flLaunch, 40.0f, 1e-4f);
	EXPECT_NEAR(pEmber->m_vecVelocity.Length(), 38.0f, 1e-3f);
	const Vector end = emitter.UpdateColor(pEmber);
	EXPECT_NEAR(end.x, 0.0f, 1e-5f);
	EXPECT_NEAR(end.y, 0.0f, 1e-5f);
	EXPECT_NEAR(end.z, 0.0f, 1e-5f);
	pEmber->m_flAge = 0.0f;
	const Vector start = emitter.UpdateColor(pEmber);
	EXPECT_FLOAT_EQ(start.x, pEmber->m_ucColor[0] / 255.0f);
}

TEST_F(EmbersTest, EmbersStartInsideTheBoundsAlongTheFacingWithAnEighthOfTheSpeedAsSpread)
{
	struct Case
	{
		int m_nSpeed;
		float m_flFraction;
		Vector m_vecVelocity;
	};
	// Facing +y (yaw 90); the fraction puts every draw at that point of its range.
	const Case cases[] = {
		{7, 0.0f, Vector(0.0f, 7.0f, 0.0f)},
		{7, 1.0f, Vector(0.0f, 7.0f, 0.0f)},
		{40, 0.0f, Vector(-5.0f, 35.0f, -5.0f)},
		{40, 1.0f, Vector(5.0f, 45.0f, 5.0f)},
		{17, 1.0f, Vector(2.0f, 19.0f, 2.0f)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "speed " << c.m_nSpeed << " fraction " << c.m_flFraction);
		UseFraction(c.m_flFraction);
		C_Embers &embers = MakeEmbers(1, 3, c.m_nSpeed);
		// The turn has to come before the frame, since the launch direction is taken when the
		// ember is emitted.
		embers.SetLocalAngles(QAngle(0.0f, 90.0f, 0.0f));
		Frame(embers, 0.0f);
		SimpleParticle *pEmber = FirstEmber(embers);
		ASSERT_NE(pEmber, nullptr);
		EXPECT_NEAR(pEmber->m_vecVelocity.x, c.m_vecVelocity.x, 1e-4f);
		EXPECT_NEAR(pEmber->m_vecVelocity.y, c.m_vecVelocity.y, 1e-4f);
		EXPECT_NEAR(pEmber->m_vecVelocity.z, c.m_vecVelocity.z, 1e-4f);
		// The corners are the model's own, not turned by the yaw of 90: the facing steers the
		// velocity but not the box the embers start in.
		const Vector corner = c.m_flFraction == 0.0f ? m_ModelInfo.m_vecMins : m_ModelInfo.m_vecMaxs;
		EXPECT_NEAR(pEmber->m_vecPos.x, corner.x, 1e-4f);
		EXPECT_NEAR(pEmber->m_vecPos.y, corner.y, 1e-4f);
		EXPECT_NEAR(pEmber->m_vecPos.z, corner.z, 1e-4f);
		// The draw also dims the colour, from three quarters of the render colour's red of 200 up
		// to all of it.
		const unsigned char dimmed = c.m_flFraction == 0.0f ? 150 : 200;
		EXPECT_EQ(pEmber->m_ucColor[0], dimmed);
		EXPECT_EQ(pEmber->m_flDieTime, 3.0f);
		EXPECT_EQ(pEmber->m_ucStartAlpha, 255);
		EXPECT_EQ(pEmber->m_ucEndAlpha, 0);
		EXPECT_EQ(pEmber->m_ucStartSize, 1);
		EXPECT_EQ(pEmber->m_ucEndSize, 0);
	}
}

TEST_F(EmbersTest, TurningEmissionOffStopsNewEmbersAtOnceAndALaterDensityKeepsTheRate)
{
	C_Embers &embers = MakeEmbers(10, 100, 40);
	Frame(embers, 0.25f);
	const int nMade = EmberCount(embers);
	ASSERT_GT(nMade, 0);
	embers.m_bEmit = false;
	embers.OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	Frame(embers, 0.25f);
	Frame(embers, 1.0f);
	// The 1.25 s spent switched off would have been worth about twelve embers.
	EXPECT_EQ(EmberCount(embers), nMade);

	embers.m_bEmit = true;
	embers.m_nDensity = 1000;
	embers.OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	Frame(embers, 1.0f);
	// One second adds about ten, so the pause left no backlog to catch up on and the density of
	// 1000 was not taken over.
	EXPECT_NEAR(EmberCount(embers) - nMade, 10, 1) << "the rate is the one it arrived with";
}

TEST_F(EmbersTest, ARateThatIsNotAboveZeroOrNoModelEmitsWithoutHanging)
{
	C_Embers &negative = MakeEmbers(-5, 1, 40);
	Frame(negative, 0.25f);
	EXPECT_EQ(EmberCount(negative), 0);

	// At this rate 0.1 s is worth 200 million embers, so the frame has to end without making one
	// for every interval that passed.
	C_Embers &huge = MakeEmbers(2000000000, 1, 40);
	Frame(huge, 0.1f);
	EXPECT_GT(EmberCount(huge), 0);

	C_Embers &modelless = MakeEmbers(4, 1, 40);
	// The model is taken away after the creation update, so the frame has to find a start position
	// without a model's bounds.
	modelless.SetModelIndex(0);
	Frame(modelless, 0.25f);
	EXPECT_GT(EmberCount(modelless), 0);
}
} // namespace emberstest
