// ISaveRestoreOps: the operations behind a custom data-description member: how
// it is written to and read from a save, when it needs no record, how it is
// cleared before a restore and how it takes a level-text value.
#pragma once

class ISave;
class IRestore;
struct fielddesc_t;

// What every operation receives: the member, the object that owns it and its entry.
struct SaveCustomFieldInfo_t
{
	void *m_pField;
	void *m_pOwner;
	const fielddesc_t *m_pTypeDesc;
};

class ISaveRestoreOps
{
public:
	virtual void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) = 0;
	virtual void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) = 0;
	// True when the member needs no record.
	virtual bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) = 0;
	// Resets the member before a restore.
	virtual void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) = 0;
	// Sets the member from a level-text value; true when it took the text.
	virtual bool Parse(const SaveCustomFieldInfo_t &fieldInfo, const char *pszValue) = 0;

protected:
	~ISaveRestoreOps() = default;
};

// Operations that do nothing, never report a member empty and take no text;
// concrete operations derive from it.
class CDefSaveRestoreOps : public ISaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &, ISave *) override {}
	void Restore(const SaveCustomFieldInfo_t &, IRestore *) override {}
	bool IsEmpty(const SaveCustomFieldInfo_t &) override { return false; }
	void MakeEmpty(const SaveCustomFieldInfo_t &) override {}
	bool Parse(const SaveCustomFieldInfo_t &, const char *) override { return false; }

protected:
	~CDefSaveRestoreOps() = default;
};
