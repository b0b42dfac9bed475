// CClientLeafSystem: the client's leaf system: it hands out render handles to
// renderables in a render group, keeps each one's world-space box and the
// level's leaves it lies in, taken anew once a frame for the renderables it
// was told changed, and the range of detail objects of each leaf. From the
// leaves a view sees it builds that view's render lists. The engine reaches
// the same object as "ClientLeafSystem001".
#pragma once

#include "cl_dll/clientframework/util/handleslots.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iclientleafsystem.h"
#include "interfaces/iclientrenderable.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// The render groups renderables are put in.
enum RenderGroup_t
{
	RENDER_GROUP_OPAQUE_ENTITY = 0,
	RENDER_GROUP_TRANSLUCENT_ENTITY = 1,
	// Taken on input only: kept as translucent with the two-pass mark.
	RENDER_GROUP_TWOPASS = 2,
	RENDER_GROUP_VIEW_MODEL_OPAQUE = 3,
	RENDER_GROUP_VIEW_MODEL_TRANSLUCENT = 4,
	RENDER_GROUP_TRANSLUCENT_ENTITY_ENVIRONMENTAL = 5,
};

// Marks on a renderable's record.
enum RenderableFlags_t
{
	RENDERABLE_TWO_PASS = 0x01,
	RENDERABLE_STATIC_PROP = 0x02,
	RENDERABLE_BRUSH_MODEL = 0x04,
	RENDERABLE_STUDIO_MODEL = 0x08,
	// Waits to be placed in leaves anew.
	RENDERABLE_QUEUED = 0x10,
};

class CClientLeafSystem : public CBaseGameSystem, public IClientLeafSystem
{
public:
	// At most this many of a renderable's leaves give its area and visibility.
	static constexpr int MAX_GATHERED_LEAVES = 128;

	void CreateRenderableHandle(IClientRenderable *pRenderable, bool bIsStaticProp) override;
	void RemoveRenderable(ClientRenderHandle_t handle) override;
	void AddRenderableToLeaves(ClientRenderHandle_t handle, int nLeafCount, const unsigned short *pLeaves) override;
	void ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup) override;
	ClientRenderHandle_t AddRenderable(IClientRenderable *pRenderable, int renderGroup) override;
	bool IsRenderableInPVS(IClientRenderable *pRenderable) override;
	// Leaves outside the level hold no detail objects and take none.
	void SetDetailObjectsInLeaf(int nLeaf, int nFirstDetailObject, int nDetailObjectCount) override;
	void GetDetailObjectsInLeaf(int nLeaf, int &nFirstDetailObject, int &nDetailObjectCount) override;
	void DrawDetailObjectsInLeaf(int nLeaf, int nFrameNumber, int &nFirstDetailObject,
								 int &nDetailObjectCount) override;
	bool ShouldDrawDetailObjectsInLeaf(int nLeaf, int nFrameNumber) override;
	// Queues the renderable once until the next frame; a handle holding none is
	// ignored.
	void RenderableChanged(ClientRenderHandle_t handle) override;
	void SetRenderGroupOverride(ClientRenderHandle_t handle, int renderGroup) override;
	void ComputeTranslucentRenderLeaf(int nLeafCount, const unsigned short *pLeaves, int nFrameNumber) override;
	void BuildRenderablesList(int nLeaf, int nLeafOrder, const RenderListSetup_t &info) override;
	void CollateViewModelRenderables(std::vector<IClientRenderable *> &opaque,
									 std::vector<IClientRenderable *> &translucent) override;
	void SetDrawFlagA(bool bDraw) override { m_bDrawStaticProps = bDraw; }
	void SetDrawFlagB(bool bDraw) override { m_bDrawFlagB = bDraw; }
	unsigned short AddShadow(ClientShadowHandle_t hShadowManagerShadow, unsigned short nShadowFlags) override;
	void RemoveShadow(unsigned short hShadow) override;
	void ProjectShadow(unsigned short hShadow, const Vector &origin, const Vector &direction, const Vector2D &size,
					   float flMaxDistance) override;
	void EnumerateShadowsInLeaves(int nLeafCount, const unsigned short *pLeaves, IClientLeafShadowEnum *pEnum) override;

	// The world box of a renderable from its render bounds at its draw placement.
	void ComputeDefaultWorldSpaceBounds(IClientRenderable *pRenderable, Vector &mins, Vector &maxs);

	// One leaf record per leaf of the level the engine runs.
	void LevelInitPreEntity() override;
	void LevelShutdownPostEntity() override;
	// The frame's work: the changed renderables placed in leaves anew. The
	// client's frame also runs it from Update, for its frame has no
	// pre-render step yet; the second run finds nothing queued.
	void PreRender() override;
	void Update(float frametime) override;

	// The renderable of a handle, or null when the handle holds none.
	IClientRenderable *GetRenderable(ClientRenderHandle_t handle) const;
	// The render group of a handle; -1 when it holds no renderable.
	int GetRenderGroup(ClientRenderHandle_t handle) const;
	// The record's marks (RenderableFlags_t); 0 for a handle holding none.
	int GetRenderableFlags(ClientRenderHandle_t handle) const;
	// The world box last taken; false for a handle holding none.
	bool GetWorldSpaceBounds(ClientRenderHandle_t handle, Vector &mins, Vector &maxs) const;
	// The leaves the renderable lies in, the latest linked first.
	std::vector<int> GetRenderableLeaves(ClientRenderHandle_t handle) const;
	// The area of its leaves: 0 in none, -1 when they share none.
	int GetRenderableArea(ClientRenderHandle_t handle) const;
	// The view-model renderables, in the order they became view models.
	const std::vector<ClientRenderHandle_t> &ViewModels() const { return m_ViewModels; }
	// The shadow manager's handles of the shadows falling on the renderable.
	std::vector<ClientShadowHandle_t> GetReceivedShadows(ClientRenderHandle_t handle) const;
	// Whether the renderable waits to be placed anew.
	bool IsChangePending(ClientRenderHandle_t handle) const;
	int RenderableCount() const;
	int LeafCount() const { return static_cast<int>(m_Leaves.size()); }
	// One past the highest render handle given out.
	int RenderHandleLimit() const { return m_Entries.Limit(); }
	// How often RenderableChanged was called since the last reset.
	int ChangeNoticeCount() const { return m_nChangeNotices; }
	// Forgets every renderable, leaf and count.
	void Reset();

