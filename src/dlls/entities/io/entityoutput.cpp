/*
 * Builds an output's connections from text, turns them into queued events when the output fires,
 * and saves and restores them. The connections are a singly linked list owned by the output, with
 * nodes taken from a memory pool. Firing walks the list from the head, queues an event for each
 * connection while the queue has room, and deletes those whose count is used up. The typed outputs
 * keep their value in the base class and fire through it.
 */
#include "dlls/entities/io/entityoutput.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/mapdata/keyparsing.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savedfield.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/mempool.h"

#include <climits>
#include <cstdlib>

namespace
{
// The last stamp handed out, shared by all outputs; the constructor advances it before use, so the
// first connection gets 1.
int s_iNextIDStamp = 0;

CMemoryPool &EventActionPool()
{
	static CMemoryPool s_Pool(sizeof(CEventAction), 512, PoolGrowIncreasing, "g_EntityListPool");
	return s_Pool;
}

// Copies the text up to the next ',' into the field, cut at its length with a
// warning, and returns where the next field starts; null at the end of the text.
const char *NextConnectionField(const char *pszText, char (&field)[CEventAction::MAX_FIELD_LENGTH + 1])
{
	// Once the text has ended, the constructor goes on calling with null and still looks at the
	// field, so the field must come back empty then.
	const char *pszRest = UTIL_ParseField(field, sizeof(field), pszText, ',');
	if (!pszRest)
		return nullptr;
	// The field's full length in the text, before any cut, without the comma that ended it. For
	// "door,Open" the rest starts at 'O', 5 characters on, so the length is 4.
	size_t length = static_cast<size_t>(pszRest - pszText) - (pszRest[-1] == ',' ? 1 : 0);
	if (length > CEventAction::MAX_FIELD_LENGTH)
		Warning("Connection field longer than %d characters cut: '%s'\n", CEventAction::MAX_FIELD_LENGTH, field);
	// After a closing comma one more, empty, field follows even though the text is at its end:
	// "door," still returns a position, while "door" returns null.
	return *pszRest || pszRest[-1] == ',' ? pszRest : nullptr;
}

// The name of the output member at that place in the entity ("OnUser1"); null
// when the entity has no output there (an output of another object).
const char *OutputName(const CBaseEntity *pEntity, const CBaseEntityOutput *pOutput)
{
	if (!pEntity)
		return nullptr;
	// The output is identified by its byte distance from the start of the entity, compared with
	// the field offsets. A later element of an output array has no entry of its own and gives
	// null.
	const ptrdiff_t offset = reinterpret_cast<const char *>(pOutput) - reinterpret_cast<const char *>(pEntity);
	// Goes from the entity's own class up through its bases, so inherited outputs are found too.
	for (const datadescmap_t *pMap = pEntity->GetDataDescMap(); pMap; pMap = pMap->m_pBaseMap)
	{
		for (int i = 0; i < pMap->m_nEntries; ++i)
		{
			const fielddesc_t &entry = pMap->m_pEntries[i];
			if ((entry.m_nFlags & FIELDFLAG_OUTPUT) && entry.m_nOffset == offset)
				return entry.m_pszExternalName;
		}
	}
	return nullptr;
}

// Gives the trace messages printable text when there is no caller.
void CallerNames(const CBaseEntity *pCaller, const char *&pszClass, const char *&pszName)
{
	pszClass = pCaller ? pCaller->GetClassname() : "NULL";
	pszName = pCaller ? STRING(pCaller->GetEntityName()) : "NULL";
}

// Connects output members to the save system and to key parsing. Saving, restoring and the empty
// test cover all elements of an output array, and one element with something to save makes the
// whole member count as not empty.
class CEventsSaveDataOps final : public CDefSaveRestoreOps
{
public:
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
			Element(fieldInfo, i).Save(*pSave);
	}
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
			Element(fieldInfo, i).Restore(*pRestore);
	}
	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		for (int i = 0; i < fieldInfo.m_pTypeDesc->m_nCount; ++i)
		{
			if (!Element(fieldInfo, i).IsEmpty())
				return false;
		}
		return true;
	}
	bool Parse(const SaveCustomFieldInfo_t &fieldInfo, const char *pszValue) override
	{
		// Repeating a key adds another connection instead of replacing the first. The key counts
		// as handled even when the output is full and refuses it.
		static_cast<CBaseEntityOutput *>(fieldInfo.m_pField)->AddConnectionFromText(pszValue);
		return true;
	}

