// Character fields: any values the network may send through the receive tables
// of the players (the local one with its local data, and another), a weapon,
// a view model, a grenade and the player animation event (handles naming any
// entity or none, any ammunition type, observer mode or field of view), then a
// client frame over them, must leave the client without reading or writing
// outside its objects.
// Input: two updates of every entity, then the event, each a delta as the
// network sends it: a count byte, then that many changed fields, each its
// number (2 bytes, little-endian, modulo the entity's field count, in the order
// the tables' walk meets them) and its value: integers, bools, enumerations and
// handles as 4 bytes (any value, wider than the wire carries), floats as 4
// bytes (a value that is not finite becomes 0), vectors as three floats, texts
// as a length byte and up to 15 bytes, arrays as a length byte and each element.
// Fields no change names keep their values; once the input is spent every
// value is 0. Then the frame.
#include "cl_dll/animation/clientsideanimation.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/view/viewrender.h"
#include "engine/services/engineclient.h"
#include "interfaces/globalvars.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/ispatialpartition.h"
#include "interfaces/recvtable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The entities of one input, by entity index: the local player first.
struct CharacterFieldsEntity
{
	const char *pszNetworkName;
	int iIndex;
};
constexpr CharacterFieldsEntity CHARACTER_FIELDS_ENTITIES[] = {
	{"CBasePlayer", 1}, {"CBasePlayer", 2}, {"CBaseCombatWeapon", 3}, {"CBaseViewModel", 4}, {"CBaseGrenade", 5},
};
constexpr int CHARACTER_FIELDS_LOCAL_PLAYER = 1;
constexpr int CHARACTER_FIELDS_SERIAL = 1;
constexpr int CHARACTER_FIELDS_TEXT_MAX = 15;
// Nested tables deeper than this are not walked (the character tables nest about six deep).
constexpr int CHARACTER_FIELDS_MAX_DEPTH = 16;

SpewRetval_t CharacterFieldsQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CSharedFrameState g_CharacterFieldsGlobals;

// The input as a source of values; once spent, every value is 0.
class CCharacterFieldsInput
{
public:
	CCharacterFieldsInput(const uint8_t *pData, size_t size) : m_pData(pData), m_nSize(size) {}

	uint8_t Byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
	int Int()
	{
		uint32_t value = 0;
		for (int i = 0; i < 4; ++i)
			value |= static_cast<uint32_t>(Byte()) << (8 * i);
		int result;
		std::memcpy(&result, &value, sizeof(result));
		return result;
	}
	float Float()
	{
		const int bits = Int();
		float value;
		std::memcpy(&value, &bits, sizeof(value));
		return std::isfinite(value) ? value : 0.0f;
	}

private:
	const uint8_t *m_pData;
	size_t m_nSize;
	size_t m_nPos = 0;
};

void CharacterFieldsStore(const RecvPropDesc &prop, CCharacterFieldsInput &input, void *pObject, void *pOut)
{
	if (!prop.m_ValueProxy)
		return;
	char text[CHARACTER_FIELDS_TEXT_MAX + 1] = {};
	RecvValue value;
	value.m_pProp = &prop;
	switch (prop.m_RecvKind)
	{
	case RECVPROP_FLOAT:
		value.m_flFloat = input.Float();
		break;
	case RECVPROP_VECTOR:
		for (float &component : value.m_vecVector)
			component = input.Float();
		break;
	case RECVPROP_STRING:
	{
		const int length = input.Byte() % (CHARACTER_FIELDS_TEXT_MAX + 1);
		for (int i = 0; i < length; ++i)
			text[i] = static_cast<char>(input.Byte());
		value.m_pszString = text;
		break;
	}
	default:
		value.m_nInt = input.Int();
		break;
	}
	prop.m_ValueProxy(&value, pObject, pOut);
}

// One field an update may change: a property (an array as a whole) of an object.
struct CharacterFieldsSlot
{
	const RecvPropDesc *m_pProp;
	void *m_pObject;
	char *m_pOut;
};

// Lists the fields of the table as the engine walks them: nested tables
// through their proxies, arrays as one field each.
void CharacterFieldsWalk(const RecvPropTable &table, void *pObject, int objectID, int depth,
						 std::vector<CharacterFieldsSlot> &slots)
{
	if (depth > CHARACTER_FIELDS_MAX_DEPTH)
		return;
	char *pBase = static_cast<char *>(pObject);
	for (int i = 0; i < table.m_nProps; ++i)
	{
		const RecvPropDesc &prop = table.m_pProps[i];
		if (prop.m_bInsideArray)
			continue;
		if (prop.m_RecvKind == RECVPROP_DATATABLE)
		{
			if (!prop.m_pChildTable)
				continue;
			void *pNested = pBase + prop.m_nOffset;
			if (prop.m_DataTableProxy)
			{
				void *pOut = nullptr;
				prop.m_DataTableProxy(&prop, &pOut, pNested, objectID);
				pNested = pOut;
			}
			if (pNested)
				CharacterFieldsWalk(*prop.m_pChildTable, pNested, objectID, depth + 1, slots);
			continue;
		}
		if (prop.m_RecvKind == RECVPROP_ARRAY && !prop.m_pArrayElementProp)
			continue;
		slots.push_back({&prop, pObject, pBase + prop.m_nOffset});
	}
}

