// CServerNetworkProperty: the network part embedded in every entity: its edict,
// the engine's visibility record, and the change notice that tells the engine a
// networked member changed.
#pragma once

#include "interfaces/edict.h"
#include "interfaces/iservernetworkable.h"

class CBaseEntity;

class CServerNetworkProperty : public IServerNetworkable
{
public:
	CServerNetworkProperty() = default;
	~CServerNetworkProperty() override;
	CServerNetworkProperty(const CServerNetworkProperty &) = delete;
	CServerNetworkProperty &operator=(const CServerNetworkProperty &) = delete;

	IHandleEntity *HandleEntity() override;
	int EntityFlags() const override;
	void AddEntityFlags(int flags) override;
	edict_t *Edict() const override { return m_pEdict; }
	const char *ClassName() const override;
	void Release() override;
	int FirstArea() override;
	CBaseNetworkable *BaseNetworkable() override { return nullptr; }
	CBaseEntity *GetBaseEntity() override { return m_pEntity; }
	PVSInfo_t *VisInfo() override { return &m_VisInfo; }

	void Init(CBaseEntity *pEntity);
	// Attaches the edict (a new one from the engine for null) and marks it as a
	// game entity's; false when the engine has no edict to give.
	bool BindEdict(edict_t *pEdict);
	void UnbindEdict();
	// The engine index of the edict; -1 without one.
	int EntIndex() const;
	void MarkStateChanged();
	// Rebuilds the cluster list when the entity moved since the last time.
	void RefreshVisInfo();

private:
	CBaseEntity *m_pEntity = nullptr;
	edict_t *m_pEdict = nullptr;
	PVSInfo_t m_VisInfo{};
};
