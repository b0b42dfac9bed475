// The model compiler: description texts to model files, its refusals with file
// and line, its choice of packed forms, and the committed sample models.
#include "modelcompilertestsupport.h"

#include "modelcompiler/boneframes.h"
#include "modelcompiler/modelcompile.h"
#include "modelcompiler/modelfileformat.h"
#include "modelcompiler/packedencoding.h"

#include "game_shared/animation/animationlimits.h"
#include "game_shared/studio/studiomotion.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Runs description texts through the model compiler and checks the bytes, header records and error
// messages that come out. Small builders write the texts with one block per line, so that expected
// line numbers can be counted. One test instead recompiles the sources on disk and compares them
// with the model files beside them, reading both through this function. Two tests call the key
// expansion and the packed encoders directly, without a description. Reading is binary so that no
// byte is translated, and a file that cannot be opened yields an empty string, which then shows up
// as a difference.
std::string ReadWholeFile(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// Builds a single chain: b0 has no parent and each later bone hangs from the one before it, which
// satisfies the rule that parents come first. After a "{" line, bone b stands on line b + 2.
std::string Bones(int nCount)
{
	std::string text;
	for (int b = 0; b < nCount; ++b)
		text += "\"bone\" { \"name\" \"b" + std::to_string(b) + "\"" +
				(b ? " \"parent\" \"b" + std::to_string(b - 1) + "\"" : std::string()) + " }\n";
	return text;
}

// Names are f0, f1 and so on, one block per line, so the line of the first controller over the
// limit can be worked out.
std::string FlexControllers(int nCount)
{
	std::string text;
	for (int i = 0; i < nCount; ++i)
		text += "\"flexcontroller\" { \"name\" \"f" + std::to_string(i) + "\" \"type\" \"eyes\" }\n";
	return text;
}

// Bones are numbered in the order written: pelvis 0, thigh 1, knee 2, foot 3. The text takes five
// lines, the chain being the last, and tests count on both the numbers and the lines.
const char *const LEG = "\"bone\" { \"name\" \"pelvis\" }\n"
						"\"bone\" { \"name\" \"thigh\" \"parent\" \"pelvis\" }\n"
						"\"bone\" { \"name\" \"knee\" \"parent\" \"thigh\" }\n"
						"\"bone\" { \"name\" \"foot\" \"parent\" \"knee\" }\n"
						"\"ikchain\" { \"name\" \"leg\" \"thigh\" \"thigh\" \"knee\" \"knee\" \"foot\" \"foot\" }\n";
} // namespace

TEST(ModelCompilerTest, RecompilingTheSourcesGivesTheCommittedFiles)
{
	const fs::path sources = fs::path(VANTIRA_GAME_DIR) / "modelsrc";
	// Counts the compared sources so that the check after the loop can fail on a directory that
	// holds none; otherwise an empty walk would pass.
	int nCompared = 0;
	for (const fs::directory_entry &entry : fs::recursive_directory_iterator(sources))
	{
		if (entry.path().extension() != ".txt")
			continue;
		// The path below the source directory is kept: modelsrc/a/b.txt is compared with
		// models/a/b.mdl.
		fs::path compiled = fs::path(VANTIRA_GAME_DIR) / "models" / fs::relative(entry.path(), sources);
		compiled.replace_extension(".mdl");
		CompiledModelFiles_t files;
		std::string error;
		// A source that does not compile ends the test here, while files that merely differ are
		// reported and the walk goes on to the next source.
		ASSERT_TRUE(CompileModelFiles(ReadWholeFile(entry.path()), entry.path().string(), files, error)) << error;
		// The comparison is made inside EXPECT_TRUE so that a failure prints the message below and
		// not two whole binary files.
		EXPECT_TRUE(ReadWholeFile(compiled) == std::string(files.m_Model.begin(), files.m_Model.end()))
			<< compiled << " differs from its source: run the \"models\" target";
		fs::path blocks = compiled;
		blocks.replace_extension(".ani");
		// The check works both ways: a missing .ani file fails when the compile produced blocks,
		// and a leftover one fails when it produced none.
		EXPECT_EQ(fs::exists(blocks), !files.m_AnimBlocks.empty()) << blocks;
		if (!files.m_AnimBlocks.empty())
		{
			EXPECT_TRUE(ReadWholeFile(blocks) == std::string(files.m_AnimBlocks.begin(), files.m_AnimBlocks.end()))
				<< blocks << " differs from its source: run the \"models\" target";
		}
		++nCompared;
	}
	EXPECT_GT(nCompared, 0) << "no model sources in " << sources;
}

