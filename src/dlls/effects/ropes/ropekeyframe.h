// CRopeKeyframe ("keyframe_rope", "move_rope"): a rope or cable whose shape the
// client simulates and draws. The server keeps its end points, length, slack,
// look and lock bits, links map ropes into chains through "NextKey", watches
// its end entities so that bounds and length follow them, and sends it all in
// its own table. Breaking a rope only unlocks ends; the client lets them fall.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/positionwatcher.h"
#include "dlls/entities/network/serverclasslist.h"

#include <cstdint>

struct inputparams_t;

// Rope flags (m_RopeFlags).
enum
{
	// The length follows the end points' distance plus the slack.
	ROPE_RESIZE = 0x1,
	// Drawn with a fixed barbed subdivision.
	ROPE_BARBED = 0x2,
	// The client's simulation collides the rope with the world.
	ROPE_COLLIDE = 0x4,
	// The client simulates the rope.
	ROPE_SIMULATE = 0x8,
	// Damage breaks the rope.
	ROPE_BREAKABLE = 0x10,
	// The client lets the rope settle before it is first drawn.
	ROPE_INITIAL_HANG = 0x40,
};

// Lock bits (m_fLockedPoints).
enum
{
	ROPE_LOCK_START = 0x1,
	ROPE_LOCK_END = 0x2,
};

class CRopeKeyframe : public CBaseEntity, public IPositionWatcher
{
public:
	CLASS_ALIASES(CRopeKeyframe, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int MIN_SEGMENTS = 2;
	static constexpr int MAX_SEGMENTS = 10;
	// Spawn flag: the rope resizes with its end points.
	static constexpr int SF_ROPE_RESIZE = 0x1;
	static constexpr const char *DEFAULT_MATERIAL = "cable/cable.qmt";
	// The named client effect that shakes the ropes near a point.
	static constexpr const char *SHAKE_EFFECT = "ShakeRopes";

	CRopeKeyframe();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Activate() override;
	void Precache() override;
	int ObjectCaps() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	int UpdateTransmitState() override;
	int ShouldTransmit(const CTransmitSelection &info) override;
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;
	void OnWatchedEntityMoved(CBaseEntity *pEntity) override;

	void SetStartPoint(CBaseEntity *pStart, int attachment = 0);
	void SetEndPoint(CBaseEntity *pEnd, int attachment = 0);
	// Watches the end entities (not the rope itself, unless it has a parent).
	void EndpointsChanged();
	// The world position of an end (0 start, 1 end); false when it cannot be had.
	bool GetEndPointPos(int iPoint, Vector &vecPos);
	void UpdateBBox();
	void RecalculateLength();
	void Init();
	void SetMaterial(const char *pszName);
	// Unlocks an end: 0 start, 1 end.
	void DetachPoint(int iPoint);
	// Unlocks the start and the end of every rope that leads to this one.
	void Break();
	// Sets length and slack so that the rope sags by the height between its ends.
	void SetupHangDistance(float flHang);

	// Tells the clients to shake the ropes within the radius of the position.
	static void ShakeRopes(const Vector &vecCenter, float flRadius, float flMagnitude);
	// A rope hanging from an entity with a free end; null when none could be made.
	static CRopeKeyframe *CreateDangling(CBaseEntity *pStart, int startAttachment, int length, float width,
										 const char *pszMaterial, int segments, bool bInitialHang);

	void InputSetScrollSpeed(inputparams_t &inputdata);
	void InputSetForce(inputparams_t &inputdata);
	void InputBreak(inputparams_t &inputdata);

	int m_RopeFlags = ROPE_SIMULATE | ROPE_INITIAL_HANG;
	string_t m_iNextLinkName;
	int m_Slack = 0;
	float m_Width = 2.0f;
	float m_TextureScale = 4.0f;
	int m_nSegments = 5;
	string_t m_strRopeMaterialModel;
	int m_iRopeMaterialModel = -1;
	int m_Subdiv = 2;
	int m_RopeLength = 20;
	int m_fLockedPoints = ROPE_LOCK_START | ROPE_LOCK_END;
	bool m_bCreatedFromMapFile = true;
	float m_flScrollSpeed = 0.0f;
	bool m_bStartPointValid = false;
	bool m_bEndPointValid = false;
	EHANDLE m_hStartPoint;
	EHANDLE m_hEndPoint;
	short m_iStartAttachment = 0;
	short m_iEndAttachment = 0;

private:
	void SendForce(const Vector &force);
};
