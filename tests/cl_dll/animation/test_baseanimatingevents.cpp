// The animated entity's client events: which events the dispatch fires as the
// cycle moves (first frame, loops, jitter, repeats), and what the events do:
// footstep sounds, effects at attachments, muzzle flashes.
#include "baseanimatingfixture.h"
#include "cl_dll/input/inputfixture.h"

#include "cl_dll/clienteffects/tempents/recordingtempents.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/effectdispatch.h"
#include "interfaces/iqengineeffects.h"

#include <string>
#include <vector>

namespace
{
using namespace baseanimatingtest;

// The entity records the events it is given in m_Fired, and while m_bRecordOnly is set they have
// no further effect. Tests of the dispatch read that list through FrameAt. Tests of what an event
// does clear the flag, call FireEvent directly and look at the dispatched effects or at the calls
// kept by m_TempEnts.
class BaseAnimatingEventsTest : public BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		// Dispatched effects are kept outside the fixture, so those left by an earlier test are
		// dropped first.
		ClearDispatchedEffects();
		m_pEntity = Animated<CRecordingAnimating>(1);
		m_pEntity->AddToLeafSystem();
		m_pEntity->m_nSequence = kEvents;
	}

	// The events one frame at the cycle fires.
	std::vector<int> FrameAt(float cycle)
	{
		// Only the list is cleared. The entity keeps its place in the sequence between calls, so
		// what a frame fires depends on the frames before it.
		m_pEntity->m_Fired.clear();
		m_pEntity->m_flCycle = cycle;
		m_pEntity->DoAnimationEvents();
		return m_pEntity->m_Fired;
	}

	CRecordingAnimating *m_pEntity = nullptr;
	recordingtempents::CRecordingTempEnts m_TempEnts;
};

TEST_F(BaseAnimatingEventsTest, TheDispatchFiresEachClientEventOnceAsTheCycleMoves)
{
	// The rows are consecutive frames and their order matters. Going from 0.95 back to 0.65 is a
	// step of 0.3, which counts as jitter and leaves the cursor at 0.95. Going from 0.95 to 0.05
	// is a step of 0.9, which counts as a loop: the events left before the end fire first, then
	// those from the start up to 0.05.
	const struct
	{
		float m_flCycle;
		std::vector<int> m_Fired;
		const char *m_pszWhy;
	} frames[] = {
		{0.1f, {5010}, "an event at cycle 0 fires on the first frame"},
		{0.1f, {}, "the same cycle again fires nothing"},
		{0.95f, {5020}, "the old-style event 4999 never fires"},
		{0.65f, {}, "a step back of 0.3 is jitter"},
		{0.95f, {}, "the cursor stayed"},
		{0.05f, {5030, 5010}, "a wrap fires the end of the loop, then its start"},
	};
	for (const auto &frame : frames)
		EXPECT_EQ(FrameAt(frame.m_flCycle), frame.m_Fired) << frame.m_pszWhy;
}

TEST_F(BaseAnimatingEventsTest, ANewResetParityReArmsTheEvents)
{
	FrameAt(0.6f);
	// The mask keeps the counter in three bits, so 7 is followed by 0. A changed value signals the
	// reset, whether it went up or down.
	m_pEntity->m_nResetEventsParity = (m_pEntity->m_nResetEventsParity + 1) & 7;
	EXPECT_EQ(FrameAt(0.6f), std::vector<int>{5010}) << "the frame of the reset starts over at cycle 0";
	// The reset frame fired only what lies at cycle 0. The next frame covers the way from 0 to 0.6
	// and so reaches event 5020, although the cycle itself has not moved.
	EXPECT_EQ(FrameAt(0.6f), std::vector<int>{5020});
}

