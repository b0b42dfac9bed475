/*
 * Writes the template registry into a save and rebuilds it on restore. The header holds only the
 * version, which ReadRestoreHeaders turns into the flag that decides whether Restore reads at all.
 * The body is the instance number, the record count, then each record as fields, name and text,
 * and Restore must read in exactly that order.
 */
#include "dlls/world/templates/templatesaverestore.h"

#include "dlls/world/templates/templateregistry.h"
#include "game_shared/saverestore/isaverestore.h"
#include "ostrum0/dbg.h"

#include <cstring>

namespace
{
// The largest text buffer a restored record may ask for.
constexpr int MAX_RESTORED_TEMPLATE_TEXT = 1 << 20;

class CTemplate_SaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "Templates"; }

	void WriteSaveHeaders(ISave *pSave) override
	{
		const short version = TEMPLATE_SAVE_RESTORE_VERSION;
		pSave->WriteShort(&version);
	}

	void Save(ISave *pSave) override
	{
		const int instance = TemplateRegistry_CurrentInstance();
		pSave->WriteInt(&instance);
		const short count = static_cast<short>(TemplateRegistry_Count());
		pSave->WriteShort(&count);
		for (int i = 0; i < count; ++i)
		{
			// Called for its side effect: it pools the text, so the record's pooled string is set
			// before the fields are written.
			TemplateRegistry_GetText(i);
			const TemplateEntityData_t *pRecord = TemplateRegistry_Get(i);
			pSave->WriteAll(pRecord, pRecord->GetDataDescMap());
			pSave->WriteString(pRecord->szTemplateName);
			pSave->WriteString(pRecord->pszMapText);
		}
	}

	// Unless a matching header is read afterwards, the flag stays false and Restore leaves the
	// registry alone.
	void PreRestore() override { m_bDoLoad = false; }

	void ReadRestoreHeaders(IRestore *pRestore) override
	{
		m_bDoLoad = pRestore->ReadShort() == TEMPLATE_SAVE_RESTORE_VERSION;
	}

	void Restore(IRestore *pRestore, bool) override
	{
		if (!m_bDoLoad)
			return;
		TemplateRegistry_Clear();
		TemplateRegistry_SetCurrentInstance(pRestore->ReadInt());
		const short count = pRestore->ReadShort();
		for (int i = 0; i < count; ++i)
			RestoreRecord(pRestore);
	}

private:
	static void RestoreRecord(IRestore *pRestore)
	{
		TemplateEntityData_t fields;
		pRestore->ReadAll(&fields, fields.GetDataDescMap());
		char name[MAX_TEMPLATE_NAME_LENGTH];
		pRestore->ReadString(name, sizeof(name));
		// Checked before the allocation below, since this size comes from the save and sizes the
		// buffer.
		if (fields.iMapDataLength <= 0 || fields.iMapDataLength > MAX_RESTORED_TEMPLATE_TEXT)
		{
			Warning("Template %s: restored text buffer of %d bytes refused\n", name, fields.iMapDataLength);
			TemplateRegistry_AddEmpty(name);
			// Reads past the refused text, reusing the name buffer, because the next record begins
			// after it.
			pRestore->ReadString(name, sizeof(name));
			return;
		}
		// One byte beyond the buffer tells a text that does not fit it.
		char *pszText = new char[static_cast<size_t>(fields.iMapDataLength) + 1];
		pRestore->ReadString(pszText, fields.iMapDataLength + 1);
		TemplateRegistry_AddRestored(fields, name, pszText);
	}

	bool m_bDoLoad = false;
};
} // namespace

ISaveRestoreBlockHandler *GetTemplateSaveRestoreBlockHandler()
{
	static CTemplate_SaveRestoreBlockHandler s_Handler;
	return &s_Handler;
}