private:
	struct Entry_t
	{
		IClientRenderable *m_pRenderable = nullptr;
		int m_nRenderGroup = RENDER_GROUP_OPAQUE_ENTITY;
		int m_nFlags = 0;
		int m_nTranslucencyFrame = -1;
		int m_nRenderFrame = -1;
		int m_nRenderLeaf = -1;
		int m_nArea = 0;
		int m_nEnumStamp = 0;
		Vector m_vecWorldMins{0, 0, 0};
		Vector m_vecWorldMaxs{0, 0, 0};
		// The latest linked last.
		std::vector<int> m_Leaves;
		// The leaf system's handles of the shadows falling on it.
		std::vector<unsigned short> m_Shadows;
	};
	struct Shadow_t
	{
		ClientShadowHandle_t m_hShadowManagerShadow = CLIENTSHADOW_INVALID_HANDLE;
		unsigned short m_nFlags = 0;
		int m_nEnumStamp = 0;
		std::vector<int> m_Leaves;
		std::vector<ClientRenderHandle_t> m_Receivers;
	};
	struct LeafRecord_t
	{
		// The latest linked last.
		std::vector<ClientRenderHandle_t> m_Renderables;
		std::vector<unsigned short> m_Shadows;
		unsigned short m_nFirstDetailObject = 0;
		unsigned short m_nDetailObjectCount = 0;
		int m_nDetailFrame = -1;
	};

	ClientRenderHandle_t NewRecord(IClientRenderable *pRenderable, int renderGroup, int nFlags);
	static int ModelFlags(IClientRenderable *pRenderable);
	static bool IsViewModelGroup(int renderGroup);
	void LinkRenderableToLeaf(ClientRenderHandle_t handle, Entry_t &entry, int nLeaf);
	void PlaceRenderable(ClientRenderHandle_t handle, Entry_t &entry);
	void UnplaceRenderable(ClientRenderHandle_t handle, Entry_t &entry);
	static bool CanReceiveShadow(Entry_t &entry, const Shadow_t &shadow);
	// The shadow falls on the renderable, once per projection.
	void OfferShadow(unsigned short hShadow, Shadow_t &shadow, ClientRenderHandle_t handle, Entry_t &entry);
	void LinkShadowToLeaf(unsigned short hShadow, Shadow_t &shadow, int nLeaf);
	void UnlinkShadow(unsigned short hShadow, Shadow_t &shadow);
	void RemoveReceivedShadows(ClientRenderHandle_t handle, Entry_t &entry);
	int GatherLeaves(const Entry_t &entry, int *pLeaves) const;
	void UpdateArea(Entry_t &entry);
	LeafRecord_t *FindLeaf(int nLeaf);
	// Whether the renderable is left out of the view's list.
	bool IsCulled(Entry_t &entry, const Vector &mins, const Vector &maxs, bool bPortalClipping) const;
	void AddEntryToList(CRenderList &list, int nLeafOrder, const Entry_t &entry, ClientRenderHandle_t handle);

	CHandleSlots<Entry_t> m_Entries;
	CHandleSlots<Shadow_t> m_ShadowRecords;
	std::vector<LeafRecord_t> m_Leaves;
	std::vector<ClientRenderHandle_t> m_DirtyRenderables;
	std::vector<ClientRenderHandle_t> m_ViewModels;
	std::vector<int> m_LeafScratch;
	bool m_bDrawStaticProps = true;
	// Kept for the interface; nothing reads it.
	bool m_bDrawFlagB = true;
	int m_nChangeNotices = 0;
	// Advanced before each walk that may reach a record through several leaves.
	int m_nEnumStamp = 0;
};

CClientLeafSystem &ClientLeafSystem();
