// CBaseTempEntity: one kind of temporary entity, a one-shot effect message the
// engine plays back to clients from the values of the kind's network table.
// Each kind is one static object (its singleton), filled and sent for every
// message; the singletons form a list, the last constructed first.
#pragma once

#include "dlls/entities/network/serverclasslist.h"

class ClassTableRegistration;
class SendPropTable;
class IRecipientFilter;
class Vector;
class QAngle;

class CBaseTempEntity
{
public:
	explicit CBaseTempEntity(const char *pszName);
	virtual ~CBaseTempEntity() = default;
	CBaseTempEntity(const CBaseTempEntity &) = delete;
	CBaseTempEntity &operator=(const CBaseTempEntity &) = delete;

	virtual ClassTableRegistration *GetServerClass();
	static ClassTableRegistration *GetServerClassStatic();
	virtual const char *GetServerClassName() { return "CBaseTempEntity"; }
	virtual int DeclaredServerClassCheck() { return 0; }
	// Sends a sample of the kind around the origin and angles to every player.
	virtual void Test(const Vector &origin, const QAngle &angles);
	// Hands the current values to the engine for the filter's players after the delay.
	void Create(IRecipientFilter &filter, float delay);
	virtual void Precache() {}

	// The display name, "Unnamed" for a kind made without one.
	const char *GetName() const;
	CBaseTempEntity *GetNext() const { return m_pNext; }
	static CBaseTempEntity *GetList() { return s_pList; }
	// Every kind's precache, in list order; once a level from the world's precache.
	static void PrecacheTempEnts();

private:
	const char *m_pszName;
	CBaseTempEntity *m_pNext;

	static CBaseTempEntity *s_pList;
};

// The table every kind embeds as its "baseclass" (it has no properties).
extern SendPropTable DT_BaseTempEntity;

// The network class of a kind: declared inside the class, registered beside
// its send table, the class record named after the class.
#define TEMPENT_KIND_DECLARE()                                      \
	SERVER_NETCLASS_DECLARE();                                      \
	const char *GetServerClassName() override

#define TEMPENT_KIND_REGISTER(className, tableName) \
	SERVER_NETCLASS_REGISTER(className, tableName)  \
	const char *className::GetServerClassName()     \
	{                                               \
		return #className;                          \
	}
