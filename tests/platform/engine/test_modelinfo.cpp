// The model table through "QModelInfoServer001": the level's world and brush
// models, studio models precached from their descriptions, and sprites.
#include "support/tempdir.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/materialsystem.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <utility>

namespace fs = std::filesystem;

namespace
{
// Checks the model table through the public model information interface while filling it through
// the host level's registry. Each test starts with a small level whose world and one wall take
// indices 1 and 2, so the first model a test precaches gets 3. Model files are written to a
// temporary game directory, which the registry reads when a name is precached. The host level is
// shared by the whole process, so it is emptied again after each test.
class ModelInfoTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pModelInfo, nullptr);
		const fs::path models = m_FileSystem.GameDir() / "models";
		fs::create_directories(models);
		std::ofstream(models / "Box.mdl") << "// a box\n{ \"mins\" \"-8 -8 0\" \"maxs\" \"8 8 24\" }\n";
		std::ofstream(models / "bad.mdl") << "{\n\"mins\" \"-8 -8\"\n}\n";
		std::ofstream(m_Outside.Path() / "outside.mdl") << "{ \"mins\" \"-1 -1 -1\" \"maxs\" \"1 1 1\" }\n";
		// The link's own name lies inside the game directory and only its target is outside, so
		// checking the name alone would not catch it.
		fs::create_symlink(m_Outside.Path() / "outside.mdl", models / "linked.mdl");

		std::string error;
		// The first entity becomes the world model, "maps/room.map"; the wall's box becomes brush
		// model "*1".
		std::unique_ptr<CLevel> pLevel = LoadLevelText("room",
													   "{ \"classname\" \"worldspawn\" { box ( -64 -64 -8 ) ( 64 64 0 ) } }\n"
													   "{ \"classname\" \"func_wall\" { box ( 0 0 0 ) ( 8 16 32 ) } }\n",
													   error);
		ASSERT_NE(pLevel, nullptr) << error;
		HostLevel().SetFileSystem(m_FileSystem.Get());
		HostLevel().SetLevel(std::move(pLevel));
	}
	void TearDown() override
	{
		// The file system belongs to the fixture and goes with it, so the host level must let go
		// of it here.
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(nullptr);
	}

	// Follows an entry both ways, index to model and name back to index, then compares its kind
	// and bounds. The ASSERT on a null model leaves only this helper; the calling test goes on.
	void ExpectModel(int index, const char *pszName, int type, const Vector &mins, const Vector &maxs)
	{
		const modeldata_t *pModel = m_pModelInfo->GetModel(index);
		ASSERT_NE(pModel, nullptr) << pszName;
		EXPECT_EQ(m_pModelInfo->GetModelIndex(pszName), index) << pszName;
		EXPECT_STREQ(m_pModelInfo->GetModelName(pModel), pszName);
		EXPECT_EQ(m_pModelInfo->GetModelType(pModel), type) << pszName;
		Vector foundMins, foundMaxs;
		m_pModelInfo->GetModelBounds(pModel, foundMins, foundMaxs);
		EXPECT_EQ(foundMins, mins) << pszName;
		EXPECT_EQ(foundMaxs, maxs) << pszName;
	}

	IQModelInfoServer *m_pModelInfo = nullptr;
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	testsupport::CTempDir m_Outside;
};

TEST_F(ModelInfoTest, TheLevelsBrushModelsComeFirst)
{
	ExpectModel(1, "maps/room.map", MODELKIND_BRUSH, Vector(-64, -64, -8), Vector(64, 64, 0));
	ExpectModel(2, "*1", MODELKIND_BRUSH, Vector(0, 0, 0), Vector(8, 16, 32));
	EXPECT_EQ(m_pModelInfo->GetModelIndex("*2"), -1);
	EXPECT_EQ(m_pModelInfo->GetModelIndex(""), -1);
	EXPECT_EQ(m_pModelInfo->GetModelIndex(nullptr), -1);
	// Index 0 is never a model, and 3 is the first one past the wall.
	EXPECT_EQ(m_pModelInfo->GetModel(0), nullptr);
	EXPECT_EQ(m_pModelInfo->GetModel(3), nullptr);
	EXPECT_EQ(m_pModelInfo->GetModel(-1), nullptr);
	EXPECT_STREQ(m_pModelInfo->GetModelName(nullptr), "?");
	EXPECT_EQ(m_pModelInfo->GetModelType(nullptr), MODELKIND_NONE);
	testsupport::CSpewCapture capture;
	// A brush model can only come from the level, so an unknown one gets no index at all, unlike a
	// studio model whose file cannot be read.
	EXPECT_EQ(HostLevel().Models().Precache("*7"), -1);
	EXPECT_EQ(capture.Text(), "Model \"*7\": the level has no such brush model\n");
}

