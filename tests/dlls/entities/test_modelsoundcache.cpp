// The model sound cache: "modelsounds.cache" written at shutdown and read back at
// start-up, discarded (deleted and rebuilt) when its versions or the sound
// scripts changed or the file is cut short or foreign, elements rebuilt when
// their model file changes, and the sounds a model's animation events name.
#include "cachefilebytes.h"
#include "entitytestfixture.h"

#include "dlls/entities/modelsounds/modelevents.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "interfaces/iqsoundemitter.h"
#include "support/namedsoundemitter.h"
#include "support/tempgamefilesystem.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Fifteen characters, or 16 bytes with the terminator. The byte offsets in the discard cases below
// count on this length.
constexpr const char *MODEL = "models/door.mdl";

// Copies the element's sound indices into a vector that can be compared; a null element gives an
// empty one.
std::vector<int> SoundsOf(const CModelSoundCache *pElement)
{
	return pElement ? std::vector<int>(pElement->Sounds().begin(), pElement->Sounds().end()) : std::vector<int>{};
}

// Points the global file system and sound emitter at the fixture's own objects, so the one shared
// cache reads and writes inside a temporary directory. Each test starts without a cache file and
// brings the cache up itself with Init().
class ModelSoundCacheTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		g_pSoundEmitter = &m_SoundEmitter;
		std::filesystem::create_directories(m_FileSystem.GameDir() / "models");
		std::ofstream(m_FileSystem.GameDir() / MODEL) << "{ \"mins\" \"-1 -1 0\" \"maxs\" \"1 1 2\" }\n";
	}
	void TearDown() override
	{
		// Shutdown may write the cache file, so it has to come while the globals still point at
		// the fixture's file system and emitter.
		ModelSoundsCache().Shutdown();
		g_pSoundEmitter = nullptr;
		g_pFileSystem = m_pPreviousFileSystem;
		EntityTest::TearDown();
	}

	std::filesystem::path CacheFile() const { return m_FileSystem.GameDir() / MODEL_SOUNDS_CACHE_FILE; }

	// Writes a cache holding the model with two sounds.
	void WriteCache()
	{
		// With no file to read, Init() starts empty, Get() makes the element and Shutdown() writes
		// it out. The cache is left shut down, so the caller can alter the file or the model
		// before the next Init().
		ModelSoundsCache().Init();
		CModelSoundCache *pElement = ModelSoundsCache().Get(MODEL);
		ASSERT_NE(pElement, nullptr);
		// Four names leave two sounds: the emitter does not know "No.Such.Sound", and the second
		// "Door.Open" is a repeat.
		pElement->AddSounds({"Door.Open", "Door.Close", "No.Such.Sound", "Door.Open"});
		ModelSoundsCache().Shutdown();
		ASSERT_TRUE(std::filesystem::exists(CacheFile()));
	}

	testsupport::CTempGameFileSystem m_FileSystem{"MOD", "GAME"};
	IQFileSystem *m_pPreviousFileSystem = nullptr;
	// A sound's index is its place in this list, so "Door.Open" is 0, "Door.Close" is 1 and the
	// two footsteps are 2 and 3. The expected lists in the tests depend on this order.
	testsupport::CNamedSoundEmitter m_SoundEmitter{
		{"Door.Open", "Door.Close", "NPC_LegionS.FootstepLeft", "NPC_LegionS.FootstepRight", "Crate.Creak"}, 0x5EED};
};
} // namespace

TEST_F(ModelSoundCacheTest, IsWrittenAtShutdownAndReadBackUnchanged)
{
	WriteCache();
	const std::vector<uint8_t> written = cachefiletest::FileBytes(CacheFile());
	ModelSoundsCache().Init();
	EXPECT_FALSE(ModelSoundsCache().IsDirty());
	EXPECT_EQ(ModelSoundsCache().Count(), 1);
	EXPECT_EQ(SoundsOf(ModelSoundsCache().Get(MODEL)), (std::vector<int>{0, 1}));
	// Checked again after Get(), since looking up an element whose model is unchanged must not
	// mark the cache for writing.
	EXPECT_FALSE(ModelSoundsCache().IsDirty());
	ModelSoundsCache().Shutdown();
	EXPECT_EQ(cachefiletest::FileBytes(CacheFile()), written);
}

