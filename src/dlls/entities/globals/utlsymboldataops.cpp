/*
 * Turns a symbol member into text on save and back into a symbol on restore, using the one table
 * given to the constructor. The member must hold a symbol of that table, since its number is
 * looked up there.
 */
#include "dlls/entities/globals/utlsymboldataops.h"

#include "game_shared/saverestore/isaverestore.h"
#include "ostrum1/containers/symboltable.h"

namespace
{
// The longest symbol text a restore takes, with its terminator.
constexpr int MAX_SYMBOL_TEXT = 1024;

CUtlSymbol &SymbolOf(const SaveCustomFieldInfo_t &fieldInfo)
{
	return *static_cast<CUtlSymbol *>(fieldInfo.m_pField);
}
} // namespace

void CUtlSymbolDataOps::Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave)
{
	pSave->WriteString(m_pTable->String(SymbolOf(fieldInfo)));
}

void CUtlSymbolDataOps::Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore)
{
	// The text passes through this fixed buffer, whose size is given to the reader as the limit.
	char text[MAX_SYMBOL_TEXT];
	pRestore->ReadString(text, sizeof(text), 0);
	SymbolOf(fieldInfo) = m_pTable->AddString(text);
}

bool CUtlSymbolDataOps::IsEmpty(const SaveCustomFieldInfo_t &fieldInfo)
{
	return !SymbolOf(fieldInfo).IsValid();
}

void CUtlSymbolDataOps::MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo)
{
	// Leaves the invalid symbol that IsEmpty tests for.
	SymbolOf(fieldInfo) = CUtlSymbol();
}
