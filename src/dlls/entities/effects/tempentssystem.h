// CTempEntsSystem: the server's temporary-entity system. The explosion, smoke,
// sprite and world decal kinds are played back through the engine; for the others no
// client message exists yet, so it keeps the latest it was asked to send, with
// their recipients, for the developer tools and the tests to read.
#pragma once

#include "dlls/entities/effects/itempentssystem.h"

#include <deque>
#include <vector>

class CBaseTempEntity;

struct TempEntRecord_t
{
	// The message kind, as the client names it ("BSP Decal", "World Decal", ...).
	const char *m_pszKind = "";
	std::vector<int> m_Recipients;
	bool m_bInitMessage = false;
	float m_flDelay = 0.0f;
	Vector m_vecPosition = Vector(0, 0, 0);
	Vector m_vecStart = Vector(0, 0, 0);
	QAngle m_angAngles = QAngle(0, 0, 0);
	float m_flDistance = 0.0f;
	int m_nEntityIndex = 0;
	int m_nHitbox = 0;
	int m_nDecalIndex = -1;
	int m_nPlayerIndex = 0;
	int m_nModelIndex = 0;
	int m_nCount = 0; // count or amount
	float m_flHeight = 0.0f;
	float m_flSpeed = 0.0f;
	int m_rgba[4] = {0, 0, 0, 0};
	Vector m_vecVelocity = Vector(0, 0, 0);
	int m_nFlags = 0;
};

class CTempEntsSystem final : public ITempEntsSystem
{
public:
	// The oldest message is dropped beyond this many.
	static constexpr size_t MAX_RECORDS = 1024;

	void Decal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start, int nEntityIndex,
			   int nHitbox, int nDecalIndex) override;
	void BSPDecal(IRecipientFilter &filter, float delay, const Vector &position, int nEntityIndex,
				  int nDecalIndex) override;
	void ProjectDecal(IRecipientFilter &filter, float delay, const Vector &position, const QAngle &angles,
					  float distance, int nDecalIndex) override;
	void EntityDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
					 int nEntityIndex, int nHitbox, int nDecalIndex) override;
	void WorldDecal(IRecipientFilter &filter, float delay, const Vector &position, int nDecalIndex) override;
	void SendDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
				   int nEntityIndex, int nHitbox, int nDecalIndex) override;
	void BloodStream(IRecipientFilter &filter, float delay, const Vector &origin, const Vector &direction, int r,
					 int g, int b, int a, int amount) override;
	void PlayerDecal(IRecipientFilter &filter, float delay, const Vector &position, int nPlayerIndex,
					 int nEntityIndex) override;
	void Bubbles(IRecipientFilter &filter, float delay, const Vector &mins, const Vector &maxs, float height,
				 int nModelIndex, int count, float speed) override;
	void BubbleTrail(IRecipientFilter &filter, float delay, const Vector &from, const Vector &to, float height,
					 int nModelIndex, int count, float speed) override;
	void Explosion(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex, float scale,
				   int frameRate, int flags, int radius, int magnitude, const Vector *pNormal = nullptr,
				   unsigned char materialType = 'C') override;
	void Smoke(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex, float scale,
			   int frameRate) override;
	void Sprite(IRecipientFilter &filter, float delay, const Vector &position, int nModelIndex, float size,
				int brightness) override;
	void SendPhysicsProp(IRecipientFilter &filter, float delay, int nModelIndex, const Vector &origin,
						 const QAngle &angles, const Vector &velocity, int flags) override;

	const std::deque<TempEntRecord_t> &Records() const { return m_Records; }
	void ClearRecords() { m_Records.clear(); }

private:
	// Plays the temporary entity back for the filter's players but the suppressed
	// host; nothing when the host was the only one.
	void Send(CBaseTempEntity &tempEntity, IRecipientFilter &filter, float delay);
	TempEntRecord_t &Record(const char *pszKind, IRecipientFilter &filter, float delay, const Vector &position);
	// A decal placed where a trace ended, with the trace's start and hitbox.
	// Bubbles in a box (mins, maxs) or along a line (from, to): m_vecPosition and m_vecStart.
	void RecordBubbles(const char *pszKind, IRecipientFilter &filter, float delay, const Vector &a, const Vector &b,
					   float height, int nModelIndex, int count, float speed);
	void RecordTracedDecal(const char *pszKind, IRecipientFilter &filter, float delay, const Vector &position,
						   const Vector &start, int nEntityIndex, int nHitbox, int nDecalIndex);

	std::deque<TempEntRecord_t> m_Records;
};

// The system behind te.
CTempEntsSystem &TempEntsSystem();
