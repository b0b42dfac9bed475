// The scene cache: the scene-file text cache and its 2 MiB budget, the scene
// tokenizer over the engine's token reader, the "scene.cache" repository with
// its per-file rebuilds and discards, and the missing-scene warning.
#include "../cachefilebytes.h"
#include "../entitytestfixture.h"

#include "dlls/animation/scenes/scenecache.h"
#include "dlls/animation/scenes/scenetextcache.h"
#include "dlls/animation/scenes/scenetokenprocessor.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "interfaces/iqsoundemitter.h"
#include "support/namedsoundemitter.h"
#include "ostrum1/convar/convar.h"
#include "support/tempgamefilesystem.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Two captioned lines, the second ending the scene at 4.25 s.
std::string SceneCacheTwoLineScene(const char *pszSecondLine = "Ana.Bye", const char *pszSecondEnd = "4.25")
{
	// The events run from 0.5 to 2.5 and from 3 to 4.25, so the second one's end is the scene's
	// length. The arguments replace that end and the second sound, which is how tests make a
	// changed file whose entry must differ.
	return std::string("// Choreo version 1\n"
					   "actor \"Ana\"\n{\n  channel \"audio\"\n  {\n"
					   "    event speak \"hello\"\n    {\n      time 0.5 2.5\n      param \"Ana.Hello\"\n    }\n"
					   "    event speak \"bye\"\n    {\n      time 3 ") +
		   pszSecondEnd + "\n      param \"" + pszSecondLine + "\"\n    }\n  }\n}\n";
}

std::vector<int> SceneCacheSoundsOf(const CSceneCache *pData)
{
	// A missing entry gives an empty list, so a comparison needs no null check, but it cannot be
	// told from an entry without sounds.
	return pData ? std::vector<int>(pData->Sounds().begin(), pData->Sounds().end()) : std::vector<int>{};
}

std::string SceneCacheSceneText(const char *pszName)
{
	char *pszText = nullptr;
	if (!GetSceneData(pszName, pszText))
		return "<none>";
	// GetSceneData hands over an array that the caller owns; unique_ptr frees it after the
	// returned std::string has copied the text.
	std::unique_ptr<char[]> text(pszText);
	return text.get();
}

class SceneCacheTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		// The file system and sound emitter are process-wide pointers. They must point at the
		// test's own objects before EndRun closes the repository, and the old file system is kept
		// so that TearDown can put it back.
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		g_pSoundEmitter = &m_SoundEmitter;
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scenes");
		// The text cache and the repository are the process's: start from empty ones.
		EndRun();
	}
	void TearDown() override
	{
		// Closing can write the repository, so the caches shut down while the temporary file
		// system and the emitter are still in place; the pointers go back only afterwards.
		ModelSoundsCache_Shutdown();
		SceneRepository().CloseRepository();
		SceneTextCache().Shutdown();
		g_pSoundEmitter = nullptr;
		g_pFileSystem = m_pPreviousFileSystem;
		EntityTest::TearDown();
	}

	std::filesystem::path GamePath(const std::string &name) const { return m_FileSystem.GameDir() / name; }
	std::filesystem::path CacheFile() const { return GamePath(SCENE_CACHE_FILE); }

	void WriteScene(const std::string &name, const std::string &text) const
	{
		std::ofstream(GamePath(name), std::ios::binary | std::ios::trunc) << text;
	}
	// Moves the file's time on, as an edit would.
	void Touch(const std::string &name, int seconds = 10) const
	{
		const std::filesystem::path path = GamePath(name);
		// Set forward by hand, since a rewrite moments after the first could carry the same time
		// and look unchanged.
		std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
	}
	// The end of a server run: the repository is written and the texts are gone.
	static void EndRun()
	{
		SceneRepository().CloseRepository();
		SceneTextCache().Shutdown();
	}
	// A run leaving a repository that holds the two-line scene "scenes/a.qcd".
	void WriteRepository()
	{
		WriteScene("scenes/a.qcd", SceneCacheTwoLineScene());
		ASSERT_TRUE(SceneRepository().OpenRepository());
		// Asking for the entry is what builds it from the scene file; EndRun then closes the
		// repository, which writes it to disk.
		ASSERT_NE(SceneRepository().GetEntryData("scenes/a.qcd"), nullptr);
		EndRun();
		ASSERT_TRUE(std::filesystem::exists(CacheFile()));
	}

	testsupport::CTempGameFileSystem m_FileSystem{"MOD", "GAME"};
	IQFileSystem *m_pPreviousFileSystem = nullptr;
	// A sound's index is its place in this list: Ana.Hello 0, Ana.Bye 1, Bo.Shout 2. The number is
	// the checksum that the repository stores and compares on opening.
	testsupport::CNamedSoundEmitter m_SoundEmitter{{"Ana.Hello", "Ana.Bye", "Bo.Shout"}, 0x5CE7E};
};
} // namespace

