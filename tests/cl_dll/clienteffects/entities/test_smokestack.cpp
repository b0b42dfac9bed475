// The smoke stack: its client class and table, its start with the particle
// manager and its material, the 5 s it emits unseen before it emits only
// while drawn, its twist, how its puffs fade, grow and take their light, and
// the rates, speeds and lengths it will not divide by.
#include "cl_dll/clienteffects/fx/sparksfixture.h"
#include "cl_dll/clienteffects/particles/particlefixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clienteffects/entities/c_smokestack.h"
#include "cl_dll/clienteffects/entities/smokestackpuff.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "ostrum1/mathlib/gammatables.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace smokestacktest
{
// The model table with one more model, a material named in capitals.
class CMaterialModelInfo final : public baseentitytest::CFakeModelInfo
{
public:
	// An index for which this class answers itself. The other indices go on to the fake table it
	// derives from.
	static constexpr int kMaterialModel = 7;

	// A model is just an address to the code under test, so the address of a one-byte member can
	// stand for one. It must not be read as a modeldata_t.
	const modeldata_t *GetModel(int modelIndex) override
	{
		return modelIndex == kMaterialModel ? reinterpret_cast<const modeldata_t *>(&m_MaterialModel)
											: CFakeModelInfo::GetModel(modelIndex);
	}
	// Recognises the model by that same address. The extension is in capitals so that the start
	// has to strip it whatever its case.
	const char *GetModelName(const modeldata_t *pModel) const override
	{
		if (pModel == reinterpret_cast<const modeldata_t *>(&m_MaterialModel))
			return "particle/SmokeStack.QMT";
		return CFakeModelInfo::GetModelName(pModel);
	}

private:
	char m_MaterialModel = 0;
};

// Builds stacks that TearDown releases, and steps them through the particle manager. A test takes
// one from Stack when it is to start at once, or from Prepared when it needs to change values
// before the creation update.
class SmokeStackTest : public sparkstest::SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		// The sine table and the effect matrix are global state, so they are set here and no test
		// rests on what another left in them.
		BuildSineTable();
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		m_Globals.m_flFrameTime = 0.01f;
		// Has to follow the base SetUp, which sets up the fixture's own model table.
		g_pModelInfo = &m_MaterialModels;
	}
	void TearDown() override
	{
		// The stacks leave the manager before the model table is put back and the base fixture is
		// torn down.
		for (C_SmokeStack *pStack : m_Stacks)
			pStack->Release();
		g_pModelInfo = &m_ModelInfo;
		// A stack drawn hands its light to the manager, which outlives the test.
		g_ParticleMgr.SetDirectionalLight(ParticleDirectionalLight{});
		SparksTest::TearDown();
	}

	// A stack at the origin with its server's values, after its first update.
	C_SmokeStack *Stack(float flRate = 10.0f)
	{
		// The rate is set before the creation update because that update turns it into the timer's
		// interval.
		C_SmokeStack *pStack = Prepared();
		pStack->m_Rate = flRate;
		pStack->OnDataChanged(DATA_UPDATE_CREATED);
		return pStack;
	}
	// The index grows with the number of stacks held, so several in one test do not share a slot.
	// The stack has had no creation update yet and emits nothing until it gets one. The test must
	// not release it.
	C_SmokeStack *Prepared()
	{
		auto *pStack = Networked<C_SmokeStack>(60 + static_cast<int>(m_Stacks.size()));
		m_Stacks.push_back(pStack);
		pStack->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
		return pStack;
	}
	static std::vector<SmokeStackParticle *> Puffs(C_SmokeStack &stack)
	{
		// The list is made large enough for a full binding and then cut to the number that came
		// back. The cast holds because a stack's binding contains its own kind of particle. The
		// pointers stay good only while the puffs live.
		std::vector<Particle *> list(CParticleEffectBinding::MAX_PARTICLES);
		list.resize(static_cast<size_t>(
			stack.GetBinding().GetParticleList(CParticleEffectBinding::MAX_PARTICLES, list.data())));
		std::vector<SmokeStackParticle *> puffs;
		for (Particle *pParticle : list)
			puffs.push_back(static_cast<SmokeStackParticle *>(pParticle));
		return puffs;
	}
	// Moves the particles alone. The clock in m_Globals stands still, so the think that ends the
	// unseen emission does not come until a test sets the time itself.
	static void Frames(int nFrames, float flFrameTime = 0.01f)
	{
		for (int i = 0; i < nFrames; ++i)
			g_ParticleMgr.Update(flFrameTime);
	}
	static std::vector<particletest::CRecordingMesh::Vertex_t> Drawn(C_SmokeStack &stack)
	{
		return particletest::DrawnThroughBinding(stack, stack.GetBinding());
	}
	// Picks one byte out of a packed vertex colour. The drawing test reads alpha at shift 24, red
	// at 16 and green at 8.
	static int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

	CMaterialModelInfo m_MaterialModels;
	std::vector<C_SmokeStack *> m_Stacks;
};

