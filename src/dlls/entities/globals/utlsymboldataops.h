// CUtlSymbolDataOps: the save operations of a member holding a symbol of one
// symbol table: saved as the symbol's text, restored by adding the text to the
// table again, so symbols may be numbered anew after a restore.
#pragma once

#include "game_shared/saverestore/saverestoreops.h"

class CSymbolTable;

class CUtlSymbolDataOps final : public CDefSaveRestoreOps
{
public:
	explicit constexpr CUtlSymbolDataOps(CSymbolTable *pTable) : m_pTable(pTable) {}

	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override;
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override;
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override;
	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override;

private:
	CSymbolTable *m_pTable;
};
