// The beam manager: its pool and trail block, the creations of each kind,
// the frame step, expiry and the removal of beams with their entity.
#include "cl_dll/clientframework/beams/beamentities.h"
#include "cl_dll/view/beamnoise.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "qstdlib/commandline.h"
#include "qstdlib/random.h"
#include "support/fakeengineclient.h"

#include "../baseentity/baseentityfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using baseentitytest::kSpriteModel;
using baseentitytest::kStudioModel;

// Every draw at the top of its range.
class CTopRandom final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	// The lower bound is ignored, so a draw between -s and s gives s; that makes noise built on
	// this stream predictable to the digit.
	float RandomFloat(float, float flMaxVal) override { return flMaxVal; }
	int RandomInt(int, int iMaxVal) override { return iMaxVal; }
	float RandomFloatExp(float, float flMaxVal, float) override { return flMaxVal; }
	void RandomFloats(float *pValues, const float *, const float *pMaxs, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = pMaxs[i];
	}
};

// Gives each test a manager of its own, separate from the one ViewRenderBeams() returns, over a
// fake engine client whose answers the test can set.
class ViewRenderBeamsTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pEngineClient = &m_EngineClient;
		// Runs after the fake client is in place; a beam asked of a manager before Init is
		// refused.
		m_pBeams->Init();
	}
	void TearDown() override
	{
		// Taken down in the reverse order of SetUp: the manager shuts down while the engine client
		// pointer and the base fixture are still there.
		m_pBeams->Shutdown();
		g_pEngineClient = nullptr;
		BaseEntityTest::TearDown();
	}

	// One frame later by the seconds given, with the manager's frame step.
	void RunFrame(float flSeconds)
	{
		// The clock moves before the frame step, so beams are judged by the new time; the frame
		// time is set to the same step to keep the two in agreement.
		m_Globals.m_flCurTime += flSeconds;
		m_Globals.m_flFrameTime = flSeconds;
		m_pBeams->UpdateTransientBeams();
	}

	// A life of 0 makes a beam that stays until it is released; a positive life is in seconds. The
	// result is null when the manager refuses the beam.
	Beam_t *Points(const Vector &start, const Vector &end, float flLife, int nModel = kSpriteModel)
	{
		return m_pBeams->CreatePointsBeam(start, end, nModel, 0, 0.0f, flLife, 2.0f, 2.0f, 0.0f, 0.0f, 255.0f, 0.0f,
										  0, 0.0f, 255.0f, 0.0f, 0.0f);
	}

	// A networked entity with the studio model at a place.
	C_BaseEntity *ModelEntity(int index, const Vector &origin)
	{
		// The caller owns the entity and must Release it before the test ends, as the tests here
		// do at their last lines.
		C_BaseEntity *pEntity = Networked(index);
		pEntity->SetModelIndex(kStudioModel);
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}

	testsupport::CFakeEngineClient m_EngineClient;
	std::unique_ptr<CViewRenderBeams> m_pBeams = std::make_unique<CViewRenderBeams>();
};

TEST_F(ViewRenderBeamsTest, TrailBlockIsSizedByTheParticlesOption)
{
	// Without the option the block has 2048 nodes. A given number is used as it is, such as 3000,
	// but is raised to 512 when it is smaller, so both 100 and 0 end at 512.
	struct Case
	{
		const char *pszCommandLine;
		int nNodes;
	};
	const Case cases[] = {
		{"test_client", 2048},
		{"test_client -particles 100", 512},
		{"test_client -particles 0", 512},
		{"test_client -particles 3000", 3000},
	};
	// The command line is shared by the whole process. The loop uses EXPECT checks, which do not
	// leave the test, so the restoring line at the end is reached even after a failed case.
	const std::string saved = CommandLine()->GetCmdLine();
	for (const Case &c : cases)
	{
		CommandLine()->CreateCmdLine(c.pszCommandLine);
		CViewRenderBeams beams;
		beams.Init();
		EXPECT_EQ(beams.TrailNodeCount(), c.nNodes) << c.pszCommandLine;
		// Straight after Init no trail has taken a node, so the free count has to equal the full
		// size.
		EXPECT_EQ(beams.FreeTrailNodeCount(), c.nNodes) << c.pszCommandLine;
		beams.Shutdown();
	}
	CommandLine()->CreateCmdLine(saved.c_str());
}