TEST_F(SceneCacheTest, AnEntryHoldsTheSceneLengthAndItsCaptionedSpeech)
{
	WriteScene("scenes/a.qcd", SceneCacheTwoLineScene());
	ASSERT_TRUE(SceneRepository().OpenRepository());
	const CSceneCache *pData = SceneRepository().GetEntryData("scenes/a.qcd");
	ASSERT_NE(pData, nullptr);
	EXPECT_FLOAT_EQ(pData->Duration(), 4.25f);
	EXPECT_EQ(SceneCacheSoundsOf(pData), (std::vector<int>{0, 1}));
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), 4.25f);
	EXPECT_TRUE(SceneRepository().IsDirty());
}

TEST_F(SceneCacheTest, TheRepositoryIsWrittenAtCloseAndReadBackUntouched)
{
	WriteRepository();
	const std::vector<uint8_t> written = cachefiletest::FileBytes(CacheFile());
	ASSERT_GE(written.size(), 16u);
	// Cache system version 2, repository version 3, the sound scripts' checksum, one entry.
	EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 16),
			  (std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 0x7E, 0xCE, 0x05, 0, 1, 0, 0, 0}));

	ASSERT_TRUE(SceneRepository().OpenRepository());
	EXPECT_EQ(SceneRepository().EntryCount(), 1);
	EXPECT_TRUE(SceneRepository().HasEntry("scenes/a.qcd"));
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), 4.25f);
	// A clean repository after the query shows that the entry came from the file and was not
	// rebuilt; closing it then leaves the bytes as they were.
	EXPECT_FALSE(SceneRepository().IsDirty());
	SceneRepository().CloseRepository();
	EXPECT_EQ(cachefiletest::FileBytes(CacheFile()), written);
}

TEST_F(SceneCacheTest, ATouchedFileRebuildsItsEntryOnly)
{
	WriteScene("scenes/b.qcd", SceneCacheTwoLineScene("Bo.Shout", "6"));
	WriteRepository();
	ASSERT_TRUE(SceneRepository().OpenRepository());
	// The second run adds b to the repository that already holds a, so both entries are on disk
	// before the files change.
	ASSERT_NE(SceneRepository().GetEntryData("scenes/b.qcd"), nullptr);
	EndRun();

	// Both files change, but only b's time says so.
	const auto aTime = std::filesystem::last_write_time(GamePath("scenes/a.qcd"));
	WriteScene("scenes/a.qcd", SceneCacheTwoLineScene("Bo.Shout", "9"));
	std::filesystem::last_write_time(GamePath("scenes/a.qcd"), aTime);
	WriteScene("scenes/b.qcd", SceneCacheTwoLineScene("Ana.Bye", "7.5"));
	Touch("scenes/b.qcd");

	ASSERT_TRUE(SceneRepository().OpenRepository());
	const CSceneCache *pA = SceneRepository().GetEntryData("scenes/a.qcd");
	// a keeps its old 4.25 s, not 9, because its time is unchanged and the contents are not looked
	// at. Checking IsDirty() before b is asked for shows that the rebuild comes from b alone.
	EXPECT_FLOAT_EQ(pA->Duration(), 4.25f);
	EXPECT_EQ(SceneCacheSoundsOf(pA), (std::vector<int>{0, 1}));
	EXPECT_FALSE(SceneRepository().IsDirty());
	const CSceneCache *pB = SceneRepository().GetEntryData("scenes/b.qcd");
	EXPECT_FLOAT_EQ(pB->Duration(), 7.5f);
	EXPECT_EQ(SceneCacheSoundsOf(pB), (std::vector<int>{0, 1}));
	EXPECT_TRUE(SceneRepository().IsDirty());
}

