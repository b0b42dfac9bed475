// Compiled studio model files through the host's loader: the sample biped with
// its attachments from bones, key values and collision part, and a refusal for
// each way a file can be broken, which leaves the model without an image.
#include "roomlevel.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/level/studiomodelloader.h"
#include "engine/services/modelinfo.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
const fs::path BIPED = fs::path(VANTIRA_GAME_DIR) / "models" / "characters" / "biped.mdl";
const fs::path BIPED_BLOCKS = fs::path(VANTIRA_GAME_DIR) / "models" / "characters" / "biped.ani";
const fs::path BIPED_GESTURES = fs::path(VANTIRA_GAME_DIR) / "models" / "characters" / "biped_gestures.mdl";

std::string ReadWholeFile(const fs::path &path)
{
	// Binary mode keeps the bytes as they are on every platform, which the fixed positions used
	// below depend on. A file that cannot be opened gives an empty string.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

template <class T> T ReadAt(const std::string &bytes, std::size_t nPosition)
{
	// Copied instead of read through a cast pointer, since a position in the file need not be
	// aligned for T. The caller must keep the position plus the size of T within the bytes.
	T value;
	std::memcpy(&value, bytes.data() + nPosition, sizeof(T));
	return value;
}

// Callers name T, because it decides how many bytes are overwritten: a 16-bit field written as an
// int would also change its neighbour.
template <class T> void WriteAt(std::string &bytes, std::size_t nPosition, T value)
{
	std::memcpy(&bytes[nPosition], &value, sizeof(T));
}

// Where things lie in the biped's file: its image starts with the records
// section, the first one in the table.
struct BipedLayout_t
{
	std::string m_Bytes = ReadWholeFile(BIPED);
	// Must stay declared after m_Bytes, which it reads while the object is built. The section
	// table starts at byte 16 with 16 bytes an entry, and position 20 holds where the first
	// section starts.
	std::size_t m_nImage = ReadAt<std::uint32_t>(m_Bytes, 20);

	// Points into m_Bytes, so the reference lasts no longer than this object. The tests change
	// copies of the bytes and leave these alone.
	const StudioHeader_t &Header() const { return *reinterpret_cast<const StudioHeader_t *>(m_Bytes.data() + m_nImage); }
	std::size_t HeaderField(std::size_t nOffset) const { return m_nImage + nOffset; }
	// Gives a position in the file and not a pointer, so the same result serves for any copy of
	// the bytes. The array offset counts from the start of the image.
	std::size_t Record(int nArrayOffset, std::size_t nSize, int i) const { return m_nImage + nArrayOffset + nSize * i; }
};
} // namespace

TEST(StudioModelLoaderTest, TheBipedLoadsWithItsRecords)
{
	std::string reason;
	std::shared_ptr<const CStudioModelData> pModel = ReadStudioModelFile(ReadWholeFile(BIPED), reason);
	ASSERT_NE(pModel, nullptr) << reason;
	const StudioHeader_t &header = pModel->Header();
	EXPECT_STREQ(header.ModelName(), "characters/biped.mdl");
	EXPECT_EQ(header.m_nBones, 16);
	EXPECT_EQ(header.m_nSequences, 7);
	EXPECT_EQ(header.m_nIKChains, 2);
	EXPECT_EQ(header.m_nIncludes, 1);
	EXPECT_EQ(pModel->Mins(), Vector(-16, -16, 0));
	EXPECT_EQ(pModel->Maxs(), Vector(16, 16, 72));
	EXPECT_STREQ(header.KeyValueText(), "prop_data { base Flesh.Medium }");
	// A prefix test: the text must begin with the pelvis solid, whatever follows it.
	EXPECT_EQ(pModel->CollisionText().rfind("solid { bone pelvis", 0), 0u) << pModel->CollisionText();
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&header) % 16, 0u) << "read in place from an aligned copy";
}

