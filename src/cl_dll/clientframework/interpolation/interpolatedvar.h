// CInterpolatedVarArray<T, N>: the time-stamped history of one networked member
// of N values of T (an origin, angles, ...) and the interpolation that writes
// into the member its value at a time in the past. CInterpolatedVar<T> is the
// one-value form. The history entries of every variable of one instantiation
// come from one pool, so recording a value allocates nothing in steady state.
#pragma once

#include "cl_dll/clientframework/interpolation/iinterpolatedvar.h"
#include "cl_dll/clientframework/interpolation/interpolationarithmetic.h"
#include "cl_dll/clientframework/interpolation/interpolationcontext.h"
#include "cl_dll/clientframework/interpolation/interpolationconvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/utlfixedlinkedlist.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

// One sample: the member's values at a change time, linked to the next newer
// (m_iPrev) and next older (m_iNext) sample of its variable.
template <class T, int COUNT> struct CInterpolatedVarEntry
{
	float m_flChangeTime = 0.0f;
	T m_Value[COUNT];
	unsigned short m_iPrev = 0xFFFF;
	unsigned short m_iNext = 0xFFFF;
};

// The pool of one entry type, made on first use and torn down at exit; a
// variable that outlives it has nothing left to give back.
template <class Entry> class CInterpolatedVarPool
{
public:
	static CUtlFixedLinkedList<Entry> &Get()
	{
		static CHolder holder;
		return holder.m_Entries;
	}
	static bool IsTornDown() { return s_bTornDown; }
	// The most samples the pool's 16-bit indices can hold.
	static constexpr int CAPACITY = 0xFFFF;
	static bool IsFull() { return s_nInUse >= CAPACITY; }
	static unsigned short Alloc()
	{
		++s_nInUse;
		return Get().Alloc();
	}
	static void Free(unsigned short i)
	{
		--s_nInUse;
		Get().Free(i);
	}

private:
	static constexpr int GROW_SIZE = 256;

	struct CHolder
	{
		CUtlFixedLinkedList<Entry> m_Entries{GROW_SIZE};
		~CHolder() { s_bTornDown = true; }
	};
	static inline bool s_bTornDown = false;
	static inline int s_nInUse = 0;
};

// The samples around an interpolation target: older and newer bracket it (the
// same entry when the target lies past every sample), oldest precedes older for
// the three-sample curve.
struct CInterpolationInfo
{
	unsigned short m_iOldest = 0xFFFF;
	unsigned short m_iOlder = 0xFFFF;
	unsigned short m_iNewer = 0xFFFF;
	float m_flFrac = 0.0f;
	bool m_bHermite = false;
};