TEST_F(SceneCacheTest, AMissingFileLastsNoTimeAndIsReportedOnce)
{
	ASSERT_TRUE(SceneRepository().OpenRepository());
	// A missing scene is reported once a process: each run asks for a name of its own.
	static int s_nRun = 0;
	const std::string name = "scenes/nowhere_once_" + std::to_string(++s_nRun) + ".qcd";
	testsupport::CSpewCapture capture;
	EXPECT_EQ(GetSceneDuration(name.c_str()), 0.0f);
	EXPECT_EQ(GetSceneDuration(name.c_str()), 0.0f);
	// Has the disk asked again, so the missing file is met anew; the single warning must hold even
	// then.
	SceneRepository().InvalidateDiskInfo();
	EXPECT_EQ(GetSceneDuration(name.c_str()), 0.0f);
	EXPECT_EQ(SceneCacheSoundsOf(SceneRepository().GetEntryData(name.c_str())), std::vector<int>{});
	EXPECT_EQ(testsupport::CountOf(capture.TextOf(SPEW_WARNING), "Scene '" + name + "' missing!\n"), 1);
}

TEST_F(SceneCacheTest, ALatePrecacheOfAnUnknownFileIsWarnedOnce)
{
	WriteScene("scenes/a.qcd", SceneCacheTwoLineScene());
	WriteScene("scenes/b.qcd", SceneCacheTwoLineScene());
	ASSERT_TRUE(SceneRepository().OpenRepository());
	testsupport::CSpewCapture capture;
	// b is known before precaching is switched off, so asking for it later is silent. a is not:
	// its first late request warns and adds the entry, which keeps the second one quiet.
	PrecacheSceneFile("scenes/b.qcd");
	CBaseEntity::SetAllowPrecache(false);
	PrecacheSceneFile("scenes/a.qcd");
	PrecacheSceneFile("scenes/a.qcd");
	PrecacheSceneFile("scenes/b.qcd");
	// The flag is static and would carry over into later tests.
	CBaseEntity::SetAllowPrecache(true);
	EXPECT_EQ(testsupport::CountOf(capture.TextOf(SPEW_WARNING), "Late precache of"), 1);
	EXPECT_EQ(testsupport::CountOf(capture.TextOf(SPEW_WARNING), "Late precache of scenes/a.qcd\n"), 1);
	EXPECT_TRUE(SceneRepository().HasEntry("scenes/a.qcd"));
}

TEST_F(SceneCacheTest, SceneFlushChecksEveryFileAgainstTheDisk)
{
	WriteScene("scenes/a.qcd", SceneCacheTwoLineScene());
	ASSERT_TRUE(SceneRepository().OpenRepository());
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), 4.25f);
	WriteScene("scenes/a.qcd", SceneCacheTwoLineScene("Ana.Bye", "8"));
	Touch("scenes/a.qcd");
	// The disk is asked once per run: the old entry and text stand.
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), 4.25f);
	EXPECT_EQ(SceneCacheSceneText("scenes/a.qcd"), SceneCacheTwoLineScene());

	// After the command both the text and the duration come from the file as it now is: 8 s
	// instead of 4.25 s.
	static_cast<ConCommand *>(ConCommandBase::FindCommand("scene_flush"))->Dispatch();
	EXPECT_EQ(SceneCacheSceneText("scenes/a.qcd"), SceneCacheTwoLineScene("Ana.Bye", "8"));
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), 8.0f);
}

// Declared ahead because the case's function pointer takes the fixture, while the fixture takes
// the case as its parameter.
class SceneCacheReloadTest;

struct SceneCacheReloadCase_t
{
	const char *m_pszCase;
	// What changes on the disk or in the sound scripts while the server runs.
	void (*m_pfnChange)(SceneCacheReloadTest &test, testsupport::CNamedSoundEmitter &emitter);
	float m_flDuration;
	std::vector<int> m_Sounds;
	// A message the reload gives, or null.
	const char *m_pszMessage;
};

// The using declarations make the protected helpers public, since the case lambdas call them from
// outside the class.
class SceneCacheReloadTest : public SceneCacheTest, public ::testing::WithParamInterface<SceneCacheReloadCase_t>
{
public:
	using SceneCacheTest::Touch;
	using SceneCacheTest::WriteScene;
};