TEST(StudioModelLoaderTest, EachBrokenFileIsRefusedWithItsReason)
{
	// Positions are worked out once from the whole file. They hold for each broken copy, because a
	// copy starts out with the same bytes.
	const BipedLayout_t biped;
	const StudioHeader_t &h = biped.Header();
	// The first two number animations and the third a sequence. The biped has seven sequences, so
	// nDie is its last.
	const int nIdle = 0, nWalkForward = 2, nDie = 6;
	const std::size_t nIdleRecord = biped.Record(h.m_nAnimationOffset, sizeof(StudioAnimation_t), nIdle);
	const std::size_t nWalkRecord = biped.Record(h.m_nAnimationOffset, sizeof(StudioAnimation_t), nWalkForward);
	// The offset of an animation's data counts from the animation's own record, not from the start
	// of the image.
	const std::size_t nWalkData = nWalkRecord + ReadAt<int>(biped.m_Bytes, nWalkRecord + offsetof(StudioAnimation_t, m_nAnimOffset));
	const std::size_t nDieSequence = biped.Record(h.m_nSequenceOffset, sizeof(StudioSequence_t), nDie);
	// The strings section follows the records directly, so the start of the image plus both
	// section sizes (at 24 and 40) is the end of the strings. The byte before it must be a
	// terminator.
	const std::size_t nStringsEnd = biped.m_nImage + ReadAt<std::uint32_t>(biped.m_Bytes, 24) +
									ReadAt<std::uint32_t>(biped.m_Bytes, 40);
	struct Case
	{
		const char *m_pszReason;
		// Makes one change to a copy of the file, which should be enough to reach the check named
		// by the reason.
		std::function<void(std::string &)> m_Break;
	};
	// The early rows change the file's head: the kind is at 4, the version at 8, the number of
	// sections at 12, and from 16 on each section has its kind, position and size. Setting the
	// number to 1 hides the strings section without moving a byte. The collision text ends the
	// file, so changing the last byte takes its terminator away.
	const Case cases[] = {
		{"shorter than a model file head", [](std::string &b) { b.resize(10); }},
		{"section 1 runs past the end of the file", [](std::string &b) { b.resize(600); }},
		{"not a compiled model file", [](std::string &b) { b[0] = 'X'; }},
		{"kind 2 is not a model", [](std::string &b) { WriteAt<std::uint32_t>(b, 4, 2); }},
		{"format version 2, this host reads version 1", [](std::string &b) { WriteAt<std::uint32_t>(b, 8, 2); }},
		{"9 sections, at most 8", [](std::string &b) { WriteAt<std::uint32_t>(b, 12, 9); }},
		{"unknown section kind 9", [](std::string &b) { WriteAt<std::uint32_t>(b, 16, 9); }},
		{"section 1 is misaligned", [](std::string &b) { WriteAt<std::uint32_t>(b, 20, ReadAt<std::uint32_t>(b, 20) + 4); }},
		{"a second section of kind 1", [](std::string &b) { WriteAt<std::uint32_t>(b, 32, 1); }},
		{"no records or no strings section", [](std::string &b) { WriteAt<std::uint32_t>(b, 12, 1); }},
		{"the strings do not follow the records", [](std::string &b) { WriteAt<std::uint32_t>(b, 24, ReadAt<std::uint32_t>(b, 24) - 16); }},
		{"the strings section does not end a text", [nStringsEnd](std::string &b) { b[nStringsEnd - 1] = 'x'; }},
		{"the collision text is not terminated", [](std::string &b) { b.back() = 'x'; }},
		{"129 bones, at most 128",
		 [&biped](std::string &b) { WriteAt<int>(b, biped.HeaderField(offsetof(StudioHeader_t, m_nBones)), 129); }},
		{"bone 1 has parent 5, which is not an earlier bone",
		 [&biped, &h](std::string &b) {
			 // Bone 5 exists among the 16, so what is refused is the order and not the range: a
			 // parent must come before its children.
			 WriteAt<int>(b, biped.Record(h.m_nBoneOffset, sizeof(StudioBone_t), 1) + offsetof(StudioBone_t, m_nParent), 5);
		 }},
		{"the name of bone 0 lies outside the image",
		 [&biped, &h](std::string &b) { WriteAt<int>(b, biped.Record(h.m_nBoneOffset, sizeof(StudioBone_t), 0), 1 << 20); }},
		{"IK rule 0 of animation 0: goal slot 12 is out of range",
		 [nIdleRecord](std::string &b) {
			 // The offset of the rules counts from the animation's record, as the offset of its
			 // data does.
			 const int nRules = ReadAt<int>(b, nIdleRecord + offsetof(StudioAnimation_t, m_nIKRuleOffset));
			 WriteAt<int>(b, nIdleRecord + nRules + offsetof(StudioIKRule_t, m_nSlot), 12);
		 }},
		{"sequence 0: blend grid animation 99 is out of range",
		 [&biped, &h](std::string &b) {
			 const std::size_t nSequence = biped.Record(h.m_nSequenceOffset, sizeof(StudioSequence_t), 0);
			 // The grid holds 16-bit animation numbers, found from the sequence's own record. Only
			 // its first cell is changed.
			 WriteAt<std::int16_t>(b, nSequence + ReadAt<int>(b, nSequence + offsetof(StudioSequence_t, m_nAnimIndexOffset)), 99);
		 }},
		{"sequence 6: automatic layer sequence 7 is out of range",
		 [nDieSequence](std::string &b) {
			 // Sequences are numbered 0 to 6, so 7 is the first number out of range. It is the
			 // first field of the layer's record.
			 WriteAt<int>(b, nDieSequence + ReadAt<int>(b, nDieSequence + offsetof(StudioSequence_t, m_nAutoLayerOffset)), 7);
		 }},
		{"the data of animation 2: bone 10 rotation stream: a run of 0 values over 30 frames",
		 [nWalkData](std::string &b) {
			 // The offsets of the rotation streams come straight after the bone's record, two
			 // bytes each, and count from the first of them.
			 const std::size_t nShorts = nWalkData + sizeof(StudioBoneAnim_t);
			 // The pitch channel, the second of the rotation stream offsets.
			 const std::size_t nStream = nShorts + ReadAt<std::int16_t>(b, nShorts + 2);
			 // The first byte of a run says how many values it stores. Zero leaves its frames
			 // without a value to read, while the 30 frames in the reason are the file's own.
			 b[nStream] = 0;
		 }},
	};
	for (const Case &c : cases)
	{
		// A new copy for each row, so the breaks do not add up.
		std::string bytes = biped.m_Bytes;
		c.m_Break(bytes);
		std::string reason;
		EXPECT_EQ(ReadStudioModelFile(bytes, reason), nullptr) << c.m_pszReason;
		EXPECT_EQ(reason, c.m_pszReason);
	}
}