TEST_F(BaseAnimatingEventsTest, AMuzzleFlashWaitsUntilTheEntityIsInTheLeafSystem)
{
	m_pEntity->RemoveFromLeafSystem();
	m_pEntity->DoMuzzleFlash();
	// The request is not lost when the entity is outside the leaf system; it stays pending, and
	// the same call fires it once the entity is back.
	m_pEntity->DoAnimationEvents();
	EXPECT_EQ(m_pEntity->m_nMuzzleFlashes, 0);
	m_pEntity->AddToLeafSystem();
	m_pEntity->DoAnimationEvents();
	EXPECT_EQ(m_pEntity->m_nMuzzleFlashes, 1);
}

TEST_F(BaseAnimatingEventsTest, FootstepsRunAboveOneHundredFiftyUnitsASecond)
{
	// Both a null and an empty option fall back to NPC_LegionS. A speed of exactly 150 still
	// walks, since running starts above it.
	const struct
	{
		const char *m_pszOptions;
		float m_flSpeed;
		bool m_bLeft;
		const char *m_pszSound;
	} cases[] = {{"", 100.0f, true, "NPC_LegionS.FootstepLeft"},
				 {"", 200.0f, true, "NPC_LegionS.RunFootstepLeft"},
				 {"Bob", 200.0f, false, "Bob.RunFootstepRight"},
				 {nullptr, 150.0f, false, "NPC_LegionS.FootstepRight"}};
	for (const auto &c : cases)
		EXPECT_EQ(C_BaseAnimating::FootstepSoundName(c.m_pszOptions, Vector(0.0f, c.m_flSpeed, 500.0f), c.m_bLeft),
				  c.m_pszSound);
}

TEST_F(BaseAnimatingEventsTest, EffectsAtAttachmentsWriteTheNumberTheyRead)
{
	m_pEntity->m_bRecordOnly = false;
	const struct
	{
		int m_nAttachments;
		int m_nEvent;
		const char *m_pszOptions;
		const char *m_pszEffect;
		int m_nWritten;
		int m_nFlags;
	} cases[] = {
		{3, 9031, "Sparks", nullptr, 0, 0},
		{4, 9031, "Sparks", "Sparks", 4, 0},
		{4, 9001, "Smoke", "Smoke", 1, 0},
		{2, 18, "Glow 2 6", "Glow", 2, 6},
		{2, 18, "Glow 3 6", nullptr, 0, 0},
		{2, 18, "Glow -1 6", nullptr, 0, 0},
	};
	for (const auto &c : cases)
	{
		ClearDispatchedEffects();
		m_Image = BuildAnimatingModel(c.m_nAttachments);
		// The image was just replaced, so the header pointer has to be taken again, and the entity
		// must then be told that its model changed.
		m_AnimModelInfo.m_pHeader = &m_Image.Header();
		// Attachments are placed by an index from zero, so this moves the model's last one, whose
		// number equals the attachment count.
		PlaceAttachment(c.m_nAttachments - 1, Vector(1.0f, 2.0f, 3.0f));
		m_pEntity->OnModelChanged();
		m_pEntity->FireEvent(m_pEntity->GetAbsOrigin(), m_pEntity->GetAbsAngles(), c.m_nEvent, c.m_pszOptions);
		if (!c.m_pszEffect)
		{
			EXPECT_TRUE(DispatchedEffects().empty()) << c.m_nEvent << " " << c.m_pszOptions;
			continue;
		}
		ASSERT_EQ(DispatchedEffects().size(), 1u) << c.m_nEvent << " " << c.m_pszOptions;
		const dispatchedeffect_t &effect = DispatchedEffects()[0];
		EXPECT_EQ(effect.m_strName, c.m_pszEffect);
		EXPECT_EQ(effect.m_data.m_nAttachmentIndex, c.m_nWritten) << c.m_nEvent;
		EXPECT_EQ(effect.m_data.m_fFlags, c.m_nFlags) << c.m_nEvent;
		EXPECT_EQ(effect.m_data.m_nEntIndex, 1);
		// Only the last attachment was placed at (1, 2, 3), so the origin can be checked only when
		// the effect names that one.
		if (c.m_nWritten == c.m_nAttachments)
		{
			EXPECT_EQ(effect.m_data.m_vOrigin, Vector(1.0f, 2.0f, 3.0f)) << "read at the attachment written";
		}
	}
}

