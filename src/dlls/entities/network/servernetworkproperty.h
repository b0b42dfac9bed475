// CServerNetworkProperty: the network part embedded in every entity: its edict,
// the engine's visibility record, and the change notice that tells the engine a
// networked member changed (at once, or batched to a fixed interval).
#pragma once

#include "dlls/entities/frame/timedevents.h"
#include "interfaces/edict.h"
#include "interfaces/iservernetworkable.h"

class CBaseEntity;
struct CTransmitSelection;

class CServerNetworkProperty : public IServerNetworkable, public IEventRegisterCallback
{
public:
	CServerNetworkProperty() = default;
	~CServerNetworkProperty() override;
	CServerNetworkProperty(const CServerNetworkProperty &) = delete;
	CServerNetworkProperty &operator=(const CServerNetworkProperty &) = delete;

	IHandleEntity *HandleEntity() override;
	ClassTableRegistration *GetServerClass() override;
	int EntityFlags() const override;
	void AddEntityFlags(int flags) override;
	entityslot_t *Edict() const override { return m_pEdict; }
	const char *ClassName() const override;
	void Release() override;
	int FirstArea() override;
	CBaseNetworkable *BaseNetworkable() override { return nullptr; }
	CBaseEntity *GetBaseEntity() override { return m_pEntity; }
	VisibilityInfo_t *VisInfo() override { return &m_VisInfo; }

	void Init(CBaseEntity *pEntity);
	// Attaches the edict (a new one from the engine for null) and marks it as a
	// game entity's; false when the engine has no edict to give.
	bool BindEdict(entityslot_t *pEdict);
	void UnbindEdict();
	// The engine index of the edict; -1 without one. Read from the value stored
	// when the edict was bound: an edict keeps its slot, and so its index, from
	// its creation until the engine frees it, and the edict is only set and
	// cleared by Init, BindEdict and UnbindEdict, which all store the index.
	int EntIndex() const { return m_nEdictIndex; }
	// Flags the edict as changed, or, with an update interval set, at the next
	// interval. Inline: entities mark a change for each networked member they set.
	void MarkStateChanged()
	{
		if (m_ChangeTimer.IsRegistered())
			m_bChangePending = true;
		else if (m_pEdict)
			m_pEdict->m_fStateFlags |= EDICTSTATE_CHANGED;
	}
	// 0 flags every change at once; any other number of seconds batches them.
	void SetChangeInterval(float seconds);
	// The interval's timed event: flags a pending change.
	void FireEvent() override;
	// Rebuilds the cluster list when the entity moved since the last time.
	void RefreshVisInfo();

	// Whether any of the entity's clusters is set in the visibility bytes.
	bool IsVisibleTo(const entityslot_t *pViewer, const unsigned char *pPVS, int nPVSSize);
	// Whether the client of the record sees the entity through its areas and clusters.
	bool IsVisibleTo(const CTransmitSelection &info);

private:
	bool ClustersVisibleIn(const unsigned char *pPVS, int nPVSSize) const;

	CBaseEntity *m_pEntity = nullptr;
	entityslot_t *m_pEdict = nullptr;
	int m_nEdictIndex = -1;
	VisibilityInfo_t m_VisInfo{};
	CTimedEventRegister m_ChangeTimer;
	bool m_bChangePending = false;
};