TEST_F(ModelSoundCacheTest, SoundsTheScriptsNoLongerKnowAreDropped)
{
	WriteCache();
	// The name changes but the checksum does not, so the file is still accepted. "Door.Close"
	// stays at 1 while 0 disappears, which shows that sounds are matched by name on reading and
	// not by a stored index.
	m_SoundEmitter.m_Names[0] = "Door.Renamed";
	ModelSoundsCache().Init();
	EXPECT_EQ(SoundsOf(ModelSoundsCache().Get(MODEL)), (std::vector<int>{1}));
}

TEST_F(ModelSoundCacheTest, ATouchedModelIsRebuiltAndMakesTheCacheDirty)
{
	WriteCache();
	const std::filesystem::path model = m_FileSystem.GameDir() / MODEL;
	// Only the time changes, not the size or the text. Ten seconds is more than the coarsest usual
	// file time step, so the difference is not rounded away.
	std::filesystem::last_write_time(model, std::filesystem::last_write_time(model) + std::chrono::seconds(10));
	ModelSoundsCache().Init();
	// Init() does not notice the newer model; the element is found stale, and the cache becomes
	// dirty, only when Get() asks for it.
	EXPECT_FALSE(ModelSoundsCache().IsDirty());
	// Models carry no animation events yet: the rebuilt element lists nothing.
	EXPECT_EQ(SoundsOf(ModelSoundsCache().Get(MODEL)), std::vector<int>{});
	EXPECT_TRUE(ModelSoundsCache().IsDirty());
}

// What is done to a good cache file, and the message its discarding gives.
struct DiscardCase_t
{
	const char *m_pszCase;
	// Edits the file's bytes in place or changes the emitter, and runs between the write of a good
	// cache and the next Init().
	std::function<void(std::vector<uint8_t> &bytes, testsupport::CNamedSoundEmitter &emitter)> m_Change;
	const char *m_pszMessage;
};

class ModelSoundCacheDiscardTest : public ModelSoundCacheTest, public ::testing::WithParamInterface<DiscardCase_t>
{
};

TEST_P(ModelSoundCacheDiscardTest, TheFileIsDeletedAndTheCacheRebuilt)
{
	WriteCache();
	std::vector<uint8_t> bytes = cachefiletest::FileBytes(CacheFile());
	// The emitter is changed only after the file was written, so the file still carries the
	// earlier checksum.
	GetParam().m_Change(bytes, m_SoundEmitter);
	cachefiletest::WriteFileBytes(CacheFile(), bytes);

	const int developer = GetDeveloperLevel();
	// The message is looked for at developer level 1. The level is global, so the old one is put
	// back as soon as Init() returns.
	SetDeveloperLevel(1);
	testsupport::CSpewCapture capture;
	ModelSoundsCache().Init();
	SetDeveloperLevel(developer);

	EXPECT_NE(capture.Text().find(GetParam().m_pszMessage), std::string::npos) << capture.Text();
	// Init() itself deletes the file and leaves the cache empty but dirty; being dirty is what
	// makes the Shutdown() below write a new file although there are no elements.
	EXPECT_FALSE(std::filesystem::exists(CacheFile()));
	EXPECT_TRUE(ModelSoundsCache().IsDirty());
	EXPECT_EQ(ModelSoundsCache().Count(), 0);
	ModelSoundsCache().Shutdown();
	EXPECT_TRUE(std::filesystem::exists(CacheFile()));
}

constexpr const char *CORRUPT = "Discarding repository 'modelsounds.cache': it is cut short or not a cache of this kind\n";