// Takes the engine's place and keeps the arguments of the last dynamic light asked for; the other
// calls do nothing.
class CLightRecorder final : public IQEngineEffects
{
public:
	DynamicLight_t *AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds) override
	{
		m_nKey = nKey;
		m_vecOrigin = origin;
		m_flRadius = flRadius;
		m_flSeconds = flSeconds;
		// Hands out a real light, owned by the recorder, so the caller has something to write its
		// settings into.
		return &m_Light;
	}
	void ClearDynamicLights() override {}
	void DecalShoot(int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &, const Vector *,
					int) override
	{
	}
	void PlayerDecalShoot(IQMaterial *, int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &,
						  const Vector *, int, const unsigned char[4]) override
	{
	}

	int m_nKey = -1;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	float m_flRadius = 0.0f;
	float m_flSeconds = 0.0f;
	DynamicLight_t m_Light;
};

TEST_F(BaseAnimatingEventsTest, AMuzzleFlashLightsTheFirstAttachmentBriefly)
{
	CLightRecorder lights;
	g_pEngineEffects = &lights;
	auto *pEntity = Animated(2);
	pEntity->m_nSequence = kIdle;
	PlaceAttachment(0, Vector(4.0f, 5.0f, 6.0f));
	pEntity->ProcessMuzzleFlashEvent();
	// The recorder is a local object, so the global pointer is cleared before it goes out of
	// scope.
	g_pEngineEffects = nullptr;
	// The key is a fixed base plus the entity's number, here 2, which gives each entity a key of
	// its own.
	EXPECT_EQ(lights.m_nKey, 0x40000000 + 2);
	EXPECT_EQ(lights.m_vecOrigin, Vector(4.0f, 5.0f, 6.0f));
	EXPECT_GE(lights.m_flRadius, 32.0f);
	EXPECT_LE(lights.m_flRadius, 64.0f);
	EXPECT_FLOAT_EQ(lights.m_flSeconds, 0.05f);
}

TEST_F(BaseAnimatingEventsTest, ShellsFlyFromTheSecondAttachmentWithin256UnitsOfTheView)
{
	// The view is the local player's eyes: entity 1's, this far from its origin.
	inputtest::CFakeEngineClient engine;
	// The event asks the engine for the local player to find the view, so an engine has to be in
	// place before it fires.
	g_pEngineClient = &engine;
	m_pEntity->m_bRecordOnly = false;
	const struct
	{
		float m_flViewDistance;
		bool m_bShell;
	} cases[] = {{200.0f, true}, {300.0f, false}, {255.0f, true}, {256.0f, false}};
	PlaceAttachment(1, Vector(0.0f, 0.0f, 8.0f));
	m_pEntity->OnModelChanged();
	for (const auto &c : cases)
	{
		m_TempEnts.m_Calls.clear();
		m_pEntity->SetViewOffset(Vector(c.m_flViewDistance, 0.0f, 0.0f));
		// The option text is the shell type, so "3" arrives as type 3 in the recorded call.
		m_pEntity->FireEvent(m_pEntity->GetAbsOrigin(), m_pEntity->GetAbsAngles(), 6001, "3");
		if (!c.m_bShell)
		{
			EXPECT_TRUE(m_TempEnts.m_Calls.empty()) << c.m_flViewDistance;
			continue;
		}
		ASSERT_EQ(m_TempEnts.m_Calls.size(), 1u);
		EXPECT_EQ(m_TempEnts.m_Calls[0].m_Kind, "shell");
		EXPECT_EQ(m_TempEnts.m_Calls[0].m_nType, 3);
		EXPECT_EQ(m_TempEnts.m_Calls[0].m_vecOrigin, m_pEntity->GetAbsOrigin() + Vector(0.0f, 0.0f, 8.0f));
	}
	g_pEngineClient = nullptr;
}

