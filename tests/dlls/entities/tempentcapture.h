// CTempEntCapture: while it lives, every temporary entity the server hands the
// engine is kept as the record below, its values read from the kind's
// singleton during the playback, and every named effect ("EffectDispatch")
// with its name and CEffectData exactly as sent. Without an "EffectDispatch"
// table of the level the names go into one of its own. A fixture holds one as
// a member; the free functions below reach the latest one alive.
#pragma once

#include "dlls/effects/tempents/basetempentity.h"
#include "dlls/effects/tempents/tedecalsandprops.h"
#include "dlls/effects/tempents/tedust.h"
#include "dlls/effects/tempents/teeffectdispatch.h"
#include "dlls/effects/tempents/teworldeffects.h"
#include "engine/services/engineserver.h"
#include "engine/services/networkstringtable.h"
#include "game_shared/effectdata.h"
#include "interfaces/irecipientfilter.h"
#include "ostrum1/network/sendtable.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Records what the server sends as temporary entities so that a test can check it afterwards. A
// capture puts itself at the top of a chain of captures and installs a listener on the host's
// engine. During playback the listener passes each entity to the top capture, where Keep() sorts
// it by its table name into named effects or general records. The free functions at the end read
// or clear the same top capture. Captures must end in the reverse order of their creation, since
// each destructor puts back the state its constructor found.
struct dispatchedeffect_t
{
	std::string m_strName;
	CEffectData m_data;
	std::vector<int> m_Recipients;
};

// What the decal, blood, bubble, dust, spark and prop kinds carried, under
// common names (a dust's size as its height, a direction as its start).
struct TempEntRecord_t
{
	// Points at the string GetName() answered and is not a copy, unlike m_Table beside it.
	const char *m_pszKind = ""; // the kind's network name ("BSP Decal", ...)
	std::string m_Table;
	std::vector<int> m_Recipients;
	bool m_bInitMessage = false;
	float m_flDelay = 0.0f;
	Vector m_vecPosition = Vector(0, 0, 0);
	// For the bubble kinds this is the maximum corner of their box, with m_vecPosition as the
	// minimum corner.
	Vector m_vecStart = Vector(0, 0, 0);
	QAngle m_angAngles = QAngle(0, 0, 0);
	float m_flDistance = 0.0f;
	int m_nEntityIndex = 0;
	int m_nHitbox = 0;
	// Stays -1 for kinds that fill in no decal index, such as the player decal, so that they
	// differ from a decal with index 0.
	int m_nDecalIndex = -1;
	int m_nPlayerIndex = 0;
	int m_nModelIndex = 0;
	int m_nCount = 0; // count or amount
	// For a bubble trail this holds its water level, m_flWaterZ.
	float m_flHeight = 0.0f;
	float m_flSpeed = 0.0f;
	int m_rgba[4] = {0, 0, 0, 0};
	Vector m_vecVelocity = Vector(0, 0, 0);
	int m_nFlags = 0;
};

class CTempEntCapture
{
public:
	// Both previous values are read in the initializer list, before the body replaces them; the
	// destructor needs them to undo the change.
	CTempEntCapture() : m_pPrevious(Active()), m_pPreviousTable(g_pEffectDispatchTable)
	{
		Active() = this;
		// A nested capture that finds a table in place shares it, so effect indices already handed
		// out keep their names.
		if (!g_pEffectDispatchTable)
		{
			m_pTable = std::make_unique<CNetworkStringTable>(0, "EffectDispatch", 1024, &m_nTick);
			SetEffectDispatchTable(m_pTable.get());
		}
		// The lambda holds no capture of its own and asks Active() on every call. One listener
		// therefore serves nested captures, and the outer one receives again as soon as the inner
		// one is gone.
		EngineServer().SetTempEntityListener(
			[](IRecipientFilter &filter, float delay, const void *pSender, const SendPropTable &table) {
				if (Active())
					Active()->Keep(filter, delay, static_cast<const CBaseTempEntity *>(pSender), table);
			});
	}
	~CTempEntCapture()
	{
		Active() = m_pPrevious;
		// Only the outermost capture removes the listener; an inner one leaves it for the capture
		// it hands back to.
		if (!m_pPrevious)
			EngineServer().SetTempEntityListener(nullptr);
		// Runs before the members are destroyed, so the global table pointer has left m_pTable by
		// the time that table is freed.
		SetEffectDispatchTable(m_pPreviousTable);
	}
	CTempEntCapture(const CTempEntCapture &) = delete;
	CTempEntCapture &operator=(const CTempEntCapture &) = delete;

