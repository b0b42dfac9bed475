// The smaller engine services the server library takes at start-up, each through
// its interface.
#include "support/testsupport.h"

#include "engine/services/debugoverlay.h"
#include "engine/services/enginecache.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "engine/services/staticpropmgrserver.h"
#include "engine/services/voiceserver.h"
#include "interfaces/irecipientfilter.h"
#include "interfaces/iuniformrandomstream.h"

#include <gtest/gtest.h>

using testsupport::CFatalErrorTrap;
using testsupport::CSpewCapture;
using testsupport::FatalError;

namespace
{
// Exercises the engine's small services: the factory that hands them out, random numbers, cache
// locks, voice routing, static props, debug overlays, sounds and sound entries. The random stream
// is fetched from the factory, so its test sets the seed before each run of draws. The tests after
// it each make their own service object and call it through its interface. Results are then read
// through the interface, from the concrete class or from captured console output.
TEST(EngineServiceRegistry, TheHostFactoryAnswersEveryServiceVersion)
{
	const char *const versions[] = {"QEngineServer021",       "VoiceServer001",        "StaticPropMgrServer002",
									"QEngineRandom001",       "IEngineSoundServer003", "QEngineCache001",
									"QSoundEmitter001",       "QDebugOverlay003"};
	for (const char *pszVersion : versions)
	{
		// Starting from -1 makes the check below depend on the factory writing the code itself.
		int returnCode = -1;
		EXPECT_NE(GetOwnFactory()(pszVersion, &returnCode), nullptr) << pszVersion;
		EXPECT_EQ(returnCode, INTERFACE_OK) << pszVersion;
	}
	EXPECT_EQ(GetOwnFactory()("QPhysics030", nullptr), nullptr) << "physics has its own factory";
}

TEST(EngineRandomTest, SeededStreamRepeatsItself)
{
	IUniformRandomStream *pRandom =
		static_cast<IUniformRandomStream *>(GetOwnFactory()(QENGINERANDOM_INTERFACE_VERSION, nullptr));
	ASSERT_NE(pRandom, nullptr);
	pRandom->SetSeed(1234);
	std::vector<int> first;
	for (int i = 0; i < 8; ++i)
		first.push_back(pRandom->RandomInt(10, 15));
	// Setting the same seed again restarts the stream, so the next eight draws must equal the
	// first eight one by one. Both ends of the range, 10 and 15, may be drawn.
	pRandom->SetSeed(1234);
	for (int i = 0; i < 8; ++i)
	{
		EXPECT_EQ(pRandom->RandomInt(10, 15), first[i]);
		EXPECT_GE(first[i], 10);
		EXPECT_LE(first[i], 15);
	}
}

TEST(EngineCacheTest, LocksNestAndAnUnlockWithoutALockIsFatal)
{
	CEngineCache cache;
	IQEngineCache &lock = cache;
	lock.BeginLock();
	lock.BeginLock();
	EXPECT_EQ(cache.LockDepth(), 2);
	lock.EndLock();
	lock.EndLock();
	EXPECT_EQ(cache.LockDepth(), 0);
	// The two pairs above brought the depth back to 0, so one more EndLock has nothing to match.
	// The trap stays in scope around the call, which is expected to end in a FatalError exception.
	CFatalErrorTrap trap;
	EXPECT_THROW(lock.EndLock(), FatalError);
}

TEST(VoiceServerTest, ListeningIsPerPairAndDirection)
{
	CVoiceServer voice;
	IVoiceServer &server = voice;
	EXPECT_FALSE(server.GetClientListening(1, 2));
	EXPECT_TRUE(server.SetClientListening(1, 2, true));
	EXPECT_TRUE(server.GetClientListening(1, 2));
	EXPECT_FALSE(server.GetClientListening(2, 1));
	// Client numbers run from 1 to MAX_CLIENTS inclusive: the top number is accepted here, while
	// 0, -1 and MAX_CLIENTS + 1 are refused below.
	EXPECT_TRUE(server.SetClientListening(CVoiceServer::MAX_CLIENTS, 1, true));
	EXPECT_TRUE(server.SetClientListening(1, 2, false));
	EXPECT_FALSE(server.GetClientListening(1, 2));
	for (int bad : {0, -1, CVoiceServer::MAX_CLIENTS + 1})
	{
		EXPECT_FALSE(server.SetClientListening(bad, 1, true)) << bad;
		EXPECT_FALSE(server.SetClientListening(1, bad, true)) << bad;
		EXPECT_FALSE(server.GetClientListening(bad, 1)) << bad;
	}
}

TEST(StaticPropMgrTest, ALevelWithoutStaticPropsHasNone)
{
	CStaticPropMgrServer props;
	EXPECT_FALSE(static_cast<IStaticPropMgrServer &>(props).IsStaticProp(nullptr));
}

TEST(DebugOverlayTest, OverlaysLiveForTheirDuration)
{
	CHostDebugOverlay debug;
	IQDebugOverlay &overlay = debug;
	// The durations cover the different lifetimes: 0 for the line and -1 for the marker last one
	// frame, 0.05 for the box lasts a few, and 10 for the entity text outlives the test.
	overlay.AddLineOverlay(Vector(0, 0, 0), Vector(1, 0, 0), 255, 0, 0, true, 0.0f);
	overlay.AddBoxOverlay(Vector(1, 2, 3), Vector(-1, -1, -1), Vector(1, 1, 1), QAngle(0, 90, 0), 0, 255, 0, 40, 0.05f);
	overlay.AddEntityTextOverlay(7, 2, 10.0f, 255, 255, 255, 255, "npc_keeper");
	overlay.AddTextOverlay(Vector(0, 0, 64), -1.0f, "marker");
	ASSERT_EQ(debug.Overlays().size(), 4u);
	EXPECT_EQ(debug.Overlays()[1].m_nKind, OVERLAY_BOX);
	EXPECT_EQ(debug.Overlays()[1].m_angAngles.y, 90.0f);
	EXPECT_EQ(debug.Overlays()[2].m_nEntityIndex, 7);

	debug.EndFrame(0.015f);
	ASSERT_EQ(debug.Overlays().size(), 2u) << "one-frame overlays are gone after a frame";
	// Removal keeps the order of the rest, so the box moves from index 1 to 0 once the line is
	// gone.
	EXPECT_EQ(debug.Overlays()[0].m_nKind, OVERLAY_BOX);
	// Four frames of 0.015 make 0.06, which is more than the box's 0.05, so the entity text alone
	// is left.
	for (int i = 0; i < 3; ++i)
		debug.EndFrame(0.015f);
	ASSERT_EQ(debug.Overlays().size(), 1u);

	CSpewCapture capture;
	debug.Print();
	EXPECT_NE(capture.Text().find("1 debug overlays"), std::string::npos) << capture.Text();
	EXPECT_NE(capture.Text().find("entity text entity 7 line 2 \"npc_keeper\""), std::string::npos) << capture.Text();
	overlay.ClearAllOverlays();
	EXPECT_TRUE(debug.Overlays().empty());
}

// Names clients 1 and 2 as the recipients. Any slot but 0 answers 2, so callers must stay below
// GetRecipientCount.
class CAllClientsFilter : public IRecipientFilter
{
public:
	bool IsReliable() const override { return false; }
	bool IsInitMessage() const override { return false; }
	int GetRecipientCount() const override { return 2; }
	int GetRecipientIndex(int slot) const override { return slot == 0 ? 1 : 2; }
};

TEST(EngineSoundTest, PrecachedSoundsAreEmittedIntoTheLog)
{
	CEngineSoundServer sounds;
	IEngineSoundServer &engine = sounds;
	CAllClientsFilter filter;
	EXPECT_TRUE(engine.PrecacheSound("ambient/wind.wav"));
	// Precached names match whatever their case and whichever slash they use.
	EXPECT_TRUE(engine.IsSoundPrecached("Ambient\\Wind.wav"));
	EXPECT_FALSE(engine.PrecacheSound(""));

	std::vector<Vector> origins;
	Vector origin(8, 16, 32);
	// The origin goes in by pointer and comes back in origins, the output list checked below.
	engine.EmitSound(filter, 4, 2, "ambient/wind.wav", 0.5f, 75, 0, 100, &origin, nullptr, &origins, true, 0.0f, -1);
	engine.EmitSentenceByIndex(filter, 4, 2, 12, 1.0f, 80, 0, 100, nullptr, nullptr, nullptr, true, 0.0f, -1);
	engine.StopSound(4, 2, "ambient/wind.wav");
	{
		// The inner scope ends this capture before the one for PrintLog starts. An emit that was
		// not precached gives a warning and no log entry, so four calls leave three entries.
		CSpewCapture capture;
		engine.EmitSound(filter, 4, 2, "never/precached.wav", 1.0f, 75, 0, 100, nullptr, nullptr, nullptr, true, 0.0f,
						 -1);
		EXPECT_NE(capture.TextOf(SPEW_WARNING).find("\"never/precached.wav\" was not precached"), std::string::npos);
	}

	ASSERT_EQ(sounds.Log().size(), 3u);
	const SoundLogEntry_t &emit = sounds.Log()[0];
	EXPECT_EQ(emit.m_Sample, "ambient/wind.wav");
	EXPECT_EQ(emit.m_nEntityIndex, 4);
	EXPECT_EQ(emit.m_flVolume, 0.5f);
	EXPECT_EQ(emit.m_Recipients, (std::vector<int>{1, 2}));
	EXPECT_EQ(origins, (std::vector<Vector>{origin}));
	// A sentence emitted by index is logged as "!" followed by its number.
	EXPECT_EQ(sounds.Log()[1].m_Sample, "!12");
	EXPECT_TRUE(sounds.Log()[2].m_bStop);

	CSpewCapture capture;
	sounds.PrintLog();
	EXPECT_NE(capture.Text().find("emit \"ambient/wind.wav\" entity 4 channel 2 volume 0.50 level 75 pitch 100 flags "
								  "0 to 2 clients"),
			  std::string::npos)
		<< capture.Text();
}

TEST(SoundEmitterTest, StartsWithTheEngineFactoryAndWithoutAGameDirectoryKnowsNoEntries)
{
	CSoundEmitter emitter;
	IQSoundEmitter &base = emitter;
	// A refused null factory does not spoil the object: the next Init, with a real factory,
	// succeeds.
	EXPECT_FALSE(base.Init(nullptr));
	EXPECT_TRUE(base.Init(GetOwnFactory()));
	// With no entries loaded, the queries still answer after Init: -1 for an index, null for a
	// name and 0 for the checksum.
	EXPECT_EQ(base.GetSoundIndex("BaseEntity.EnterWater"), -1);
	EXPECT_FALSE(base.IsValidIndex(0));
	EXPECT_EQ(base.GetSoundName(0), nullptr);
	EXPECT_EQ(base.GetSoundScriptsChecksum(), 0u);
	base.Shutdown();
	EXPECT_FALSE(emitter.IsStarted());
}
} // namespace
