// CBaseToggle: the base of entities that move between two states (doors, buttons,
// platforms, trains, triggers): two positions and angle sets, wait, lip, a master
// that can lock them, and the straight and turning moves that end exactly on
// their destination.
#pragma once

#include "dlls/entities/base/baseentity.h"

enum ToggleMoveType_t
{
	TOGGLE_MOVE_NONE = 0,
	TOGGLE_MOVE_LINEAR,
	TOGGLE_MOVE_ANGULAR,
};

// Where a two-state mover stands (m_toggle_state): at the top (open or in), at
// the bottom (closed or out), or on its way to one of them.
enum ToggleState_t
{
	// At the top: opened, pressed in.
	TOGGLE_AT_TOP = 0,
	// At the bottom: closed, out.
	TOGGLE_AT_BOTTOM,
	// On the way to the top.
	TOGGLE_MOVING_UP,
	// On the way to the bottom.
	TOGGLE_MOVING_DOWN,
};

class CBaseToggle : public CBaseEntity
{
public:
	CLASS_ALIASES(CBaseToggle, CBaseEntity);
	DATADESC_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void MoveDone() override;
	bool IsLockedByMaster() override;

	// Moves to the destination at the speed (units per second); a move to where
	// the entity stands, or one without a positive speed, arrives at once.
	void MoveToPosition(const Vector &destination, float speed);
	// Turns to the destination angles at the speed (degrees per second), likewise.
	void RotateToAngles(const QAngle &destination, float speed);
	// m_vecMoveAng from the spawn flags: 0x40 z, else 0x80 x, else y.
	void ChooseMoveAxis();
	// a - b along the axis the spawn flags choose, by the same rule.
	static float AxisDifference(int spawnFlags, const Vector &a, const Vector &b);

	int m_toggle_state = 0;
	float m_flMoveDistance = 0.0f;
	float m_flWait = 0.0f;
	float m_flLip = 0.0f;
	Vector m_vecPosition1{0.0f, 0.0f, 0.0f};
	Vector m_vecPosition2{0.0f, 0.0f, 0.0f};
	Vector m_vecMoveAng{0.0f, 0.0f, 0.0f};
	QAngle m_vecAngle1{0.0f, 0.0f, 0.0f};
	QAngle m_vecAngle2{0.0f, 0.0f, 0.0f};
	float m_flHeight = 0.0f;
	EHANDLE m_hActivator;
	Vector m_vecFinalDest{0.0f, 0.0f, 0.0f};
	QAngle m_vecFinalAngle{0.0f, 0.0f, 0.0f};
	int m_movementType = TOGGLE_MOVE_NONE;
	string_t m_sMaster = STRING_NONE;

private:
	// Starts a move of the given length with the move-done time it takes at the
	// speed; false (after arriving at once) when the speed allows no move.
	bool StartMoveTime(float length, float speed, float &time);
};