template <class T, int COUNT> class CInterpolatedVarArray : public IInterpolatedVar
{
public:
	using Entry_t = CInterpolatedVarEntry<T, COUNT>;
	using Arithmetic_t = CInterpolationArithmetic<T>;
	static constexpr unsigned short INVALID = 0xFFFF;

	explicit CInterpolatedVarArray(const char *pszDebugName);
	~CInterpolatedVarArray() override { ClearHistory(); }
	CInterpolatedVarArray(const CInterpolatedVarArray &) = delete;
	CInterpolatedVarArray &operator=(const CInterpolatedVarArray &) = delete;

	void Setup(void *pValue, int type) override
	{
		m_pWatched = static_cast<T *>(pValue);
		m_nTypeFlags = type;
	}
	void SetInterpolationAmount(float seconds) override { m_flInterpAmount = seconds; }
	void NoteChanged(float changeTime) override;
	void Reset() override;
	void Interpolate(float currentTime) override;
	int GetType() const override { return m_nTypeFlags; }
	void RestoreToLastNetworked() override;
	void Copy(IInterpolatedVar *pSrc) override;

	// The rate of change per second at the interpolation target; out is left alone without history.
	void GetRateOfChange(T *pOut, float currentTime) const
		requires std::is_same_v<T, Vector>;
	// Prints the history, newest first, with the speed between neighbouring samples.
	void DebugDumpHistory() const
		requires std::is_same_v<T, Vector>;

	// Gives every entry back to the pool.
	void ClearHistory();
	// The second-newest sample's value of element i, or with fewer than two samples
	// the member's value (the last received one before Setup).
	const T &GetPreviousSample(int i = 0) const;
	// Adds a sample; with bFlushNewer every sample at the same time or newer is dropped first.
	void InsertSample(float changeTime, const T *pValues, bool bFlushNewer);
	// Drops every sample at or before the time, except the three newest.
	void TrimOldSamples(float oldestTime);
	// Keeps the newest sample before the time and the two older than it, drops the rest behind them.
	void TrimSamplesBefore(float time);
	// The samples around currentTime - amount; false without history.
	bool FindSamples(float currentTime, float amount, CInterpolationInfo &info) const;

	void SetLooping(bool bWraps, int i = 0) { m_bWraps[i] = bWraps; }
	// Element i of every sample takes the value.
	void SetHistoryElement(int i, const T &value)
	{
		for (unsigned short iEntry = m_iHead; iEntry != INVALID; iEntry = At(iEntry).m_iNext)
			At(iEntry).m_Value[i] = value;
	}
	float GetInterpolationAmount() const { return m_flInterpAmount; }
	const char *GetDebugName() const { return m_pszDebugName; }
	int GetHistoryCount() const;
	// Newest first: the sample at position n, null past the end.
	const Entry_t *GetHistoryEntry(int n) const;
	// The same, for an owner that rewrites samples already recorded.
	Entry_t *GetHistoryEntry(int n) { return const_cast<Entry_t *>(std::as_const(*this).GetHistoryEntry(n)); }
	const T &GetLastReceivedValue(int i = 0) const { return m_LastReceivedValue[i]; }
	float GetLastReceivedTime() const { return m_flLastReceivedTime; }

private:
	static CUtlFixedLinkedList<Entry_t> &Pool() { return CInterpolatedVarPool<Entry_t>::Get(); }
	static Entry_t &At(unsigned short i) { return Pool()[i]; }

	// Frees the entry and every older one.
	void FreeFrom(unsigned short i);
	// Whether the pool can take another sample: a full pool first gives up this
	// history's oldest sample beyond the three interpolation reads; a history
	// with none to spare records nothing, with one warning, rather than stopping
	// the client.
	bool MakeRoomForSample();
	// Unlinks the entry from this history and frees it.
	void Remove(unsigned short i);
	// The oldest sample moved so that it lies as far before older as newer lies after it.
	Entry_t RespacedOldest(const CInterpolationInfo &info) const;
	bool CanExtrapolateFrom(unsigned short iPrev) const;
	void Extrapolate(const Entry_t &older, const Entry_t &newer, float destTime);

	T *m_pWatched = nullptr;
	T m_LastReceivedValue[COUNT];
	float m_flLastReceivedTime = 0.0f;
	int m_nTypeFlags = HISTORY_ON_ANIMATION;
	unsigned short m_iHead = INVALID;
	bool m_bWraps[COUNT] = {};
	float m_flInterpAmount = 0.0f;
	const char *m_pszDebugName;
};

template <class T> using CInterpolatedVar = CInterpolatedVarArray<T, 1>;

// A value as a new variable holds it before anything is received: zero.
template <class T> void InitInterpolatedValue(T &value)
{
	if constexpr (std::is_arithmetic_v<T>)
		value = T(0);
	else
		value.Init();
}