private:
	// Typed outputs add no members, so the elements of an output array lie one
	// base output apart.
	static CBaseEntityOutput &Element(const SaveCustomFieldInfo_t &fieldInfo, int i)
	{
		return static_cast<CBaseEntityOutput *>(fieldInfo.m_pField)[i];
	}
};
} // namespace

int EventAction_StampAfter(int stamp)
{
	// Tested before adding, so INT_MAX never overflows: 0 gives 1, 41 gives 42, INT_MAX and
	// negative stamps give 1.
	return stamp > 0 && stamp < INT_MAX ? stamp + 1 : 1;
}

// Reads the fields in their fixed order; an empty input, delay or count keeps its default.
// "door1,Open,,2.5,1" targets door1 with Open after 2.5 seconds, once; "door1" alone sends Use
// without delay, with no limit on firings.
CEventAction::CEventAction(const char *pszActionData)
	: m_iIDStamp(s_iNextIDStamp = EventAction_StampAfter(s_iNextIDStamp))
{
	m_iTargetInput = AllocPooledString("Use");
	if (!pszActionData)
		return;

	char field[MAX_FIELD_LENGTH + 1];
	const char *pszRest = NextConnectionField(pszActionData, field);
	m_iTarget = AllocPooledString(field);
	pszRest = NextConnectionField(pszRest, field);
	if (*field)
		m_iTargetInput = AllocPooledString(field);
	pszRest = NextConnectionField(pszRest, field);
	m_iParameter = AllocPooledString(field);
	pszRest = NextConnectionField(pszRest, field);
	if (*field)
		m_flDelay = static_cast<float>(atof(field));
	NextConnectionField(pszRest, field);
	if (*field)
	{
		// A count of 0, which atoi also gives for text that is no number, becomes unlimited. Other
		// negative counts are kept and act as unlimited too, since firing counts down just the
		// positive ones.
		m_nTimesToFire = atoi(field);
		if (m_nTimesToFire == 0)
			m_nTimesToFire = -1;
	}
}

void *CEventAction::operator new(size_t size)
{
	// The pool's blocks are sizeof(CEventAction) bytes, so a derived class with more members would
	// not fit.
	return EventActionPool().Alloc(size);
}

void CEventAction::operator delete(void *pMemory)
{
	EventActionPool().Free(pMemory);
}

CBaseEntityOutput::~CBaseEntityOutput()
{
	DeleteAllConnections();
}

void CBaseEntityOutput::DeleteAllConnections()
{
	while (m_pConnections)
	{
		// Read before the delete, which gives the node's memory back to the pool.
		CEventAction *pNext = m_pConnections->m_pNext;
		delete m_pConnections;
		m_pConnections = pNext;
	}
}

