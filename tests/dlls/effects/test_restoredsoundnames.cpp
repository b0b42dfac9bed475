// A restored sound-name member precaches the sound-script entry it names, so a
// sound an entity kept in a save plays on the loaded level; a plain text member
// precaches nothing.
#include "soundtestfixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

#include <cstddef>
#include <gtest/gtest.h>

namespace
{
// A holder with two pooled strings goes through a save, the same record is rewound and read into a
// second holder, and the engine's sound server then tells which waves are precached. The members
// differ in field type, FIELD_SOUNDNAME against FIELD_STRING, so a difference in precaching comes
// from that type.
struct CNamesHolder
{
	string_t m_iszSound = STRING_NONE;
	string_t m_iszText = STRING_NONE;
};

class RestoredSoundNameTest : public SoundTest
{
};
} // namespace

TEST_F(RestoredSoundNameTest, ARestoredSoundNamePrecachesItsEntry)
{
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
	// Save and restore share one record, so its position has to go back to the start before
	// reading.
	record.Rewind();
	// Checked before the read, so a wave found precached afterwards got there through ReadFields
	// and not through the save.
	ASSERT_FALSE(EngineSoundServer().IsSoundPrecached("fx/train_move.wav"));

	CNamesHolder restored;
	CRestore restore(record.Get());
	ASSERT_EQ(restore.ReadFields("CNamesHolder", &restored, nullptr, fields, 2), 1);
	EXPECT_STREQ(STRING(restored.m_iszSound), "Train.Move");
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("fx/train_move.wav"));
	EXPECT_FALSE(EngineSoundServer().IsSoundPrecached("fx/train_text.wav")) << "a plain text is no sound";
}