// The cases use fixed offsets: cache system version at 0, repository version at 4, record count at
// 12, then the first record's length at 16 and its name at 20. The sound count is at 16 + 4 + 16 +
// 4 = 40, past the header, the length, the name with its terminator and four more bytes. A change
// to the file format has to be followed here.
INSTANTIATE_TEST_SUITE_P(
	Cases, ModelSoundCacheDiscardTest,
	::testing::Values(
		DiscardCase_t{"RepositoryVersion1", [](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 4, 1); },
					  "Discarding repository 'modelsounds.cache' due to version change\n"},
		DiscardCase_t{"CacheSystemVersion3", [](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 0, 3); },
					  "Discarding repository 'modelsounds.cache' due to cache system version change\n"},
		DiscardCase_t{"SoundScriptsChanged", [](auto &, auto &emitter) { emitter.m_nChecksum = 1; },
					  "Discarding repository 'modelsounds.cache' due to meta checksum change\n"},
		DiscardCase_t{"CutInTheLastRecord", [](auto &bytes, auto &) { bytes.erase(bytes.end() - 3, bytes.end()); }, CORRUPT},
		DiscardCase_t{"CutInTheHeader", [](auto &bytes, auto &) { bytes.erase(bytes.begin() + 10, bytes.end()); }, CORRUPT},
		DiscardCase_t{"Empty", [](auto &bytes, auto &) { bytes.clear(); }, CORRUPT},
		DiscardCase_t{"MoreRecordsThanTheFileHolds",
					  [](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 12, 2); }, CORRUPT},
		DiscardCase_t{"HugeRecordCount",
					  [](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 12, 0x7FFFFFFF); }, CORRUPT},
		DiscardCase_t{"NegativeRecordLength",
					  [](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 16, -5); }, CORRUPT},
		DiscardCase_t{"RecordLengthPastTheEnd",
					  [](auto &bytes, auto &) { cachefiletest::PutInt32(bytes, 16, 100000); }, CORRUPT},
		DiscardCase_t{"SoundCountPastTheRecord", [](auto &bytes, auto &) { bytes[16 + 4 + 16 + 4] = 9; }, CORRUPT},
		DiscardCase_t{"TrailingBytes", [](auto &bytes, auto &) { bytes.push_back(0); }, CORRUPT},
		DiscardCase_t{"ForeignText",
					  [](auto &bytes, auto &) {
						  // The text is 18 bytes, longer than the 16-byte header, and its first
						  // four letters are read as the cache system version. That is why it is
						  // reported as a version change and not as a damaged file.
						  const std::string text = "not a cache at all";
						  bytes.assign(text.begin(), text.end());
					  },
					  "Discarding repository 'modelsounds.cache' due to cache system version change\n"},
		DiscardCase_t{"TextAfterAGoodHeader",
					  [](auto &bytes, auto &) {
						  const std::string text = "not a record at all";
						  // The good header stays and still promises one record. The first four
						  // letters of the text are then taken as that record's length, far more
						  // than the 15 bytes that follow.
						  bytes.resize(16);
						  bytes.insert(bytes.end(), text.begin(), text.end());
					  },
					  CORRUPT},
		DiscardCase_t{"NameLeavingTheGameDirectory",
					  [](auto &bytes, auto &) {
						  // As long as the model's name, so every length still fits.
						  const std::string outside = "../outside/door";
						  // Offset 20 is past the 16-byte header and the 4-byte record length.
						  // Fifteen characters are overwritten and the old terminator stays.
						  std::copy(outside.begin(), outside.end(), bytes.begin() + 20);
					  },
					  CORRUPT}),
	[](const ::testing::TestParamInfo<DiscardCase_t> &info) { return std::string(info.param.m_pszCase); });

TEST_F(ModelSoundCacheTest, ACacheThatCannotBeWrittenStaysDirtyWithAWarning)
{
	// A directory in the file's place makes the write fail whatever rights the test runs with.
	std::filesystem::create_directories(CacheFile());
	ModelSoundsCache().Init();
	// Making a new element is what gives Save() something to write.
	ModelSoundsCache().Get(MODEL);
	testsupport::CSpewCapture capture;
	ModelSoundsCache().Save();
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("Unable to persist cache 'modelsounds.cache', check file permissions\n"),
			  std::string::npos);
	EXPECT_TRUE(ModelSoundsCache().IsDirty());
	// Frees the path again before TearDown shuts the still dirty cache down.
	std::filesystem::remove(CacheFile());
}