TEST(StudioModelLoaderTest, TheBipedsWaveLiesInItsAnimationBlock)
{
	std::string reason;
	// Not const here, unlike in the other tests, because the block data is handed to the model
	// afterwards.
	std::shared_ptr<CStudioModelData> pModel = ReadStudioModelFile(ReadWholeFile(BIPED), reason);
	ASSERT_NE(pModel, nullptr) << reason;
	const StudioHeader_t &header = pModel->Header();
	EXPECT_STREQ(header.AniFileName(), "models/characters/biped.ani");
	ASSERT_EQ(header.m_nAnimBlocks, 2);
	const int nWave = 3;
	const StudioAnimation_t &wave = header.OwnAnimationDesc(nWave);
	ASSERT_STREQ(wave.Name(), "wave");
	EXPECT_EQ(wave.m_nAnimBlock, 1);
	EXPECT_EQ(pModel->AnimationBlockData(1), nullptr) << "no block data before the \".ani\" file is read";

	// The block file is checked against the header of the model it belongs to, so the model has to
	// be read first.
	std::vector<unsigned char> blocks = ReadStudioAnimBlocks(header, ReadWholeFile(BIPED_BLOCKS), reason);
	// An empty reason is the sign of success; the model read before it left the string empty as
	// well.
	ASSERT_EQ(reason, "");
	pModel->SetAnimBlocks(std::move(blocks));
	const unsigned char *pBlock = pModel->AnimationBlockData(1);
	ASSERT_NE(pBlock, nullptr);
	// For an animation kept in a block, the offset counts from the start of the block and not from
	// the animation's record.
	const auto *pRecord = StudioOffset<StudioBoneAnim_t>(pBlock, wave.m_nAnimOffset);
	EXPECT_EQ(pRecord->m_nBone, 8) << "arm_r, the only bone the wave moves";
	EXPECT_NE(pRecord->RotationStream(0), nullptr) << "the roll of the raised arm";
	// The count of two includes number 0, which has no data here, so block 1 is the only one to be
	// had and 2 is past the end.
	EXPECT_EQ(pModel->AnimationBlockData(0), nullptr);
	EXPECT_EQ(pModel->AnimationBlockData(2), nullptr);
}

