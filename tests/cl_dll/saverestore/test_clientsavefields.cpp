// The field types the client writes and reads differently from the server:
// edicts (none on the client), model and material indices kept by name, and
// string arrays with missing elements.
#include "cl_dll/saverestore/clientsavefixture.h"

#include "cl_dll/clientframework/saverestore/clientsavedata.h"
#include "engine/services/stringtableset.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "interfaces/iqengineclientstringtable.h"

namespace
{
using clientsavetest::ClientSaveTest;

// Each member stands for one case of the client's field types. m_nNoModel and m_nGoneMaterial hold
// indices whose name cannot be found again, on saving or on loading.
struct CClientFields
{
	CLASS_ALIASES_ROOT(CClientFields);
	DATADESC_DECLARE();
	virtual ~CClientFields() = default;

	entityslot_t *m_pEdicts[2] = {};
	int m_nModel = 0;
	int m_nNoModel = 0;
	int m_nMaterial = 0;
	int m_nGoneMaterial = 0;
	string_t m_Names[2];
};

DATADESC_BEGIN_ROOT(CClientFields)
	DATADESC_ARRAY(m_pEdicts, FIELD_EDICT, 2),
	DATADESC_MEMBER(m_nModel, FIELD_MODELINDEX),
	DATADESC_MEMBER(m_nNoModel, FIELD_MODELINDEX),
	DATADESC_MEMBER(m_nMaterial, FIELD_MATERIALINDEX),
	DATADESC_MEMBER(m_nGoneMaterial, FIELD_MATERIALINDEX),
	DATADESC_ARRAY(m_Names, FIELD_STRING, 2),
DATADESC_END(CClientFields)

// The client's copies of the string tables: only "Materials", taken from a
// server-side container.
class CMaterialsOnly final : public IQEngineClientStringTable
{
public:
	// The table is borrowed, not owned: the table set that made it must outlive this object.
	explicit CMaterialsOnly(IQStringTable *pMaterials) : m_pMaterials(pMaterials) {}
	IQStringTable *FindTable(const char *pszTableName) const override
	{
		return std::strcmp(pszTableName, "Materials") == 0 ? m_pMaterials : nullptr;
	}
	IQStringTable *GetTable(int) const override { return m_pMaterials; }
	int GetNumTables() const override { return 1; }
	bool SetStringChangedCallback(IQStringTable *, void *, StringTableChangedFn) override { return false; }

private:
	IQStringTable *m_pMaterials;
};

class ClientSaveFieldsTest : public ClientSaveTest
{
protected:
	void TearDown() override
	{
		// The global points into m_pTables, which dies with the fixture, so it is cleared before
		// the base teardown runs.
		g_pNetworkStringTables = nullptr;
		ClientSaveTest::TearDown();
	}
	void UseMaterials(IQStringTable *pTable)
	{
		// The assignment destroys the previous holder while the global still points at it; the
		// next line must follow at once.
		m_pTables = std::make_unique<CMaterialsOnly>(pTable);
		g_pNetworkStringTables = m_pTables.get();
	}

	std::unique_ptr<CMaterialsOnly> m_pTables;
};
} // namespace

TEST_F(ClientSaveFieldsTest, ClientFieldTypesKeepNamesAndNoEdicts)
{
	CStringTableSet saveTables, loadTables;
	IQStringTable *pSaved = saveTables.CreateStringTable("Materials", 16);
	// Here "materials/a" follows one other name, in the loaded table two. Numbered in order it is
	// 1 here and 2 there, so a raw index copied through the save would not match.
	pSaved->AddString("materials/first");
	const int material = pSaved->AddString("materials/a");
	const int gone = pSaved->AddString("materials/gone");
	IQStringTable *pLoaded = loadTables.CreateStringTable("Materials", 16);
	pLoaded->AddString("materials/other");
	pLoaded->AddString("materials/more");
	const int reindexed = pLoaded->AddString("materials/a");

	// The address serves as a non-null value to compare with; no edict lies behind it.
	entityslot_t *const pSomeEdict = reinterpret_cast<entityslot_t *>(&m_Globals);
	CClientFields written;
	written.m_pEdicts[0] = pSomeEdict;
	written.m_nModel = baseentitytest::kStudioModel;
	written.m_nNoModel = 99;
	written.m_nMaterial = material;
	written.m_nGoneMaterial = gone;
	written.m_Names[0] = POOLED_STRING("first");

	// Indices turn into names through the table installed at the time, so the saved table must be
	// in place before WriteAll and the loaded one before ReadAll.
	UseMaterials(pSaved);
	CSaveGameData *pData = ClientSaveInit(0);
	ASSERT_NE(pData, nullptr);
	{
		CSave save(pData);
		save.WriteAll(&written, written.GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	// Taken before the rewind below sets the count to zero.
	const int nWritten = pData->m_nUsedBytes;

	UseMaterials(pLoaded);
	CClientFields read;
	// Slot 0 is written non-null and read into null, slot 1 the other way round, so a restore that
	// touched either slot would show.
	read.m_pEdicts[1] = pSomeEdict;
	pData->m_nUsedBytes = 0;
	pData->m_pCurrentData = pData->m_pBaseData;
	// The size shrinks to the bytes written, so the reader's buffer ends where the writer stopped.
	pData->m_nBufferSize = nWritten;
	{
		CRestore restore(pData);
		EXPECT_EQ(restore.ReadAll(&read, read.GetDataDescMap()), 1);
	}
	// The restored texts are checked after this, so they must not live in the save buffer.
	Free(pData);

	// Edicts are neither kept nor restored: the member keeps what it held.
	EXPECT_EQ(read.m_pEdicts[0], nullptr);
	EXPECT_EQ(read.m_pEdicts[1], pSomeEdict);
	EXPECT_EQ(read.m_nModel, baseentitytest::kStudioModel);
	EXPECT_EQ(read.m_nNoModel, -1) << "an index without a model restores as none";
	EXPECT_EQ(read.m_nMaterial, reindexed) << "a material comes back by name";
	EXPECT_EQ(read.m_nGoneMaterial, 0) << "a name the table no longer holds restores as 0";
	EXPECT_STREQ(STRING(read.m_Names[0]), "first");
	EXPECT_EQ(read.m_Names[1], STRING_NONE) << "a missing text is saved empty and restores as none";
}