TEST(ModelCompilerTest, WhatThePartsForbidIsRefusedWithFileAndLine)
{
	struct Case
	{
		std::string m_Text;
		const char *m_pszError;
	};
	const Case cases[] = {
		{"{\n" + Bones(129) + "}\n", "m.txt:130: more than 128 bones"},
		{"{\n\"bone\" { \"name\" \"hand\"\n\"parent\" \"arm\" }\n\"bone\" { \"name\" \"arm\" }\n}\n",
		 "m.txt:3: bone \"hand\": its parent \"arm\" comes after it"},
		{"{\n" + FlexControllers(65) + "}\n", "m.txt:66: more than 64 flex controllers"},
		{std::string("{\n") + LEG + "\"animation\" { \"name\" \"a\"\n\"ikrule\" { \"chain\" \"leg\" \"type\" \"ground\"\n\"slot\" \"12\" } }\n}\n",
		 "m.txt:9: IK goal slot 12: slots run from 0 to 11"},
		{"{\n\"bone\" { \"name\" \"a\" \"parent\" \"nowhere\" }\n}\n", "m.txt:2: no bone named \"nowhere\""},
		{"{\n\"attachment\" { \"name\" \"muzzle\" \"bone\" \"barrel\" }\n}\n", "m.txt:2: no bone named \"barrel\""},
		{"{\n\"sequence\" { \"name\" \"idle\"\n\"animation\" \"missing\" }\n}\n", "m.txt:3: no animation named \"missing\""},
		{"{\n\"animation\" { \"name\" \"a\" \"frames\" \"0\" }\n}\n", "m.txt:2: \"frames\" must be a whole number from 1 to 2048"},
		{"{\n\"mins\" \"-8 -8\"\n}\n", "m.txt:2: \"mins\" must be three numbers"},
		{"{\n\"animation\" { \"name\" \"a\" }\n\"sequence\" { \"name\" \"s\" \"animation\" \"a\"\n\"autolayer\" { \"sequence\" \"none\" } }\n}\n",
		 "m.txt:4: no sequence named \"none\" for the automatic layer"},
		{"{\n\"bone\" \"x\"\n}\n", "m.txt:2: \"bone\" must be followed by a block '{ ... }'"},
		{"{\n\"name\" \"a\n}\n", "m.txt:2: a quoted text is not closed on its line"},
		{"{\n", "m.txt:1: the block opened here has no closing '}'"},
		{"{\n\"animation\" { \"name\" \"step\" \"movement\" \"4 0 0\" }\n}\n",
		 "m.txt:2: the animation \"step\" moves over fewer than 2 frames"},
		{"{\n\"animation\" { \"name\" \"a\" \"frames\" \"2\"\n\"movement\" \"0 70000 0\" }\n}\n",
		 "m.txt:3: \"movement\" must be at most 65536 units each way"},
	};
	for (const Case &c : cases)
	{
		std::vector<unsigned char> bytes;
		std::string error;
		EXPECT_FALSE(CompileModelDescription(c.m_Text, "m.txt", bytes, error)) << c.m_pszError;
		EXPECT_EQ(error, c.m_pszError);
		// A refused text must leave no partial model behind in the output.
		EXPECT_TRUE(bytes.empty());
	}
	// The limits themselves are allowed. This pairs with the 129 and 65 cases above, so a limit
	// that is off by one in either direction is caught.
	std::vector<unsigned char> bytes;
	std::string error;
	EXPECT_TRUE(CompileModelDescription("{\n" + Bones(128) + FlexControllers(64) + "}\n", "m.txt", bytes, error))
		<< "128 bones and 64 flex controllers are allowed: " << error;
}