TEST(StudioModelLoaderTest, EachBrokenAnimationBlockFileIsRefusedWithItsReason)
{
	std::string reason;
	std::shared_ptr<const CStudioModelData> pModel = ReadStudioModelFile(ReadWholeFile(BIPED), reason);
	ASSERT_NE(pModel, nullptr) << reason;
	const std::string blocks = ReadWholeFile(BIPED_BLOCKS);
	// The file has the same kind of head as a model, so position 20 again says where the first
	// section's data starts.
	const std::size_t nData = ReadAt<std::uint32_t>(blocks, 20);
	const int nWaveOffset = pModel->Header().OwnAnimationDesc(3).m_nAnimOffset;
	struct Case
	{
		const char *m_pszReason;
		std::function<void(std::string &)> m_Break;
	};
	// Some breaks touch only the head: taking 64 from the section's size at 24 leaves all bytes in
	// place, but block 1 then ends past the data. The last row writes to the first byte of the
	// wave's record, its bone number; 200 is beyond the biped's 16 bones.
	const Case cases[] = {
		{"shorter than a model file head", [](std::string &b) { b.clear(); }},
		{"kind 1 is not an animation block file", [](std::string &b) { WriteAt<std::uint32_t>(b, 4, 1); }},
		{"no animation block data", [](std::string &b) { WriteAt<std::uint32_t>(b, 12, 0); }},
		{"section 4 lies outside the file or is misaligned", [](std::string &b) { b.resize(b.size() - 8); }},
		{"section 2 does not belong in an animation block file", [](std::string &b) { WriteAt<std::uint32_t>(b, 16, 2); }},
		{"animation block 1 runs past the end of the data",
		 [](std::string &b) { WriteAt<std::uint32_t>(b, 24, ReadAt<std::uint32_t>(b, 24) - 64); }},
		{"animation 3: the animation data: record for bone 200 out of order or range",
		 [nData, nWaveOffset](std::string &b) { b[nData + nWaveOffset] = static_cast<char>(200); }},
	};
	for (const Case &c : cases)
	{
		std::string bytes = blocks;
		c.m_Break(bytes);
		// A refusal gives back no bytes at all, so a caller cannot end up with part of a block
		// file.
		EXPECT_TRUE(ReadStudioAnimBlocks(pModel->Header(), bytes, reason).empty()) << c.m_pszReason;
		EXPECT_EQ(reason, c.m_pszReason);
	}

	// A record at the very start of its block is checked as any other.
	const BipedLayout_t biped;
	std::string modelBytes = biped.m_Bytes;
	const std::size_t nWaveRecord = biped.Record(biped.Header().m_nAnimationOffset, sizeof(StudioAnimation_t), 3);
	// Moves the wave's data to offset 0 of its block. Zero is a real position there and must not
	// be taken to mean that the animation has no data, which would skip the check.
	WriteAt<int>(modelBytes, nWaveRecord + offsetof(StudioAnimation_t, m_nAnimOffset), 0);
	std::shared_ptr<const CStudioModelData> pAtStart = ReadStudioModelFile(modelBytes, reason);
	ASSERT_NE(pAtStart, nullptr) << reason;
	std::string bytes = blocks;
	// With offset 0, the wave's bone number is the first byte of block 1, so that is the byte to
	// break.
	bytes[nData + pAtStart->Header().AnimBlock(1).m_nDataStart] = static_cast<char>(200);
	EXPECT_TRUE(ReadStudioAnimBlocks(pAtStart->Header(), bytes, reason).empty());
	EXPECT_EQ(reason, "animation 3: the animation data: record for bone 200 out of order or range");
}

namespace
{
class StudioModelRegistryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const fs::path models = m_FileSystem.GameDir() / "models";
		fs::create_directories(models);
		// This copy has no ".ani" file beside it. It still finds its blocks, because the path is
		// taken from the name stored in the model and not from where the model lies.
		fs::copy_file(BIPED, models / "biped.mdl");
		fs::create_directories(models / "characters");
		fs::copy_file(BIPED, models / "characters" / "biped.mdl");
		fs::copy_file(BIPED_BLOCKS, models / "characters" / "biped.ani");
		fs::copy_file(BIPED_GESTURES, models / "characters" / "biped_gestures.mdl");
		// The same cut at 600 bytes as in the table of broken files: the head survives, but the
		// first section runs past the end.
		std::ofstream(models / "cut.mdl", std::ios::binary) << ReadWholeFile(BIPED).substr(0, 600);
		StartRoomLevel(m_FileSystem.Get());
	}
	// Runs before the fixture's members are destroyed, so the level is gone before the file system
	// it was started with.
	void TearDown() override { EndRoomLevel(); }

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace

