// CClientLeafSystem: the client's leaf system as the entity code sees it: it
// hands out render handles to renderables in a render group and hears when a
// renderable changes or leaves. This form draws nothing; it keeps what it holds
// and counts what it was told, which the client's tests read.
#pragma once

#include "cl_dll/clientframework/util/handleslots.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iclientrenderable.h"

class Vector;

// The render groups entity code puts renderables in.
enum RenderGroup_t
{
	RENDER_GROUP_OPAQUE_ENTITY = 0,
	RENDER_GROUP_TRANSLUCENT_ENTITY = 1,
	RENDER_GROUP_TWOPASS = 2,
	RENDER_GROUP_TRANSLUCENT_ENTITY_ENVIRONMENTAL = 5,
};

class CClientLeafSystem : public CBaseGameSystem
{
public:
	// The renderable's new handle in that render group.
	ClientRenderHandle_t AddRenderable(IClientRenderable *pRenderable, int renderGroup);
	void ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup);
	void RenderableChanged(ClientRenderHandle_t handle);
	void RemoveRenderable(ClientRenderHandle_t handle);
	// The world box of a renderable from its render bounds at its draw placement.
	void ComputeDefaultWorldSpaceBounds(IClientRenderable *pRenderable, Vector &mins, Vector &maxs);

	// The renderable of a handle, or null when the handle holds none.
	IClientRenderable *GetRenderable(ClientRenderHandle_t handle) const;
	// The render group of a handle; -1 when it holds no renderable.
	int GetRenderGroup(ClientRenderHandle_t handle) const;
	int RenderableCount() const;
	// How often RenderableChanged was called since the last reset.
	int ChangeNoticeCount() const { return m_nChangeNotices; }
	// Forgets every renderable and count.
	void Reset();

private:
	struct Entry_t
	{
		IClientRenderable *m_pRenderable;
		int m_nRenderGroup;
	};
	CHandleSlots<Entry_t> m_Entries;
	int m_nChangeNotices = 0;
};

CClientLeafSystem &ClientLeafSystem();
