// CFuncLadder ("func_useableladder"): an invisible ladder the player movement
// climbs between two mount points, with the dismount points found near it at
// level start. Every ladder sits in the list of usable ladders the movement walks.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/network/serverclasslist.h"
#include "game_shared/entitylist/ehandle.h"
#include "game_shared/movement/usableladder.h"

#include <vector>

class CBasePlayer;
class CInfoLadderDismount;
struct inputparams_t;

class CFuncLadder : public CBaseEntity, public IUsableLadder
{
public:
	CLASS_ALIASES(CFuncLadder, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int SF_LADDER_FAKE = 1;
	// Dismount points are searched this far from each search point, and search
	// points lie this far apart along the ladder.
	static constexpr float DISMOUNT_SEARCH_RADIUS = 100.0f;
	static constexpr float DISMOUNT_SEARCH_STEP = 40.0f;
	// The longest stretch searched: the diagonal of the coordinate range.
	static constexpr float MAX_SEARCHED_LENGTH = 56756.0f;

	CFuncLadder();
	~CFuncLadder() override;

	void Spawn() override;
	// Sent to every client that can see it, although it draws nothing, so that
	// the client's movement predicts climbing it.
	int UpdateTransmitState() override;
	void Activate() override;
	void DrawDebugGeometryOverlays() override;

	// The mount points in world space, and top minus bottom.
	void GetTopPosition(Vector &top) override;
	void GetBottomPosition(Vector &bottom) override;
	void GetSpan(Vector &span);

	static int LadderListCount();
	// Null for an index outside the list.
	static CFuncLadder *LadderListEntry(int index);

	int DismountCount() const override { return static_cast<int>(m_Dismounts.size()); }
	bool GetDismountPosition(int index, Vector &position) override;
	// Null for an index outside the list or a dismount that is gone.
	CInfoLadderDismount *DismountAt(int index);

	// Where dismount points are searched, in order: the top, the bottom, then
	// every DISMOUNT_SEARCH_STEP units up from the bottom short of the top.
	void DismountSearchPoints(std::vector<Vector> &points);

	bool IsFake() const override { return m_bFakeLadder; }
	bool IsEnabled() const override { return !m_bDisabled; }
	CBaseEntity *GetLadderEntity() override { return this; }
	void PlayerGotOn(CBasePlayer *pPlayer) override;
	void PlayerGotOff(CBasePlayer *pPlayer) override;

	// Stores the higher point as the top and lifts each point out of the ground.
	void PlaceMountPoints(const Vector &a, const Vector &b);

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	Vector m_vecLadderDir{0.0f, 0.0f, 0.0f};
	std::vector<CHandle<CInfoLadderDismount>> m_Dismounts;
	Vector m_vecPlayerMountPositionTop{0.0f, 0.0f, 0.0f};
	Vector m_vecPlayerMountPositionBottom{0.0f, 0.0f, 0.0f};
	bool m_bDisabled = false;
	bool m_bFakeLadder = false;
	COutputNoValue m_OnPlayerGotOnLadder;
	COutputNoValue m_OnPlayerGotOffLadder;

private:
	// The mount point relative to the ladder, in world space.
	Vector MountPointToWorld(const Vector &point);
	void CollectDismounts();
	void AddDismountsNear(const Vector &searchPoint);
	// Whether a standing player fits at the point; a blocked point is reported.
	bool IsMountPointBlocked(const Vector &point, const char *pszWhich);
};