TEST_F(StudioModelRegistryTest, AttachmentsArePlacedFromTheirBones)
{
	const modeldata_t *pBiped = ModelInfo().GetModel(HostLevel().Models().Precache("models/biped.mdl"));
	ASSERT_NE(pBiped, nullptr);
	ASSERT_NE(ModelInfo().GetStudioHeader(pBiped), nullptr);
	ASSERT_EQ(ModelInfo().GetAttachmentCount(pBiped), 2);
	struct Case
	{
		int m_nAttachment;
		const char *m_pszName;
		Vector m_vecOrigin;
	};
	// Both places are in the model's space, with the offsets of all the bones up the chain added:
	// the eyes are at 66 + 4 = 70 high and 3 ahead.
	const Case cases[] = {
		{0, "anim_attachment_RH", Vector(0, -8, 42)}, // pelvis, spine, chest, arm and hand, 2 below the hand
		{1, "eyes", Vector(3, 0, 70)},				  // the head at 66, 3 ahead and 4 up
	};
	for (const Case &c : cases)
	{
		EXPECT_STREQ(ModelInfo().GetAttachmentName(pBiped, c.m_nAttachment), c.m_pszName);
		Matrix3x4 local;
		ASSERT_TRUE(ModelInfo().GetAttachmentLocalMatrix(pBiped, c.m_nAttachment, local));
		Vector origin, forward;
		// Column 3 of the matrix is the position and column 0 the forward direction, which must
		// still point along +x after passing through the bones.
		GetMatrixColumn(local, 3, origin);
		GetMatrixColumn(local, 0, forward);
		EXPECT_NEAR(origin.x, c.m_vecOrigin.x, 1e-4f) << c.m_pszName;
		EXPECT_NEAR(origin.y, c.m_vecOrigin.y, 1e-4f) << c.m_pszName;
		EXPECT_NEAR(origin.z, c.m_vecOrigin.z, 1e-4f) << c.m_pszName;
		EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << c.m_pszName;
	}
	EXPECT_STREQ(ModelInfo().GetModelKeyValueText(pBiped), "prop_data { base Flesh.Medium }");
	ASSERT_NE(ModelInfo().GetCollisionText(pBiped), nullptr);
	size_t nBytes = 0;
	const void *pImage = ModelInfo().GetStudioModelImage(pBiped, &nBytes);
	ASSERT_NE(pImage, nullptr);
	EXPECT_NE(pImage, ModelInfo().GetStudioHeader(pBiped)) << "the client reads a copy of its own";
	// The size must be that of the whole image, since the copy is read on its own.
	EXPECT_EQ(nBytes, pBiped->m_pStudio->Image().size());
}

TEST_F(StudioModelRegistryTest, ARefusedModelHasNoImageAndAnswersNeutrally)
{
	// Has to stand before Precache, which is where the file is read and the warning given.
	testsupport::CSpewCapture capture;
	const modeldata_t *pCut = ModelInfo().GetModel(HostLevel().Models().Precache("models/cut.mdl"));
	// A refused file still gets an entry in the model list. What it lacks is the image, so the
	// questions below must be answered without one.
	ASSERT_NE(pCut, nullptr);
	EXPECT_NE(capture.Text().find("models/cut.mdl: section 1 runs past the end of the file; the model gets empty bounds"),
			  std::string::npos)
		<< capture.Text();
	EXPECT_EQ(ModelInfo().GetStudioHeader(pCut), nullptr);
	EXPECT_EQ(ModelInfo().GetModelKeyValueText(pCut), nullptr);
	EXPECT_EQ(ModelInfo().GetCollisionText(pCut), nullptr);
	EXPECT_EQ(ModelInfo().GetAttachmentCount(pCut), 0);
	Vector mins, maxs;
	ModelInfo().GetModelBounds(pCut, mins, maxs);
	EXPECT_EQ(mins, Vector(0, 0, 0));
	EXPECT_EQ(maxs, Vector(0, 0, 0));
}

