// C_RopeKeyframe: a rope or cable, simulated and drawn only on the client. The
// server's rope (network class "CRopeKeyframe") sends its end points, length,
// slack, look and flags; ropes are also made on the client alone, between two
// entities or from a model's "Cables" entries. The rope is a chain of 2 to 10
// point masses on the shared rope physics that hangs under gravity, sways in
// the wind, can be shaken, collides with the world and stays on its ends; it is
// drawn as a smoothed, subdivided strip, batched by material in CRopeManager.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/ropes/ropephysics.h"

#include <cstdint>

class IQMaterial;
class KeyValues;
struct BeamSegment;

class C_RopeKeyframe : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_RopeKeyframe, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// Rope flags ("m_RopeFlags").
	static constexpr int ROPEFLAG_RESIZE = 0x1;
	static constexpr int ROPEFLAG_BARBED = 0x2;
	static constexpr int ROPEFLAG_COLLIDE = 0x4;
	static constexpr int ROPEFLAG_SIMULATE = 0x8;
	static constexpr int ROPEFLAG_NO_WIND = 0x20;
	static constexpr int ROPEFLAG_INITIAL_HANG = 0x40;
	static constexpr int ROPEFLAG_WEAPON_END = 0x80;
	static constexpr int ROPEFLAG_NO_GRAVITY = 0x100;
	// Locked-point bits ("m_fLockedPoints").
	static constexpr int ROPELOCK_START = 0x1;
	static constexpr int ROPELOCK_END = 0x2;
	static constexpr int ROPELOCK_START_BEND = 0x4;
	static constexpr int ROPELOCK_END_BEND = 0x8;

	static constexpr int MIN_NODES = 2;
	static constexpr int MAX_NODES = 10;
	// The most subdivision points between two nodes.
	static constexpr int MAX_SUBDIVISION = 8;
	// The most points a rope's strip has: every node and the subdivisions between.
	static constexpr int MAX_STRIP_POINTS = MAX_NODES + (MAX_NODES - 1) * MAX_SUBDIVISION;
	// Length and slack count the slack from this value.
	static constexpr int SPRING_LENGTH_BASE = 100;
	static constexpr float ROPE_GRAVITY = -1500.0f;

	// The forces and constraints the rope gives its nodes.
	class CPhysicsDelegate final : public CSimplePhysics::IHelper
	{
	public:
		explicit CPhysicsDelegate(C_RopeKeyframe &rope) : m_Rope(rope) {}
		void ComputeNodeAcceleration(SimplePhysicsNode *pNodes, int iNode, Vector *pAcceleration) override;
		void ApplyNodeConstraints(SimplePhysicsNode *pNodes, int nNodes) override;

	private:
		// One node swept from its previous position against the world.
		void CollideNodeWithWorld(SimplePhysicsNode &node, int iNode);
		// Turns the two links after the locked node toward the direction.
		void BendTowardAttachment(SimplePhysicsNode *pNodes, int nNodes, bool bFromEnd, const QAngle &angles);

		C_RopeKeyframe &m_Rope;
	};

	C_RopeKeyframe();
	~C_RopeKeyframe() override;
	C_RopeKeyframe(const C_RopeKeyframe &) = delete;
	C_RopeKeyframe &operator=(const C_RopeKeyframe &) = delete;

	// A rope made on the client alone; the node count is held to 2..10, a given
	// start or end entity locks that end. Null when no client slot is free.
	static C_RopeKeyframe *Create(C_BaseEntity *pStart, C_BaseEntity *pEnd, int nStartAttachment,
								  int nEndAttachment, float flWidth, const char *pszMaterial, int nNodes,
								  int nRopeFlags);
	// A rope of the entity from one entry of its model's rope blocks; both ends
	// are the entity's attachments named by the entry. Null when none is made.
	static C_RopeKeyframe *CreateFromKeyValues(C_BaseAnimating *pEntity, KeyValues *pEntry);

	// The live ropes, in the order they were made.
	static C_RopeKeyframe *FirstRope() { return s_pFirstRope; }
	C_RopeKeyframe *NextRope() const { return m_pNextRope; }

	const char *GetClientClassName() override { return "C_RopeKeyframe"; }
	Vector WorldSpaceCenter() const override { return GetAbsOrigin(); }
	// 1 is the first node, 2 the last; the angles point along the last link there.
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override;
	bool ShouldDraw() override;
	int DrawModel(int flags) override;
	void OnDataChanged(DataUpdateType_t updateType) override;
	void ClientThink() override;

	// The front material (with its width factor) and its "_back" partner, the
	// node count given to the physics, the bounds round the origin and the
	// every-frame think.
	void SetRopeMaterial(const char *pszName);
	// (length + slack - 100) / (nodes - 1) in whole units, given to the physics.
	void RecomputeSpringLength();
	// Length and slack that make the rope sag by the distance between its end
	// entities' current attachment positions.
	void HangBetweenEnds(float flHang);
	// Adds to the upward impulse of the rope's nodes within the radius.
	void ShakeRopesNear(const Vector &vecCentre, float flRadius, float flMagnitude);

	// The strip the rope draws: its points (positions, colours, widths and the
	// texture coordinate along it); returns how many were written (at most
	// MAX_STRIP_POINTS, none before the rope is laid out).
	int BuildStrip(BeamSegment *pPoints) const;
	// Draws the strip at once with the front material.
	void DrawStripNow();

	IQMaterial *FrontMaterial() const { return m_pFrontMaterial; }
	IQMaterial *BackMaterial() const { return m_pBackMaterial; }
	bool IsInitialised() const { return m_bInitialised; }
	CBaseRopePhysics &Physics() { return m_RopePhysics; }
	const CBaseRopePhysics &Physics() const { return m_RopePhysics; }
	int TouchedNodeCount() const { return m_nTouchedNodes; }
	const Vector &Impulse() const { return m_vecImpulse; }

	// Received.
	int m_iRopeMaterialModel = -1;
	CBaseEntityHandle m_hStartPoint;
	CBaseEntityHandle m_hEndPoint;
	short m_iStartAttachment = 0;
	short m_iEndAttachment = 0;
	int m_fLockedPoints = 0;
	int m_Slack = 0;
	int m_RopeLength = 0;
	int m_RopeFlags = 0;
	float m_TextureScale = 4.0f;
	int m_nSegments = 0;
	uint8_t m_Subdiv = 0;
	float m_Width = 0.0f;
	float m_flScrollSpeed = 0.0f;

	float m_flColourModulation[3] = {1.0f, 1.0f, 1.0f};

