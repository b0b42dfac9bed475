/*
 * Stores a string-table index in a save as text and turns the text back into an index on restore.
 * Save writes a length and then the string, and Restore must read them in that same order. One
 * object serves every field that uses these operations, so binding a table changes the result for
 * all of them. The table has to be bound before either step for a string to survive.
 */
#include "dlls/gameinterface/stringtablesaveops.h"

#include "game_shared/saverestore/isaverestore.h"
#include "interfaces/iqstringtable.h"

#include <cstring>

namespace
{
// The longest string a restore takes back; longer ones are cut.
constexpr int MAX_RESTORED_STRING = 1024;

class CStringTableSaveRestoreOps final : public CDefSaveRestoreOps
{
public:
	void SetTable(IQStringTable *pTable) { m_pTable = pTable; }
	IQStringTable *GetTable() const { return m_pTable; }

	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		const char *pszString = m_pTable ? m_pTable->GetString(*Index(fieldInfo)) : nullptr;
		// With no table or no such entry a string is still written, so the reads in Restore stay
		// in step with the save.
		if (!pszString)
			pszString = "";
		// The length counts the terminator: "abc" is written as 4.
		const int length = static_cast<int>(strlen(pszString)) + 1;
		pSave->WriteInt(&length);
		pSave->WriteString(pszString);
	}

	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		// A broken length restores no string rather than reading past the field.
		const int length = pRestore->ReadInt();
		*Index(fieldInfo) = INVALID_STRING_INDEX;
		if (length <= 0)
			return;
		char szString[MAX_RESTORED_STRING];
		szString[0] = '\0';
		pRestore->ReadString(szString, sizeof(szString), length);
		// The new index may differ from the saved one's. Without a table the field keeps the
		// invalid index set above.
		if (m_pTable)
			*Index(fieldInfo) = m_pTable->AddString(szString);
	}

	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override { return *Index(fieldInfo) == INVALID_STRING_INDEX; }
	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override { *Index(fieldInfo) = INVALID_STRING_INDEX; }

private:
	static int *Index(const SaveCustomFieldInfo_t &fieldInfo) { return static_cast<int *>(fieldInfo.m_pField); }

	IQStringTable *m_pTable = nullptr;
};

CStringTableSaveRestoreOps g_QguiScreenStringOps;
} // namespace

ISaveRestoreOps *GetQguiScreenStringOps()
{
	return &g_QguiScreenStringOps;
}

void SetQguiScreenStringOpsTable(IQStringTable *pTable)
{
	g_QguiScreenStringOps.SetTable(pTable);
}

IQStringTable *GetQguiScreenStringOpsTable()
{
	return g_QguiScreenStringOps.GetTable();
}