TEST_F(ModelSoundCacheTest, AManifestListsTheCachedFiles)
{
	// A cache object of its own, apart from the shared one. The manifest takes the cache file's
	// path with its extension replaced, so "cache/test.cache" gives "cache/test.manifest".
	CUtlCachedFileData<CModelSoundCache> cache(
		CachedFileConfig_t{"cache/test.cache", 1, nullptr, CACHED_FILE_CHECK_SIZE, false, false, true});
	cache.Init();
	ASSERT_NE(cache.Get(MODEL), nullptr);
	cache.Shutdown();
	// Opened in binary so that the "\r\n" is compared as written on every platform.
	std::ifstream manifest(m_FileSystem.GameDir() / "cache/test.manifest", std::ios::binary);
	const std::string text((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());
	EXPECT_EQ(text, "\"models/door.mdl\"\r\n");
}

TEST_F(ModelSoundCacheTest, ARefusedNameHasNoElement)
{
	ModelSoundsCache().Init();
	EXPECT_EQ(ModelSoundsCache().Get("../outside.mdl"), nullptr);
	EXPECT_EQ(ModelSoundsCache().Get(nullptr), nullptr);
}

TEST(ModelEventSoundsTest, EventsNameTheirSoundsInOrder)
{
	// Event 6004 stands for four fixed footstep names, and 6005 for the same four behind the
	// event's own text. Event 14 counts only with 0x10 set, so "Server.Only" is left out, and 99
	// names nothing. "Door.Open" is expected twice, since repeats are not removed at this stage.
	const std::vector<ModelSequenceEvents_t> sequences = {
		{"walk", {{6004, 0, ""}, {14, 0x10, "Door.Open"}, {14, 0, "Server.Only"}, {1004, 0, "Crate.Creak"}}},
		{"open", {{1008, 0, "Door.Close"}, {5004, 0, "Door.Open"}, {6005, 0, "Tamsel"}, {99, 0, "Ignored"}}},
	};
	EXPECT_EQ(CollectModelEventSoundNames("models/door.mdl", sequences),
			  (std::vector<std::string>{"NPC_LegionS.RunFootstepLeft", "NPC_LegionS.RunFootstepRight",
										"NPC_LegionS.FootstepLeft", "NPC_LegionS.FootstepRight", "Door.Open",
										"Crate.Creak", "Door.Close", "Door.Open", "Tamsel.RunFootstepLeft",
										"Tamsel.RunFootstepRight", "Tamsel.FootstepLeft", "Tamsel.FootstepRight"}));
}

TEST(ModelEventSoundsTest, AnEmptyClientSoundNameIsReported)
{
	testsupport::CSpewCapture capture;
	// The empty name sits second in its sequence and is reported as number 1, so events are
	// counted from zero. It is left out of the result while the good name before it stays.
	const std::vector<ModelSequenceEvents_t> sequences = {{"idle", {{1004, 0, "Door.Open"}, {14, 0x10, ""}}}};
	EXPECT_EQ(CollectModelEventSoundNames("models/door.mdl", sequences), std::vector<std::string>{"Door.Open"});
	EXPECT_NE(capture.Text().find("-- Error --:  empty soundname, .qc error on AE_CL_PLAYSOUND in model "
								  "models/door.mdl, sequence idle, animevent # 1\n"),
			  std::string::npos);
}

TEST_F(ModelSoundCacheTest, FootstepsAndRepeatedSoundsAreListedOnceAndOnlyWhenKnown)
{
	CModelSoundCache element;
	// The emitter knows no running footsteps, so of the names from 6004 only 2 and 3 remain; 6005
	// adds nothing new. The order is that of first mention, which puts "Door.Open" with its index
	// 0 last.
	element.AddSounds(CollectModelEventSoundNames(MODEL, {{"walk", {{6004, 0, ""}, {6005, 0, ""}, {1004, 0, "Door.Open"}}}}));
	EXPECT_EQ(SoundsOf(&element), (std::vector<int>{2, 3, 0}));
}
