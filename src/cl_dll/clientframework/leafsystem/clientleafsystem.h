// CClientLeafSystem: the client's leaf system: it hands out render handles to
// renderables in a render group, keeps each one's world-space box and takes it
// anew, once a frame, for the renderables it was told changed. The engine
// reaches the same object as "ClientLeafSystem001". This form draws nothing and
// sorts nothing into leaves; the boxes and counts are what the tests read.
#pragma once

#include "cl_dll/clientframework/util/handleslots.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iclientleafsystem.h"
#include "interfaces/iclientrenderable.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// The render groups entity code puts renderables in.
enum RenderGroup_t
{
	RENDER_GROUP_OPAQUE_ENTITY = 0,
	RENDER_GROUP_TRANSLUCENT_ENTITY = 1,
	RENDER_GROUP_TWOPASS = 2,
	RENDER_GROUP_TRANSLUCENT_ENTITY_ENVIRONMENTAL = 5,
};

class CClientLeafSystem : public CBaseGameSystem, public IClientLeafSystemEngine
{
public:
	// A new renderable is taken as changed: its box is taken in the next frame.
	ClientRenderHandle_t AddRenderable(IClientRenderable *pRenderable, int renderGroup) override;
	void ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup) override;
	// Queues the renderable once until the next frame; a handle holding none is ignored.
	void RenderableChanged(ClientRenderHandle_t handle) override;
	void RemoveRenderable(ClientRenderHandle_t handle) override;
	// The world box of a renderable from its render bounds at its draw placement.
	void ComputeDefaultWorldSpaceBounds(IClientRenderable *pRenderable, Vector &mins, Vector &maxs);
	// The frame's work: the changed renderables' world boxes, asked of each.
	void Update(float frametime) override;
	void RecomputeChangedRenderables();

	// The renderable of a handle, or null when the handle holds none.
	IClientRenderable *GetRenderable(ClientRenderHandle_t handle) const;
	// The render group of a handle; -1 when it holds no renderable.
	int GetRenderGroup(ClientRenderHandle_t handle) const;
	// The world box last taken; false for a handle holding none.
	bool GetWorldSpaceBounds(ClientRenderHandle_t handle, Vector &mins, Vector &maxs) const;
	// Whether the renderable waits for its box to be taken.
	bool IsChangePending(ClientRenderHandle_t handle) const;
	int RenderableCount() const;
	// One past the highest render handle given out.
	int RenderHandleLimit() const { return m_Entries.Limit(); }
	// How often RenderableChanged was called since the last reset.
	int ChangeNoticeCount() const { return m_nChangeNotices; }
	// Forgets every renderable and count.
	void Reset();

private:
	struct Entry_t
	{
		IClientRenderable *m_pRenderable;
		int m_nRenderGroup;
		bool m_bChangePending;
		Vector m_vecWorldMins;
		Vector m_vecWorldMaxs;
	};
	CHandleSlots<Entry_t> m_Entries;
	std::vector<ClientRenderHandle_t> m_ChangedRenderables;
	int m_nChangeNotices = 0;
};

CClientLeafSystem &ClientLeafSystem();
