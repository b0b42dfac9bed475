// The server library's model service over the engine's model information: the
// studio model code reads the library's own copy of the biped through it, as a
// composite model with the gestures it includes, and its animation blocks.
#include "support/tempgamefilesystem.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "game_shared/modelinfostudioservice.h"
#include "game_shared/studio/studioanimation.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/interface/interface.h"
#include "support/testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// Each test gets its own temporary game directory holding the biped files, a one-box level in the
// host, and the service installed over the engine's model interface. The tests then read the model
// through the host's precache table and compare what the studio code returns with what that
// interface hands out.
class ModelInfoStudioServiceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pModelInfo, nullptr);
		const fs::path models = m_FileSystem.GameDir() / "models" / "characters";
		fs::create_directories(models);
		for (const char *pszFile : {"biped.mdl", "biped.ani", "biped_gestures.mdl"})
			fs::copy_file(fs::path(VANTIRA_GAME_DIR) / "models" / "characters" / pszFile, models / pszFile);
		std::string error;
		// The test precaches the model through the host level, so a level has to be in place
		// first; its single box plays no part in the checks.
		std::unique_ptr<CLevel> pLevel =
			LoadLevelText("room", "{ \"classname\" \"worldspawn\" { box ( -64 -64 -8 ) ( 64 64 0 ) } }\n", error);
		ASSERT_NE(pLevel, nullptr) << error;
		HostLevel().SetFileSystem(m_FileSystem.Get());
		HostLevel().SetLevel(std::move(pLevel));
		InstallModelInfoStudioService(m_pModelInfo);
	}
	void TearDown() override
	{
		// Undone in the reverse order of SetUp, so the service goes before the level and the file
		// system under it. The file system is a member and is destroyed only after this.
		InstallModelInfoStudioService(nullptr);
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(nullptr);
	}

	IQModelInfoServer *m_pModelInfo = nullptr;
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace

TEST_F(ModelInfoStudioServiceTest, TheModelCodeReadsTheBipedAsACompositeModel)
{
	// Capturing starts before the model is first asked for, so that the message about its bones,
	// checked further down, is caught.
	testsupport::CSpewCapture capture;
	StudioHeader_t *pBiped =
		m_pModelInfo->GetStudioModelHeader(m_pModelInfo->GetModel(HostLevel().Models().Precache("models/characters/biped.mdl")));
	ASSERT_NE(pBiped, nullptr);
	ASSERT_NE(StudioModelService(), nullptr);
	ASSERT_NE(pBiped->Composite(), nullptr);
	// m_nSequences counts the biped's own sequences, while SequenceCount() covers the composite.
	// Index m_nSequences is therefore the first sequence that comes from an included model.
	EXPECT_EQ(pBiped->SequenceCount(), pBiped->m_nSequences + 1) << "the gestures add their long wave";
	EXPECT_STREQ(pBiped->SequenceDesc(pBiped->m_nSequences).Label(), "gesture_wave_long");
	EXPECT_EQ(pBiped->AutoplaySequenceCount(), 1);
	EXPECT_NE(capture.Text().find("missmatched parent bones on \"hand_r\""), std::string::npos) << capture.Text();

	// An animation kept in the ".ani" file reads its data from the library's copy of the block.
	bool bSawBlock = false;
	for (int a = 0; a < pBiped->m_nAnimations; ++a)
	{
		const StudioAnimation_t &animation = pBiped->AnimationDesc(a);
		// Block 0 or a zero offset means there is no block address to compare, so such animations
		// are skipped.
		if (animation.m_nAnimBlock == 0 || !animation.m_nAnimOffset)
			continue;
		bSawBlock = true;
		// The pointers themselves are compared, so equal data held in a second copy would not
		// pass.
		EXPECT_EQ(animation.AnimData(), reinterpret_cast<const StudioBoneAnim_t *>(
											m_pModelInfo->GetAnimationBlockData(pBiped, animation.m_nAnimBlock) +
											animation.m_nAnimOffset));
	}
	// Without this the test would also pass if the loop had skipped every animation.
	EXPECT_TRUE(bSawBlock);

	InstallModelInfoStudioService(nullptr);
	EXPECT_EQ(StudioModelService(), nullptr);
	EXPECT_EQ(pBiped->Composite(), nullptr) << "without the service the model reads as stand-alone";
}
