// The explosion's receiver: the blast pushes the models of the responsive
// partition list it can see within its radius, by the force left at their
// distance (none at the edge, none through a wall, none for a ragdoll made on
// the same tick), then flashes unless asked not to or under water, and plays
// the ordinary blast, or the water blast under water; shown traces draw the
// lines to what it found; a new receiver holds zeros and the material C; the
// local form fills the receiver and plays the same; the receiver's own
// particle step empties what it is handed.
#include "../fx/sparksfixture.h"

#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/tempents/c_teexplosion.h"
#include "cl_dll/clienteffects/tempents/ragdollexplosionenumerator.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "cl_dll/view/explosionoverlay.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"
#include "support/recordingdebugoverlay.h"
#include "support/visualizetracesconsole.h"

#include <array>
#include <cstring>

#include <string>
#include <vector>

namespace teexplosiontest
{
using namespace sparkstest;

// The partition kind whose entities join the list the blast searches.
constexpr int RESPONSIVE_KIND = 2;
// A kind the blast does not search: a model of this kind 60 units off gets no push, where one of
// the responsive kind gets force 20.
constexpr int SOLID_KIND = 1;

// A client-simulated model that keeps every push it is given.
class C_PushedModel final : public C_BaseEntity
{
public:
	// One recorded call. The trace is copied by value, so it can still be read once the caller's
	// own trace has gone.
	struct Push
	{
		traceresult_t m_Trace;
		int m_nDamageType;
		// Tells whether a custom impact name came with the push; the name itself is not kept.
		bool m_bCustomName;
	};
	int GetPartitionSolidKind() override { return m_nPartitionKind; }
	void ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName) override
	{
		m_Pushes.push_back({*pTrace, damageType, pszCustomImpactName != nullptr});
	}

	// Read through GetPartitionSolidKind, so a change counts for the partition list when the entry
	// is next updated.
	int m_nPartitionKind = RESPONSIVE_KIND;
	std::vector<Push> m_Pushes;
};

// Open air, or water everywhere; optionally a wall across x = m_flWallX that
// the traces crossing it stop at, on the entity the test names.
class CBlastWorld final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return m_bWater ? CONTENTS_WATER : 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	// Looks at x alone: the wall spans every y and z, and the mask and filter are ignored. Models
	// never stop a ray by themselves, so a test that wants a hit on a model puts the wall at its
	// surface and names it in m_pWallEntity. A ray from x 0 to 60 with the wall at 30 gets
	// fraction 0.5 and ends at x 30.
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		pTrace->m_flFraction = 1.0f;
		const float startX = ray.m_vecStart.x;
		const float endX = startX + ray.m_vecDelta.x;
		// Start strictly before the wall and end at or past it means the x delta is above zero, so
		// the division below cannot be by zero. A ray going towards lower x passes through.
		if (m_bWall && startX < m_flWallX && endX >= m_flWallX)
		{
			pTrace->m_flFraction = (m_flWallX - startX) / ray.m_vecDelta.x;
			pTrace->m_pEntity = reinterpret_cast<decltype(pTrace->m_pEntity)>(m_pWallEntity);
		}
		pTrace->m_vecStartPos = ray.m_vecStart;
		// Worked out from the fraction, so it must come after the wall has shortened it.
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	bool m_bWater = false;
	bool m_bWall = false;
	float m_flWallX = 0.0f;
	// Null makes the wall one that belongs to no entity; otherwise the trace reports this entity
	// as the one hit.
	C_BaseEntity *m_pWallEntity = nullptr;
};

// Stands in for the engine's "r_visualizetraces" without registering a second one.
ConVar g_BlastTraceDrawing("teexplosion_test_visualizetraces", "0", FCVAR_NONE);