TEST_F(SmokeStackTest, TheClassPairsWithTheServersAndStartsWithItsDefaults)
{
	const ClientClassRegistration *pClass = FindClientClass("CSmokeStack");
	ASSERT_NE(pClass, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_SmokeStack");
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_SpreadSpeed", "m_Speed", "m_StartSize", "m_EndSize", "m_Rate",
										"m_JetLength", "m_bEmit", "m_flBaseSpread", "m_flTwist", "m_iMaterialModel",
										"m_AmbientLight.m_vPos", "m_AmbientLight.m_vColor",
										"m_AmbientLight.m_flIntensity", "m_DirLight.m_vPos", "m_DirLight.m_vColor",
										"m_DirLight.m_flIntensity", "m_vWind"}));
	// No creation update is sent, so the values below are those of construction and not of a
	// started stack.
	C_SmokeStack *pStack = Prepared();
	EXPECT_STREQ(pStack->GetClientClassName(), "C_SmokeStack");
	EXPECT_FLOAT_EQ(pStack->m_Speed, 30.0f);
	EXPECT_FLOAT_EQ(pStack->m_JetLength, 180.0f);
	EXPECT_FLOAT_EQ(pStack->m_Rate, 80.0f);
	EXPECT_EQ(pStack->m_iMaterialModel, -1);
	EXPECT_EQ(pStack->m_AmbientLight.m_vecPosition, Vector(0.0f, 0.0f, -100.0f));
	EXPECT_FLOAT_EQ(pStack->m_AmbientLight.m_flIntensity, 8000.0f);
	EXPECT_EQ(pStack->m_DirLight.m_vecColour, Vector(255.0f, 128.0f, 0.0f));
	EXPECT_EQ(pStack->m_clrRender.r(), 0);
	EXPECT_EQ(pStack->m_clrRender.a(), 255);
	// No interval yet: the timer gets its rate when the stack starts.
	EXPECT_FLOAT_EQ(pStack->m_SpawnTimer.m_flInterval, -1.0f);
	RecvPropTable *pTable = nullptr;
	void *pObject = nullptr;
	EXPECT_TRUE(pStack->GetPropEditInfo(&pTable, &pObject));
	EXPECT_EQ(pTable, pClass->m_pRecvTable);
	EXPECT_EQ(pObject, static_cast<void *>(pStack));
}