// The repository of an earlier run answers without reading the scene; a change
// made while the server runs is seen once the sound scripts are reloaded.
TEST_P(SceneCacheReloadTest, TheSoundScriptsReloadReopensTheRepository)
{
	const SceneCacheReloadCase_t &c = GetParam();
	WriteRepository();
	ASSERT_TRUE(SceneRepository().OpenRepository());
	// This query makes the run look at the disk and settles what it knows of the file. Without it
	// the next query would be the first and could already see the change.
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), 4.25f);
	c.m_pfnChange(*this, m_SoundEmitter);
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), 4.25f) << "the disk is asked once per run";

	auto *pFlush = static_cast<ConCommand *>(ConCommandBase::FindCommand("sv_soundemitter_flush"));
	ASSERT_NE(pFlush, nullptr);
	testsupport::CSpewCapture capture;
	pFlush->Dispatch();
	EXPECT_TRUE(SceneRepository().IsOpen());
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), c.m_flDuration);
	EXPECT_EQ(SceneCacheSoundsOf(SceneRepository().GetEntryData("scenes/a.qcd")), c.m_Sounds);
	if (c.m_pszMessage)
	{
		EXPECT_EQ(testsupport::CountOf(capture.Text(), c.m_pszMessage), 1) << capture.Text();
	}
}

INSTANTIATE_TEST_SUITE_P(
	Cases, SceneCacheReloadTest,
	::testing::Values(
		SceneCacheReloadCase_t{"SceneFileChanged",
							   [](SceneCacheReloadTest &test, testsupport::CNamedSoundEmitter &) {
								   // Bo.Shout has index 2, hence the sounds {0, 2}, and the end
								   // moves to 8 s.
								   test.WriteScene("scenes/a.qcd", SceneCacheTwoLineScene("Bo.Shout", "8"));
								   test.Touch("scenes/a.qcd");
							   },
							   8.0f, {0, 2}, nullptr},
		SceneCacheReloadCase_t{"SoundScriptsChanged",
							   [](SceneCacheReloadTest &, testsupport::CNamedSoundEmitter &emitter) {
								   // Ana.Bye is gone from the scripts though the scene still
								   // speaks it, so the rebuilt entry lists only Ana.Hello at 0.
								   // The new checksum is what has the stored repository discarded;
								   // the scene file itself is unchanged.
								   emitter.m_Names = {"Ana.Hello", "Bo.Shout"};
								   emitter.m_nChecksum = 11;
							   },
							   4.25f, {0}, "Discarding repository 'scene.cache' due to meta checksum change\n"}),
	[](const ::testing::TestParamInfo<SceneCacheReloadCase_t> &info) { return std::string(info.param.m_pszCase); });

TEST_F(SceneCacheTest, TextNamesIgnoreCaseAndSlashDirection)
{
	WriteScene("scenes/a.qcd", "first");
	EXPECT_EQ(SceneCacheSceneText("scenes/a.qcd"), "first");
	WriteScene("scenes/a.qcd", "second");
	// Still "first": both spellings find the cached text, and the second write is not looked at. A
	// miss would return "second" and make the file count 2.
	EXPECT_EQ(SceneCacheSceneText("SCENES\\A.qcd"), "first");
	EXPECT_EQ(SceneTextCache().FileCount(), 1);
}

TEST_F(SceneCacheTest, TextsPastTheBudgetEvictTheLeastRecentlyUsed)
{
	// Four texts of 600 000 bytes: the fourth does not fit beside the other three.
	const std::vector<std::string> names = {"scenes/t0.qcd", "scenes/t1.qcd", "scenes/t2.qcd", "scenes/t3.qcd"};
	for (size_t i = 0; i < names.size(); ++i)
		WriteScene(names[i], std::string(600000, static_cast<char>('a' + i)));
	// Three texts take 1 800 000 bytes and fit in 2 MiB, which is 2 097 152; a fourth would make 2
	// 400 000.
	for (size_t i = 0; i < 3; ++i)
		TouchSceneData(names[i].c_str());
	// t0 used again: t1 is now the least recently used.
	EXPECT_TRUE(SceneCacheSceneText(names[0].c_str()) == std::string(600000, 'a'));
	TouchSceneData(names[3].c_str());
	EXPECT_LE(SceneTextCache().Texts().MemoryUsed(), SCENE_TEXT_CACHE_BYTES);
	EXPECT_EQ(SceneTextCache().Texts().MemoryUsed(), 3u * 600000u);

	// Changed files show which texts were still held: t1 is read again.
	for (size_t i = 0; i < names.size(); ++i)
		WriteScene(names[i], std::string(10, static_cast<char>('A' + i)));
	// Compared with == inside EXPECT_TRUE so that a failure does not print 600 000 characters.
	EXPECT_TRUE(SceneCacheSceneText(names[0].c_str()) == std::string(600000, 'a'));
	EXPECT_TRUE(SceneCacheSceneText(names[2].c_str()) == std::string(600000, 'c'));
	EXPECT_TRUE(SceneCacheSceneText(names[3].c_str()) == std::string(600000, 'd'));
	EXPECT_EQ(SceneCacheSceneText(names[1].c_str()), std::string(10, 'B'));
}