TEST_F(StudioModelRegistryTest, AMissingOrBrokenAnimationBlockFileWarnsOnceAndLeavesTheModel)
{
	testsupport::CSpewCapture capture;
	// This load comes before the block file is broken and must print nothing, so that the final
	// comparison sees the second model's warning alone.
	const modeldata_t *pWhole = ModelInfo().GetModel(HostLevel().Models().Precache("models/characters/biped.mdl"));
	ASSERT_NE(pWhole, nullptr);
	ASSERT_NE(pWhole->m_pStudio, nullptr);
	EXPECT_NE(pWhole->m_pStudio->AnimationBlockData(1), nullptr);
	EXPECT_TRUE(capture.Text().empty()) << capture.Text();

	// The copy at models/biped.mdl still names models/characters/biped.ani: break that file.
	std::ofstream(m_FileSystem.GameDir() / "models" / "characters" / "biped.ani", std::ios::binary) << "VTMF";
	// The first load of this path, after the file was overwritten with four bytes, too few for a
	// head.
	const int nIndex = HostLevel().Models().Precache("models/biped.mdl");
	// Asking again gives the same index and does not report the file a second time.
	EXPECT_EQ(HostLevel().Models().Precache("models/biped.mdl"), nIndex);
	const modeldata_t *pBroken = ModelInfo().GetModel(nIndex);
	ASSERT_NE(pBroken, nullptr);
	ASSERT_NE(ModelInfo().GetStudioHeader(pBroken), nullptr) << "the model itself still loads";
	EXPECT_EQ(pBroken->m_pStudio->AnimationBlockData(1), nullptr) << "its block animations read as all zero";
	const std::string warning = "models/biped.mdl: models/characters/biped.ani: shorter than a model file head; its "
								"animations in blocks read as all zero\n";
	// Compares all that was captured, not a part of it, so a repeated or additional message would
	// fail here.
	EXPECT_EQ(capture.Text(), warning) << "one warning for the model";
}

TEST_F(StudioModelRegistryTest, AnIncludedModelIsEnteredRightAfterTheModelThatIncludesIt)
{
	// Description texts including each other, and one including itself.
	const fs::path models = m_FileSystem.GameDir() / "models";
	// The two files name each other, so entering either must stop at a model that is already in
	// the list.
	std::ofstream(models / "ring_a.mdl") << "{ \"include\" { \"label\" \"b\" \"file\" \"models/ring_b.mdl\" } }\n";
	std::ofstream(models / "ring_b.mdl") << "{ \"include\" { \"label\" \"a\" \"file\" \"models/ring_a.mdl\" } }\n";
	std::ofstream(models / "self.mdl") << "{ \"include\" { \"label\" \"me\" \"file\" \"models/self.mdl\" } }\n";
	struct Case
	{
		const char *m_pszModel;
		const char *m_pszIncluded;
		// How far the included model lies after the one that includes it: 1 is the next entry, 0
		// the model itself.
		int m_nIncludedOffset;
	};
	const Case cases[] = {
		{"models/characters/biped.mdl", "models/characters/biped_gestures.mdl", 1},
		{"models/ring_a.mdl", "models/ring_b.mdl", 1},
		{"models/self.mdl", "models/self.mdl", 0},
	};
	testsupport::CSpewCapture capture;
	for (const Case &c : cases)
	{
		const int nIndex = HostLevel().Models().Precache(c.m_pszModel);
		ASSERT_GT(nIndex, 0) << c.m_pszModel;
		EXPECT_EQ(HostLevel().Models().FindIndex(c.m_pszIncluded), nIndex + c.m_nIncludedOffset) << c.m_pszModel;
		// For the biped and the ring this is index + 2, for the model including itself index + 1.
		// A gap or a second entry for the same file would move it.
		EXPECT_EQ(HostLevel().Models().Precache("models/biped.mdl"), nIndex + c.m_nIncludedOffset + 1)
			<< "the next model comes after the included ones, whatever read the sequences before";
		// Each row needs an empty model list. Were "models/biped.mdl" still listed from the row
		// before, it would answer with its old index instead of the next free one.
		HostLevel().SetLevel(nullptr);
		std::string error;
		HostLevel().SetLevel(
			LoadLevelText("room", "{ \"classname\" \"worldspawn\" { box ( -64 -64 -8 ) ( 64 64 0 ) } }\n", error));
	}
	// The capture spans all rows, so neither the ring nor the model including itself may cause a
	// warning.
	EXPECT_EQ(capture.Text(), "") << capture.Text();
}
