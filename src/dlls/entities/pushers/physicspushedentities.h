// CPhysicsPushedEntities: the work of one push. It moves a pusher and its
// hierarchy, gathers what stands on or in the way of the moved volume, tries to
// move each of those by the same motion, and either completes the push (touches,
// physics shadows, carried players' views) or puts everything back and names the
// blocker. One instance serves every pusher; its state is valid during one push.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class CBaseEntity;
struct physicspushlist_t;

class CPhysicsPushedEntities
{
public:
	CPhysicsPushedEntities();

	// Empties both lists and records the root's local origin, angles and time.
	void BeginPush(CBaseEntity *pRoot);
	CBaseEntity *PerformLinearPush(CBaseEntity *pRoot, float moveTime);
	CBaseEntity *PerformRotatePush(CBaseEntity *pRoot, float moveTime);
	void SaveMovedList(physicspushlist_t &list) const;
	int MovedCount() const { return static_cast<int>(m_Moved.size()); }
	// The entity of the moved list's entry (tests and the shadow reconciliation).
	CBaseEntity *MovedEntity(int index) const;

	struct PhysicsPusherInfo_t
	{
		CBaseEntity *m_pEntity;
		Vector m_vecStartAbsOrigin;
	};
	struct PhysicsPushedInfo_t
	{
		CBaseEntity *m_pEntity;
		Vector m_vecStartAbsOrigin;
		traceresult_t m_Trace;
		bool m_bPushBlocked;
		bool m_bPusherIsFloor;
	};
	struct RotatePushInfo_t
	{
		Vector m_vecOrigin;
		Matrix3x4 m_StartLocalToWorld;
		Matrix3x4 m_EndLocalToWorld;
		QAngle m_amove;
	};

	// Used by the enumerator that gathers pushed entities.
	bool IsPusher(const CBaseEntity *pEntity) const;
	void AddMovedEntity(CBaseEntity *pEntity);
	const std::vector<PhysicsPusherInfo_t> &Pushers() const { return m_Pushers; }
	CBaseEntity *RootPusher() const { return m_Pushers.empty() ? nullptr : m_Pushers.front().m_pEntity; }

private:
	void SetupAllInHierarchy(CBaseEntity *pEntity);
	void LinearlyMoveRootEntity(CBaseEntity *pRoot, float moveTime, Vector *pPush);
	void RotateRootEntity(CBaseEntity *pRoot, float moveTime, RotatePushInfo_t &info);
	void GenerateBlockingEntityList();
	void GenerateBlockingEntityListAddBox(const Vector &push);
	void EnumeratePusherBoxes(const Vector *pSweep);
	bool TrialPush(PhysicsPushedInfo_t &info, const Vector &push, bool rotational);
	bool TrialPushUnblockable(CBaseEntity *pEntity, const Vector &pushedOrigin);
	bool PushedPositionIsClear(CBaseEntity *pEntity) const;
	void RotationalPushDirection(CBaseEntity *pEntity, const RotatePushInfo_t &rotMove, Vector &push,
								 const CBaseEntity *pRoot) const;
	void CompletePush(bool rotational, const RotatePushInfo_t *pRotMove);
	void UndoPushMoves();
	// The blocker of a failed push meets what stopped it.
	void TouchWhatBlocked();
	// The blocker of a failed push, after putting everything back.
	CBaseEntity *FailPush();

	std::vector<PhysicsPusherInfo_t> m_Pushers;
	std::vector<PhysicsPushedInfo_t> m_Moved;
	int m_iBlockerIndex = -1;
	bool m_bPlayerCannotBlock = false;
	Vector m_vecRootStartOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angRootStartAngles{0.0f, 0.0f, 0.0f};
	float m_flRootStartTime = 0.0f;
};

// The one instance every pusher uses.
CPhysicsPushedEntities &PushedEntities();