	const std::vector<dispatchedeffect_t> &Effects() const { return m_Effects; }
	// A deque keeps references to its elements valid when more are appended, so a test may hold a
	// record while further entities are sent. Effects() returns a vector, which gives no such
	// guarantee, and Clear() ends references into both.
	const std::deque<TempEntRecord_t> &Records() const { return m_Records; }
	void Clear()
	{
		m_Effects.clear();
		m_Records.clear();
	}

	// Returns the pointer by reference so that the constructor and destructor can assign it. As a
	// static inside an inline member function it is one variable for all source files that include
	// the header.
	static CTempEntCapture *&Active()
	{
		static CTempEntCapture *s_pActive = nullptr;
		return s_pActive;
	}

private:
	// Copies everything at once, because the kind's singleton is reused for the next entity. A
	// named effect returns early and keeps neither the delay nor the init flag.
	void Keep(IRecipientFilter &filter, float delay, const CBaseTempEntity *pKind, const SendPropTable &table)
	{
		std::vector<int> recipients;
		for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
			recipients.push_back(filter.GetRecipientIndex(slot));
		const std::string tableName = table.m_pszName ? table.m_pszName : "";
		if (tableName == "DT_TEEffectDispatch")
		{
			const CEffectData &data = static_cast<const CTEEffectDispatch *>(pKind)->m_EffectData;
			// The index becomes a name while the table is still the one in use at sending; a null
			// answer is kept as an empty name. The lookup relies on the table the constructor
			// provided or found.
			const char *pszName = g_pEffectDispatchTable->GetString(data.m_iEffectName);
			m_Effects.push_back({pszName ? pszName : "", data, recipients});
			return;
		}
		TempEntRecord_t record;
		record.m_pszKind = pKind->GetName();
		record.m_Table = tableName;
		record.m_Recipients = recipients;
		record.m_bInitMessage = filter.IsInitMessage();
		record.m_flDelay = delay;
		FillRecord(tableName, pKind, record);
		m_Records.push_back(std::move(record));
	}