// Points the global trace interface at this fixture's own world and clears the glow overlays and
// ragdoll lists on both sides of a test, since those outlive the fixture object.
class TEExplosionTest : public SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		// The local form plays for this player; without one the temporary-entity system plays
		// nothing.
		MakeLocalPlayer();
		g_pEngineTrace = &m_World;
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		ClearRagdollLists();
	}
	void TearDown() override
	{
		ClearRagdollLists();
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		// m_World dies with the fixture, so the global must not keep pointing at it.
		g_pEngineTrace = nullptr;
		SparksTest::TearDown();
	}
	// A model with a box of half size 4 centred at the point, listed in the partition.
	C_PushedModel *Model(const Vector &centre, int partitionKind = RESPONSIVE_KIND)
	{
		// The index moves on with each model, so several models in one test do not share an entity
		// index.
		auto *pModel = Box<C_PushedModel>(m_nNextIndex++, centre);
		// Set before the list entry is updated, because the entry is chosen by the kind.
		pModel->m_nPartitionKind = partitionKind;
		pModel->UpdatePartitionListEntry();
		return pModel;
	}
	// The receiver filled as a message fills it, then arrived.
	static void Arrive(const Vector &origin, int radius, int magnitude, int flags)
	{
		// This is the one shared receiver. The fields not set here (model index, frame rate,
		// normal, material) keep whatever an earlier arrival left in them.
		C_TEExplosion &receiver = TEExplosionReceiver();
		receiver.m_vecOrigin = origin;
		receiver.m_fScale = 1.0f;
		receiver.m_nFlags = flags;
		receiver.m_nRadius = radius;
		receiver.m_nMagnitude = magnitude;
		// Comes last, since it plays the blast from the fields written above.
		receiver.PostDataUpdate(DATA_UPDATE_CREATED);
	}
	int SoundsOf(const std::string &sample) const
	{
		int count = 0;
		for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
			count += sound.m_Sample == sample ? 1 : 0;
		return count;
	}
	// Null both when the number of overlays is not exactly one and when the one there is of
	// another type, so a single null check in the tests covers both.
	static CExplosionOverlay *OnlyFlash()
	{
		if (g_GlowOverlaySystem.Count() != 1)
			return nullptr;
		return dynamic_cast<CExplosionOverlay *>(g_GlowOverlaySystem.Get(g_GlowOverlaySystem.Head()));
	}

	CBlastWorld m_World;
	int m_nNextIndex = 10;
};

