// CTempEntsSystem: the server's temporary-entity system. No client receives
// temporary entities yet, so it keeps the latest messages it was asked to send,
// with their recipients, for the developer tools and the tests to read.
#pragma once

#include "dlls/entities/effects/itempentssystem.h"

#include <deque>
#include <vector>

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

	const std::deque<TempEntRecord_t> &Records() const { return m_Records; }
	void ClearRecords() { m_Records.clear(); }

private:
	TempEntRecord_t &Record(const char *pszKind, IRecipientFilter &filter, float delay, const Vector &position);
	// A decal placed where a trace ended, with the trace's start and hitbox.
	void RecordTracedDecal(const char *pszKind, IRecipientFilter &filter, float delay, const Vector &position,
						   const Vector &start, int nEntityIndex, int nHitbox, int nDecalIndex);

	std::deque<TempEntRecord_t> m_Records;
};

// The system behind te.
CTempEntsSystem &TempEntsSystem();
