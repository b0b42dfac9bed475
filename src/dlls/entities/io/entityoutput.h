// Entity outputs: an output ("OnTrigger", "OnUser1", a counter's value) keeps
// its connections to other entities' inputs; firing it turns every connection
// into an event of the event queue. Connection text, from the level or from
// "AddOutput": "target,input,parameter,delay,times".
#pragma once

#include "dlls/entities/io/variant.h"
#include "interfaces/string_t.h"

class CBaseEntity;
struct fielddesc_t;
class IRestore;
class ISave;
class ISaveRestoreOps;

// One connection of an output.
class CEventAction
{
public:
	// Each field of a connection text holds at most this many characters.
	static constexpr int MAX_FIELD_LENGTH = 255;

	// Takes the next id stamp and the defaults, then reads the text (when given).
	explicit CEventAction(const char *pszActionData = nullptr);

	static void *operator new(size_t size);
	static void operator delete(void *pMemory);

	string_t m_iTarget;
	string_t m_iTargetInput;
	string_t m_iParameter;
	float m_flDelay = 0.0f;
	// -1: unlimited; otherwise how many more firings the connection takes part in.
	int m_nTimesToFire = -1;
	int m_iIDStamp = 0;
	CEventAction *m_pNext = nullptr;
};

// The id stamp a new connection takes after the given one. Stamps stay positive
// (0 is an event that no connection fired) and start over at 1 past INT_MAX.
int EventAction_StampAfter(int stamp);

class CBaseEntityOutput
{
public:
	CBaseEntityOutput() = default;
	~CBaseEntityOutput();
	CBaseEntityOutput(const CBaseEntityOutput &) = delete;
	CBaseEntityOutput &operator=(const CBaseEntityOutput &) = delete;

	// Queues every connection; used-up connections are removed.
	void FireOutput(const variant_t &value, CBaseEntity *pActivator, CBaseEntity *pCaller, float flDelay = 0.0f)
	{
		if (m_pConnections)
			FireConnections(value, pActivator, pCaller, flDelay);
	}
	// The most connections one output keeps: connections that add connections
	// (AddOutput) would otherwise grow without end.
	static constexpr int MAX_CONNECTIONS = 4096;

	// Adds a connection from its text at the head of the list; refused, with a
	// warning, when the output already has MAX_CONNECTIONS.
	void AddConnectionFromText(const char *pszText);
	int CountConnections() const;
	float LongestDelay() const;
	const CEventAction *GetFirstAction() const { return m_pConnections; }
	const variant_t &GetValue() const { return m_Value; }
	// No connections and a void value: nothing to save.
	bool IsEmpty() const { return !m_pConnections && m_Value.FieldType() == FIELD_VOID; }

	// The connection count, the value as the record "Value", then each
	// connection, head first, as a record "EntityOutput".
	void Save(ISave &save);
	// Replaces value and connections; the connections keep their saved order.
	void Restore(IRestore &restore);

protected:
	void FireConnections(const variant_t &value, CBaseEntity *pActivator, CBaseEntity *pCaller, float flDelay);
	void DeleteAllConnections();
	// The entry that saves m_Value.
	static const fielddesc_t *ValueEntry();

	variant_t m_Value;
	CEventAction *m_pConnections = nullptr;
};

// An output without a value ("OnUser1" and the like).
class COutputNoValue : public CBaseEntityOutput
{
public:
	void FireOutput(CBaseEntity *pActivator, CBaseEntity *pCaller, float flDelay = 0.0f)
	{
		if (m_pConnections)
			FireConnections(variant_t(), pActivator, pCaller, flDelay);
	}
};

class COutputFloat : public CBaseEntityOutput
{
public:
	void Set(float value, CBaseEntity *pActivator, CBaseEntity *pCaller);
	// Stores without firing.
	void Preset(float value) { m_Value.SetFloat(value); }
	float Get() const { return m_Value.Float(); }
};

class COutputInteger : public CBaseEntityOutput
{
public:
	void Set(int value, CBaseEntity *pActivator, CBaseEntity *pCaller);
	int Get() const { return m_Value.Int(); }
};

class COutputVec3 : public CBaseEntityOutput
{
public:
	void Set(const Vector &value, CBaseEntity *pActivator, CBaseEntity *pCaller);
	Vector Get() const { return m_Value.GetVector(); }
};

class COutputRgba : public CBaseEntityOutput
{
public:
	void Set(color32 value, CBaseEntity *pActivator, CBaseEntity *pCaller);
	color32 Get() const { return m_Value.Color32(); }
};

class EHandleOutput : public CBaseEntityOutput
{
public:
	void Set(const EHANDLE &value, CBaseEntity *pActivator, CBaseEntity *pCaller);
	EHANDLE Get() const { return m_Value.GetEntity(); }
};

class COutputAnyValue : public CBaseEntityOutput
{
public:
	void Set(const variant_t &value, CBaseEntity *pActivator, CBaseEntity *pCaller);
};

// The custom-member operations of output members.
ISaveRestoreOps *EventsSaveDataOps();
