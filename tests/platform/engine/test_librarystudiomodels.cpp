// Studio models through the model information of each game library: each
// library's own copy of a model's image, and the model service over those
// copies (member headers, included models, composite models, animation blocks,
// autoplay lists), with the sample biped and the gestures it includes.
#include "roomlevel.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/modelinfo.h"
#include "game_shared/studio/studiocomposite.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiosequence.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/interface/interface.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace
{
const fs::path GAME_MODELS = fs::path(VANTIRA_GAME_DIR) / "models";
const char *const BIPED = "models/characters/biped.mdl";
const char *const GESTURES = "models/characters/biped_gestures.mdl";
const char *const CRATE = "models/props/crate.mdl";

// Both libraries' model information is reached in one process, over one host level and its model
// table. That lets a test ask both about the same model and compare the pointers they return.
class LibraryStudioModelsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// CreateInterface returns an untyped pointer, so the type in each cast has to match the
		// version name asked for.
		m_pServer = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		m_pClient = static_cast<IQModelInfoClient *>(CreateInterface(QMODELINFOCLIENT_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pServer, nullptr);
		ASSERT_NE(m_pClient, nullptr);
		// As at a new level: no copies left from models earlier tests had in
		// the same slots (a model that did not load warns afresh).
		ServerModelInfo().ClearImages();
		ModelInfo().ClearImages();
		// The models are copied into a temporary game directory, where the two made-up files can
		// stand beside them without touching the real game directory.
		const fs::path models = m_FileSystem.GameDir() / "models";
		fs::create_directories(models / "characters");
		fs::create_directories(models / "props");
		// The biped needs its companions: the .ani file holds its animation blocks, and the
		// gestures file is the model it includes.
		for (const char *pszFile : {"characters/biped.mdl", "characters/biped.ani", "characters/biped_gestures.mdl",
									"props/crate.mdl"})
			fs::copy_file(GAME_MODELS / pszFile, models / pszFile);
		// "mins" has two numbers instead of three, so this model fails to load.
		std::ofstream(models / "broken.mdl") << "{\n\"mins\" \"-8 -8\"\n}\n";
		// Of the two sequences only the second, index 1, plays by itself, so an autoplay list that
		// merely counted from 0 would be found out.
		std::ofstream(models / "pulse.mdl") << "{ \"animation\" { \"name\" \"a\" }\n"
											   "\"sequence\" { \"name\" \"still\" \"animation\" \"a\" }\n"
											   "\"sequence\" { \"name\" \"pulse\" \"autoplay\" \"1\" \"animation\" \"a\" } }\n";
		// The level starts last, once the files that the tests precache are in place.
		StartRoomLevel(m_FileSystem.Get());
	}
	void TearDown() override { EndRoomLevel(); }

	// Precaching enters the name in the host's model table and gives its index, which the server's
	// interface turns into the model. Asking again for the same name yields the same entry, so
	// tests may call this repeatedly.
	const modeldata_t *Precached(const char *pszName)
	{
		return m_pServer->GetModel(HostLevel().Models().Precache(pszName));
	}
	// Looks through the header's own sequences and not those of included models, so the result is
	// an index local to that header. Case matters, and -1 means not found; check it before using
	// it as an index.
	static int SequenceNamed(const StudioHeader_t &header, const char *pszLabel)
	{
		for (int s = 0; s < header.m_nSequences; ++s)
		{
			if (std::strcmp(header.OwnSequenceDesc(s).Label(), pszLabel) == 0)
				return s;
		}
		return -1;
	}

	// Neither interface is owned by the test, so nothing releases them.
	IQModelInfoServer *m_pServer = nullptr;
	IQModelInfoClient *m_pClient = nullptr;
	// Members are destroyed after TearDown, so the level has ended before its file system goes
	// away.
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace

TEST_F(LibraryStudioModelsTest, EachLibraryWritesItsOwnImage)
{
	const modeldata_t *pBiped = Precached(BIPED);
	StudioHeader_t *pServerHeader = m_pServer->GetStudioModelHeader(pBiped);
	StudioHeader_t *pClientHeader = m_pClient->GetStudioModelHeader(pBiped);
	ASSERT_NE(pServerHeader, nullptr);
	ASSERT_NE(pClientHeader, nullptr);
	// The copies lie at different addresses, yet their header bytes compare equal further down,
	// since both are filled from one image and receive the same handle. That comparison has to
	// come before the writes below.
	EXPECT_NE(pServerHeader, pClientHeader);
	EXPECT_EQ(m_pServer->GetStudioModelHeader(pBiped), pServerHeader) << "one copy per library and model";
	size_t nBytes = 0;
	EXPECT_EQ(m_pClient->GetStudioModelImage(pBiped, &nBytes), pClientHeader) << "the client's image is its header";
	EXPECT_EQ(nBytes, pBiped->m_pStudio->Image().size());
	EXPECT_EQ(std::memcmp(pServerHeader, pClientHeader, sizeof(StudioHeader_t)), 0);

	// The host's handle of the model is in both copies.
	const auto hBiped = static_cast<std::uint32_t>(m_pServer->GetModelIndex(BIPED));
	EXPECT_EQ(pServerHeader->m_hCompositeCache, hBiped);
	EXPECT_EQ(pClientHeader->m_hAnimBlockCache, hBiped);

	// Odd values go into both handle fields of the server's copy; if the libraries shared memory,
	// the client's fields would change with them.
	pServerHeader->m_hCompositeCache = 0x12345678u;
	pServerHeader->m_hAnimBlockCache = 0x9ABCDEF0u;
	EXPECT_EQ(pClientHeader->m_hCompositeCache, hBiped) << "a write into the server's copy stays there";
	EXPECT_EQ(pClientHeader->m_hAnimBlockCache, hBiped);
	// 0xFFFFFFFF is the value of a handle not yet set. The host's image keeps it because the
	// model's handle is written into the copies alone.
	EXPECT_EQ(pBiped->m_pStudio->Header().m_hCompositeCache, 0xFFFFFFFFu) << "the host's image is untouched";
	// The same check the other way round, with a write on the client's side.
	pClientHeader->m_nActivityListVersion = 7;
	EXPECT_NE(pServerHeader->m_nActivityListVersion, 7);
}

TEST_F(LibraryStudioModelsTest, TheBipedsCompositeMergesItsGestures)
{
	// The capture must be in place before the composite is first asked for, because the warnings
	// are printed while it is built.
	testsupport::CSpewCapture capture;
	StudioHeader_t *pBiped = m_pServer->GetStudioModelHeader(Precached(BIPED));
	ASSERT_NE(pBiped, nullptr);
	const StudioComposite_t *pComposite = m_pServer->GetStudioComposite(pBiped);
	ASSERT_NE(pComposite, nullptr);
	// The gestures skip the biped's spine and arm: their chest and hand hang from other parents.
	EXPECT_EQ(capture.Text(),
			  "characters/biped.mdl/characters/biped_gestures.mdl : missmatched parent bones on \"chest\"\n"
			  "characters/biped.mdl/characters/biped_gestures.mdl : missmatched parent bones on \"hand_r\"\n");
	EXPECT_EQ(m_pServer->GetStudioComposite(pBiped), pComposite) << "built once";

	// The included file became an entry of the model table; its handle is that entry.
	const int nGestures = m_pServer->GetModelIndex(GESTURES);
	ASSERT_GT(nGestures, 0);
	// Group 0 is the biped itself and group 1 the file it includes.
	ASSERT_EQ(pComposite->m_Groups.Count(), 2);
	EXPECT_EQ(pComposite->m_Groups[0].m_hModel, static_cast<std::uint32_t>(m_pServer->GetModelIndex(BIPED)));
	EXPECT_EQ(pComposite->m_Groups[1].m_hModel, static_cast<std::uint32_t>(nGestures));
	StudioHeader_t *pGestures = m_pServer->GetMemberStudioHeader(static_cast<std::uint32_t>(nGestures));
	EXPECT_EQ(pGestures, m_pServer->GetStudioModelHeader(m_pServer->GetModel(nGestures)));
	ASSERT_NE(pGestures, nullptr);
	// Starts at 0, which is no valid handle here, so the check below proves that the call filled
	// it.
	std::uint32_t hIncluded = 0;
	EXPECT_EQ(m_pServer->FindIncludedStudioModel(pBiped, GESTURES, hIncluded), pGestures);
	EXPECT_EQ(hIncluded, static_cast<std::uint32_t>(nGestures));

	// The gestures' placeholder "gesture_wave" gives way to the biped's own; its
	// longer wave is merged after the biped's sequences.
	const int nWave = SequenceNamed(*pBiped, "gesture_wave");
	const int nPlaceholder = SequenceNamed(*pGestures, "gesture_wave");
	const int nLong = SequenceNamed(*pGestures, "gesture_wave_long");
	// A label that is not found gives -1, which must not reach the lookups below as an index.
	ASSERT_GE(nWave, 0);
	ASSERT_GE(nPlaceholder, 0);
	ASSERT_GE(nLong, 0);
	EXPECT_TRUE(pGestures->OwnSequenceDesc(nPlaceholder).m_nFlags & STUDIO_PLACEHOLDER);
	// The placeholder adds no entry, so the total grows by one, for the long wave. With N
	// sequences in the biped, numbered 0 to N - 1, the long wave becomes number N.
	ASSERT_EQ(pComposite->m_Sequences.Count(), pBiped->m_nSequences + 1);
	// The map leads from a group's local index to the composite's number, and m_nGroup with
	// m_nIndex leads back. The checks follow both ways: the placeholder lands on the biped's own
	// wave in group 0, and entry N returns to nLong in group 1.
	EXPECT_EQ(pComposite->m_Groups[1].m_MasterSequenceMap[nPlaceholder], nWave);
	EXPECT_EQ(pComposite->m_Sequences[nWave].m_nGroup, 0);
	EXPECT_EQ(pComposite->m_Groups[1].m_MasterSequenceMap[nLong], pBiped->m_nSequences);
	EXPECT_EQ(pComposite->m_Sequences[pBiped->m_nSequences].m_nGroup, 1);
	EXPECT_EQ(pComposite->m_Sequences[pBiped->m_nSequences].m_nIndex, nLong);

	// The client's composite is its own, over its own copies.
	const StudioComposite_t *pClientComposite =
		m_pClient->GetStudioComposite(m_pClient->GetStudioModelHeader(Precached(BIPED)));
	ASSERT_NE(pClientComposite, nullptr);
	EXPECT_NE(pClientComposite, pComposite);
	EXPECT_EQ(pClientComposite->m_Sequences.Count(), pComposite->m_Sequences.Count());
	// One handle serves both libraries, but each resolves it to its own copy of the header.
	EXPECT_NE(m_pClient->GetMemberStudioHeader(static_cast<std::uint32_t>(nGestures)), pGestures);
}

TEST_F(LibraryStudioModelsTest, AnimationBlocksAndAutoplayListsComeFromTheLibrarysCopies)
{
	const modeldata_t *pModel = Precached(BIPED);
	StudioHeader_t *pServerHeader = m_pServer->GetStudioModelHeader(pModel);
	StudioHeader_t *pClientHeader = m_pClient->GetStudioModelHeader(pModel);
	const unsigned char *pServerBlock = m_pServer->GetAnimationBlockData(pServerHeader, 1);
	const unsigned char *pClientBlock = m_pClient->GetAnimationBlockData(pClientHeader, 1);
	ASSERT_NE(pServerBlock, nullptr);
	ASSERT_NE(pClientBlock, nullptr);
	// Three addresses must differ, the server's, the client's and the host's, while the bytes
	// behind them are the same.
	EXPECT_NE(pServerBlock, pClientBlock);
	EXPECT_NE(pServerBlock, pModel->m_pStudio->AnimationBlockData(1));
	EXPECT_EQ(std::memcmp(pServerBlock, pModel->m_pStudio->AnimationBlockData(1), 16), 0);
	EXPECT_EQ(m_pServer->GetAnimationBlockData(pServerHeader, 0), nullptr) << "block 0 is the image itself";
	// The count includes block 0, so valid numbers run from 1 to the count minus 1, and the count
	// itself is already out of range.
	EXPECT_EQ(m_pServer->GetAnimationBlockData(pServerHeader, pServerHeader->m_nAnimBlocks), nullptr);
	EXPECT_EQ(m_pServer->GetAnimationBlockData(pClientHeader, 1), nullptr) << "the server knows only its own copies";

	const unsigned short *pList = nullptr;
	// The call returns the number of entries and hands out the list through the pointer. The
	// biped's sequences come first in its composite, so the local index of "breathe" is also its
	// number there.
	ASSERT_EQ(m_pServer->GetAutoplaySequenceList(pServerHeader, &pList), 1);
	ASSERT_NE(pList, nullptr);
	EXPECT_EQ(pList[0], SequenceNamed(*pServerHeader, "breathe"));

	// A model without includes lists its own autoplay sequences.
	StudioHeader_t *pPulse = m_pClient->GetStudioModelHeader(Precached("models/pulse.mdl"));
	ASSERT_NE(pPulse, nullptr);
	ASSERT_EQ(m_pClient->GetAutoplaySequenceList(pPulse, &pList), 1);
	EXPECT_EQ(pList[0], 1);
}

TEST_F(LibraryStudioModelsTest, KeyValueAndCollisionTextsReachBothLibraries)
{
	const modeldata_t *pBiped = Precached(BIPED);
	// The client's interface derives from the server's, so one loop can ask both. The cast gives
	// the list a single element type.
	for (IQModelInfoServer *pInfo : {m_pServer, static_cast<IQModelInfoServer *>(m_pClient)})
	{
		EXPECT_STREQ(pInfo->GetModelKeyValueText(pBiped), "prop_data { base Flesh.Medium }");
		// This has to stop the test on null, since strstr would read through the pointer.
		ASSERT_NE(pInfo->GetCollisionText(pBiped), nullptr);
		EXPECT_NE(std::strstr(pInfo->GetCollisionText(pBiped), "bone pelvis"), nullptr);
	}
}

TEST_F(LibraryStudioModelsTest, OtherModelsAndForeignHeadersAnswerNeutrally)
{
	testsupport::CSpewCapture capture;
	StudioHeader_t *pCrate = m_pServer->GetStudioModelHeader(Precached(CRATE));
	ASSERT_NE(pCrate, nullptr);
	EXPECT_EQ(pCrate->m_nIncludes, 0);
	EXPECT_EQ(m_pServer->GetStudioComposite(pCrate), nullptr) << "a model without includes has no composite";

	const modeldata_t *pBroken = Precached("models/broken.mdl");
	// A file that fails to load still gets an entry in the table; the failure shows when its
	// header is asked for.
	ASSERT_NE(pBroken, nullptr);
	// Entry 1 of the model table is the level's world.
	const modeldata_t *pWorld = m_pServer->GetModel(1);
	const modeldata_t *pSprite = Precached("sprites/glow.qmt");
	ASSERT_NE(pSprite, nullptr);
	// A zeroed header that neither library handed out, so its address matches none of their
	// copies.
	StudioHeader_t foreign{};
	// Starts as a pointer that is not null, so the first call must clear it to pass. It is never
	// read through.
	const unsigned short *pList = reinterpret_cast<const unsigned short *>(&foreign);
	// An arbitrary mark: it must still be 77 after every failed search.
	std::uint32_t hModel = 77;
	for (IQModelInfoServer *pInfo : {m_pServer, static_cast<IQModelInfoServer *>(m_pClient)})
	{
		for (const modeldata_t *pModel : {static_cast<const modeldata_t *>(nullptr), pBroken, pWorld, pSprite})
		{
			EXPECT_EQ(pInfo->GetStudioModelHeader(pModel), nullptr);
			EXPECT_EQ(pInfo->GetModelKeyValueText(pModel), nullptr);
			// The world is left out here because its brushes do give a collision text, which is
			// checked after the loop.
			if (pModel != pWorld)
			{
				EXPECT_EQ(pInfo->GetCollisionText(pModel), nullptr);
			}
		}
		ASSERT_NE(pInfo->GetCollisionText(pWorld), nullptr) << "a brush model's collision is its brushes";
		EXPECT_EQ(std::strncmp(pInfo->GetCollisionText(pWorld), "worldsolid", 10), 0);
		for (const StudioHeader_t *pHeader : {static_cast<const StudioHeader_t *>(nullptr),
											  static_cast<const StudioHeader_t *>(&foreign)})
		{
			EXPECT_EQ(pInfo->GetStudioComposite(pHeader), nullptr);
			EXPECT_EQ(pInfo->GetAnimationBlockData(pHeader, 1), nullptr);
			EXPECT_EQ(pInfo->GetAutoplaySequenceList(pHeader, &pList), 0);
			EXPECT_EQ(pList, nullptr);
			EXPECT_EQ(pInfo->FindIncludedStudioModel(pHeader, GESTURES, hModel), nullptr);
		}
		// These are no entry, the world (a brush model), the unset handle, and a number far beyond
		// the few models in the table. None of them may yield a studio header.
		for (std::uint32_t hNone : {0u, 1u, 0xFFFFFFFFu, 5000u})
			EXPECT_EQ(pInfo->GetMemberStudioHeader(hNone), nullptr) << hNone;
		// No name, an empty one, a file that does not exist, a brush model and a sprite: each must
		// end in null, not in a header of another kind.
		for (const char *pszFile : {static_cast<const char *>(nullptr), "", "models/missing.mdl", "*1",
									"sprites/glow.qmt"})
			EXPECT_EQ(pInfo->FindIncludedStudioModel(pCrate, pszFile, hModel), nullptr);
		EXPECT_EQ(hModel, 77u) << "the handle is filled only for a model found";
	}
	// The message is searched for, not compared with the whole text, because the loop also asks
	// the client and other lines may be printed around it.
	EXPECT_NE(capture.Text().find("Model models/broken.mdl: no image for the server: the model was not loaded\n"),
			  std::string::npos)
		<< capture.Text();
}