TEST_F(ModelInfoTest, ABrushModelListsEachMaterialItsDrawnFacesShowOnce)
{
	fs::create_directories(m_FileSystem.GameDir() / "materials" / "infotest");
	std::ofstream(m_FileSystem.GameDir() / "materials" / "infotest" / "plate.qmt") << "\"Flat\" { \"$x\" \"1\" }\n";
	std::ofstream(m_FileSystem.GameDir() / "materials" / "infotest" / "rust.qmt") << "\"Flat\" { \"$x\" \"2\" }\n";
	// The material system is shared too and has to look in the temporary directory, where plate
	// and rust were just written.
	MaterialSystem().SetFileSystem(m_FileSystem.Get());
	std::string error;
	// The plane cuts the first box where x + y = 12. Its corner at (8, 8) sums to 16, so a rust
	// face appears there while the box's other faces are not drawn. That face puts rust ahead of
	// plate; the third box repeats rust in another case. The second wall has no drawn face.
	std::unique_ptr<CLevel> pLevel = LoadLevelText(
		"shapes",
		"{ \"classname\" \"worldspawn\" { box ( -64 -64 -8 ) ( 64 64 0 ) } }\n"
		"{ \"classname\" \"func_wall\" { surface \"NoDraw\" box ( 0 0 0 ) ( 8 8 8 ) plane ( 1 1 0 ) 12 \"infotest/rust\" }\n"
		"  { box ( 0 0 16 ) ( 8 8 24 ) \"infotest/plate\" } { box ( 0 0 32 ) ( 8 8 40 ) \"InfoTest/Rust\" } }\n"
		"{ \"classname\" \"func_wall\" { box ( 0 0 0 ) ( 8 8 8 ) \"nodraw\" } }\n",
		error);
	ASSERT_NE(pLevel, nullptr) << error;
	HostLevel().SetLevel(std::move(pLevel));
	const modeldata_t *pWall = m_pModelInfo->GetModel(m_pModelInfo->GetModelIndex("*1"));
	ASSERT_EQ(m_pModelInfo->GetDrawnMaterialCount(pWall), 2) << "not-drawn faces and a second spelling add none";
	EXPECT_STREQ(m_pModelInfo->GetDrawnMaterial(pWall, 0)->GetName(), "infotest/rust");
	EXPECT_STREQ(m_pModelInfo->GetDrawnMaterial(pWall, 1)->GetName(), "infotest/plate");
	// The file spells the variable "$x", so this also shows that variable names ignore case.
	EXPECT_STREQ(m_pModelInfo->GetDrawnMaterial(pWall, 1)->GetVariableText("$X"), "1");
	EXPECT_EQ(m_pModelInfo->GetDrawnMaterial(pWall, 2), nullptr);
	EXPECT_EQ(m_pModelInfo->GetDrawnMaterial(pWall, -1), nullptr);
	EXPECT_EQ(m_pModelInfo->GetDrawnMaterialCount(m_pModelInfo->GetModel(m_pModelInfo->GetModelIndex("*2"))), 0);

	const modeldata_t *pWorld = m_pModelInfo->GetModel(1);
	ASSERT_EQ(m_pModelInfo->GetDrawnMaterialCount(pWorld), 1);
	// Capturing starts only now, after the level was loaded, so the missing file has to be
	// reported when the material is asked for.
	testsupport::CSpewCapture capture;
	EXPECT_TRUE(m_pModelInfo->GetDrawnMaterial(pWorld, 0)->IsErrorMaterial()) << "no file for \"default\"";
	EXPECT_NE(capture.Text().find("Material default not found"), std::string::npos) << capture.Text();

	// A studio model lists no drawn materials, even when it was read without trouble.
	const modeldata_t *pBox = m_pModelInfo->GetModel(HostLevel().Models().Precache("models/Box.mdl"));
	ASSERT_NE(pBox, nullptr);
	EXPECT_EQ(m_pModelInfo->GetDrawnMaterialCount(pBox), 0);
	EXPECT_EQ(m_pModelInfo->GetDrawnMaterial(pBox, 0), nullptr);
	EXPECT_EQ(m_pModelInfo->GetDrawnMaterialCount(nullptr), 0);
	EXPECT_EQ(m_pModelInfo->GetDrawnMaterial(nullptr, 0), nullptr);
	// TearDown resets only the host level, so the material system's pointer to the fixture's file
	// system is cleared here.
	MaterialSystem().SetFileSystem(nullptr);
}