TEST_F(ViewRenderBeamsTest, NoBeamBeforeInitOrAfterShutdown)
{
	CViewRenderBeams beams;
	EXPECT_EQ(beams.CreatePointsBeam(Vector(0, 0, 0), Vector(10, 0, 0), kSpriteModel, 0, 0, 0, 1, 1, 0, 0, 255, 0, 0,
									 0, 255, 255, 255),
			  nullptr);
	// TearDown calls Shutdown once more on this manager, so both Shutdown and ClearAll have to
	// bear being called when it is already shut down.
	m_pBeams->Shutdown();
	m_pBeams->ClearAll();
	EXPECT_EQ(Points(Vector(0, 0, 0), Vector(10, 0, 0), 0.0f), nullptr);
}

TEST_F(ViewRenderBeamsTest, The129thLiveBeamIsRefusedUntilOneIsReleased)
{
	Beam_t *pFirst = nullptr;
	for (int i = 0; i < kMaxPooledBeams; ++i)
	{
		Beam_t *pBeam = Points(Vector(0, 0, 0), Vector(10, 0, 0), 0.0f);
		// Fatal on purpose: a null here means the pool ran out early, and the counts checked below
		// would then mean nothing.
		ASSERT_NE(pBeam, nullptr) << i;
		pFirst = pFirst ? pFirst : pBeam;
	}
	EXPECT_EQ(Points(Vector(0, 0, 0), Vector(10, 0, 0), 0.0f), nullptr);
	EXPECT_EQ(m_pBeams->ActiveBeamCount(), kMaxPooledBeams);
	m_pBeams->ReleaseBeam(pFirst);
	// A second release of the same record changes nothing.
	m_pBeams->ReleaseBeam(pFirst);
	EXPECT_EQ(m_pBeams->ActiveBeamCount(), kMaxPooledBeams - 1);
	// One free record allows one creation and no more. Had the double release put the record on
	// the free list twice, the refusal on the next line would fail.
	EXPECT_NE(Points(Vector(0, 0, 0), Vector(10, 0, 0), 0.0f), nullptr);
	EXPECT_EQ(Points(Vector(0, 0, 0), Vector(10, 0, 0), 0.0f), nullptr);
}

TEST_F(ViewRenderBeamsTest, LiveBeamsAreTranslucentRenderablesUntilTheyExpire)
{
	// Renderables are counted as a difference from here, so those that exist before the two beams
	// do not matter.
	const int nBefore = ClientLeafSystem().RenderableCount();
	Beam_t *pForever = Points(Vector(0, 0, 0), Vector(10, -5, 3), 0.0f);
	Beam_t *pShort = Points(Vector(0, 0, 0), Vector(10, 0, 0), 1.0f);
	ASSERT_NE(pForever, nullptr);
	ASSERT_NE(pShort, nullptr);
	EXPECT_TRUE(pForever->m_nFlags & BEAMFLAG_FOREVER);
	EXPECT_FALSE(pShort->m_nFlags & BEAMFLAG_FOREVER);
	EXPECT_EQ(ClientLeafSystem().GetRenderGroup(pForever->RenderHandle()), RENDER_GROUP_TRANSLUCENT_ENTITY);
	EXPECT_EQ(ClientLeafSystem().RenderableCount(), nBefore + 2);

	RunFrame(0.5f);
	EXPECT_EQ(m_pBeams->ActiveBeamCount(), 2);
	Vector mins, maxs;
	pForever->GetRenderBounds(mins, maxs);
	// The end is (10, -5, 3) from a start at zero, so the smaller and larger value must be picked
	// per axis: y gives -5 to the minimum and 0 to the maximum.
	EXPECT_EQ(mins, Vector(0, -5, 0));
	EXPECT_EQ(maxs, Vector(10, 0, 3));
	// A further 100 seconds, far past the 1 second of the short beam, while the beam of life 0
	// must still be there.
	for (int i = 0; i < 200; ++i)
		RunFrame(0.5f);
	EXPECT_EQ(m_pBeams->ActiveBeamCount(), 1);
	EXPECT_EQ(ClientLeafSystem().RenderableCount(), nBefore + 1);
	EXPECT_NE(pForever->RenderHandle(), INVALID_CLIENT_RENDER_HANDLE);
	// The expired beam's record is still read here: it stays with the manager after the beam is
	// gone, and its render handle has been reset.
	EXPECT_EQ(pShort->RenderHandle(), INVALID_CLIENT_RENDER_HANDLE);
}