TEST_F(SceneCacheTest, AnEmptyOrMissingFileHasNoText)
{
	WriteScene("scenes/empty.qcd", "");
	// A non-null start value, not dereferenced, shows that a failed call sets the pointer to null
	// itself.
	char *pszText = reinterpret_cast<char *>(1);
	EXPECT_FALSE(GetSceneData("scenes/empty.qcd", pszText));
	EXPECT_EQ(pszText, nullptr);
	EXPECT_FALSE(GetSceneData("scenes/absent.qcd", pszText));
	EXPECT_EQ(pszText, nullptr);
}

// A repository changed on disk, and the message its discarding gives.
struct SceneCacheDiscardCase_t
{
	const char *m_pszCase;
	void (*m_pfnChange)(std::vector<uint8_t> &bytes, testsupport::CNamedSoundEmitter &emitter);
	const char *m_pszMessage;
};

class SceneCacheDiscardTest : public SceneCacheTest, public ::testing::WithParamInterface<SceneCacheDiscardCase_t>
{
};

TEST_P(SceneCacheDiscardTest, TheFileIsDeletedAndRebuilt)
{
	WriteRepository();
	std::vector<uint8_t> bytes = cachefiletest::FileBytes(CacheFile());
	GetParam().m_pfnChange(bytes, m_SoundEmitter);
	cachefiletest::WriteFileBytes(CacheFile(), bytes);

	testsupport::CSpewCapture capture;
	ASSERT_TRUE(SceneRepository().OpenRepository());
	EXPECT_NE(capture.Text().find(GetParam().m_pszMessage), std::string::npos) << capture.Text();
	// Opening deletes the rejected file at once and leaves the repository empty but dirty; the new
	// file appears when it is closed.
	EXPECT_FALSE(std::filesystem::exists(CacheFile()));
	EXPECT_EQ(SceneRepository().EntryCount(), 0);
	EXPECT_TRUE(SceneRepository().IsDirty());
	EXPECT_FLOAT_EQ(GetSceneDuration("scenes/a.qcd"), 4.25f);
	SceneRepository().CloseRepository();
	EXPECT_TRUE(std::filesystem::exists(CacheFile()));
}

// The edits follow the file's layout of 4-byte numbers: repository version at 4, checksum at 8,
// entry count at 12 and the first entry's size at 16. The entry's name takes 12 characters and a
// 0, so its sound count stands at 16 + 4 + 13 + 4 + 4 = 41. SoundScriptsChanged leaves the bytes
// alone and changes the emitter, so the stored checksum no longer matches.
INSTANTIATE_TEST_SUITE_P(
	Cases, SceneCacheDiscardTest,
	::testing::Values(
		SceneCacheDiscardCase_t{"Version2", [](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 4, 2); },
								"Discarding repository 'scene.cache' due to version change\n"},
		SceneCacheDiscardCase_t{"SoundScriptsChanged", [](auto &, auto &emitter) { emitter.m_nChecksum = 7; },
								"Discarding repository 'scene.cache' due to meta checksum change\n"},
		SceneCacheDiscardCase_t{"CutInTheEntry", [](auto &bytes, auto &) { bytes.resize(bytes.size() - 5); },
								"Discarding repository 'scene.cache': it is cut short or not a cache of this kind\n"},
		SceneCacheDiscardCase_t{"MoreEntriesThanTheFileHolds",
								[](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 12, 3); },
								"Discarding repository 'scene.cache': it is cut short or not a cache of this kind\n"},
		SceneCacheDiscardCase_t{"EntrySizePastTheEnd",
								[](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 16, 1 << 30); },
								"Discarding repository 'scene.cache': it is cut short or not a cache of this kind\n"},
		SceneCacheDiscardCase_t{"SoundCountPastTheEntry",
								[](auto &bytes, auto &) {
									// After the size, "scenes/a.qcd" and its 0, the time and the duration.
									bytes[16 + 4 + 13 + 4 + 4] = 40;
								},
								"Discarding repository 'scene.cache': it is cut short or not a cache of this kind\n"}),
	[](const ::testing::TestParamInfo<SceneCacheDiscardCase_t> &info) { return std::string(info.param.m_pszCase); });