TEST_F(ModelInfoTest, PrecachedModelsGetTheNextIndexOnce)
{
	testsupport::CSpewCapture capture;
	CModelRegistry &models = HostLevel().Models();
	EXPECT_EQ(m_pModelInfo->GetModelIndex("models/Box.mdl"), -1) << "not precached yet";
	EXPECT_EQ(models.Precache("models/Box.mdl"), 3);
	// The second spelling finds the first entry, and the name given back stays the one first used.
	EXPECT_EQ(models.Precache("MODELS\\box.MDL"), 3) << "names ignore case and slash direction";
	ExpectModel(3, "models/Box.mdl", MODELKIND_STUDIO, Vector(-8, -8, 0), Vector(8, 8, 24));
	// The test writes no such file, yet nothing is reported: a sprite is entered by its name
	// alone.
	EXPECT_EQ(models.Precache("sprites/glow.qmt"), 4);
	EXPECT_EQ(m_pModelInfo->GetModelType(m_pModelInfo->GetModel(4)), MODELKIND_SPRITE);
	EXPECT_TRUE(capture.Text().empty()) << capture.Text();

	// Models that cannot be read are reported and get empty bounds, but an index.
	const Vector zero(0, 0, 0);
	// An unreadable model still uses up an index, so the numbers run on from 5 to 8 through four
	// failures of different kinds: no file, bad contents, a name that climbs out and a link that
	// leads out.
	EXPECT_EQ(models.Precache("models/missing.mdl"), 5);
	ExpectModel(5, "models/missing.mdl", MODELKIND_STUDIO, zero, zero);
	EXPECT_EQ(models.Precache("models/bad.mdl"), 6);
	ExpectModel(6, "models/bad.mdl", MODELKIND_STUDIO, zero, zero);
	EXPECT_EQ(models.Precache("../outside.mdl"), 7);
	EXPECT_EQ(models.Precache("models/linked.mdl"), 8);
	ExpectModel(8, "models/linked.mdl", MODELKIND_STUDIO, zero, zero);
	const std::string text = capture.Text();
	EXPECT_NE(text.find("models/missing.mdl: cannot read the model (not found inside the game directory); it gets "
						"empty bounds"),
			  std::string::npos)
		<< text;
	EXPECT_NE(text.find("\"models/linked.mdl\" refused: names must stay inside the game directory"), std::string::npos)
		<< text;
	EXPECT_NE(text.find("models/bad.mdl:2: \"mins\" must be three numbers; the model gets empty bounds"),
			  std::string::npos)
		<< text;
	EXPECT_NE(text.find("Model \"../outside.mdl\": model names must stay inside the game directory"),
			  std::string::npos)
		<< text;

	// Dropping the level drops its precached models with it.
	HostLevel().SetLevel(nullptr);
	EXPECT_EQ(m_pModelInfo->GetModelIndex("models/Box.mdl"), -1) << "a new level starts a new table";
}

TEST_F(ModelInfoTest, AModelNamedInAnyCaseIsReadFromItsLowerCaseFile)
{
	fs::create_directories(m_FileSystem.GameDir() / "models" / "weapons");
	std::ofstream(m_FileSystem.GameDir() / "models" / "weapons" / "w_grenade.mdl")
		<< "{ \"mins\" \"-4 -4 -4\" \"maxs\" \"4 4 4\" }\n";
	testsupport::CSpewCapture capture;
	// Only the lower-case file exists, so on a file system that tells case apart the name as given
	// would not open. The entry still keeps the spelling it was precached by.
	const int index = HostLevel().Models().Precache("models/Weapons/w_grenade.mdl");
	ExpectModel(index, "models/Weapons/w_grenade.mdl", MODELKIND_STUDIO, Vector(-4, -4, -4), Vector(4, 4, 4));
	EXPECT_EQ(HostLevel().Models().Precache("models/weapons/w_grenade.mdl"), index);
	EXPECT_TRUE(capture.Text().empty()) << capture.Text();
}

