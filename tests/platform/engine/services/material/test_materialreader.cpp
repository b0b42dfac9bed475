// The material file reader: names found without regard to case, each variable
// type read from its text, defined or not; a malformed file gives the error
// material with one warning naming the file and line; a missing file is
// warned once.
#include "materialfixture.h"

#include <cmath>

namespace
{
using testsupport::CountOf;
using testsupport::CSpewCapture;

class MaterialReaderTest : public MaterialFixture
{
};

TEST_F(MaterialReaderTest, NamesAreFoundWithoutRegardToCase)
{
	WriteMaterialFile("test/plate.qmt", "\"UnlitGeneric\" { \"$alpha\" \"0.5\" }\n");
	IQMaterial *pPlate = m_Materials.FindMaterial("test/plate", "World");
	ASSERT_FALSE(pPlate->IsErrorMaterial());
	// The spellings differ from the file's name in case, in the slash and in a trailing .qmt.
	// Comparing pointers proves that they share one material object, so a variable set through one
	// spelling shows through the others.
	for (const char *pszName : {"Test/Plate", "TEST/PLATE.QMT", "test\\plate", "test/plate.qmt"})
		EXPECT_EQ(m_Materials.FindMaterial(pszName, "World"), pPlate) << pszName;
	EXPECT_STREQ(pPlate->GetShaderName(), "UnlitGeneric");
	EXPECT_EQ(pPlate->FindVar("$ALPHA"), pPlate->FindVar("$alpha"));
	EXPECT_STREQ(pPlate->GetVariableText("$Alpha"), "0.5");
}

TEST_F(MaterialReaderTest, EachVariableTypeReadsFromItsText)
{
	WriteMaterialFile("test/types.qmt", "// every kind\n"
										"\"VertexLitGeneric\"\n"
										"{\n"
										"\t\"$Count\" \"3\"\n"
										"\t\"$alpha\" \"0.25\"\n"
										"\t\"$color\" \"[1 1 0.5]\"\n"
										"\t\"$tint\" \"{255 128 0}\"\n"
										"\t$bare [ 2 3 ]\n"
										"\t\"$grid\" \"[1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16]\"\n"
										"\t\"$basetexturetransform\" \"center 0 0 scale 2 4 rotate 0 translate 1 0\"\n"
										"\t\"$BaseTexture\" \"test/plate\"\n"
										"\t\"$surfaceprop\" \"metal\"\n"
										"}\n");
	IQMaterial *pMaterial = m_Materials.FindMaterial("test/types", "World");
	ASSERT_FALSE(pMaterial->IsErrorMaterial());
	// What each variable must read as. "{255 128 0}" is divided by 255, so it gives 1, about 0.502
	// and 0, and the integer 1 from its first component; a float of 0.25 gives the integer 0. Rows
	// for matrices, textures and strings hold fillers in the numeric columns, and a null text
	// skips the text check.
	const struct
	{
		const char *m_pszName;
		MaterialVarType_t m_eType;
		int m_nSize;
		float m_flVec[4];
		int m_nInt;
		const char *m_pszText;
	} cases[] = {
		{"$count", MATERIAL_VAR_TYPE_INT, 1, {3, 3, 3, 3}, 3, "3"},
		{"$ALPHA", MATERIAL_VAR_TYPE_FLOAT, 1, {0.25f, 0.25f, 0.25f, 0.25f}, 0, "0.25"},
		{"$color", MATERIAL_VAR_TYPE_VECTOR, 3, {1, 1, 0.5f, 0}, 1, "[1 1 0.5]"},
		{"$tint", MATERIAL_VAR_TYPE_VECTOR, 3, {1, 128 / 255.0f, 0, 0}, 1, "{255 128 0}"},
		{"$bare", MATERIAL_VAR_TYPE_VECTOR, 2, {2, 3, 0, 0}, 2, "[ 2 3 ]"},
		{"$grid", MATERIAL_VAR_TYPE_MATRIX, 1, {0, 0, 0, 0}, 0, nullptr},
		{"$basetexturetransform", MATERIAL_VAR_TYPE_MATRIX, 1, {0, 0, 0, 0}, 0, nullptr},
		{"$basetexture", MATERIAL_VAR_TYPE_TEXTURE, 1, {0, 0, 0, 0}, 0, "test/plate"},
		{"$surfaceprop", MATERIAL_VAR_TYPE_STRING, 1, {0, 0, 0, 0}, 0, "metal"},
	};
	for (const auto &c : cases)
	{
		bool bFound = false;
		IQMaterialVar *pVar = pMaterial->FindVar(c.m_pszName, &bFound, false);
		ASSERT_NE(pVar, nullptr) << c.m_pszName;
		EXPECT_TRUE(bFound) << c.m_pszName;
		EXPECT_TRUE(pVar->IsDefined()) << c.m_pszName;
		EXPECT_EQ(pVar->GetType(), c.m_eType) << c.m_pszName;
		if (c.m_pszText)
		{
			EXPECT_STREQ(pVar->GetStringValue(), c.m_pszText) << c.m_pszName;
		}
		if (c.m_eType == MATERIAL_VAR_TYPE_MATRIX || c.m_eType == MATERIAL_VAR_TYPE_TEXTURE ||
			c.m_eType == MATERIAL_VAR_TYPE_STRING)
			continue;
		EXPECT_EQ(pVar->GetVecSize(), c.m_nSize) << c.m_pszName;
		EXPECT_EQ(pVar->GetIntValue(), c.m_nInt) << c.m_pszName;
		// Starts at -1, which no row expects, so a component the call left unwritten fails.
		float vec[4] = {-1, -1, -1, -1};
		pVar->GetVecValue(vec, c.m_nSize);
		for (int i = 0; i < c.m_nSize; ++i)
			EXPECT_FLOAT_EQ(vec[i], c.m_flVec[i]) << c.m_pszName << " component " << i;
		// The scalar reading of a vector is its first component, so $bare gives 2.
		EXPECT_FLOAT_EQ(pVar->GetFloatValue(), c.m_flVec[0]) << c.m_pszName;
	}
	// Rows as written; kept column-major.
	const float *pGrid = pMaterial->FindVar("$grid")->GetMatrixValue();
	// Column-major puts row r, column c at index 4c + r. The file's second row starts with 5, so
	// index 1 holds 5; index 4 holds the 2 beside the 1, and index 12 the 4 that ends the first
	// row.
	EXPECT_FLOAT_EQ(pGrid[0], 1.0f);
	EXPECT_FLOAT_EQ(pGrid[1], 5.0f);
	EXPECT_FLOAT_EQ(pGrid[4], 2.0f);
	EXPECT_FLOAT_EQ(pGrid[12], 4.0f);
	// Scaled by 2 and 4 about the corner, then moved one along s.
	const float *pTransform = pMaterial->FindVar("$basetexturetransform")->GetMatrixValue();
	EXPECT_FLOAT_EQ(pTransform[0], 2.0f);
	EXPECT_FLOAT_EQ(pTransform[5], 4.0f);
	// In the same layout the fourth column, from index 12, holds the move: 1 along s and 0 along
	// t.
	EXPECT_FLOAT_EQ(pTransform[12], 1.0f);
	EXPECT_FLOAT_EQ(pTransform[13], 0.0f);
	EXPECT_STREQ(pMaterial->FindVar("$basetexture")->GetStringValue(), "test/plate");
}

TEST_F(MaterialReaderTest, AVariableTheFileDoesNotSetIsUndefinedUntilSet)
{
	WriteMaterialFile("test/plain.qmt", "\"UnlitGeneric\" { }\n");
	IQMaterial *pMaterial = m_Materials.FindMaterial("test/plain", "World");
	// Starts true so that the check below proves the call wrote false.
	bool bFound = true;
	IQMaterialVar *pVar = pMaterial->FindVar("$frame", &bFound, false);
	ASSERT_NE(pVar, nullptr);
	EXPECT_FALSE(bFound);
	EXPECT_FALSE(pVar->IsDefined());
	EXPECT_EQ(pVar->GetType(), MATERIAL_VAR_TYPE_UNDEFINED);
	EXPECT_EQ(pMaterial->GetVariableText("$frame"), nullptr);

	// Setting a value through the pointer defines the variable, and later sets change its type to
	// match the value: integer, vector, then vector again from text.
	pVar->SetIntValue(2);
	EXPECT_EQ(pMaterial->FindVar("$FRAME", &bFound, false), pVar) << "one variable per name";
	EXPECT_TRUE(bFound);
	EXPECT_EQ(pVar->GetType(), MATERIAL_VAR_TYPE_INT);
	EXPECT_STREQ(pMaterial->GetVariableText("$frame"), "2");
	pVar->SetVecValue(0.5f, 1.0f, 2.0f);
	EXPECT_EQ(pVar->GetType(), MATERIAL_VAR_TYPE_VECTOR);
	EXPECT_EQ(pVar->GetVecSize(), 3);
	EXPECT_FLOAT_EQ(pVar->GetVecValue()[2], 2.0f);
	pVar->SetStringValue("{0 255 0}");
	EXPECT_EQ(pVar->GetType(), MATERIAL_VAR_TYPE_VECTOR) << "a set from text reads it as the file would";
	EXPECT_FLOAT_EQ(pVar->GetVecValue()[1], 1.0f);
	// 1e30 is far past the largest int, and C++ leaves such a conversion undefined, so the getter
	// has to clamp to 2147483647.
	pVar->SetFloatValue(1e30f);
	EXPECT_EQ(pVar->GetIntValue(), 2147483647) << "saturated, not undefined";
}

TEST_F(MaterialReaderTest, AMalformedFileGivesTheErrorMaterialWithOneWarningNamingItsLine)
{
	std::string deep = "\"Glass\"\n{\n";
	for (int i = 0; i < 16; ++i)
		deep += "\"k\" { ";
	deep += std::string(16, '}') + "\n}\n";
	const struct
	{
		std::string m_Text;
		int m_nLine;
	} cases[] = {
		{"", 1},
		{"// only a comment\n\n", 3},
		{"\"Glass\" \"$basetexture\"\n", 1},
		{"\"Glass\"\n{\n\t\"$basetexture\" \"glass/unclosed", 3},
		{"\"Glass\"\n{\n\t\"$alpha\" \"1\"\n", 4},
		{"\"Glass\"\n{\n\t\"$alpha\"\n}\n", 3},
		{"\"Glass\" { } \"Again\" { }\n", 1},
		{"\"Glass\"\n{\n\t{ \"$alpha\" \"1\" }\n}\n", 3},
		{"\"Glass\"\n{\n\n\t\"$color\" \"[1 1\"\n}\n", 4},
		{"\"Glass\"\n{\n\t\"$color\" \"[1 x 1]\"\n}\n", 3},
		{"\"Glass\"\n{\n\t\"$color\" \"[1 2 3 4 5]\"\n}\n", 3},
		{"\"Glass\"\n{\n\t\"Proxies\"\n\t{\n\t\t\"Sine\" \"1\"\n\t}\n}\n", 5},
		{"\"Glass\"\n{\n\t\"Proxies\" \"none\"\n}\n", 3},
		{"\"Gl\x01ss\" { }\n", 1},
		{std::string("\0\xff{{}\"\x01", 7), 1},
		{deep, 3},
	};
	int nCase = 0;
	for (const auto &c : cases)
	{
		// A new name per case, since a name already looked up is answered from what was kept.
		const std::string name = "bad/case" + std::to_string(nCase++);
		WriteMaterialFile(name + ".qmt", c.m_Text);
		CSpewCapture spew;
		IQMaterial *pMaterial = m_Materials.FindMaterial(name.c_str(), "World");
		EXPECT_EQ(pMaterial, m_Materials.ErrorMaterial()) << name;
		const std::string where = "materials/" + name + ".qmt:" + std::to_string(c.m_nLine) + ": ";
		EXPECT_EQ(CountOf(spew.TextOf(SPEW_WARNING), "Material " + name + ": " + where), 1)
			<< name << ": " << spew.Text();
		EXPECT_EQ(CountOf(spew.Text(), "\n"), 1) << name << ": " << spew.Text();
		m_Materials.FindMaterial(name.c_str(), "World");
		EXPECT_EQ(CountOf(spew.Text(), "\n"), 1) << name << ": warned once";
	}
}

TEST_F(MaterialReaderTest, AMissingFileIsWarnedOnce)
{
	CSpewCapture spew;
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(m_Materials.FindMaterial("test/missing", "World"), m_Materials.ErrorMaterial());
	EXPECT_EQ(spew.Text(), "Material test/missing not found; using the error material\n");
	// The last argument turns the complaint off; the default leaves it on, as the loop above
	// shows.
	m_Materials.FindMaterial("test/quiet", "World", false);
	EXPECT_EQ(CountOf(spew.Text(), "\n"), 1) << "no complaint asked for";
	m_Materials.FindMaterial("test/quiet", "World", true);
	EXPECT_EQ(CountOf(spew.Text(), "Material test/quiet not found"), 1) << "a quiet search does not silence a later one";

	// Another game directory may hold what this one lacks.
	WriteMaterialFile("test/missing.qmt", "\"UnlitGeneric\" { }\n");
	// The failed search is remembered, so a file written later is not seen while the same file
	// system stays set.
	EXPECT_EQ(m_Materials.FindMaterial("test/missing", "World"), m_Materials.ErrorMaterial()) << "kept as found";
	// Taking the file system away and giving it back drops what was kept, the failed searches and
	// the record of warnings alike; hence the material is now found and test/quiet is warned of a
	// second time.
	m_Materials.SetFileSystem(nullptr);
	m_Materials.SetFileSystem(m_FileSystem.Get());
	EXPECT_FALSE(m_Materials.FindMaterial("test/missing", "World")->IsErrorMaterial());
	m_Materials.FindMaterial("test/quiet", "World");
	EXPECT_EQ(CountOf(spew.Text(), "Material test/quiet not found"), 2) << spew.Text();
}

TEST_F(MaterialReaderTest, TheSampleMaterialsRead)
{
	// Redirects the file system that SetUp already gave to the material system, so the lookups
	// below read the sample game instead of the temporary directory.
	ASSERT_TRUE(m_FileSystem.Get()->SetGameDirectory(VANTIRA_GAME_DIR));
	CSpewCapture spew;
	for (const char *pszName : {"particle/screenspace_fog", "glass/window", "glass/window_cracked"})
	{
		IQMaterial *pMaterial = m_Materials.FindMaterial(pszName, "World");
		EXPECT_FALSE(pMaterial->IsErrorMaterial()) << pszName;
		EXPECT_EQ(pMaterial->FindVar("$translucent")->GetIntValue(), 1) << pszName;
		EXPECT_EQ(pMaterial->FindVar("$basetexture")->GetType(), MATERIAL_VAR_TYPE_TEXTURE) << pszName;
	}
	EXPECT_STREQ(m_Materials.FindMaterial("particle/screenspace_fog", "World")->GetShaderName(), "UnlitGeneric");
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "");
}
} // namespace