TEST_F(TEExplosionTest, ABlastPushesWhatItSeesInItsRadiusByTheForceLeftThere)
{
	enum Wall
	{
		NO_WALL,
		WORLD_WALL,
		MODEL_SURFACE
	};
	struct Case
	{
		const char *m_pszName;
		float m_flModelX;
		int m_nPartitionKind;
		Wall m_eWall;
		float m_flWallX;
		// -1 leaves the model an ordinary one; 0 remembers it as a new ragdoll and blasts on the
		// same tick; 1 lets one tick pass in between.
		int m_nTick;
		// The push expected, with 0 standing for no push at all. The formula may still leave a
		// little there: at 98 units it gives 50 - 49 = 1, which is not enough, while at 96 it
		// gives 2, which is.
		float m_flForce;
	};
	// Radius 100, magnitude 50: the force at d is 50 - d / 2.
	const Case cases[] = {
		{"60 units off: force 20", 60.0f, RESPONSIVE_KIND, NO_WALL, 0.0f, -1, 20.0f},
		{"96 units off: force 2", 96.0f, RESPONSIVE_KIND, NO_WALL, 0.0f, -1, 2.0f},
		{"98 units off: force 1 is no push", 98.0f, RESPONSIVE_KIND, NO_WALL, 0.0f, -1, 0.0f},
		{"99 units off: force 0.5", 99.0f, RESPONSIVE_KIND, NO_WALL, 0.0f, -1, 0.0f},
		{"outside the radius", 150.0f, RESPONSIVE_KIND, NO_WALL, 0.0f, -1, 0.0f},
		{"a wall between", 60.0f, RESPONSIVE_KIND, WORLD_WALL, 30.0f, -1, 0.0f},
		{"the line stops on the model itself", 60.0f, RESPONSIVE_KIND, MODEL_SURFACE, 56.0f, -1, 20.0f},
		{"a solid outside the responsive list", 60.0f, SOLID_KIND, NO_WALL, 0.0f, -1, 0.0f},
		{"a ragdoll made on this tick", 60.0f, RESPONSIVE_KIND, NO_WALL, 0.0f, 0, 0.0f},
		{"a ragdoll made on the tick before", 60.0f, RESPONSIVE_KIND, NO_WALL, 0.0f, 1, 20.0f},
	};
	float flY = 0.0f;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// Each case far from the others' models.
		flY += 1000.0f;
		const Vector origin(0.0f, flY, 500.0f);
		C_PushedModel *pModel = Model(origin + Vector(c.m_flModelX, 0.0f, 0.0f), c.m_nPartitionKind);
		m_World.m_bWall = c.m_eWall != NO_WALL;
		m_World.m_flWallX = c.m_flWallX;
		// Needs the model to exist already, and goes back to null in the other rows so that no
		// earlier row's model is reported as hit.
		m_World.m_pWallEntity = c.m_eWall == MODEL_SURFACE ? pModel : nullptr;
		if (c.m_nTick >= 0)
			RememberNewRagdoll(pModel);
		// Runs for the value 1 alone; -1 and 0 end the loop at once.
		for (int i = 0; i < c.m_nTick; ++i)
			NextTick();
		Arrive(origin, 100, 50, 0);
		if (c.m_flForce == 0.0f)
		{
			EXPECT_TRUE(pModel->m_Pushes.empty());
			continue;
		}
		ASSERT_EQ(pModel->m_Pushes.size(), 1u);
		const C_PushedModel::Push &push = pModel->m_Pushes[0];
		// The damage type the push carries. It is not taken from the blast's flags, which are 0 in
		// this test.
		EXPECT_EQ(push.m_nDamageType, 0x40);
		EXPECT_FALSE(push.m_bCustomName);
		// The push ends where the line of sight stopped: at x 56, the near face of the box (60 -
		// 4), when the model's surface stops it, otherwise at the model's centre.
		const Vector end = origin + Vector(c.m_eWall == MODEL_SURFACE ? c.m_flWallX : c.m_flModelX, 0.0f, 0.0f);
		EXPECT_NEAR((push.m_Trace.m_vecEndPos - end).Length(), 0.0f, 1e-3f);
		// With force 20 and the end at x 60 the start lies at x 40, 32 lower. In the surface row
		// the end is x 56 and the start x 36: the force is still measured to the centre, as 56
		// units would have given 22.
		const Vector start = end - Vector(c.m_flForce, 0.0f, 32.0f);
		EXPECT_NEAR((push.m_Trace.m_vecStartPos - start).Length(), 0.0f, 1e-3f)
			<< "from the force's length back along the line, 32 lower";
	}
}