// Queues the connections in list order, so the one added last goes first. The inputs do not run
// here; each event waits in the queue with its own delay and the connection's stamp.
void CBaseEntityOutput::FireConnections(const variant_t &value, CBaseEntity *pActivator, CBaseEntity *pCaller,
										float flDelay)
{
	const char *pszCallerClass = nullptr;
	const char *pszCallerName = nullptr;
	CallerNames(pCaller, pszCallerClass, pszCallerName);

	CEventAction *pPrev = nullptr;
	CEventAction *pAction = m_pConnections;
	while (pAction)
	{
		// A copy for each connection, because a parameter override must not reach the connections
		// after it.
		variant_t sent = value;
		float flEventDelay = flDelay + pAction->m_flDelay;
		// An override replaces the value and also leaves out the caller's delay. With flDelay 1
		// and a connection delay of 2, the event is due after 3 seconds without a parameter and
		// after 2 with one.
		if (pAction->m_iParameter != STRING_NONE)
		{
			sent.SetString(pAction->m_iParameter);
			flEventDelay = pAction->m_flDelay;
		}
		// Checked before the count is touched, so connections that were not queued keep their
		// remaining firings.
		if (!g_InputEventQueue.HasRoom())
		{
			// This connection and the later ones would all be dropped: the walk
			// stops, so that a full queue costs each firing nothing more.
			g_InputEventQueue.WarnDropped(pCaller, OutputName(pCaller, this));
			break;
		}
		g_InputEventQueue.AddEvent(pAction->m_iTarget, pAction->m_iTargetInput, sent, flEventDelay, pActivator,
								   pCaller, pAction->m_iIDStamp);

		// Every connection fired is traced once, after the tick it fires in.
		if (pAction->m_flDelay == 0.0f)
			DevMsg(2, "%d output: (%s,%s) -> (%s,%s)\n", CurrentTick(), pszCallerClass, pszCallerName,
				   STRING(pAction->m_iTarget), STRING(pAction->m_iTargetInput));
		else
			DevMsg(2, "%d output: (%s,%s) -> (%s,%s,%.1f)\n", CurrentTick(), pszCallerClass, pszCallerName,
				   STRING(pAction->m_iTarget), STRING(pAction->m_iTargetInput), pAction->m_flDelay);

		if (pCaller && (pCaller->m_debugOverlays & OVERLAY_MESSAGE_BIT))
			pCaller->AddTimedOutputMessage(*pAction);

		// Taken now, because the node may be deleted below.
		CEventAction *pNext = pAction->m_pNext;
		// A count of 3 goes to 2 and the connection stays; a count of 1 reaches 0 and the
		// connection is removed after this last event; -1 is left alone.
		if (pAction->m_nTimesToFire == 0)
			pAction->m_nTimesToFire = -1;
		else if (pAction->m_nTimesToFire > 0 && --pAction->m_nTimesToFire == 0)
		{
			DevMsg(2, "Removing from action list: (%s,%s) -> (%s,%s)\n", pszCallerClass, pszCallerName,
				   STRING(pAction->m_iTarget), STRING(pAction->m_iTargetInput));
			(pPrev ? pPrev->m_pNext : m_pConnections) = pNext;
			delete pAction;
			// pPrev stays as it is, since the node before the deleted one is now the node before
			// pNext.
			pAction = pNext;
			continue;
		}
		pPrev = pAction;
		pAction = pNext;
	}
}

void CBaseEntityOutput::AddConnectionFromText(const char *pszText)
{
	int count = 0;
	// Counting stops at the limit, and a refused text allocates nothing.
	for (const CEventAction *pAction = m_pConnections; pAction && count < MAX_CONNECTIONS; pAction = pAction->m_pNext)
		++count;
	if (count >= MAX_CONNECTIONS)
	{
		Warning("An output already has %d connections; \"%s\" is not added\n", MAX_CONNECTIONS, pszText);
		return;
	}
	auto *pAction = new CEventAction(pszText);
	// Adding at the head needs no walk to the end, and it reverses the order: after adding A and
	// then B, B is queued first.
	pAction->m_pNext = m_pConnections;
	m_pConnections = pAction;
}

int CBaseEntityOutput::CountConnections() const
{
	int count = 0;
	for (const CEventAction *pAction = m_pConnections; pAction; pAction = pAction->m_pNext)
		++count;
	return count;
}

// Starts from 0, which is the answer for an output without connections or with no delay above
// zero. A delay passed to FireOutput is not included.
float CBaseEntityOutput::LongestDelay() const
{
	float flLongest = 0.0f;
	for (const CEventAction *pAction = m_pConnections; pAction; pAction = pAction->m_pNext)
	{
		if (pAction->m_flDelay > flLongest)
			flLongest = pAction->m_flDelay;
	}
	return flLongest;
}

namespace
{
// The fields of one connection as saved. m_pNext is left out because an address means nothing in a
// later run; Restore links the nodes again from their order.
const fielddesc_t s_ActionEntries[] = {
	DataDescSavedField(FIELD_STRING, "m_iTarget", offsetof(CEventAction, m_iTarget)),
	DataDescSavedField(FIELD_STRING, "m_iTargetInput", offsetof(CEventAction, m_iTargetInput)),
	DataDescSavedField(FIELD_STRING, "m_iParameter", offsetof(CEventAction, m_iParameter)),
	DataDescSavedField(FIELD_FLOAT, "m_flDelay", offsetof(CEventAction, m_flDelay)),
	DataDescSavedField(FIELD_INTEGER, "m_nTimesToFire", offsetof(CEventAction, m_nTimesToFire)),
	DataDescSavedField(FIELD_INTEGER, "m_iIDStamp", offsetof(CEventAction, m_iIDStamp)),
};
constexpr int ACTION_ENTRY_COUNT = static_cast<int>(std::size(s_ActionEntries));

static_assert(sizeof(COutputNoValue) == sizeof(CBaseEntityOutput) && sizeof(COutputFloat) == sizeof(CBaseEntityOutput) &&
				  sizeof(COutputInteger) == sizeof(CBaseEntityOutput) && sizeof(COutputVec3) == sizeof(CBaseEntityOutput) &&
				  sizeof(COutputRgba) == sizeof(CBaseEntityOutput) && sizeof(EHandleOutput) == sizeof(CBaseEntityOutput) &&
				  sizeof(COutputAnyValue) == sizeof(CBaseEntityOutput),
			  "output arrays are saved as arrays of base outputs");
} // namespace

