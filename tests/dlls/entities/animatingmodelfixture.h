// Animated entities on real studio models: the sample biped (copied from the
// sample game) and "models/ticker.mdl", a one-bone model whose sequences last
// exactly one second and carry server events at chosen cycles. The entities
// record the animation events handed to them.
#pragma once

#include "saverestore/saverestoretestfixture.h"
#include "support/tempgamefilesystem.h"

#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/level/hostlevel.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/interface/interface.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace animatingtest
{
constexpr const char *BIPED = "models/characters/biped.mdl";
constexpr const char *TICKER = "models/ticker.mdl";

// Biped sequences.
constexpr int BIPED_IDLE = 0;
constexpr int BIPED_WALK = 1;
constexpr int BIPED_GESTURE_WAVE = 2;
constexpr int BIPED_DIE_RAGDOLL = 6;
// The biped's wave gesture fires server event 1004 at cycle 0.75.
constexpr int BIPED_WAVE_EVENT = 1004;

// Ticker sequences: "once" (not looping, event 100 at its end), "loop"
// (looping, events 101 at 0.05 and 102 at 0.95), "still" (looping, no events).
constexpr int TICKER_ONCE = 0;
constexpr int TICKER_LOOP = 1;
constexpr int TICKER_STILL = 2;

constexpr const char *TICKER_TEXT =
	"{\n"
	"  \"name\" \"ticker.mdl\" \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 8\"\n"
	"  \"bone\" { \"name\" \"root\" }\n"
	"  \"animation\" { \"name\" \"tick\" \"fps\" \"30\" \"frames\" \"31\" }\n"
	"  \"sequence\" { \"name\" \"once\" \"animation\" \"tick\"\n"
	"    \"event\" { \"cycle\" \"1\" \"event\" \"100\" } }\n"
	"  \"sequence\" { \"name\" \"loop\" \"loop\" \"1\" \"animation\" \"tick\"\n"
	"    \"event\" { \"cycle\" \"0.05\" \"event\" \"101\" } \"event\" { \"cycle\" \"0.95\" \"event\" \"102\" } }\n"
	"  \"sequence\" { \"name\" \"still\" \"loop\" \"1\" \"animation\" \"tick\" }\n"
	"}\n";

struct ReceivedEvent
{
	int m_nEvent;
	float m_flCycle;
	float m_flEventTime;
};

class CRecordingAnimating : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(CRecordingAnimating, CBaseAnimatingOverlay);
	void OnAnimationEvent(AnimationEventRecord *pEvent) override
	{
		m_Events.push_back({pEvent->m_nEvent, pEvent->m_flCycle, pEvent->m_flEventTime});
	}
	std::vector<ReceivedEvent> m_Events;
};

class AnimatingModelTest : public EntitySaveTest
{
protected:
	void SetUp() override
	{
		EntitySaveTest::SetUp();
		const std::filesystem::path game(VANTIRA_GAME_DIR);
		const std::filesystem::path models = m_FileSystem.GameDir() / "models";
		std::filesystem::create_directories(models / "characters");
		for (const char *pszFile : {"biped.mdl", "biped.ani", "biped_gestures.mdl"})
			std::filesystem::copy_file(game / "models" / "characters" / pszFile, models / "characters" / pszFile);
		std::ofstream(models / "ticker.mdl") << TICKER_TEXT;
		HostLevel().SetFileSystem(m_FileSystem.Get());
		HostLevel().SetLevel(nullptr);
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pModelInfo, nullptr);
		m_Globals.m_flCurTime = 10.0f;
	}
	void TearDown() override
	{
		EntitySaveTest::TearDown();
		g_pModelInfo = nullptr;
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(nullptr);
	}

	// A recording entity named so, playing the model's sequence from cycle 0.
	CRecordingAnimating *Animated(const char *pszModel, int sequence = 0, const char *pszName = "animated")
	{
		auto *pEntity = static_cast<CRecordingAnimating *>(Create("test_recording_animating", pszName));
		CBaseEntity::PrecacheModel(pszModel);
		pEntity->SetModel(pszModel);
		pEntity->ResetSequence(sequence);
		pEntity->SetCycle(0.0f);
		pEntity->m_flAnimTime = m_Globals.m_flCurTime;
		pEntity->m_flPrevAnimTime = m_Globals.m_flCurTime;
		return pEntity;
	}
	// Moves the clock on and runs the entity's frame advance.
	void Advance(CBaseAnimating *pEntity, float seconds)
	{
		m_Globals.m_flCurTime += seconds;
		pEntity->StudioFrameAdvance();
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace animatingtest
