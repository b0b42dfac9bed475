// CClientLeafSystem: the client's leaf system: it hands out render handles to
// renderables in a render group, keeps each one's world-space box and the
// level's leaves it lies in, taken anew once a frame for the renderables it
// was told changed, and the range of detail objects of each leaf. From the
// leaves a view sees it builds that view's render lists. The engine reaches
// the same object as "ClientLeafSystem001".
#pragma once

#include "cl_dll/clientframework/leafsystem/leaflinkset.h"
#include "ostrum1/containers/utllinkedlist.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iclientleafsystem.h"
#include "interfaces/iclientrenderable.h"
#include "ostrum1/mathlib/matrix4x4.h"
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
	// Places a flashlight's shadow in the leaves of the box around its frustum.
	void ProjectFlashlight(unsigned short hShadow, const Matrix4x4 &worldToShadow);

	// The world box of a renderable from its render bounds at its draw
	// placement; unturned, the bounds are only moved.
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
	int RenderableCount() const { return m_nRenderableCount; }
	int LeafCount() const { return static_cast<int>(m_Leaves.size()); }
	// Forgets every renderable, shadow and leaf.
	void Reset();

private:
	static constexpr unsigned short NO_LINK = CLeafLinkSet::END;

	// Kept small: the render lists walk one of these per renderable of each
	// leaf a view sees.
	struct RenderableRecord_t
	{
		IClientRenderable *m_pRenderable;
		int m_nTranslucencyFrame;
		int m_nRenderFrame;
		unsigned int m_nEnumStamp;
		unsigned short m_nFirstLeafLink;
		unsigned short m_nRenderLeaf;
		unsigned char m_nFlags;
		unsigned char m_nRenderGroup;
		unsigned short m_nFirstShadowLink;
		short m_nArea;
	};
	struct LeafShadowRecord_t
	{
		unsigned short m_nFirstLeafLink;
		unsigned short m_nFirstReceiverLink;
		unsigned int m_nEnumStamp;
		ClientShadowHandle_t m_hShadowManagerShadow;
		unsigned short m_nFlags;
	};
	struct LeafRecord_t
	{
		unsigned short m_nFirstRenderableLink = NO_LINK;
		unsigned short m_nFirstShadowLink = NO_LINK;
		unsigned short m_nFirstDetailObject = 0;
		unsigned short m_nDetailObjectCount = 0;
		int m_nDetailFrame = -1;
	};
	// The box a renderable gave when last placed.
	struct WorldBox_t
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
	};

	ClientRenderHandle_t AllocRenderable();
	ClientRenderHandle_t NewRecord(IClientRenderable *pRenderable, int renderGroup, int nFlags);
	static int ModelFlags(IClientRenderable *pRenderable);
	static bool IsViewModelGroup(int renderGroup);
	RenderableRecord_t *FindRenderable(ClientRenderHandle_t handle);
	const RenderableRecord_t *FindRenderable(ClientRenderHandle_t handle) const;
	LeafShadowRecord_t *FindShadow(unsigned short hShadow);
	LeafRecord_t *FindLeaf(int nLeaf);
	void LinkRenderableToLeaf(ClientRenderHandle_t handle, int nLeaf);
	void PlaceRenderable(ClientRenderHandle_t handle);
	void UnplaceRenderable(ClientRenderHandle_t handle);
	static bool CanReceiveShadows(const RenderableRecord_t &record);
	// The shadow falls on the renderable when it takes the shadow.
	void LinkShadowToReceiver(unsigned short hShadow, ClientRenderHandle_t handle);
	void LinkShadowToLeaf(unsigned short hShadow, int nLeaf);
	void UnlinkShadow(unsigned short hShadow);
	void LinkShadowToLeavesInBox(unsigned short hShadow, const Vector &mins, const Vector &maxs);
	int GatherLeaves(const RenderableRecord_t &record, int *pLeaves) const;
	void UpdateArea(RenderableRecord_t &record);

	// Free slots hold no renderable; freed handles are handed out again first.
	std::vector<RenderableRecord_t> m_Renderables;
	std::vector<ClientRenderHandle_t> m_FreeRenderables;
	std::vector<WorldBox_t> m_WorldBoxes;
	CUtlLinkedList<LeafShadowRecord_t> m_Shadows;
	std::vector<LeafRecord_t> m_Leaves;
	// Bucket leaf, element renderable.
	CLeafLinkSet m_LeafRenderableLinks;
	// Bucket leaf, element shadow.
	CLeafLinkSet m_LeafShadowLinks;
	// Bucket renderable, element shadow.
	CLeafLinkSet m_ReceiverShadowLinks;
	std::vector<ClientRenderHandle_t> m_DirtyRenderables;
	// The queue taken at the frame, kept to keep its room.
	std::vector<ClientRenderHandle_t> m_PlacingRenderables;
	std::vector<ClientRenderHandle_t> m_ViewModels;
	std::vector<ClientRenderHandle_t> m_CollatingViewModels;
	std::vector<int> m_LeafScratch;
	int m_nRenderableCount = 0;
	bool m_bDrawStaticProps = true;
	// Kept for the interface; nothing reads it.
	bool m_bDrawFlagB = true;
	// Advanced before each walk that may reach a record through several leaves.
	unsigned int m_nEnumStamp = 0;
};

CClientLeafSystem &ClientLeafSystem();