TEST(ModelCompilerTest, IdenticalInputGivesIdenticalBytes)
{
	// The key sits on frame 8, the last of 9 frames, so the model carries animation data for the
	// knee as well as plain records.
	const std::string text = std::string("{\n") + LEG +
							 "\"animation\" { \"name\" \"walk\" \"frames\" \"9\" \"key\" { \"bone\" \"knee\" \"frame\" \"8\" "
							 "\"rotation\" \"40 0 0\" } }\n\"sequence\" { \"name\" \"walk\" \"animation\" \"walk\" }\n}\n";
	std::vector<unsigned char> first, second;
	std::string error;
	// Both compiles run in one process from the same text, so bytes that depended on uninitialised
	// memory or on addresses could differ between them.
	ASSERT_TRUE(CompileModelDescription(text, "m.txt", first, error)) << error;
	ASSERT_TRUE(CompileModelDescription(text, "m.txt", second, error)) << error;
	EXPECT_TRUE(first == second);
	// The size is checked first because the comparison below reads the first four bytes.
	ASSERT_GE(first.size(), sizeof(ModelFileHead_t));
	EXPECT_EQ(std::memcmp(first.data(), "VTMF", 4), 0);
}

TEST(ModelCompilerTest, AnAnimationsMovementGivesItsSequencesAnEvenGroundSpeed)
{
	// 31 frames at 30 a second: a second long, 60 units forward and 30 left.
	const CompiledImage_t compiled = CompileForTest(
		"{ \"animation\" { \"name\" \"walk\" \"fps\" \"30\" \"frames\" \"31\" \"movement\" \"60 30 0\" }\n"
		"  \"animation\" { \"name\" \"stand\" \"frames\" \"31\" }\n"
		"  \"sequence\" { \"name\" \"walk\" \"loop\" \"1\" \"animation\" \"walk\" }\n"
		"  \"sequence\" { \"name\" \"stand\" \"animation\" \"stand\" } }\n");
	const StudioHeader_t &header = compiled.Header();
	ASSERT_EQ(header.SequenceCount(), 2);
	// The model has no pose parameters, but the motion functions take a full array, so zeros are
	// passed.
	const float poses[MAXSTUDIOPOSEPARAM] = {};
	Vector moved;
	QAngle turned;
	// From cycle 0 to cycle 1 the sequence must cover the whole "movement", with no turn.
	ASSERT_TRUE(Studio_SequenceMotion(header, 0, 0.0f, 1.0f, poses, moved, turned));
	EXPECT_NEAR(moved.x, 60.0f, 1e-3f);
	EXPECT_NEAR(moved.y, 30.0f, 1e-3f);
	EXPECT_NEAR(turned.y, 0.0f, 1e-3f);
	// Even speed: a quarter of the cycle covers a quarter of the way.
	ASSERT_TRUE(Studio_SequenceMotion(header, 0, 0.25f, 0.5f, poses, moved, turned));
	EXPECT_NEAR(moved.x, 15.0f, 1e-3f);
	EXPECT_NEAR(moved.y, 7.5f, 1e-3f);
	// The speed is sampled at both ends and in the middle. The 30 steps between 31 frames take one
	// second at 30 a second, so the speed equals the distance: the square root of 60² + 30², about
	// 67.08.
	for (float cycle : {0.0f, 0.5f, 1.0f})
	{
		Vector velocity;
		ASSERT_TRUE(Studio_SequenceVelocity(header, 0, cycle, poses, velocity));
		EXPECT_NEAR(velocity.Length(), std::sqrt(60.0f * 60.0f + 30.0f * 30.0f), 1e-2f) << cycle;
	}
	// The animation with a "movement" gets one movement record, and the one without it gets none.
	EXPECT_EQ(header.AnimationDesc(0).m_nMovements, 1);
	EXPECT_EQ(header.AnimationDesc(1).m_nMovements, 0);
}

