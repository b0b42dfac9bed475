// CBaseTempEntity: one kind of temporary entity, a message the engine plays
// back to clients as the values of a network class. Each kind is one named
// object that is filled and sent for every message; the objects form a list,
// newest first.
#pragma once

class ClassTableRegistration;
class IRecipientFilter;

class CBaseTempEntity
{
public:
	explicit CBaseTempEntity(const char *pszName);
	virtual ~CBaseTempEntity() = default;
	CBaseTempEntity(const CBaseTempEntity &) = delete;
	CBaseTempEntity &operator=(const CBaseTempEntity &) = delete;

	const char *GetName() const { return m_pszName; }
	CBaseTempEntity *GetNext() const { return m_pNext; }
	static CBaseTempEntity *GetList() { return s_pList; }

	virtual ClassTableRegistration *GetServerClass() = 0;
	// Hands the current values to the engine for the filter's players after the delay.
	void Create(IRecipientFilter &filter, float delay);

private:
	const char *m_pszName;
	CBaseTempEntity *m_pNext;

	static CBaseTempEntity *s_pList;
};