// A name with the material's extension loses it, a studio model's name is used as it is, and an
// index without a model falls back to the unset material. The second half then checks that the
// stacks' thinks come 5 s after the start and not sooner.
TEST_F(SmokeStackTest, StartingTakesTheMaterialOfItsModelAndSchedulesTheEndOfTheUnseenEmission)
{
	struct Case
	{
		int m_iModel;
		const char *m_pszMaterial;
	};
	const Case cases[] = {
		{CMaterialModelInfo::kMaterialModel, "particle/SmokeStack"},
		{baseentitytest::kStudioModel, "models/box.mdl"},
		{-1, "unset_material"},
		{40, "unset_material"},
	};
	for (const Case &c : cases)
	{
		C_SmokeStack *pStack = Prepared();
		pStack->m_iMaterialModel = c.m_iModel;
		pStack->OnDataChanged(DATA_UPDATE_CREATED);
		EXPECT_TRUE(g_ParticleMgr.HasEffect(&pStack->GetBinding()));
		// Asking the manager for the same name gives the same material, so comparing the two
		// compares the names.
		EXPECT_EQ(pStack->GetMaterial(), g_ParticleMgr.FindOrAddParticleMaterial(c.m_pszMaterial)) << c.m_pszMaterial;
		EXPECT_FLOAT_EQ(pStack->m_SpawnTimer.m_flInterval, 1.0f / 80.0f);
		// Speed over length: 30 / 180 is one sixth a second, so a puff lives 6 s.
		EXPECT_FLOAT_EQ(pStack->GetInverseLifetime(), 30.0f / 180.0f);
		EXPECT_TRUE(pStack->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_UNREAD));
	}
	// The fixture's clock reads 15 s: the thinks come at 20 s.
	m_Globals.m_flCurTime = 19.9f;
	ClientThinkList().PerformThinkFunctions();
	EXPECT_TRUE(m_Stacks[0]->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_UNREAD));
	m_Globals.m_flCurTime = 20.0f;
	ClientThinkList().PerformThinkFunctions();
	for (C_SmokeStack *pStack : m_Stacks)
		EXPECT_FALSE(pStack->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_UNREAD));
}

TEST_F(SmokeStackTest, AStackOutOfViewFreezesAfterItsFirstFiveSecondsUntilItIsSeen)
{
	C_SmokeStack *pStack = Stack(10.0f);
	Frames(10, 0.1f);
	// Ten frames of 0.1 s at a rate of 10 make ten puffs, and the one laid at once makes eleven.
	const size_t nStarting = Puffs(*pStack).size();
	EXPECT_EQ(nStarting, 11u) << "it emits unseen while it starts, the first puff at once";
	// Frames does not move the clock, so the five seconds are passed by hand. From here on the
	// stack is tied to being seen.
	m_Globals.m_flCurTime = 20.0f;
	ClientThinkList().PerformThinkFunctions();
	// Positions are copied, since the puffs themselves would move along with any change.
	std::vector<Vector> before;
	for (const SmokeStackParticle *pPuff : Puffs(*pStack))
		before.push_back(pPuff->m_vecPos);
	Frames(10, 0.1f);
	std::vector<SmokeStackParticle *> frozen = Puffs(*pStack);
	ASSERT_EQ(frozen.size(), nStarting) << "no puffs come while it is unseen";
	for (size_t i = 0; i < frozen.size(); ++i)
		EXPECT_EQ(frozen[i]->m_vecPos, before[i]) << "and those it has stand still";
	// Stands in for a drawing pass. One call is enough for the ten frames that follow, which bring
	// ten more puffs.
	pStack->GetBinding().SetDrawnLastFrame(true);
	Frames(10, 0.1f);
	EXPECT_EQ(Puffs(*pStack).size(), nStarting + 10) << "seen, it emits again";
	EXPECT_GT(Puffs(*pStack).back()->m_vecPos.z, before.back().z) << "and its puffs rise";
}

// The freeze is for a stack that still emits. One that is switched off keeps moving its puffs
// while unseen, or they would hang in the air for good and the stack would never empty.
TEST_F(SmokeStackTest, SwitchedOffItsPuffsRiseAndDieOutEvenUnseen)
{
	C_SmokeStack *pStack = Stack(10.0f);
	Frames(5, 0.1f);
	m_Globals.m_flCurTime = 20.0f;
	ClientThinkList().PerformThinkFunctions();
	pStack->m_bEmit = 0;
	const float flHeight = Puffs(*pStack).back()->m_vecPos.z;
	Frames(1, 0.1f);
	EXPECT_GT(Puffs(*pStack).back()->m_vecPos.z, flHeight);
	// A puff lives 180 / 30 = 6 s.
	Frames(60, 0.1f);
	// With the single frame before, 6.1 s have passed since the youngest puff was made, so even
	// that one is past its 6 s.
	EXPECT_TRUE(Puffs(*pStack).empty());
}