TEST_F(TEExplosionTest, TheBlastFlashesUnlessAskedNotToOrUnderWaterAndAlwaysPlays)
{
	struct Case
	{
		const char *m_pszName;
		int m_nRadius;
		int m_nMagnitude;
		int m_nFlags;
		bool m_bWater;
		bool m_bFlash;
		bool m_bPush;
	};
	const Case cases[] = {
		{"an ordinary blast", 100, 50, 0, false, true, true},
		{"radius 0: no push", 0, 50, 0, false, true, false},
		{"magnitude 0: no push", 100, 0, 0, false, true, false},
		{"0x40: no flash", 100, 50, 0x40, false, false, true},
		{"under water: no flash", 100, 50, 0, true, false, true},
		{"under water with 0x40", 100, 50, 0x40, true, false, true},
	};
	float flY = 0.0f;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		flY += 1000.0f;
		const Vector origin(0.0f, flY, 500.0f);
		C_PushedModel *pModel = Model(origin + Vector(60.0f, 0.0f, 0.0f));
		// Set in every row, because the world keeps the value from the row before.
		m_World.m_bWater = c.m_bWater;
		// Sounds, particle effects and overlays are emptied before the arrival, so the exact
		// counts below belong to this row alone.
		ClearPlayed();
		g_ParticleMgr.RemoveAllEffects();
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		Arrive(origin, c.m_nRadius, c.m_nMagnitude, c.m_nFlags);
		// The push and the flash are independent: radius 0 or magnitude 0 drops the push and keeps
		// the flash, while 0x40 or water drops the flash and keeps the push.
		EXPECT_EQ(pModel->m_Pushes.size(), c.m_bPush ? 1u : 0u);
		if (c.m_bFlash)
		{
			const CExplosionOverlay *pFlash = OnlyFlash();
			ASSERT_NE(pFlash, nullptr);
			EXPECT_TRUE(pFlash->IsActive());
			EXPECT_EQ(pFlash->m_vecPos, origin);
			EXPECT_EQ(pFlash->m_nSpriteCount, 1);
			EXPECT_EQ(pFlash->m_vecBaseColours[0], Vector(1.0f, 0.9f, 0.7f));
			EXPECT_FLOAT_EQ(pFlash->m_Sprites[0].m_flHorzSize, 0.05f);
			EXPECT_FLOAT_EQ(pFlash->m_Sprites[0].m_flVertSize, 0.025f);
			// Nothing has advanced the overlay since the arrival, so its clock still stands at
			// zero.
			EXPECT_FLOAT_EQ(pFlash->m_flElapsed, 0.0f);
		}
		else
		{
			EXPECT_EQ(g_GlowOverlaySystem.Count(), 0);
		}
		EXPECT_EQ(SoundsOf("BaseExplosionEffect.Sound.wav"), 1) << "the blast sounds either way";
		EXPECT_EQ(SoundsOf("Physics.WaterSplash.wav"), c.m_bWater ? 1 : 0) << "the water blast's splash";
		EXPECT_EQ(EffectsNamed("splash").empty(), !c.m_bWater) << "the water blast's spray";
		// The smoke follows the same rule as the flash: present in the first three rows, absent
		// with 0x40, under water, or with both.
		const bool bFireball = !c.m_bWater && !(c.m_nFlags & 0x40);
		EXPECT_EQ(EffectsNamed("exp_smoke").empty(), !bFireball);
	}
}