TEST(ModelCompilerTest, AModelWithoutBonesHangsItsAttachmentsFromARootBone)
{
	const CompiledImage_t compiled =
		CompileForTest("{ \"attachment\" { \"name\" \"muzzle\" \"origin\" \"8 0 2\" }\n"
					   "  \"attachment\" { \"name\" \"sight\" \"worldaligned\" \"1\" } }\n");
	const StudioHeader_t &header = compiled.Header();
	// The text has no "bone" block, so the single bone counted here is made by the compiler.
	ASSERT_EQ(header.m_nBones, 1);
	EXPECT_STREQ(header.Bone(0).Name(), "root");
	EXPECT_EQ(header.Bone(0).m_nParent, -1);
	ASSERT_EQ(header.m_nAttachments, 2);
	EXPECT_STREQ(header.OwnAttachment(0).Name(), "muzzle");
	EXPECT_EQ(header.OwnAttachment(0).m_nBone, 0);
	// Column 3 of the matrix holds the translation, so row 0 is the x of the "origin", 8.
	EXPECT_EQ(header.OwnAttachment(0).m_matLocal.m_flMatVal[0][3], 8.0f);
	EXPECT_EQ(header.OwnAttachment(1).m_nFlags, STUDIO_ATTACHMENT_WORLD_AXES);
	// The flag has to be on the made bone too, since both attachments hang from it.
	EXPECT_TRUE(header.Bone(0).m_nFlags & BONE_NEEDED_FOR_ATTACHMENT);
}

// A part's base is the product of the model counts of the parts before it, which lets one number
// encode a choice for every part as long as the cap is not reached.
TEST(ModelCompilerTest, BodyPartBasesMultiplyTheModelCountsBeforeThemAndStopAtTheirCap)
{
	struct Case_t
	{
		std::vector<int> m_Models;
		std::vector<int> m_Bases;
	};
	// For counts 2, 3, 4 the bases are 1, 1 × 2 = 2 and 2 × 3 = 6; the last count enters no base.
	// Three parts of 256 give exactly 1 << 24, the cap, and later bases stay there. In the last
	// row a count of 1 after the cap also leaves the base unchanged.
	const Case_t cases[] = {
		{{2, 3, 4}, {1, 2, 6}},
		{{256, 256, 256, 2}, {1, 256, 65536, 1 << 24}},
		// The base after a capped one times 256 models lies past the int range.
		{{256, 256, 256, 256, 256, 256}, {1, 256, 65536, 1 << 24, 1 << 24, 1 << 24}},
		{{256, 256, 256, 256, 1, 3}, {1, 256, 65536, 1 << 24, 1 << 24, 1 << 24}},
	};
	for (const Case_t &test : cases)
	{
		std::string text = "{\n";
		for (size_t p = 0; p < test.m_Models.size(); ++p)
			text += "\"bodypart\" { \"name\" \"part" + std::to_string(p) + "\" \"models\" \"" +
					std::to_string(test.m_Models[p]) + "\" }\n";
		const CompiledImage_t compiled = CompileForTest(text + "}\n");
		const StudioHeader_t &header = compiled.Header();
		// Stops on a wrong count, because the loop below indexes the expected bases by the
		// header's count.
		ASSERT_EQ(header.m_nBodyParts, static_cast<int>(test.m_Bases.size())) << text;
		for (int p = 0; p < header.m_nBodyParts; ++p)
			EXPECT_EQ(header.BodyPart(p).m_nBase, test.m_Bases[static_cast<size_t>(p)]) << text << "part " << p;
	}
}