TEST_F(ViewRenderBeamsTest, PointsBeamOutsideTheVisibleSetIsMadeOnlyWhenForever)
{
	// The fake now answers that no box is visible. That drops a beam with a life of 2 seconds,
	// while one of life 0 is made all the same, since it may come into view later.
	m_EngineClient.m_bBoxesInVisibleSet = false;
	EXPECT_EQ(Points(Vector(0, 0, 0), Vector(10, 0, 0), 2.0f), nullptr);
	EXPECT_NE(Points(Vector(0, 0, 0), Vector(10, 0, 0), 0.0f), nullptr);
	m_EngineClient.m_bBoxesInVisibleSet = true;
	EXPECT_NE(Points(Vector(0, 0, 0), Vector(10, 0, 0), 2.0f), nullptr);
}

TEST_F(ViewRenderBeamsTest, BeamWithoutAModelIsNoneAndItsRecordFreedNextFrame)
{
	for (const int nModel : {-1, 99})
	{
		EXPECT_EQ(Points(Vector(0, 0, 0), Vector(10, 0, 0), 0.0f, nModel), nullptr) << nModel;
		// Creation returned null, yet the record it took still counts as active until the next
		// frame step frees it. Several failures within one frame therefore each hold a place in
		// the pool.
		EXPECT_EQ(m_pBeams->ActiveBeamCount(), 1) << nModel;
		RunFrame(0.1f);
		EXPECT_EQ(m_pBeams->ActiveBeamCount(), 0) << nModel;
	}
}

TEST_F(ViewRenderBeamsTest, TeslaKindOnlyFromThePointsForm)
{
	BeamRequest_t entityPoint;
	entityPoint.m_nType = BEAMKIND_TESLA;
	entityPoint.m_nModelIndex = kSpriteModel;
	entityPoint.m_vecEnd = Vector(50, 0, 0);
	// No entity is named, yet the beam is made; the kind asked for is replaced by the plain points
	// kind.
	Beam_t *pEntityPoint = m_pBeams->CreateEntityPointBeam(entityPoint);
	ASSERT_NE(pEntityPoint, nullptr);
	EXPECT_EQ(pEntityPoint->m_nType, BEAMKIND_POINTS);

	// A copy of the same request, so the form called is the one thing that differs between the two
	// results.
	BeamRequest_t points = entityPoint;
	Beam_t *pPoints = m_pBeams->CreatePointsBeam(points);
	ASSERT_NE(pPoints, nullptr);
	EXPECT_EQ(pPoints->m_nType, BEAMKIND_TESLA);
}

TEST_F(ViewRenderBeamsTest, ModelsAreLookedUpByNameWhereTheFormAllows)
{
	BeamRequest_t request;
	// The model index is left at its default, so the index found below can come from the name
	// alone; the halo is found in the same way.
	request.m_pszModelName = "sprites/glow.spr";
	request.m_pszHaloName = "sprites/glow.spr";
	request.m_vecEnd = Vector(10, 0, 0);
	Beam_t *pBeam = m_pBeams->CreatePointsBeam(request);
	ASSERT_NE(pBeam, nullptr);
	EXPECT_EQ(pBeam->m_nModelIndex, kSpriteModel);
	EXPECT_EQ(pBeam->m_nHaloIndex, kSpriteModel);
	// The ring point takes indices only.
	BeamRequest_t ring = request;
	// The copied request still carries both names. With the index at -1 the ring form would
	// succeed if it looked the name up, so null shows that it does not.
	ring.m_nModelIndex = -1;
	EXPECT_EQ(m_pBeams->CreateRingPointBeam(ring), nullptr);
}

