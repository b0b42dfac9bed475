// Sound-script entries precached without an entity of the level asking: the
// one a restored sound-name member names (a plain text member precaches
// nothing), and the water transition sounds every level start precaches.
#include "soundtestfixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/gamesystem.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

#include <cstddef>
#include <gtest/gtest.h>

namespace
{
// Two members of the same string type, told apart only by their field descriptions: one is a sound
// name, the other plain text. The first test sends both through a save record and looks at which
// wave the read precached. The second spawns the world and looks for the water sounds. Both first
// load a small sound script, since an entry has to exist before its wave can be precached.
struct CNamesHolder
{
	string_t m_iszSound = STRING_NONE;
	string_t m_iszText = STRING_NONE;
};

class SoundNamePrecacheTest : public SoundTest
{
};
} // namespace

TEST_F(SoundNamePrecacheTest, ARestoredSoundNamePrecachesItsEntry)
{
	// The wrapper is needed because a fatal assertion inside StartSounds leaves only that
	// function, and the test would go on without its script.
	ASSERT_NO_FATAL_FAILURE(StartSounds("\"file\" \"scripts/sounds.txt\"",
										"\"Train.Move\" { \"wave\" \"fx/train_move.wav\" }\n"
										"\"Train.Text\" { \"wave\" \"fx/train_text.wav\" }\n"));
	const fielddesc_t fields[] = {
		DataDescField(FIELD_SOUNDNAME, "m_iszSound", offsetof(CNamesHolder, m_iszSound), 1, FIELDFLAG_SAVE, nullptr,
					  sizeof(string_t)),
		DataDescField(FIELD_STRING, "m_iszText", offsetof(CNamesHolder, m_iszText), 1, FIELDFLAG_SAVE, nullptr,
					  sizeof(string_t)),
	};
	CScopedSaveData record(4096);
	CNamesHolder saved;
	saved.m_iszSound = AllocPooledString("Train.Move");
	saved.m_iszText = AllocPooledString("Train.Text");
	CSave save(record.Get());
	save.WriteFields("CNamesHolder", &saved, nullptr, fields, 2);
	// Reading starts where the record stands, so it has to go back to the start after the write.
	record.Rewind();

	CNamesHolder restored;
	CRestore restore(record.Get());
	ASSERT_EQ(restore.ReadFields("CNamesHolder", &restored, nullptr, fields, 2), 1);
	EXPECT_STREQ(STRING(restored.m_iszSound), "Train.Move");
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("fx/train_move.wav"));
	// "Train.Text" is a real entry in the script, so its wave is missing because of the field's
	// type and not because the name is unknown.
	EXPECT_FALSE(EngineSoundServer().IsSoundPrecached("fx/train_text.wav")) << "a plain text is no sound";
}

TEST_F(SoundNamePrecacheTest, EveryLevelPrecachesTheWaterTransitionSounds)
{
	ASSERT_NO_FATAL_FAILURE(StartSounds("\"file\" \"scripts/sounds.txt\"",
										"\"BaseEntity.EnterWater\" { \"wave\" \"fx/enter_water.wav\" }\n"
										"\"BaseEntity.ExitWater\" { \"wave\" \"fx/exit_water.wav\" }\n"));
	CBaseEntity *pWorld = Create("worldspawn");
	ASSERT_NE(pWorld, nullptr);
	DispatchSpawn(pWorld);
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("fx/enter_water.wav"));
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("fx/exit_water.wav"));
	// The level is shut down in order: the systems first while entities still exist, then the
	// entities, then the systems again without them.
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	GameSystems_LevelShutdownPostEntity();
}