	// The table name decides the cast, and static_cast does not check it, so each name must stay
	// paired with its class. A table without a branch still gives a record, with the common fields
	// filled and the rest at their defaults.
	static void FillRecord(const std::string &table, const CBaseTempEntity *pKind, TempEntRecord_t &record)
	{
		if (table == "DT_TEBSPDecal")
		{
			auto *pDecal = static_cast<const CTEBSPDecal *>(pKind);
			record.m_vecPosition = pDecal->m_vecOrigin;
			record.m_nEntityIndex = pDecal->m_nEntity;
			record.m_nDecalIndex = pDecal->m_nIndex;
		}
		else if (table == "DT_TEDecal")
		{
			auto *pDecal = static_cast<const CTEDecal *>(pKind);
			record.m_vecPosition = pDecal->m_vecOrigin;
			record.m_vecStart = pDecal->m_vecStart;
			record.m_nEntityIndex = pDecal->m_nEntity;
			record.m_nHitbox = pDecal->m_nHitbox;
			record.m_nDecalIndex = pDecal->m_nIndex;
		}
		else if (table == "DT_TEWorldDecal")
		{
			auto *pDecal = static_cast<const CTEWorldDecal *>(pKind);
			record.m_vecPosition = pDecal->m_vecOrigin;
			record.m_nDecalIndex = pDecal->m_nIndex;
		}
		else if (table == "DT_TEProjectedDecal")
		{
			auto *pDecal = static_cast<const CTEProjectedDecal *>(pKind);
			record.m_vecPosition = pDecal->m_vecOrigin;
			record.m_angAngles = pDecal->m_angRotation;
			record.m_flDistance = pDecal->m_flDistance;
			record.m_nDecalIndex = pDecal->m_nIndex;
		}
		else if (table == "DT_TEPlayerDecal")
		{
			auto *pDecal = static_cast<const CTEPlayerDecal *>(pKind);
			record.m_vecPosition = pDecal->m_vecOrigin;
			record.m_nPlayerIndex = pDecal->m_nPlayer;
			record.m_nEntityIndex = pDecal->m_nEntity;
		}
		else if (table == "DT_TEDust")
		{
			auto *pDust = static_cast<const CTEDust *>(pKind);
			record.m_vecPosition = pDust->m_vecOrigin;
			record.m_vecStart = pDust->m_vecDirection;
			record.m_flHeight = pDust->m_flSize;
			record.m_flSpeed = pDust->m_flSpeed;
		}
		else if (table == "DT_TEMetalSparks")
		{
			auto *pSparks = static_cast<const CTEMetalSparks *>(pKind);
			record.m_vecPosition = pSparks->m_vecPos;
			record.m_vecStart = pSparks->m_vecDir;
		}
		else if (table == "DT_TEBloodStream")
		{
			auto *pBlood = static_cast<const CTEBloodStream *>(pKind);
			record.m_vecPosition = pBlood->m_vecOrigin;
			record.m_vecStart = pBlood->m_vecDirection;
			record.m_rgba[0] = pBlood->r;
			record.m_rgba[1] = pBlood->g;
			record.m_rgba[2] = pBlood->b;
			record.m_rgba[3] = pBlood->a;
			record.m_nCount = pBlood->m_nAmount;
		}
		else if (table == "DT_TEBubbles")
			FillBubbles(*static_cast<const CTEBubbles *>(pKind), static_cast<const CTEBubbles *>(pKind)->m_fHeight,
						record);
		else if (table == "DT_TEBubbleTrail")
			FillBubbles(*static_cast<const CTEBubbleTrail *>(pKind),
						static_cast<const CTEBubbleTrail *>(pKind)->m_flWaterZ, record);
		else if (table == "DT_TEPhysicsProp")
		{
			auto *pProp = static_cast<const CTEPhysicsProp *>(pKind);
			record.m_vecPosition = pProp->m_vecOrigin;
			record.m_angAngles = pProp->m_angRotation;
			record.m_vecVelocity = pProp->m_vecVelocity;
			record.m_nModelIndex = pProp->m_nModelIndex;
			record.m_nFlags = pProp->m_nFlags;
		}
	}

	// A template because the two bubble kinds share these member names but not the one for the
	// height, which the caller therefore passes in.
	template <class Bubbles> static void FillBubbles(const Bubbles &bubbles, float height, TempEntRecord_t &record)
	{
		record.m_vecPosition = bubbles.m_vecMins;
		record.m_vecStart = bubbles.m_vecMaxs;
		record.m_flHeight = height;
		record.m_nModelIndex = bubbles.m_nModelIndex;
		record.m_nCount = bubbles.m_nCount;
		record.m_flSpeed = bubbles.m_fSpeed;
	}

	CTempEntCapture *m_pPrevious;
	IQStringTable *m_pPreviousTable;
	// Declared before m_pTable, which is given its address, so that it is destroyed after the
	// table.
	int m_nTick = 0;
	std::unique_ptr<CNetworkStringTable> m_pTable;
	std::vector<dispatchedeffect_t> m_Effects;
	std::deque<TempEntRecord_t> m_Records;
};

// The named effects and temporary entities kept by the latest capture alive
// (none without one), and their clearing.
inline const std::vector<dispatchedeffect_t> &DispatchedEffects()
{
	// A static empty list, so that the returned reference stays valid when there is no capture.
	static const std::vector<dispatchedeffect_t> s_None;
	return CTempEntCapture::Active() ? CTempEntCapture::Active()->Effects() : s_None;
}

inline const std::deque<TempEntRecord_t> &SentTempEnts()
{
	static const std::deque<TempEntRecord_t> s_None;
	return CTempEntCapture::Active() ? CTempEntCapture::Active()->Records() : s_None;
}

inline void ClearDispatchedEffects()
{
	if (CTempEntCapture::Active())
		CTempEntCapture::Active()->Clear();
}

// Drops the named effects too, since Clear() empties both lists; read them first if they are still
// needed.
inline void ClearSentTempEnts()
{
	ClearDispatchedEffects();
}