TEST_F(ModelInfoTest, AStudioModelOffersItsAttachments)
{
	// The second attachment gives neither origin nor angles and must still count.
	std::ofstream(m_FileSystem.GameDir() / "models" / "rig.mdl")
		<< "{ \"attachment\" { \"name\" \"muzzle\" \"origin\" \"16 0 4\" \"angles\" \"0 90 0\" }\n"
		   "  \"attachment\" { \"name\" \"grip\" } }\n";
	const modeldata_t *pRig = m_pModelInfo->GetModel(HostLevel().Models().Precache("models/rig.mdl"));
	ASSERT_NE(pRig, nullptr);
	ASSERT_EQ(m_pModelInfo->GetAttachmentCount(pRig), 2);
	EXPECT_STREQ(m_pModelInfo->GetAttachmentName(pRig, 0), "muzzle");
	EXPECT_STREQ(m_pModelInfo->GetAttachmentName(pRig, 1), "grip");
	Matrix3x4 local;
	ASSERT_TRUE(m_pModelInfo->GetAttachmentLocalMatrix(pRig, 0, local));
	Vector origin, forward;
	// Column 3 of the matrix is the position and column 0 the forward axis. A yaw of 90 degrees
	// turns forward from (1, 0, 0) to (0, 1, 0), compared with a tolerance because the sine and
	// cosine are rounded.
	GetMatrixColumn(local, 3, origin);
	GetMatrixColumn(local, 0, forward);
	EXPECT_EQ(origin, Vector(16, 0, 4));
	EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
	EXPECT_NEAR(forward.y, 1.0f, 1e-6f) << "turned a quarter to the left";

	// Numbers a model lacks, and models without attachments, answer nothing.
	const modeldata_t *pWorld = m_pModelInfo->GetModel(1);
	// Twelve different numbers, so a write by a failed query would show; the last, 12, sits at row
	// 2, column 3.
	const Matrix3x4 untouched(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
	// The cast gives the null pointer the same pair type as the others, which the braced list
	// needs.
	for (const auto &[pModel, attachment] : {std::pair{pRig, 2}, std::pair{pRig, -1}, std::pair{pWorld, 0},
											 std::pair{static_cast<const modeldata_t *>(nullptr), 0}})
	{
		EXPECT_EQ(m_pModelInfo->GetAttachmentName(pModel, attachment), nullptr) << attachment;
		local = untouched;
		EXPECT_FALSE(m_pModelInfo->GetAttachmentLocalMatrix(pModel, attachment, local)) << attachment;
		EXPECT_EQ(local.m_flMatVal[2][3], 12.0f);
	}
	EXPECT_EQ(m_pModelInfo->GetAttachmentCount(pWorld), 0);
	EXPECT_EQ(m_pModelInfo->GetAttachmentCount(nullptr), 0);
}

TEST_F(ModelInfoTest, SpellingsOfOneNameAreOneEntry)
{
	struct Case
	{
		const char *m_pszName;
		const char *m_pszSameAs;
	};
	// A null second name means the spelling must get an entry of its own. Doubled slashes,
	// backslashes, case and "./" steps are folded together; "../" steps are not, and the dot of
	// ".box.mdl" is part of the file's name.
	const Case cases[] = {
		{"models//Box.mdl", "models/Box.mdl"},
		{"models\\box.mdl", "models/Box.mdl"},
		{"./models/./box.mdl", "models/Box.mdl"},
		{"sprites//glow.QMT", "sprites/glow.qmt"},
		{"models/.box.mdl", nullptr},
		{"models/../models/box.mdl", nullptr},
	};
	// Keeps the reports about unreadable names out of the test's output; their text is not
	// checked.
	testsupport::CSpewCapture capture;
	CModelRegistry &models = HostLevel().Models();
	for (const Case &c : cases)
	{
		int index = models.Precache(c.m_pszName);
		if (c.m_pszSameAs)
			EXPECT_EQ(index, models.Precache(c.m_pszSameAs)) << c.m_pszName;
		else
			EXPECT_EQ(m_pModelInfo->GetModelName(m_pModelInfo->GetModel(index)), std::string(c.m_pszName))
				<< "a name of its own";
	}
}

TEST_F(ModelInfoTest, TheTableStopsAtTheLargestNetworkedIndex)
{
	CModelRegistry &models = HostLevel().Models();
	const int firstFree = 3;
	// Sprites fill the table without any files. Indices 3 to 1023 are taken here, and with the
	// world and the wall that makes the 1023 models of the message, index 0 being unused.
	for (int i = firstFree; i < CModelRegistry::MAX_MODELS; ++i)
		ASSERT_EQ(models.Precache(("sprites/s" + std::to_string(i) + ".qmt").c_str()), i);
	testsupport::CSpewCapture capture;
	EXPECT_EQ(models.Precache("sprites/one_more.qmt"), -1);
	EXPECT_EQ(capture.Text(), "Model \"sprites/one_more.qmt\" refused: the model table is full (1023 models)\n");
	EXPECT_EQ(models.Precache("sprites/s1023.qmt"), 1023) << "entries already in the table are still found";
}

TEST(ModelRegistryTest, WithoutALevelIndexOneStaysTheWorldsAndNoFileIsRead)
{
	// A registry of its own, with neither level nor file system. Index 1 stays empty but reserved,
	// so the first precached model gets 2.
	CModelRegistry models;
	testsupport::CSpewCapture capture;
	EXPECT_EQ(models.Get(1), nullptr);
	EXPECT_EQ(models.Precache("models/props/crate.mdl"), 2);
	EXPECT_EQ(capture.Text(),
			  "Model \"models/props/crate.mdl\": no game directory to read it from; it gets empty bounds\n");
}
} // namespace