// A bone with a solid takes that solid's element; a bone without one takes its parent's, and -1
// remains where no ancestor has a solid.
TEST(ModelCompilerTest, EachBoneMovesWithTheRagdollElementOfItsSolidOrElseItsParents)
{
	struct PhysicsBoneCase
	{
		const char *m_pszWhat;
		std::string m_Text;
		std::vector<int> m_Elements;
	};
	// In the leg, thigh owns element 0 and pelvis element 1, matched despite the capitals; knee
	// and foot inherit 0 from the thigh. In the second case the solid on the unknown bone "tail"
	// takes no element, so arm gets 0 although its solid is written with index 1. The root there
	// has neither a solid nor a parent, hence -1.
	const PhysicsBoneCase cases[] = {
		{"a leg of two solids, the second bone's first, one named in another case",
		 std::string("{ ") + LEG +
			 "\"collision\" \"solid { index 0 bone thigh mass 1 box -1 -1 -1 1 1 1 } "
			 "solid { index 1 bone PELVIS mass 1 box -1 -1 -1 1 1 1 }\" }\n",
		 {1, 0, 0, 0}},
		{"a root without a solid, after a solid on an unknown bone",
		 "{ \"bone\" { \"name\" \"root\" }\n\"bone\" { \"name\" \"arm\" \"parent\" \"root\" }\n"
		 "\"collision\" \"solid { index 0 bone tail mass 1 box -1 -1 -1 1 1 1 } "
		 "solid { index 1 bone arm mass 1 box -1 -1 -1 1 1 1 }\" }\n",
		 {-1, 0}},
		{"no collision at all", std::string("{ ") + LEG + "}\n", {-1, -1, -1, -1}},
	};
	for (const PhysicsBoneCase &c : cases)
	{
		const CompiledImage_t compiled = CompileForTest(c.m_Text);
		const StudioHeader_t &header = compiled.Header();
		ASSERT_EQ(header.m_nBones, static_cast<int>(c.m_Elements.size())) << c.m_pszWhat;
		for (int b = 0; b < header.m_nBones; ++b)
			EXPECT_EQ(header.Bone(b).m_nPhysicsBone, c.m_Elements[b]) << c.m_pszWhat << ", bone " << b;
	}
}

