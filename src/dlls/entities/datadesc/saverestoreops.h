// ISaveRestoreOps: the operations behind a custom data-description member. Key
// handling needs only Parse so far; saving and restoring come with the save system.
#pragma once

struct fielddesc_t;

struct SaveRestoreFieldInfo_t
{
	void *m_pField;
	void *m_pOwner;
	const fielddesc_t *m_pTypeDesc;
};

class ISaveRestoreOps
{
public:
	// Sets the member from a level-text value; true when it took the text.
	virtual bool Parse(const SaveRestoreFieldInfo_t &fieldInfo, const char *pszValue) = 0;

protected:
	~ISaveRestoreOps() = default;
};