private:
	// Lays the rope out on its first think or draw with ROPEFLAG_SIMULATE and a
	// start point; false while it cannot be.
	bool InitialiseRope();
	// The ends' positions and angles, when marked dirty.
	void CalculateEndPoints();
	bool IsAtRest();
	void SimulateRope(float flFrameTime);
	void RefreshBoundsFromNodes();
	// Samples the light round each node: the average of its six sides, or with
	// "rope_averagelight" 0 the brightest of them in each colour.
	void GatherNodeLighting();
	bool NodeTouchesWorld(int iNode) const { return (m_nTouchedNodeBits >> iNode & 1u) != 0; }

	static C_RopeKeyframe *s_pFirstRope;
	C_RopeKeyframe *m_pNextRope = nullptr;
	C_RopeKeyframe *m_pPrevRope = nullptr;

	CRopePhysics<MAX_NODES> m_RopePhysics;
	CPhysicsDelegate m_PhysicsDelegate{*this};
	IQMaterial *m_pFrontMaterial = nullptr;
	IQMaterial *m_pBackMaterial = nullptr;
	float m_flTextureWidthFactor = 1.0f;
	float m_flScrollOffset = 0.0f;
	// The light each node is drawn in, before the colour modulation.
	Vector m_vecNodeLight[MAX_NODES]{};

	bool m_bEndPointValid[2] = {false, false};
	Vector m_vecEndPoint[2] = {Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)};
	QAngle m_angEndPoint[2] = {QAngle(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f)};
	bool m_bEndPointsDirty = true;
	// The end points' validity when the rest test last looked.
	bool m_bPrevEndPointValid[2] = {false, false};

	uint32_t m_nTouchedNodeBits = 0;
	int m_nTouchedNodes = 0;
	bool m_bApplyWind = false;
	int m_nLastLockedPoints = 0;
	int m_nRestCountdown = 0;
	bool m_bNewData = false;
	bool m_bInitialised = false;
	Vector m_vecImpulse{0.0f, 0.0f, 0.0f};
	float m_flGustTimer = 0.0f;
	float m_flGustLifetime = 0.0f;
	float m_flTimeToNextGust = 0.0f;
	Vector m_vecGustDirection{0.0f, 0.0f, 0.0f};
};