TEST_F(SmokeStackTest, TwistThreeSixtyTurnsTheColumnOnceASecond)
{
	// Fixes the random draws so that the starting point on the disc is known.
	UseFraction(1.0f);
	// One puff in 2 s, so the first stays alone for the whole second of this test.
	C_SmokeStack *pStack = Stack(0.5f);
	// Without spread the twist is all that moves the puff sideways, and its path is a plain
	// circle.
	pStack->m_SpreadSpeed = 0.0f;
	pStack->m_flTwist = 360.0f;
	// The puff starts on the disc at the stack's left, (0, 20); the first
	// update makes it and the later ones move it.
	Frames(1);
	ASSERT_EQ(Puffs(*pStack).size(), 1u);
	EXPECT_TRUE(pStack->IsTwisting());
	// The reference is kept over a hundred frames, which works because the puff lives 6 s and the
	// test takes about one.
	const SmokeStackParticle &puff = *Puffs(*pStack)[0];
	EXPECT_NEAR(puff.m_vecPos.x, 0.0f, 1e-3f);
	EXPECT_NEAR(puff.m_vecPos.y, 20.0f, 1e-3f);
	// 25 x 0.01 s at 360 degrees a second is 90 degrees, which takes the puff from (0, 20) to (20,
	// 0).
	Frames(25);
	EXPECT_NEAR(puff.m_vecPos.x, 20.0f, 1e-2f) << "a quarter turn in a quarter second";
	EXPECT_NEAR(puff.m_vecPos.y, 0.0f, 1e-2f);
	Frames(75);
	EXPECT_NEAR(puff.m_vecPos.x, 0.0f, 1e-2f) << "a whole turn in a second";
	EXPECT_NEAR(puff.m_vecPos.y, 20.0f, 1e-2f);
	EXPECT_NEAR(puff.m_vecPos.z, 30.0f, 0.1f) << "while it rises at 30 a second";
	// The test lets one update pass before the change has to show.
	pStack->m_flTwist = 0.0f;
	Frames(1);
	EXPECT_FALSE(pStack->IsTwisting());
}

TEST_F(SmokeStackTest, APuffFadesInAndOutFasterThanItCame)
{
	struct Case
	{
		float m_flLife;
		float m_flFade;
	};
	// The way in is a straight line up to the middle of the life. A mirror image of it would give
	// 0.5 at 0.75; the 0.25 expected there is the square of that, so the fade drops faster than it
	// rose.
	const Case cases[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 0.25f}, {1.0f, 0.0f}};
	for (const Case &c : cases)
		EXPECT_NEAR(SmokeStackPuffFade(c.m_flLife), c.m_flFade, 1e-6f) << c.m_flLife;
	// Both points lie 0.1 from the middle, so a fade with two equal halves would give the same
	// value for each.
	EXPECT_LT(SmokeStackPuffFade(0.6f), SmokeStackPuffFade(0.4f));
}