TEST(ModelCompilerTest, PackedFormsFollowTheValuesUnlessTheTextForcesOne)
{
	struct Case
	{
		const char *m_pszAnimation;
		int m_nBoneFlags; // of the pelvis record; -1 for an animation without records
		int m_nAnimationFlags;
	};
	// Without keys the animation has no record at all and is flagged as all zero, also when it is
	// a delta. One key gives a pose that stays the same, stored once in packed form. Two keys with
	// different positions need streams, and the rotation is expected as a stream too although it
	// does not change. "form" "stream" selects streams even for the constant pose.
	const Case cases[] = {
		{"\"frames\" \"4\"", -1, STUDIO_ANIMATION_ALL_ZERO},
		{"\"frames\" \"4\" \"key\" { \"bone\" \"pelvis\" \"position\" \"0 0 3\" }", STUDIO_BONEANIM_PACKED_ROTATION | STUDIO_BONEANIM_PACKED_POSITION, 0},
		{"\"frames\" \"4\" \"key\" { \"bone\" \"pelvis\" \"frame\" \"0\" }\n"
		 "\"key\" { \"bone\" \"pelvis\" \"frame\" \"3\" \"position\" \"0 0 3\" }",
		 STUDIO_BONEANIM_ROTATION_STREAMS | STUDIO_BONEANIM_POSITION_STREAMS, 0},
		{"\"frames\" \"4\" \"form\" \"stream\" \"key\" { \"bone\" \"pelvis\" \"position\" \"0 0 3\" }",
		 STUDIO_BONEANIM_ROTATION_STREAMS | STUDIO_BONEANIM_POSITION_STREAMS, 0},
		{"\"frames\" \"4\" \"form\" \"raw\" \"key\" { \"bone\" \"pelvis\" \"frame\" \"3\" \"position\" \"0 0 3\" }",
		 STUDIO_BONEANIM_PACKED_ROTATION | STUDIO_BONEANIM_PACKED_POSITION, 0},
		{"\"frames\" \"4\" \"delta\" \"1\"", -1, STUDIO_ANIMATION_DELTA | STUDIO_ANIMATION_ALL_ZERO},
	};
	for (const Case &c : cases)
	{
		const CompiledImage_t compiled = CompileForTest(std::string("{ \"bone\" { \"name\" \"pelvis\" }\n\"animation\" { \"name\" \"a\" ") +
														c.m_pszAnimation + " } }\n");
		const StudioAnimation_t &animation = compiled.Header().OwnAnimationDesc(0);
		EXPECT_EQ(animation.m_nFlags, c.m_nAnimationFlags) << c.m_pszAnimation;
		const StudioBoneAnim_t *pRecord = animation.AnimData();
		if (c.m_nBoneFlags < 0)
		{
			EXPECT_EQ(pRecord, nullptr) << c.m_pszAnimation;
			// There is no record to read for this case, so the checks below must be skipped.
			continue;
		}
		ASSERT_NE(pRecord, nullptr) << c.m_pszAnimation;
		EXPECT_EQ(pRecord->m_nBone, 0);
		EXPECT_EQ(pRecord->m_nFlags, c.m_nBoneFlags) << c.m_pszAnimation;
		// The model has one bone, so the chain of records ends after the first.
		EXPECT_EQ(pRecord->Next(), nullptr);
	}
}

TEST(ModelCompilerTest, AStreamHoldsEveryFrameOfItsChannel)
{
	const CompiledImage_t compiled =
		CompileForTest("{ \"bone\" { \"name\" \"pelvis\" }\n\"animation\" { \"name\" \"a\" \"frames\" \"5\"\n"
					   "\"key\" { \"bone\" \"pelvis\" \"frame\" \"0\" \"position\" \"0 0 0\" }\n"
					   "\"key\" { \"bone\" \"pelvis\" \"frame\" \"4\" \"position\" \"0 0 8\" } } }\n");
	const StudioHeader_t &header = compiled.Header();
	const StudioBoneAnim_t *pRecord = header.OwnAnimationDesc(0).AnimData();
	ASSERT_NE(pRecord, nullptr);
	EXPECT_EQ(pRecord->PositionStream(0), nullptr) << "a channel that stays 0 has no stream";
	// Channel 2 is z, the one that moves, from 0 to 8 over frames 0 to 4.
	const StudioAnimValue_t *pStream = pRecord->PositionStream(2);
	ASSERT_NE(pStream, nullptr);
	// The first entry of a stream is its run header and the values follow it. All 5 frames are
	// stored, so the valid and total counts are equal and frame f is found at index 1 + f.
	EXPECT_EQ(pStream[0].m_Num.m_nValid, 5);
	EXPECT_EQ(pStream[0].m_Num.m_nTotal, 5);
	// Stream values are integers; multiplied by the bone's scale for the channel they give units.
	// Even steps from 0 to 8 put frame f at 2 × f.
	const float flScale = header.Bone(0).m_vecPositionScale.z;
	for (int f = 0; f < 5; ++f)
		EXPECT_NEAR(pStream[1 + f].m_nValue * flScale, 2.0f * f, 1e-3f) << "frame " << f;
}

