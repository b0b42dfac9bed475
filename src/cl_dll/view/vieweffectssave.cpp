// The shakes and fades in a save game: the fade count and each fade, then the
// shake count and each shake. A restore reads the whole block before it keeps
// anything, so a block its counts or records do not fit restores nothing.
#include "cl_dll/view/vieweffects.h"

#include "game_shared/saverestore/isaverestore.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <utility>

DATADESC_BEGIN_ROOT(screenshake_t)
	DATADESC_MEMBER(m_flEndTime, FIELD_TIME),
	DATADESC_MEMBER(m_flDuration, FIELD_FLOAT),
	DATADESC_MEMBER(m_flAmplitude, FIELD_FLOAT),
	DATADESC_MEMBER(m_flFrequency, FIELD_FLOAT),
	DATADESC_MEMBER(m_flNextShake, FIELD_TIME),
	DATADESC_MEMBER(m_vecOffset, FIELD_VECTOR),
	DATADESC_MEMBER(m_flAngle, FIELD_FLOAT),
DATADESC_END(screenshake_t)

DATADESC_BEGIN_ROOT(screenfade_t)
	DATADESC_MEMBER(m_flSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_flEnd, FIELD_TIME),
	DATADESC_MEMBER(m_flReset, FIELD_TIME),
	DATADESC_MEMBER(m_r, FIELD_CHARACTER),
	DATADESC_MEMBER(m_g, FIELD_CHARACTER),
	DATADESC_MEMBER(m_b, FIELD_CHARACTER),
	DATADESC_MEMBER(m_alpha, FIELD_CHARACTER),
	DATADESC_MEMBER(m_nFlags, FIELD_INTEGER),
DATADESC_END(screenfade_t)

namespace
{
// The least a saved record takes: its field header.
constexpr int MIN_SAVED_EFFECT_BYTES = static_cast<int>(sizeof(SaveFieldHeader_t));

bool IsFiniteRecord(const screenfade_t &fade)
{
	return std::isfinite(fade.m_flSpeed) && std::isfinite(fade.m_flEnd) && std::isfinite(fade.m_flReset);
}

bool IsFiniteRecord(const screenshake_t &shake)
{
	return std::isfinite(shake.m_flEndTime) && std::isfinite(shake.m_flDuration) &&
		   std::isfinite(shake.m_flAmplitude) && std::isfinite(shake.m_flFrequency) &&
		   std::isfinite(shake.m_flNextShake) && std::isfinite(shake.m_vecOffset.x) &&
		   std::isfinite(shake.m_vecOffset.y) && std::isfinite(shake.m_vecOffset.z) && std::isfinite(shake.m_flAngle);
}

// A count, then that many records; false when the count is one the block's
// bytes cannot hold or a record does not read back whole.
template <typename Record> bool ReadEffectRecords(IRestore *pRestore, std::vector<Record> &records)
{
	if (pRestore->GetBlockBytesLeft() < static_cast<int>(sizeof(int)))
		return false;
	const int count = pRestore->ReadInt();
	if (count < 0 || count > pRestore->GetBlockBytesLeft() / MIN_SAVED_EFFECT_BYTES)
		return false;
	records.resize(static_cast<size_t>(count));
	for (Record &record : records)
	{
		if (!pRestore->ReadAll(&record, record.GetDataDescMap()) || pRestore->GetBlockBytesLeft() < 0 ||
			!IsFiniteRecord(record))
			return false;
	}
	return true;
}

template <typename Record> void WriteEffectRecords(ISave *pSave, const std::vector<Record> &records)
{
	const int count = static_cast<int>(records.size());
	pSave->WriteInt(&count);
	for (const Record &record : records)
		pSave->WriteAll(&record, record.GetDataDescMap());
}
} // namespace

void CViewEffects::SaveEffects(ISave *pSave)
{
	WriteEffectRecords(pSave, m_Fades);
	WriteEffectRecords(pSave, m_Shakes);
}

bool CViewEffects::RestoreEffects(IRestore *pRestore)
{
	ClearAllEffects();
	std::vector<screenfade_t> fades;
	std::vector<screenshake_t> shakes;
	if (!ReadEffectRecords(pRestore, fades) || !ReadEffectRecords(pRestore, shakes))
	{
		Warning("ViewEffects: the saved screen fades and shakes do not read back; none restored\n");
		return false;
	}
	// As many shakes as play allows at once.
	if (shakes.size() > MAX_SHAKES)
		shakes.resize(MAX_SHAKES);
	m_Fades = std::move(fades);
	m_Shakes = std::move(shakes);
	return true;
}