TEST_F(SmokeStackTest, ThePuffsColourIsTheBaseColourWithTheLightsAddedOnTheByteScale)
{
	struct Case
	{
		const char *m_pszName;
		float m_flDirIntensity;
		bool m_bPixelShader;
		// The expected colour on the scale to 255. With both lights blue comes to 0.2 + 1.5 = 1.7,
		// which is over 1, so the whole colour is divided by 1.7: blue ends at 255 and the hue is
		// kept, where cutting blue alone would shift it.
		Vector m_vecColour;
	};
	// The ambient light adds (0.5, 0.25, 0) 10 units away and the directional
	// light (0, 0, 1.5); the base colour is (0.2, 0.2, 0.2).
	const Case cases[] = {
		{"ambient only", 0.0f, false, Vector(0.7f, 0.45f, 0.2f) * 255.0f},
		{"both, scaled down", 150.0f, false, Vector(0.7f, 0.45f, 1.7f) * (255.0f / 1.7f)},
		{"the material lights itself", 150.0f, true, Vector(0.7f, 0.45f, 0.2f) * 255.0f},
	};
	for (const Case &c : cases)
	{
		// The light falls off with the square of the distance: 50 / 10 x 10 = 0.5 times its colour
		// (1, 0.5, 0) gives (0.5, 0.25, 0). The directional light does the same with 150 and gives
		// 1.5 in blue.
		const ParticleDirectionalLight ambient{Vector(10.0f, 0.0f, 0.0f), Vector(1.0f, 0.5f, 0.0f), 50.0f};
		const ParticleDirectionalLight directional{Vector(0.0f, 10.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f),
												   c.m_flDirIntensity};
		// The last argument says whether the directional light is added here. A material that
		// lights itself passes false, or that light would count twice.
		const Vector colour = SmokeStackPuffColour(Vector(0.0f, 0.0f, 0.0f), Vector(0.2f, 0.2f, 0.2f), ambient,
												   directional, !c.m_bPixelShader);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(colour[i], c.m_vecColour[i], 1e-3f) << c.m_pszName << " " << i;
	}
}

TEST_F(SmokeStackTest, ADrawnPuffGrowsFromStartToEndSizeAndTakesTheRenderAlpha)
{
	C_SmokeStack *pStack = Stack(0.5f);
	pStack->m_StartSize = 10.0f;
	pStack->m_EndSize = 20.0f;
	// With both lights dark the drawn colour is the render colour alone.
	pStack->m_AmbientLight.m_flIntensity = 0.0f;
	pStack->m_DirLight.m_flIntensity = 0.0f;
	pStack->SetRenderColor(255, 0, 0, 200);
	Frames(1);
	ASSERT_EQ(Puffs(*pStack).size(), 1u);
	SmokeStackParticle &puff = *Puffs(*pStack)[0];
	puff.m_vecPos = Vector(0.0f, 0.0f, 0.0f);
	// Half of its 6 s life.
	puff.m_flAge = 3.0f;
	const std::vector<particletest::CRecordingMesh::Vertex_t> drawn = Drawn(*pStack);
	ASSERT_EQ(drawn.size(), 4u);
	// Halfway between 10 and 20 the size is 15. It is measured from the centre to the edge, so the
	// quad is 30 wide.
	EXPECT_FLOAT_EQ(drawn[2].m_flPosition[0] - drawn[0].m_flPosition[0], 30.0f) << "half-size 15";
	// The fade is 1 at half of the life, so the render alpha comes through unchanged.
	EXPECT_EQ(Channel(drawn[0].m_nColour, 24), 200);
	EXPECT_EQ(Channel(drawn[0].m_nColour, 16), 255);
	EXPECT_EQ(Channel(drawn[0].m_nColour, 8), 0);
	// At age 0 the fade is 0, and a puff that cannot be seen gives no vertices at all.
	puff.m_flAge = 0.0f;
	EXPECT_TRUE(Drawn(*pStack).empty()) << "clear at birth";
}