TEST_F(BaseAnimatingEventsTest, MuzzleFlashesNeedTheirAttachment)
{
	m_pEntity->m_bRecordOnly = false;
	const struct
	{
		int m_nEvent;
		const char *m_pszOptions;
		const char *m_pszKind;
		int m_nType;
		int m_nAttachment;
	} cases[] = {
		{5001, "2", "muzzleflash", 2, 0},
		{5011, "4", "muzzleflash", 4, 0},
		{5021, "4", nullptr, 0, 0},
		{19, "smg1 muzzle", "muzzleflash_attached", 2, 2},
		{20, "LEGION eyes", "muzzleflash_attached", 5, 1},
		{19, "PISTOL nowhere", nullptr, 0, 0},
		{19, "other muzzle", "muzzleflash_attached", 0, 2},
	};
	// The poses are set directly, so their number alone decides which attachments the events can
	// find.
	m_pEntity->m_AttachmentPoses.assign(2, AttachmentPose_t());
	for (const auto &c : cases)
	{
		m_TempEnts.m_Calls.clear();
		m_pEntity->FireEvent(m_pEntity->GetAbsOrigin(), m_pEntity->GetAbsAngles(), c.m_nEvent, c.m_pszOptions);
		if (!c.m_pszKind)
		{
			EXPECT_TRUE(m_TempEnts.m_Calls.empty()) << c.m_nEvent << " " << c.m_pszOptions;
			continue;
		}
		ASSERT_EQ(m_TempEnts.m_Calls.size(), 1u) << c.m_nEvent << " " << c.m_pszOptions;
		const recordingtempents::TempEntCall_t &record = m_TempEnts.m_Calls[0];
		EXPECT_EQ(record.m_Kind, c.m_pszKind) << c.m_pszOptions;
		EXPECT_EQ(record.m_nType, c.m_nType) << c.m_pszOptions;
		EXPECT_EQ(record.m_nAttachment, c.m_nAttachment) << c.m_pszOptions;
	}
}
// A first-person flash from a view model names the view model, whose muzzle is
// its attachment; from any other model it names the entity the view is from.
class CFlashingViewModel : public CRecordingAnimating
{
public:
	// This answer is the only difference from the plain recording entity, so it alone accounts for
	// the different entity named in the flash.
	bool IsViewModel() const override { return true; }
};

TEST_F(BaseAnimatingEventsTest, AViewModelsFirstPersonFlashNamesTheViewModel)
{
	inputtest::CFakeEngineClient engine;
	g_pEngineClient = &engine;
	auto *pViewModel = Animated<CFlashingViewModel>(7);
	auto *pCharacter = Animated<CRecordingAnimating>(5);
	for (CRecordingAnimating *pEntity : {static_cast<CRecordingAnimating *>(pViewModel), pCharacter})
	{
		pEntity->AddToLeafSystem();
		pEntity->m_nSequence = kEvents;
		pEntity->m_bRecordOnly = false;
		// One pose is enough for event 5001, which would otherwise make no flash at all.
		pEntity->m_AttachmentPoses.assign(1, AttachmentPose_t());
		m_TempEnts.m_Calls.clear();
		pEntity->FireEvent(pEntity->GetAbsOrigin(), pEntity->GetAbsAngles(), 5001, "4");
		ASSERT_EQ(m_TempEnts.m_Calls.size(), 1u);
		// The view model is named by its own number, 7. The other entity's number, 5, does not
		// appear; its flash names the local player.
		EXPECT_EQ(m_TempEnts.m_Calls[0].m_nEntity, pEntity == pViewModel ? 7 : engine.GetLocalPlayer());
	}
	g_pEngineClient = nullptr;
}
} // namespace