TEST_F(ViewRenderBeamsTest, RingPointGrowsOverItsLife)
{
	struct Case
	{
		float flStartRadius;
		float flEndRadius;
		float flSizeAtCreation;
		float flSizeAfterOneSecond;
		float flSizeAfterOneAndAHalf;
	};
	// Equal radii: sized once when made and shown at that size.
	const Case cases[] = {{0, 100, 0, 50, 75}, {100, 0, 0, 50, 25}, {40, 40, 40, 40, 40}};
	for (const Case &c : cases)
	{
		Beam_t *pBeam = m_pBeams->CreateRingPointBeam(Vector(5, 5, 5), c.flStartRadius, c.flEndRadius, kSpriteModel, 0,
													  0, 2.0f, 1, 1, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0);
		ASSERT_NE(pBeam, nullptr);
		EXPECT_EQ(pBeam->m_nType, BEAMKIND_RINGPOINT);
		EXPECT_FLOAT_EQ(pBeam->m_vecDelta.Length(), c.flSizeAtCreation) << c.flStartRadius << " " << c.flEndRadius;
		RunFrame(1.0f);
		EXPECT_FLOAT_EQ(pBeam->m_vecDelta.Length(), c.flSizeAfterOneSecond)
			<< c.flStartRadius << " " << c.flEndRadius;
		// The delta spans the ring, so the first attachment plus half the delta must land on the
		// centre, whatever the present size.
		const Vector middle = pBeam->m_vecAttachment[0] + pBeam->m_vecDelta * 0.5f;
		EXPECT_EQ(middle, Vector(5, 5, 5));
		EXPECT_EQ(pBeam->GetDrawOrigin(), Vector(5, 5, 5));
		RunFrame(0.5f);
		EXPECT_FLOAT_EQ(pBeam->m_vecDelta.Length(), c.flSizeAfterOneAndAHalf)
			<< c.flStartRadius << " " << c.flEndRadius;
		// Released before its 2 seconds are over, so the next case starts without this ring.
		m_pBeams->ReleaseBeam(pBeam);
	}
}

