// C_FuncLadder: the client's mirror of a usable ladder ("func_useableladder",
// network class "CFuncLadder"), so the client's copy of the player movement
// predicts getting on, climbing and getting off as the server moves the
// player. Every ladder in existence sits in the library's list of usable
// ladders, in the order the ladders were made.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/entitylist/ehandle.h"
#include "game_shared/movement/usableladder.h"

#include <vector>

class C_FuncLadder : public C_BaseEntity, public IUsableLadder
{
public:
	CLASS_ALIASES(C_FuncLadder, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();
	DATADESC_DECLARE();

	C_FuncLadder();
	~C_FuncLadder() override;

	const char *GetClientClassName() override { return "C_FuncLadder"; }
	// A ladder the client makes from the level's text: hidden, not solid, its
	// mount points placed as SetEndPoints places them.
	void Spawn() override;
	// "point0" (top), "point1" (bottom) and "StartDisabled" of the level's text.
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	using C_BaseEntity::KeyValue;

	static int GetLadderCount();
	// Null for a negative index or one not below the count.
	static C_FuncLadder *GetLadder(int index);

	// The mount points in world space: the local origin plus the point, through
	// the move parent's transform when there is one.
	void GetTopPosition(Vector &top) override;
	void GetBottomPosition(Vector &bottom) override;
	// Top minus bottom, in world space.
	void ComputeLadderDir(Vector &dir);

	int GetDismountCount() const { return static_cast<int>(m_Dismounts.size()); }
	// Null for an index out of range or a dismount point that is gone.
	C_BaseEntity *GetDismount(int index) const;
	bool IsFakeLadder() const { return m_bFakeLadder; }
	// The "Enable" and "Disable" inputs, which carry no value.
	void InputEnable() { m_bDisabled = false; }
	void InputDisable() { m_bDisabled = true; }

	// The higher of the two points becomes the top (the first on a tie); each
	// point then drops onto what a standing player's hull meets within 4 units
	// below, unless the hull starts in a solid there.
	void SetEndPoints(const Vector &first, const Vector &second);

	// IUsableLadder: what the shared movement reads. The client only predicts:
	// getting on and off tells nobody.
	bool IsEnabled() const override { return !m_bDisabled; }
	bool IsFake() const override { return m_bFakeLadder; }
	C_BaseEntity *GetLadderEntity() override { return this; }
	int DismountCount() const override { return GetDismountCount(); }
	bool GetDismountPosition(int index, Vector &position) override;
	void PlayerGotOn(C_BasePlayer *) override {}
	void PlayerGotOff(C_BasePlayer *) override {}

	Vector m_vecLadderDir{0.0f, 0.0f, 0.0f};
	// Nothing on the client fills it: the server keeps its dismount points to itself.
	std::vector<CHandle<C_BaseEntity>> m_Dismounts;
	// In the ladder's parent space.
	Vector m_vecPlayerMountPositionTop{0.0f, 0.0f, 0.0f};
	Vector m_vecPlayerMountPositionBottom{0.0f, 0.0f, 0.0f};
	bool m_bDisabled = false;
	bool m_bFakeLadder = false;
};
