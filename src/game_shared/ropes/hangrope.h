// CHangRope: finds the slack a rope between two fixed points needs to sag by a
// wanted height. A ten-node rope is laid straight between the points and left
// to fall under a strong gravity for a few seconds; after every step the slack
// grows while the rope's lowest node sags less than wanted and shrinks
// otherwise, and the spring distance follows the slack.
#pragma once

#include "game_shared/ropes/ropephysics.h"

class CHangRope : public CRopePhysics<10>
{
public:
	static constexpr int NODES = 10;
	// How long the rope is left to settle, in seconds.
	static constexpr float SETTLE_TIME = 3.0f;
	static constexpr float GRAVITY = -1500.0f;
	// The slack is counted from this value, so that it can also fall below
	// the straight distance.
	static constexpr float SLACK_BASE = 100.0f;

	// Lays the rope between the points and settles it for the wanted sag.
	void Solve(const Vector &vecStart, const Vector &vecEnd, float flHang);

	// The distance between the points.
	float GetLength() const { return m_flLength; }
	// The slack as a rope counts it: the length the rope needs beyond that
	// distance, plus SLACK_BASE (the client's springs take SLACK_BASE off again).
	float GetSlack() const { return m_flSlack; }

	void GetNodeForces(SimplePhysicsNode *pNodes, int iNode, Vector *pAcceleration) override;
	void ApplyConstraints(SimplePhysicsNode *pNodes, int nNodes) override;

private:
	Vector m_vecStart{0.0f, 0.0f, 0.0f};
	Vector m_vecEnd{0.0f, 0.0f, 0.0f};
	float m_flHang = 0.0f;
	float m_flLength = 0.0f;
	float m_flSlack = SLACK_BASE;
};