TEST_F(ViewRenderBeamsTest, EntityBeamFollowsItsEntitiesAndEndsWithTheStart)
{
	C_BaseEntity *pStart = ModelEntity(1, Vector(0, 0, 0));
	C_BaseEntity *pEnd = ModelEntity(2, Vector(100, 0, 0));
	C_BaseEntity *pOther = ModelEntity(3, Vector(0, 100, 0));
	Beam_t *pForever =
		m_pBeams->CreateEntityBeam(1, 2, kSpriteModel, 0, 0, 0.0f, 1, 1, 0, 0, 255, 0, 0, 0, 255, 255, 255);
	Beam_t *pOthers =
		m_pBeams->CreateEntityBeam(3, 2, kSpriteModel, 0, 0, 0.0f, 1, 1, 0, 0, 255, 0, 0, 0, 255, 255, 255);
	// The life of 500 outlasts the single step of 100 seconds below, so this beam can be lost
	// through its entity but not through time.
	Beam_t *pFollow = m_pBeams->CreateFollowBeam(1, kSpriteModel, 0, 0, 500.0f, 4, 4, 0, 255, 255, 255, 255);
	ASSERT_NE(pForever, nullptr);
	ASSERT_NE(pOthers, nullptr);
	ASSERT_NE(pFollow, nullptr);
	EXPECT_EQ(pForever->m_vecDelta, Vector(100, 0, 0));
	pEnd->SetAbsOrigin(Vector(0, 0, 30));
	// The frame step reads the entities' places again: the end moved to (0, 0, 30) after the beam
	// was made, and its second attachment follows.
	RunFrame(100.0f);
	EXPECT_EQ(pForever->m_vecAttachment[1], Vector(0, 0, 30));
	// A beam between points names no entity: no entity's end is its end.
	ASSERT_NE(Points(Vector(0, 0, 0), Vector(10, 0, 0), 0.0f), nullptr);
	m_pBeams->KillEntityBeams(nullptr);
	// Four beams: two between entities, one following and one between points. A null entity must
	// not match the points beam, which has no entity at either end.
	EXPECT_EQ(m_pBeams->ActiveBeamCount(), 4);

	m_pBeams->KillEntityBeams(pStart);
	EXPECT_EQ(m_pBeams->ActiveBeamCount(), 3);
	// The beam that started at the entity is gone; its record is read once more to see that its
	// kind and flags were reset.
	EXPECT_EQ(pForever->m_nType, BEAMKIND_POINTS);
	EXPECT_EQ(pForever->m_nFlags, 0);
	// The following beam stays alive as a follow beam but loses its hold on the entity, so nothing
	// refers to the entity after its release.
	EXPECT_EQ(pFollow->m_nType, BEAMKIND_FOLLOW);
	EXPECT_FALSE(pFollow->m_nFlags & (BEAMFLAG_START_ENTITY | BEAMFLAG_END_ENTITY));
	// This beam shares the end entity but starts at entity 3, so the end of entity 1 leaves it
	// alone.
	EXPECT_TRUE(pOthers->m_nFlags & BEAMFLAG_START_ENTITY);
	pStart->Release();
	pEnd->Release();
	pOther->Release();
}

TEST_F(ViewRenderBeamsTest, EntityFormsRefuseEntitiesTheyCannotUse)
{
	C_BaseEntity *pModelless = Networked(1);
	C_BaseEntity *pModelled = ModelEntity(2, Vector(10, 0, 0));
	// With a life both ends need a model; the entity-point form also needs the entity to exist.
	EXPECT_EQ(m_pBeams->CreateEntityBeam(1, 2, kSpriteModel, 0, 0, 1.0f, 1, 1, 0, 0, 255, 0, 0, 0, 255, 255, 255),
			  nullptr);
	// The same pair, with the same start lacking a model, is accepted once the life is 0.
	EXPECT_NE(m_pBeams->CreateEntityBeam(1, 2, kSpriteModel, 0, 0, 0.0f, 1, 1, 0, 0, 255, 0, 0, 0, 255, 255, 255),
			  nullptr);
	const Vector point(0, 50, 0);
	// No entity was made at index 7, and this form refuses it even with a life of 0.
	EXPECT_EQ(m_pBeams->CreateEntityPointBeam(7, nullptr, 0, &point, kSpriteModel, 0, 0, 0.0f, 1, 1, 0, 0, 255, 0, 0,
											  0, 255, 255, 255),
			  nullptr);
	// Index 0 stands for no entity, and with a null point that end falls to zero. The other end
	// has both an entity and a point; the entity wins, giving (10, 0, 0) and not (0, 50, 0).
	Beam_t *pBeam = m_pBeams->CreateEntityPointBeam(0, nullptr, 2, &point, kSpriteModel, 0, 0, 1.0f, 1, 1, 0, 0, 255,
													0, 0, 0, 255, 255, 255);
	ASSERT_NE(pBeam, nullptr);
	EXPECT_EQ(pBeam->m_nFlags & (BEAMFLAG_START_ENTITY | BEAMFLAG_END_ENTITY), BEAMFLAG_END_ENTITY);
	EXPECT_EQ(pBeam->m_vecAttachment[0], Vector(0, 0, 0));
	EXPECT_EQ(pBeam->m_vecAttachment[1], Vector(10, 0, 0));
	pModelless->Release();
	pModelled->Release();
}