TEST_F(SmokeStackTest, TheDirectionalLightIsHandedToTheManagerAndStampedWhenDrawingStarts)
{
	C_SmokeStack *pStack = Prepared();
	pStack->m_iMaterialModel = CMaterialModelInfo::kMaterialModel;
	pStack->OnDataChanged(DATA_UPDATE_CREATED);
	pStack->m_DirLight = ParticleDirectionalLight{Vector(1.0f, 2.0f, 3.0f), Vector(0.5f, 0.5f, 0.0f), 300.0f};
	Frames(1);
	// Updating does not stamp the material state; -1 stays until drawing starts.
	EXPECT_EQ(pStack->GetMaterialState().m_nFrameStamp, -1);
	m_Globals.m_nFrameCount = 42;
	Matrix4x4 matrix;
	matrix.SetIdentity();
	// Called directly, since the hand-over of the light and the frame stamp belong to the start of
	// drawing and need no puffs.
	pStack->StartRender(matrix);
	EXPECT_EQ(pStack->GetMaterialState().m_nFrameStamp, 42);
	ParticleDirectionalLight light;
	g_ParticleMgr.GetDirectionalLight(light);
	EXPECT_EQ(light.m_vecPosition, Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(light.m_vecColour, Vector(0.5f, 0.5f, 0.0f));
	EXPECT_FLOAT_EQ(light.m_flIntensity, 300.0f);
}

TEST_F(SmokeStackTest, ARateSpeedOrLengthOfZeroOrLessEmitsNothingUntilAllArePositive)
{
	struct Case
	{
		const char *m_pszName;
		float m_flRate;
		float m_flSpeed;
		float m_flLength;
	};
	// Comparisons with NaN are false, so a check for zero or less would let this rate through. The
	// stack has to ask whether the value is positive.
	const float flNaN = std::numeric_limits<float>::quiet_NaN();
	// Speed and length are both positive in the last case, but 1e-30 divided by this length is far
	// too small for a float and becomes 0. Such a puff would never age, so the quotient has to be
	// checked as well as its parts.
	const float flHuge = std::numeric_limits<float>::max();
	const Case cases[] = {
		{"rate 0", 0.0f, 30.0f, 180.0f},	   {"speed 0", 10.0f, 0.0f, 180.0f},
		{"length 0", 10.0f, 30.0f, 0.0f},	   {"speed below 0", 10.0f, -30.0f, 180.0f},
		{"rate no number", flNaN, 30.0f, 180.0f}, {"lifetime beyond any number", 10.0f, 1e-30f, flHuge},
	};
	// Stacks of earlier cases stay until TearDown and are updated along with the new one. Each
	// count is taken from the stack's own binding, so they do not mix.
	for (const Case &c : cases)
	{
		C_SmokeStack *pStack = Prepared();
		pStack->m_Rate = c.m_flRate;
		pStack->m_Speed = c.m_flSpeed;
		pStack->m_JetLength = c.m_flLength;
		pStack->OnDataChanged(DATA_UPDATE_CREATED);
		Frames(10, 0.1f);
		EXPECT_TRUE(Puffs(*pStack).empty()) << c.m_pszName;
		pStack->m_Rate = 10.0f;
		pStack->m_Speed = 30.0f;
		pStack->m_JetLength = 180.0f;
		// The good values come in an ordinary update, not a second creation. The count of 11
		// equals that of a fresh stack, so the idle second before has not piled up puffs to be
		// made at once.
		pStack->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		Frames(10, 0.1f);
		EXPECT_EQ(Puffs(*pStack).size(), 11u) << c.m_pszName << ", then all positive";
	}
}

// New puffs need a positive speed, but those already in the air still need a lifetime to die by.
// The stack keeps the last good inverse lifetime, 30 / 180, and does not replace it with 0.
TEST_F(SmokeStackTest, PuffsMadeBeforeTheSpeedFellToZeroStillDie)
{
	C_SmokeStack *pStack = Stack(10.0f);
	Frames(10, 0.1f);
	pStack->m_Speed = 0.0f;
	pStack->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_FLOAT_EQ(pStack->GetInverseLifetime(), 30.0f / 180.0f);
	// 7 s, more than the 6 s a puff lives. An empty stack also shows that no new puffs came at
	// speed 0.
	Frames(70, 0.1f);
	EXPECT_TRUE(Puffs(*pStack).empty());
}

// At this rate the number of puffs due in a frame is beyond what an integer can hold, so emission
// has to be bounded by the room in the binding. The second frame starts with the binding already
// full and has to return as well.
TEST_F(SmokeStackTest, ARateTooLargeToCountFillsOneBindingAFrameAndGoesOn)
{
	C_SmokeStack *pStack = Stack(1e30f);
	Frames(2, 0.1f);
	EXPECT_EQ(static_cast<int>(Puffs(*pStack).size()), CParticleEffectBinding::MAX_PARTICLES);
}
} // namespace smokestacktest