// m_Value is protected, so its offset has to be taken inside the class instead of in a table like
// the one above.
const fielddesc_t *CBaseEntityOutput::ValueEntry()
{
	static const fielddesc_t s_Entry =
		DataDescCustom("m_Value", offsetof(CBaseEntityOutput, m_Value), FIELDFLAG_SAVE, nullptr, VariantSaveDataOps());
	return &s_Entry;
}

void CBaseEntityOutput::Save(ISave &save)
{
	// The count goes first because Restore needs it to know how many records to read; the order of
	// writes here must match the reads there.
	const int count = CountConnections();
	save.WriteInt(&count, 1);
	save.WriteFields("Value", this, nullptr, ValueEntry(), 1);
	for (const CEventAction *pAction = m_pConnections; pAction; pAction = pAction->m_pNext)
		save.WriteFields("EntityOutput", pAction, nullptr, s_ActionEntries, ACTION_ENTRY_COUNT);
}

void CBaseEntityOutput::Restore(IRestore &restore)
{
	// Frees what the output held, so that old connections are not lost when the list is rebuilt.
	DeleteAllConnections();
	const int count = restore.ReadInt();
	restore.ReadFields("Value", this, nullptr, ValueEntry(), 1);
	// Points at the link to fill next: the list head at first, then the m_pNext of the last node.
	// Appending this way keeps the saved order, where adding at the head would reverse it.
	CEventAction **ppTail = &m_pConnections;
	for (int i = 0; i < count; ++i)
	{
		// The new node takes a fresh stamp, which the saved one then replaces.
		auto *pAction = new CEventAction();
		if (!restore.ReadFields("EntityOutput", pAction, nullptr, s_ActionEntries, ACTION_ENTRY_COUNT))
		{
			// The node is not linked yet, so it must be freed here; connections read before it
			// stay in the list.
			delete pAction;
			return;
		}
		*ppTail = pAction;
		ppTail = &pAction->m_pNext;
	}
}

// Stores the value even when nothing is connected, so Get returns it, and fires even when the
// value has not changed. The other typed outputs do the same.
void COutputFloat::Set(float value, CBaseEntity *pActivator, CBaseEntity *pCaller)
{
	m_Value.SetFloat(value);
	FireOutput(m_Value, pActivator, pCaller);
}

void COutputInteger::Set(int value, CBaseEntity *pActivator, CBaseEntity *pCaller)
{
	m_Value.SetInt(value);
	FireOutput(m_Value, pActivator, pCaller);
}

void COutputVec3::Set(const Vector &value, CBaseEntity *pActivator, CBaseEntity *pCaller)
{
	m_Value.SetVector(value);
	FireOutput(m_Value, pActivator, pCaller);
}

void COutputRgba::Set(color32 value, CBaseEntity *pActivator, CBaseEntity *pCaller)
{
	m_Value.SetColor(value.r, value.g, value.b, value.a);
	FireOutput(m_Value, pActivator, pCaller);
}

void EHandleOutput::Set(const EHANDLE &value, CBaseEntity *pActivator, CBaseEntity *pCaller)
{
	// The handle is passed by address together with its type, so FIELD_EHANDLE must match what the
	// pointer refers to.
	m_Value.Set(FIELD_EHANDLE, &value);
	FireOutput(m_Value, pActivator, pCaller);
}

void COutputAnyValue::Set(const variant_t &value, CBaseEntity *pActivator, CBaseEntity *pCaller)
{
	// Takes over the type along with the value, so the type may differ from one call to the next.
	m_Value = value;
	FireOutput(m_Value, pActivator, pCaller);
}

ISaveRestoreOps *EventsSaveDataOps()
{
	// The operations hold no data of their own, so one object serves every output member.
	static CEventsSaveDataOps s_Ops;
	return &s_Ops;
}