TEST_F(ViewRenderBeamsTest, LostEndEndsABeamThatIsNotForever)
{
	C_BaseEntity *pEnd = ModelEntity(2, Vector(10, 0, 0));
	const Vector start(0, 0, 0);
	Beam_t *pBeam = m_pBeams->CreateEntityPointBeam(0, &start, 2, nullptr, kSpriteModel, 0, 0, 5.0f, 1, 1, 0, 0, 255,
													0, 0, 0, 255, 255, 255);
	ASSERT_NE(pBeam, nullptr);
	// The beam belongs to the fixture's manager, which the entity's removal does not reach, so the
	// frame step has to find the loss by itself.
	pEnd->Release();
	RunFrame(0.1f);
	EXPECT_FALSE(pBeam->m_nFlags & BEAMFLAG_END_ENTITY);
	// The time of death is pulled in from 5 seconds to the present moment. The beam is removed by
	// the step after this one, so its record can still be checked here.
	EXPECT_FLOAT_EQ(pBeam->m_flDie, m_Globals.m_flCurTime);
	RunFrame(0.1f);
	EXPECT_EQ(m_pBeams->ActiveBeamCount(), 0);
}

TEST_F(ViewRenderBeamsTest, FollowBeamLivesByItsTrail)
{
	C_BaseEntity *pEntity = ModelEntity(1, Vector(0, 0, 0));
	Beam_t *pBeam = m_pBeams->CreateFollowBeam(1, kSpriteModel, 0, 0, 0.0f, 4, 4, 0, 255, 255, 255, 255);
	ASSERT_NE(pBeam, nullptr);
	EXPECT_EQ(pBeam->m_nType, BEAMKIND_FOLLOW);
	// The visible flag is masked out because it may or may not be set. What is left shows that a
	// follow beam of life 0 is not marked as forever.
	EXPECT_EQ(pBeam->m_nFlags & ~BEAMFLAG_START_VISIBLE, BEAMFLAG_START_ENTITY);
	EXPECT_FLOAT_EQ(pBeam->m_flSpeed, 1.0f);
	EXPECT_FLOAT_EQ(pBeam->m_flFrameRate, 1.0f);
	pBeam = m_pBeams->CreateFollowBeam(1, kSpriteModel, 0, 0, 2.0f, 4, 4, 0, 255, 255, 255, 255);
	ASSERT_NE(pBeam, nullptr);
	// For a follow beam the life of 2 seconds is found in the amplitude field.
	EXPECT_FLOAT_EQ(pBeam->m_flAmplitude, 2.0f);
	pEntity->Release();
}

TEST_F(ViewRenderBeamsTest, RemovedEntityTakesItsBeamsFromTheClientsManager)
{
	// The client's own manager, since that is the one an entity's removal reports to. The fixture
	// does not look after it, so this test calls Init and Shutdown itself.
	CViewRenderBeams &beams = ViewRenderBeams();
	beams.Init();
	C_BaseEntity *pStart = ModelEntity(1, Vector(0, 0, 0));
	C_BaseEntity *pEnd = ModelEntity(2, Vector(10, 0, 0));
	ASSERT_NE(beams.CreateEntityBeam(1, 2, kSpriteModel, 0, 0, 0.0f, 1, 1, 0, 0, 255, 0, 0, 0, 255, 255, 255), nullptr);
	ASSERT_NE(beams.CreatePointsBeam(Vector(0, 0, 0), Vector(10, 0, 0), kSpriteModel, 0, 0, 0.0f, 1, 1, 0, 0, 255, 0,
									 0, 0, 255, 255, 255),
			  nullptr);
	pStart->Release();
	// The beam between the entities goes as soon as its start is released, with no frame step
	// between; the points beam remains, also after the second release.
	EXPECT_EQ(beams.ActiveBeamCount(), 1);
	pEnd->Release();
	EXPECT_EQ(beams.ActiveBeamCount(), 1);
	beams.Shutdown();
}

