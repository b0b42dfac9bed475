// CFuncTrackChange ("func_trackchange"): a turning (and rising or sinking)
// platform that carries a track train from one track to another. It knows a
// top and a bottom path_track, enables the one that matches where it stands
// and disables the other; used while a train stands on it, it takes the train
// along and hands it the new track on arrival.
#pragma once

#include "dlls/world/plats/funcplatrot.h"

class CFuncTrackTrain;
class CPathTrack;

class CFuncTrackChange : public CFuncPlatRot
{
public:
	CLASS_ALIASES(CFuncTrackChange, CFuncPlatRot);
	DATADESC_DECLARE();

	// Spawn flags (0x40 and 0x80 choose the rotation axis, as for every plat-rot).
	// Starts at the bottom.
	static constexpr int kTrackChangeFlagStartBottom = 0x8;
	// No vertical travel: the changer only turns.
	static constexpr int kTrackChangeFlagTurnInPlace = 0x10;

	// How the train stands toward the changer (m_code).
	enum TrainCode_t
	{
		TRAIN_SAFE = 0,
		TRAIN_BLOCKING = 1,
		TRAIN_FOLLOWING = 2,
	};
	// A train this much farther than its length from the changer is out of its way.
	static constexpr float SAFE_DISTANCE = 150.0f;

	void Spawn() override;
	void Precache() override;
	bool IsToggleMode() override { return true; }
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void GoUp() override;
	void GoDown() override;
	void HitTop() override;
	void HitBottom() override;
	// Enables the node for the state and disables the other one.
	virtual void UpdateTrackSwitches(int toggleState);

	// Think: finds the nodes and the train by name.
	void Find();
	// 0 safe, 1 blocking, 2 the train stands on the changer.
	int TrainRelation(CPathTrack *pNode) const;
	// Gives the train the velocity that turns it with the changer to the angles.
	void CarryTrain(const QAngle &destination);

	CHandle<CPathTrack> m_trackTop;
	CHandle<CPathTrack> m_trackBottom;
	CHandle<CFuncTrackTrain> m_train;
	string_t m_trackTopName = STRING_NONE;
	string_t m_trackBottomName = STRING_NONE;
	string_t m_trainName = STRING_NONE;
	int m_code = TRAIN_SAFE;
	int m_targetState = TOGGLE_AT_TOP;
	int m_use = 0;

protected:
	// The node of the position the changer stands at; none while it moves.
	CPathTrack *CurrentNode() const;
	// The plat-rot's move toward the end, carrying a train that stands on it.
	void Move(bool bUp);
	// The shared end of a move: angles, the carried train's new node, switches.
	void Arrive(const QAngle &angles, CPathTrack *pNode);
};