TEST_F(TEExplosionTest, AReceiverStartsAtZeroButForItsConcreteMaterial)
{
	// A fresh object is examined, as the shared receiver holds what earlier arrivals wrote.
	const C_TEExplosion receiver;
	EXPECT_EQ(receiver.m_vecOrigin, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(receiver.m_nModelIndex, 0);
	EXPECT_FLOAT_EQ(receiver.m_fScale, 0.0f);
	EXPECT_EQ(receiver.m_nFrameRate, 0);
	EXPECT_EQ(receiver.m_nFlags, 0);
	EXPECT_EQ(receiver.m_vecNormal, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(receiver.m_chMaterialType, 'C');
	EXPECT_EQ(receiver.m_nRadius, 0);
	EXPECT_EQ(receiver.m_nMagnitude, 0);
}

TEST_F(TEExplosionTest, TheLocalFormFillsTheReceiverAndPlaysTheSame)
{
	const Vector origin(0.0f, 0.0f, 500.0f);
	const Vector normal(0.0f, 0.0f, 1.0f);
	C_PushedModel *pModel = Model(origin + Vector(60.0f, 0.0f, 0.0f));
	CLocalPlayerFilter filter;
	// The numbers all differ, so two arguments stored in each other's fields would show up below.
	// The flags lack 0x40, so the flash is still expected.
	TempEntsSystem().Explosion(filter, 0.0f, origin, 7, 1.5f, 15, 0x10, 100, 50, &normal, 'M');
	const C_TEExplosion &receiver = TEExplosionReceiver();
	EXPECT_EQ(receiver.m_vecOrigin, origin);
	EXPECT_EQ(receiver.m_nModelIndex, 7);
	EXPECT_FLOAT_EQ(receiver.m_fScale, 1.5f);
	EXPECT_EQ(receiver.m_nFrameRate, 15);
	EXPECT_EQ(receiver.m_nFlags, 0x10);
	EXPECT_EQ(receiver.m_vecNormal, normal);
	EXPECT_EQ(receiver.m_chMaterialType, 'M');
	EXPECT_EQ(receiver.m_nRadius, 100);
	EXPECT_EQ(receiver.m_nMagnitude, 50);
	EXPECT_EQ(pModel->m_Pushes.size(), 1u);
	EXPECT_NE(OnlyFlash(), nullptr);
	EXPECT_EQ(SoundsOf("BaseExplosionEffect.Sound.wav"), 1);
}

TEST_F(TEExplosionTest, ShownTracesDrawTheLineToEveryModelFoundInRed)
{
	CRecordingDebugOverlay overlay;
	CVisualizeTracesConsole console(g_BlastTraceDrawing);
	// The old interfaces are put back before the final check, because the replacements are locals.
	// An ASSERT between the swap and the restore could return early and leave the globals pointing
	// at dead objects.
	IQDebugOverlay *pOldOverlay = g_pDebugOverlay;
	IQEngineCvar *pOldCvar = g_pCVar;
	g_pDebugOverlay = &overlay;
	g_pCVar = &console;
	const Vector origin(0.0f, 0.0f, 500.0f);
	Model(origin + Vector(60.0f, 0.0f, 0.0f));
	// At 99 units the force is 0.5, too weak for a push, yet the line to this model is still
	// drawn.
	Model(origin + Vector(-99.0f, 0.0f, 0.0f));
	// The push alone: the blast's own effect draws its probes as well.
	PushRagdollsFromExplosion(origin, 100, 50);
	EXPECT_TRUE(overlay.m_LineColours.empty()) << "nothing drawn while the variable is 0";
	g_BlastTraceDrawing.SetValue(1);
	PushRagdollsFromExplosion(origin, 100, 50);
	// The variable is shared by the whole program, so it goes back to 0 for later tests.
	g_BlastTraceDrawing.SetValue(0);
	g_pDebugOverlay = pOldOverlay;
	g_pCVar = pOldCvar;
	const std::array<int, 3> red{255, 0, 0};
	// Two lines in all, from the second call, one for each model.
	EXPECT_EQ(overlay.m_LineColours, (std::vector<std::array<int, 3>>(2, red))) << "the pushed one and the one too far";
}

// An emitter whose simulation is the receiver's own particle step.
class CReceiverSteppedEmitter final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	// Hands the iterator straight to the receiver, so whatever happens to the particles is the
	// receiver's doing.
	void SimulateParticles(ParticleSimulateIterator &iterator) override
	{
		TEExplosionReceiver().RemoveExplosionParticles(iterator);
	}
};

TEST_F(TEExplosionTest, TheReceiversParticleStepRemovesEveryParticleItIsHanded)
{
	auto *pEmitter = new CReceiverSteppedEmitter("stepped");
	pEmitter->SetDeleteWhenDone(true);
	ParticleEffectPtr pHolder(pEmitter);
	for (int i = 0; i < 3; ++i)
		ASSERT_NE(pEmitter->AddSimpleParticle(nullptr, Vector(0, 0, static_cast<float>(i)), 1.0f, 8), nullptr);
	// Makes sure there is something to remove, so that the zero at the end means the step emptied
	// it.
	ASSERT_EQ(pEmitter->GetBinding().GetParticleCount(), 3);
	TEExplosionReceiver().ExplosionHook(1);
	// Reaches RemoveExplosionParticles through the emitter's override above; one short step must
	// be enough to remove all three.
	pEmitter->GetBinding().SimulateParticles(0.01f);
	EXPECT_EQ(pEmitter->GetBinding().GetParticleCount(), 0);
}
} // namespace teexplosiontest