TEST_F(ViewRenderBeamsTest, NoiseIsMadeOnceWhenAskedAndSineWhenAsked)
{
	BeamRequest_t request;
	request.m_nModelIndex = kSpriteModel;
	request.m_vecEnd = Vector(100, 0, 0);
	request.m_flAmplitude = 1.0f;
	request.m_nFlags = BEAMFLAG_SINE_NOISE;
	Beam_t *pSine = m_pBeams->CreatePointsBeam(request);
	ASSERT_NE(pSine, nullptr);
	RunFrame(0.1f);
	// Over 128 divisions the entry is sin(pi x i / 128): 1 at 64 and 0.7071 at 32. The last entry
	// must be zero to within a few units of the smallest float, closer than the sine of a rounded
	// pi would come.
	EXPECT_FLOAT_EQ(pSine->m_flNoise[64], 1.0f);
	EXPECT_NEAR(pSine->m_flNoise[32], 0.7071068f, 1e-6f);
	EXPECT_FLOAT_EQ(pSine->m_flNoise[kBeamNoiseDivisions], 0.0f);

	request.m_nFlags = BEAMFLAG_NOISE_ONCE;
	Beam_t *pOnce = m_pBeams->CreatePointsBeam(request);
	ASSERT_NE(pOnce, nullptr);
	RunFrame(0.1f);
	const float flFirst = pOnce->m_flNoise[64];
	// Guards the comparison below: a table that was never filled would hold 0 and also look
	// unchanged after five more frames.
	EXPECT_NE(flFirst, 0.0f);
	for (int i = 0; i < 5; ++i)
		RunFrame(0.1f);
	EXPECT_EQ(pOnce->m_flNoise[64], flFirst);
}

TEST(BeamNoise, MidpointsTakeTheMeanAndAHalvingOffset)
{
	CTopRandom top;
	IUniformRandomStream *pSaved = g_pEngineRandom;
	g_pEngineRandom = &top;
	float table[kBeamNoiseDivisions + 1] = {};
	FractalNoise(table, kBeamNoiseDivisions, 1.0f);
	// Put back before the first check, because the stream is a local object and the pointer is
	// shared by everything that draws numbers.
	g_pEngineRandom = pSaved;
	EXPECT_FLOAT_EQ(table[0], 0.0f);
	EXPECT_FLOAT_EQ(table[128], 0.0f);
	// With draws at the top, 64 is the mean of 0 and 0 plus 1. Then 32 is (0 + 1) / 2 + 0.5 = 1,
	// and 16 is (0 + 1) / 2 + 0.25 = 0.75, the offset halving at each level. The right half
	// mirrors this.
	EXPECT_FLOAT_EQ(table[64], 1.0f);
	EXPECT_FLOAT_EQ(table[32], 1.0f);
	EXPECT_FLOAT_EQ(table[96], 1.0f);
	EXPECT_FLOAT_EQ(table[16], 0.75f);
	EXPECT_FLOAT_EQ(table[112], 0.75f);
	// The table began as zeros, so an entry the subdivision skipped would show up here.
	for (int i = 1; i < kBeamNoiseDivisions; ++i)
		EXPECT_GT(table[i], 0.0f) << i;

	float small[2] = {3.0f, 5.0f};
	// One division has no midpoint, so the call must leave both ends as they were.
	FractalNoise(small, 1, 1.0f);
	EXPECT_FLOAT_EQ(small[0], 3.0f);
	EXPECT_FLOAT_EQ(small[1], 5.0f);
}

TEST_F(ViewRenderBeamsTest, AttachmentPositionFallsBackToTheRenderOrigin)
{
	Vector position(1, 2, 3);
	EXPECT_FALSE(AttachmentPosition(nullptr, 0, false, position));
	C_BaseEntity *pEntity = ModelEntity(1, Vector(7, 8, 9));
	for (const bool bHitboxes : {false, true})
	{
		// Cleared on each pass, so the second cannot succeed on the position the first one left
		// behind.
		position.Init();
		EXPECT_TRUE(AttachmentPosition(pEntity, 1, bHitboxes, position));
		EXPECT_EQ(position, Vector(7, 8, 9));
	}
	pEntity->Release();
}
} // namespace