template <class T, int COUNT>
CInterpolatedVarArray<T, COUNT>::CInterpolatedVarArray(const char *pszDebugName) : m_pszDebugName(pszDebugName)
{
	for (T &value : m_LastReceivedValue)
		InitInterpolatedValue(value);
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::NoteChanged(float changeTime)
{
	if (!m_pWatched)
		return;
	InsertSample(changeTime, m_pWatched, true);
	std::copy(m_pWatched, m_pWatched + COUNT, m_LastReceivedValue);
	m_flLastReceivedTime = g_flLastPacketTimestamp;
	TrimOldSamples(GetInterpolationClientTime() - m_flInterpAmount - 2.0f);
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::Reset()
{
	if (!m_pWatched)
		return;
	ClearHistory();
	const float now = GetInterpolationClientTime();
	for (int i = 0; i < 3; ++i)
		InsertSample(now, m_pWatched, false);
	std::copy(m_pWatched, m_pWatched + COUNT, m_LastReceivedValue);
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::RestoreToLastNetworked()
{
	if (m_pWatched)
		std::copy(m_LastReceivedValue, m_LastReceivedValue + COUNT, m_pWatched);
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::Copy(IInterpolatedVar *pSrc)
{
	auto *pOther = dynamic_cast<CInterpolatedVarArray *>(pSrc);
	if (!pOther || pOther == this)
		return;
	std::copy(pOther->m_LastReceivedValue, pOther->m_LastReceivedValue + COUNT, m_LastReceivedValue);
	std::copy(pOther->m_bWraps, pOther->m_bWraps + COUNT, m_bWraps);
	m_flLastReceivedTime = pOther->m_flLastReceivedTime;
	ClearHistory();
	unsigned short iTail = INVALID;
	for (unsigned short i = pOther->m_iHead; i != INVALID && MakeRoomForSample(); i = At(i).m_iNext)
	{
		const unsigned short iNew = CInterpolatedVarPool<Entry_t>::Alloc();
		At(iNew) = At(i);
		At(iNew).m_iPrev = iTail;
		At(iNew).m_iNext = INVALID;
		if (iTail == INVALID)
			m_iHead = iNew;
		else
			At(iTail).m_iNext = iNew;
		iTail = iNew;
	}
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::ClearHistory()
{
	if (m_iHead != INVALID && !CInterpolatedVarPool<Entry_t>::IsTornDown())
		FreeFrom(m_iHead);
	m_iHead = INVALID;
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::FreeFrom(unsigned short i)
{
	if (i != INVALID && At(i).m_iPrev != INVALID)
		At(At(i).m_iPrev).m_iNext = INVALID;
	else
		m_iHead = INVALID;
	while (i != INVALID)
	{
		const unsigned short iNext = At(i).m_iNext;
		CInterpolatedVarPool<Entry_t>::Free(i);
		i = iNext;
	}
}

template <class T, int COUNT> bool CInterpolatedVarArray<T, COUNT>::MakeRoomForSample()
{
	if (!CInterpolatedVarPool<Entry_t>::IsFull())
		return true;
	unsigned short iOldest = m_iHead;
	int count = 0;
	for (unsigned short i = m_iHead; i != INVALID; i = At(i).m_iNext, ++count)
		iOldest = i;
	if (count > 3)
	{
		Remove(iOldest);
		return true;
	}
	static bool s_bWarned = false;
	if (!s_bWarned)
	{
		s_bWarned = true;
		Warning("Interpolation history is full (%d samples): new samples are not recorded\n",
				CInterpolatedVarPool<Entry_t>::CAPACITY);
	}
	return false;
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::Remove(unsigned short i)
{
	Entry_t &entry = At(i);
	if (entry.m_iPrev != INVALID)
		At(entry.m_iPrev).m_iNext = entry.m_iNext;
	else
		m_iHead = entry.m_iNext;
	if (entry.m_iNext != INVALID)
		At(entry.m_iNext).m_iPrev = entry.m_iPrev;
	CInterpolatedVarPool<Entry_t>::Free(i);
}

template <class T, int COUNT> const T &CInterpolatedVarArray<T, COUNT>::GetPreviousSample(int i) const
{
	if (m_iHead != INVALID && At(m_iHead).m_iNext != INVALID)
		return At(At(m_iHead).m_iNext).m_Value[i];
	return m_pWatched ? m_pWatched[i] : m_LastReceivedValue[i];
}

template <class T, int COUNT>
void CInterpolatedVarArray<T, COUNT>::InsertSample(float changeTime, const T *pValues, bool bFlushNewer)
{
	if (bFlushNewer)
	{
		while (m_iHead != INVALID && changeTime <= At(m_iHead).m_flChangeTime + 0.0001f)
			Remove(m_iHead);
	}
	if (!MakeRoomForSample())
		return;
	const unsigned short iNew = CInterpolatedVarPool<Entry_t>::Alloc();
	Entry_t &entry = At(iNew);
	entry.m_flChangeTime = changeTime;
	std::copy(pValues, pValues + COUNT, entry.m_Value);

	unsigned short iNewer = INVALID;
	unsigned short iOlder = m_iHead;
	if (!bFlushNewer)
	{
		while (iOlder != INVALID && At(iOlder).m_flChangeTime > changeTime)
		{
			iNewer = iOlder;
			iOlder = At(iOlder).m_iNext;
		}
	}
	entry.m_iPrev = iNewer;
	entry.m_iNext = iOlder;
	if (iNewer == INVALID)
		m_iHead = iNew;
	else
		At(iNewer).m_iNext = iNew;
	if (iOlder != INVALID)
		At(iOlder).m_iPrev = iNew;
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::TrimOldSamples(float oldestTime)
{
	unsigned short i = m_iHead;
	for (int kept = 0; kept < 3 && i != INVALID; ++kept)
		i = At(i).m_iNext;
	while (i != INVALID && At(i).m_flChangeTime > oldestTime)
		i = At(i).m_iNext;
	if (i != INVALID)
		FreeFrom(i);
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::TrimSamplesBefore(float time)
{
	unsigned short i = m_iHead;
	while (i != INVALID && At(i).m_flChangeTime >= time)
		i = At(i).m_iNext;
	for (int kept = 0; kept < 3 && i != INVALID; ++kept)
		i = At(i).m_iNext;
	if (i != INVALID)
		FreeFrom(i);
}

template <class T, int COUNT>
bool CInterpolatedVarArray<T, COUNT>::FindSamples(float currentTime, float amount, CInterpolationInfo &info) const
{
	info = CInterpolationInfo();
	const float target = currentTime - amount;
	unsigned short iOlder = INVALID;
	unsigned short iNewer = INVALID;
	for (unsigned short i = m_iHead; i != INVALID; i = At(i).m_iNext)
	{
		iOlder = i;
		const float olderTime = At(i).m_flChangeTime;
		if (olderTime == 0.0f)
			break;
		if (olderTime > target)
		{
			iNewer = i;
			continue;
		}
		if (iNewer == INVALID)
		{
			info.m_iOlder = info.m_iNewer = iOlder;
			return true;
		}
		const float newerTime = At(iNewer).m_flChangeTime;
		info.m_iNewer = iNewer;
		if (newerTime - olderTime <= 0.0001f)
		{
			info.m_iOlder = iNewer;
			return true;
		}
		info.m_iOlder = iOlder;
		info.m_flFrac = std::min((target - olderTime) / (newerTime - olderTime), 2.0f);
		const unsigned short iOldest = At(iOlder).m_iNext;
		if (!(m_nTypeFlags & INTERPOLATION_LINEAR) && iOldest != INVALID)
		{
			info.m_iOldest = iOldest;
			info.m_bHermite = olderTime - At(iOldest).m_flChangeTime > 0.0001f;
		}
		return true;
	}
	if (iNewer != INVALID)
	{
		info.m_iOlder = info.m_iNewer = iNewer;
		return true;
	}
	info.m_iOlder = info.m_iNewer = iOlder;
	return iOlder != INVALID;
}

template <class T, int COUNT>
typename CInterpolatedVarArray<T, COUNT>::Entry_t
CInterpolatedVarArray<T, COUNT>::RespacedOldest(const CInterpolationInfo &info) const
{
	const Entry_t &oldest = At(info.m_iOldest);
	const Entry_t &older = At(info.m_iOlder);
	const float dt = At(info.m_iNewer).m_flChangeTime - older.m_flChangeTime;
	const float d2 = older.m_flChangeTime - oldest.m_flChangeTime;
	Entry_t respaced = oldest;
	if (std::fabs(dt - d2) > 0.0001f && d2 > 0.0001f)
	{
		respaced.m_flChangeTime = older.m_flChangeTime - dt;
		for (int i = 0; i < COUNT; ++i)
			respaced.m_Value[i] = Arithmetic_t::Respace(oldest.m_Value[i], older.m_Value[i], 1.0f - dt / d2, m_bWraps[i]);
	}
	return respaced;
}

template <class T, int COUNT> bool CInterpolatedVarArray<T, COUNT>::CanExtrapolateFrom(unsigned short iPrev) const
{
	return CInterpolationContext::IsExtrapolationAllowed() && iPrev != INVALID && At(iPrev).m_flChangeTime != 0.0f &&
		   m_flInterpAmount > 0.000001f;
}

template <class T, int COUNT>
void CInterpolatedVarArray<T, COUNT>::Extrapolate(const Entry_t &older, const Entry_t &newer, float destTime)
{
	const float span = newer.m_flChangeTime - older.m_flChangeTime;
	if (std::fabs(span) < 0.001f || destTime <= newer.m_flChangeTime)
	{
		std::copy(newer.m_Value, newer.m_Value + COUNT, m_pWatched);
		return;
	}
	const float ahead = std::min(destTime - newer.m_flChangeTime, GetExtrapolationLimit());
	for (int i = 0; i < COUNT; ++i)
		m_pWatched[i] = Arithmetic_t::Extrapolate(older.m_Value[i], newer.m_Value[i], 1.0f + ahead / span);
}

template <class T, int COUNT> void CInterpolatedVarArray<T, COUNT>::Interpolate(float currentTime)
{
	CInterpolationInfo info;
	if (!m_pWatched || !FindSamples(currentTime, m_flInterpAmount, info))
		return;
	const Entry_t &older = At(info.m_iOlder);
	const Entry_t &newer = At(info.m_iNewer);
	if (info.m_bHermite)
	{
		const Entry_t oldest = [&]() -> Entry_t {
			if constexpr (Arithmetic_t::HERMITE_USES_OLDEST)
				return RespacedOldest(info);
			else
				return At(info.m_iOldest);
		}();
		for (int i = 0; i < COUNT; ++i)
			m_pWatched[i] = Arithmetic_t::Hermite(oldest.m_Value[i], older.m_Value[i], newer.m_Value[i],
												  info.m_flFrac, m_bWraps[i]);
	}
	else if (info.m_iOlder == info.m_iNewer)
	{
		const unsigned short iPrev = newer.m_iNext;
		if (CanExtrapolateFrom(iPrev) && CInterpolationContext::GetLastTimeStamp() <= m_flLastReceivedTime)
			Extrapolate(At(iPrev), newer, currentTime - m_flInterpAmount);
		else
			std::copy(newer.m_Value, newer.m_Value + COUNT, m_pWatched);
	}
	else
	{
		for (int i = 0; i < COUNT; ++i)
			m_pWatched[i] = Arithmetic_t::Lerp(older.m_Value[i], newer.m_Value[i], info.m_flFrac, m_bWraps[i]);
	}
	TrimSamplesBefore(currentTime - m_flInterpAmount - 0.05f);
}

template <class T, int COUNT>
void CInterpolatedVarArray<T, COUNT>::GetRateOfChange(T *pOut, float currentTime) const
	requires std::is_same_v<T, Vector>
{
	CInterpolationInfo info;
	if (!FindSamples(currentTime, m_flInterpAmount, info))
		return;
	const auto derivative = [](const Entry_t &a, const Entry_t &b, int i) {
		const float span = b.m_flChangeTime - a.m_flChangeTime;
		return std::fabs(span) < 0.0001f ? Vector(0.0f, 0.0f, 0.0f) : (b.m_Value[i] - a.m_Value[i]) / span;
	};
	const Entry_t &older = At(info.m_iOlder);
	const Entry_t &newer = At(info.m_iNewer);
	if (info.m_bHermite)
	{
		const Entry_t oldest = RespacedOldest(info);
		for (int i = 0; i < COUNT; ++i)
		{
			const Vector ra = derivative(oldest, older, i);
			const Vector rb = derivative(older, newer, i);
			pOut[i] = ra + (rb - ra) * info.m_flFrac;
		}
		return;
	}
	const unsigned short iPrev = newer.m_iNext;
	const float target = currentTime - m_flInterpAmount;
	if (info.m_iOlder == info.m_iNewer && CanExtrapolateFrom(iPrev) &&
		target >= CInterpolationContext::GetLastTimeStamp())
	{
		const float limit = GetExtrapolationLimit();
		const float ahead = std::clamp(target - newer.m_flChangeTime, 0.0f, 2.0f * limit);
		const float fade = ahead > limit ? 1.0f - (ahead - limit) / limit : 1.0f;
		for (int i = 0; i < COUNT; ++i)
			pOut[i] = derivative(At(iPrev), newer, i) * fade;
		return;
	}
	for (int i = 0; i < COUNT; ++i)
		pOut[i] = derivative(older, newer, i);
}

template <class T, int COUNT>
void CInterpolatedVarArray<T, COUNT>::DebugDumpHistory() const
	requires std::is_same_v<T, Vector>
{
	static constexpr const char *DASHES = "--------------------------------------------------\n";
	Msg("%s", DASHES);
	const Entry_t *pPrinted = nullptr;
	for (unsigned short i = m_iHead; i != INVALID; i = At(i).m_iNext)
	{
		const Entry_t &entry = At(i);
		const Vector &value = entry.m_Value[0];
		const float speed = pPrinted ? value.DistTo(pPrinted->m_Value[0]) /
										   (entry.m_flChangeTime - pPrinted->m_flChangeTime)
									 : 0.0f;
		Msg("%6.6f: (%.2f %.2f %.2f), vel: %.2f\n", entry.m_flChangeTime, value.x, value.y, value.z, speed);
		pPrinted = &entry;
	}
	Msg("%s", DASHES);
}

template <class T, int COUNT> int CInterpolatedVarArray<T, COUNT>::GetHistoryCount() const
{
	int count = 0;
	for (unsigned short i = m_iHead; i != INVALID; i = At(i).m_iNext)
		++count;
	return count;
}

template <class T, int COUNT>
const typename CInterpolatedVarArray<T, COUNT>::Entry_t *CInterpolatedVarArray<T, COUNT>::GetHistoryEntry(int n) const
{
	unsigned short i = m_iHead;
	for (; i != INVALID && n > 0; --n)
		i = At(i).m_iNext;
	return i == INVALID ? nullptr : &At(i);
}