// Stores a value into the field; an array takes its length, then each element.
void CharacterFieldsChange(const CharacterFieldsSlot &slot, CCharacterFieldsInput &input, int objectID)
{
	const RecvPropDesc &prop = *slot.m_pProp;
	if (prop.m_RecvKind != RECVPROP_ARRAY)
	{
		CharacterFieldsStore(prop, input, slot.m_pObject, slot.m_pOut);
		return;
	}
	const int length = input.Byte() % (std::max(prop.m_nElementCount, 0) + 1);
	if (prop.m_ArrayLengthProxy)
		prop.m_ArrayLengthProxy(slot.m_pObject, objectID, length);
	const RecvPropDesc &element = *prop.m_pArrayElementProp;
	char *pBase = static_cast<char *>(slot.m_pObject);
	for (int iElement = 0; iElement < length; ++iElement)
		CharacterFieldsStore(element, input, slot.m_pObject,
							 pBase + element.m_nOffset + iElement * prop.m_nElementStride);
}

const ClientClassRegistration *CharacterFieldsClass(const char *pszNetworkName)
{
	for (const ClientClassRegistration *pClass = ClientClassListHead(); pClass; pClass = pClass->m_pNext)
	{
		if (pClass->m_pNetworkName && std::strcmp(pClass->m_pNetworkName, pszNetworkName) == 0)
			return pClass;
	}
	return nullptr;
}

void CharacterFieldsUpdate(IClientNetworkable &networkable, const ClientClassRegistration &clientClass,
						   CCharacterFieldsInput &input, DataUpdateType_t type, int objectID)
{
	networkable.PreDataUpdate(type);
	std::vector<CharacterFieldsSlot> slots;
	if (void *pBase = networkable.GetDataTableBasePtr(); pBase && clientClass.m_pRecvTable)
		CharacterFieldsWalk(*clientClass.m_pRecvTable, pBase, objectID, 0, slots);
	const int changes = input.Byte();
	for (int i = 0; i < changes; ++i)
	{
		const int low = input.Byte();
		const int field = low | input.Byte() << 8;
		if (!slots.empty())
			CharacterFieldsChange(slots[static_cast<size_t>(field) % slots.size()], input, objectID);
	}
	networkable.PostDataUpdate(type);
}

// The steps of a client frame that reach the characters: interpolation, their
// animation, the data-changed events, their simulation, the local player's
// command frames and the view with its view models.
void CharacterFieldsFrame()
{
	C_BaseEntity::InterpolateServerEntities();
	UpdateClientSideAnimations();
	DeliverDataChangedEvents();
	C_BaseEntityIterator iterator;
	while (C_BaseEntity *pEntity = iterator.Next())
		pEntity->Simulate();
	if (C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer())
	{
		pLocal->PreThink();
		pLocal->PostThink();
	}
	ViewRender().Render(vrect_t{0, 0, 640, 480});
}

void SetUpCharacterFields()
{
	SpewOutputFunc(CharacterFieldsQuietSpew);
	g_CharacterFieldsGlobals.m_flCurTime = 10.0f;
	g_CharacterFieldsGlobals.m_flFrameTime = 0.015f;
	g_CharacterFieldsGlobals.m_flIntervalPerTick = 0.015f;
	g_pFrameState = &g_CharacterFieldsGlobals;
	EngineClient().SetInGame(true, CHARACTER_FIELDS_LOCAL_PLAYER);
	g_pEngineClient = &EngineClient();
	g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	C_BaseEntity::SetAbsQueriesValid(true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	static const bool s_bSetUp = (SetUpCharacterFields(), true);
	(void)s_bSetUp;
	CCharacterFieldsInput input(pData, size);

	std::vector<std::pair<IClientNetworkable *, const ClientClassRegistration *>> entities;
	for (const CharacterFieldsEntity &entity : CHARACTER_FIELDS_ENTITIES)
	{
		const ClientClassRegistration *pClass = CharacterFieldsClass(entity.pszNetworkName);
		if (!pClass || !pClass->m_pCreateFn)
			abort();
		IClientNetworkable *pNetworkable = pClass->m_pCreateFn(entity.iIndex, CHARACTER_FIELDS_SERIAL);
		if (!pNetworkable)
			abort();
		entities.emplace_back(pNetworkable, pClass);
	}
	for (const DataUpdateType_t type : {DATA_UPDATE_CREATED, DATA_UPDATE_DATATABLE_CHANGED})
	{
		for (size_t i = 0; i < entities.size(); ++i)
		{
			CharacterFieldsUpdate(*entities[i].first, *entities[i].second, input, type,
								  CHARACTER_FIELDS_ENTITIES[i].iIndex);
			if (type == DATA_UPDATE_CREATED)
				entities[i].first->NotifyShouldTransmit(TRANSMIT_STARTS);
		}
	}
	if (const ClientClassRegistration *pEventClass = CharacterFieldsClass("CTEPlayerAnimEvent");
		pEventClass && pEventClass->m_pCreateEventFn)
	{
		if (IClientNetworkable *pEvent = pEventClass->m_pCreateEventFn())
			CharacterFieldsUpdate(*pEvent, *pEventClass, input, DATA_UPDATE_CREATED, -1);
	}
	CharacterFieldsFrame();
	for (auto it = entities.rbegin(); it != entities.rend(); ++it)
		it->first->Release();
	return 0;
}