// Whether a token follows on the line after the first token of the text.
struct SceneTokenOnLineCase_t
{
	const char *m_pszText;
	bool m_bOnLine;
};

TEST_F(SceneCacheTest, TheTokenizerLooksAcrossBlanksAndCommentsForATokenOnTheLine)
{
	// A newline ends the search wherever it stands, even inside a block comment, while a block
	// comment within the line is passed over. ';' and '#' hide the rest of the line as "//" does.
	const SceneTokenOnLineCase_t cases[] = {
		{"time 2.5", true},
		{"time\n2.5", false},
		{"time \nparam", false},
		{"time \t \r\nparam", false},
		{"time // note\nparam", false},
		{"time /* note */ 3", true},
		{"time /* note\n */ 3", false},
		{"time /* unended", false},
		{"time ;3", false},
		{"time #3", false},
		{"time ", false},
		{"time", false},
	};
	// One tokenizer serves all the cases, so SetBuffer must also clear what the last text left
	// behind, such as a token or an unended comment.
	CSceneTokenProcessor tokenizer;
	for (const SceneTokenOnLineCase_t &c : cases)
	{
		tokenizer.SetBuffer(c.m_pszText);
		tokenizer.NextToken(true);
		EXPECT_STREQ(tokenizer.Token(), "time") << c.m_pszText;
		EXPECT_EQ(tokenizer.HasTokenOnLine(), c.m_bOnLine) << c.m_pszText;
	}
	tokenizer.SetBuffer("last");
	tokenizer.NextToken(true);
	// At the end of the text NextToken still returns true; the empty token is the sign that
	// nothing is left, so a reading loop has to test the token.
	EXPECT_TRUE(tokenizer.NextToken(true));
	EXPECT_STREQ(tokenizer.Token(), "");
	EXPECT_FALSE(tokenizer.HasTokenOnLine());
}

TEST_F(SceneCacheTest, TheTokenizerReadsQuotedStringsWholeAndCutsLongTokens)
{
	const std::string longWord(1500, 'w');
	const std::string text = "\"two words\" // skipped\n{" + longWord + "}";
	CSceneTokenProcessor tokenizer;
	tokenizer.SetBuffer(text.c_str());
	std::vector<std::string> tokens;
	for (tokenizer.NextToken(true); *tokenizer.Token(); tokenizer.NextToken(true))
		tokens.push_back(tokenizer.Token());
	// The 1500-letter word is cut to 1023 and the other 477 letters are dropped, not returned as a
	// further token: "}" comes next. Braces are tokens even without blanks around them.
	EXPECT_EQ(tokens, (std::vector<std::string>{"two words", "{", longWord.substr(0, 1023), "}"}));
}

TEST_F(SceneCacheTest, ATimeWithATrailingBlankKeepsItsDefaultEnd)
{
	// The blank after 0.5 must not pass for a second time on the line. If it did, "param" would be
	// taken for the end time and the parameter lost; instead the end comes back as 1.0.
	const char *pszText = "event expression \"wave\"\n{\n  time 0.5 \n  param \"wave\"\n}\n";
	CSceneTokenProcessor tokenizer;
	tokenizer.SetBuffer(pszText);
	std::unique_ptr<ChoreoScene> pScene(ChoreoScene::LoadFromBuffer("t.qcd", nullptr, &tokenizer, nullptr));
	ASSERT_EQ(pScene->GetEventCount(), 1);
	EXPECT_FLOAT_EQ(pScene->GetEvent(0)->GetStartTime(), 0.5f);
	EXPECT_FLOAT_EQ(pScene->GetEvent(0)->GetEndTime(), 1.0f);
	EXPECT_STREQ(pScene->GetEvent(0)->GetParameters(), "wave");
}