TEST(ModelCompilerTest, KeysExpandToFramesBetweenThem)
{
	AnimationDesc_t animation;
	animation.m_nFrames = 6;
	// Each key lists bone, frame, position and rotation. The keys of bone 2 are there to show that
	// another bone's keys do not reach bone 1.
	animation.m_Keys = {{1, 1, Vector(0, 0, 0), QAngle(0, 0, 0)},
						{1, 3, Vector(4, 0, 0), QAngle(0, 90, 0)},
						{2, 0, Vector(9, 9, 9), QAngle(0, 0, 0)}};
	// The base differs from the first key, so a frame 0 taken from the base would give x = 1 and
	// be noticed.
	const BoneFrame_t base{Vector(1, 1, 1), QAngle(0, 0, 0)};
	const std::vector<BoneFrame_t> frames = ExpandBoneKeys(animation, 1, base);
	ASSERT_EQ(frames.size(), 6u);
	// Frames before the first key hold its value and frames after the last key hold that one.
	// Frame 2 lies halfway between keys 1 and 3, which gives x = 2 and yaw = 45.
	const float expectedX[] = {0, 0, 2, 4, 4, 4};
	const float expectedYaw[] = {0, 0, 45, 90, 90, 90};
	for (int f = 0; f < 6; ++f)
	{
		EXPECT_FLOAT_EQ(frames[f].m_vecPosition.x, expectedX[f]) << f;
		EXPECT_FLOAT_EQ(frames[f].m_angRotation.y, expectedYaw[f]) << f;
	}
	const std::vector<BoneFrame_t> unkeyed = ExpandBoneKeys(animation, 0, base);
	EXPECT_EQ(unkeyed[3].m_vecPosition, Vector(1, 1, 1)) << "a bone without keys keeps its base";
}

TEST(ModelCompilerTest, PackedEncodingsDecodeToTheirValues)
{
	struct Case
	{
		float m_flValue;
		std::uint16_t m_nBits;
	};
	// 65504 is the largest finite value of a standard half float. Here 65536, which is 2 to the
	// 16th, still gets its own pattern: exponent 16 + 15 = 31, shifted left by 10, is 0x7C00. 1e9
	// is held at 0x7FFF instead of spilling into the sign bit, and 1e-9 becomes 0.
	const Case cases[] = {{1.0f, 0x3C00}, {-2.0f, 0xC000}, {65504.0f, 0x7BFF}, {65536.0f, 0x7C00},
						  {1e9f, 0x7FFF},  {0.0f, 0x0000},  {1e-9f, 0x0000}};
	for (const Case &c : cases)
		EXPECT_EQ(EncodeFloat16(c.m_flValue).m_nBits, c.m_nBits) << c.m_flValue;

	// The negated quaternion would be the same rotation, but the components are compared one by
	// one, so the sign of w must survive packing. Its tolerance is ten times looser than that of
	// the others.
	Quaternion q(0.5f, -0.5f, 0.5f, -0.5f);
	const Quaternion decoded = EncodeQuaternion48(q).Decode();
	EXPECT_NEAR(decoded.x, 0.5f, 1e-4f);
	EXPECT_NEAR(decoded.y, -0.5f, 1e-4f);
	EXPECT_NEAR(decoded.z, 0.5f, 1e-4f);
	EXPECT_NEAR(decoded.w, -0.5f, 1e-3f);

	// The 300 values become a header plus 255 values and a header plus 45 values: 1 + 255 + 1 + 45
	// = 302. Equal values are not folded together.
	const std::vector<std::int16_t> values(300, 7);
	const std::vector<std::int16_t> stream = EncodeValueStream(values);
	ASSERT_EQ(stream.size(), 302u) << "two runs, of 255 and 45 frames";
	StudioAnimValue_t second;
	// Index 256 follows the first header and its 255 values, so it is the second run's header. It
	// is stored as a plain value and then read through its two counts.
	second.m_nValue = stream[256];
	EXPECT_EQ(second.m_Num.m_nValid, 45);
	EXPECT_EQ(second.m_Num.m_nTotal, 45);
}
