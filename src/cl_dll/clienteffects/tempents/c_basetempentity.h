// C_BaseTempEntity: the base of the client's receivers of temporary entities.
// A temporary entity is an event, not an entity: each kind keeps one receiver
// for the whole library, the engine writes an event's values into it and calls
// PostDataUpdate, where the kind plays its effect at once; a receiver keeps
// nothing but the last values it got.
//
// Every receiver lies on the static list (newest first) from its construction.
// The base kinds the server never sends alone are allocated per create call
// instead; those lie on the dynamic list as well until the next level start.
#pragma once

#include "interfaces/iclientnetworkable.h"
#include "interfaces/iclientunknown.h"

#include <new>

class C_BaseTempEntity : public IClientUnknown, public IClientNetworkable
{
public:
	C_BaseTempEntity();
	~C_BaseTempEntity() override;
	C_BaseTempEntity(const C_BaseTempEntity &) = delete;
	C_BaseTempEntity &operator=(const C_BaseTempEntity &) = delete;

	// A receiver has no handle: the one it is given is ignored.
	void SetRefEHandle(const CEntityHandleBase &) override {}
	const CEntityHandleBase &GetRefEHandle() const override;
	ICollideable *GetCollideable() override { return nullptr; }
	IClientNetworkable *GetClientNetworkable() override { return this; }
	IClientRenderable *GetClientRenderable() override { return nullptr; }
	IClientEntity *GetIClientEntity() override { return nullptr; }
	C_BaseEntity *GetBaseEntity() override { return nullptr; }
	IClientThinkable *GetClientThinkable() override { return nullptr; }

	virtual int DeclaredClientClassCheck() { return 0; }
	virtual const char *GetClientClassName() { return "C_BaseTempEntity"; }
	virtual void SetDormant(bool) {}
	// Pushes the receiver at the head of the dynamic list; true.
	virtual bool AddToDynamicList(int entityIndex, int serialNumber);
	// Caches what the receiver needs; nothing here.
	virtual void Precache() {}
	virtual bool ShouldBeDeleted() { return false; }
	virtual bool ShouldReceiveProjectedTextures(int) { return false; }

	C_BaseTempEntity *GetNextInList() const { return m_pNext; }
	C_BaseTempEntity *GetNextInDynamicList() const { return m_pNextDynamic; }

	IClientUnknown *GetIClientUnknown() override { return this; }
	// The engine's release never frees a receiver.
	void Release() override {}
	ClientClassRegistration *GetClientClass() override;
	void NotifyShouldTransmit(ShouldTransmitState_t) override {}
	void OnPreDataChanged(DataUpdateType_t) override {}
	void OnDataChanged(DataUpdateType_t) override {}
	void PreDataUpdate(DataUpdateType_t) override {}
	void PostDataUpdate(DataUpdateType_t) override {}
	bool IsDormant() override { return false; }
	int entindex() const override { return 0; }
	void ReceiveMessage(int, CBitReader &) override {}
	// Receive-table offsets count from the receiver itself.
	void *GetDataTableBasePtr() override { return this; }

private:
	friend void ClearDynamicTempEnts();
	friend void CheckDynamicTempEnts();

	C_BaseTempEntity *m_pNext = nullptr;
	C_BaseTempEntity *m_pNextDynamic = nullptr;
};

// The heads of the two lists; null while they are empty.
C_BaseTempEntity *GetTempEntList();
C_BaseTempEntity *GetDynamicTempEntList();
// Precache of every receiver of the static list, head first; once at start-up.
void PrecacheTempEnts();
// Destroys every receiver of the dynamic list and empties it (level start, shutdown).
void ClearDynamicTempEnts();
// Destroys the dynamic receivers that ask to be deleted and keeps the others,
// in reverse order; once a frame.
void CheckDynamicTempEnts();

// The event form of a kind's client class: no create function; the event
// function answers the kind's single receiver, which accessor gives.
// networkName is the server class's name, which the engine pairs the class by.
#define CLIENT_TEMPENTITY_REGISTER(className, tableName, networkName, accessor)             \
	extern RecvPropTable tableName;                                                     \
	constinit static ClientClassRegistration s_ClientClass_##className{};               \
	[[maybe_unused]] static const int s_nClientClassRegistered_##className = [] {       \
		RegisterClientClass(s_ClientClass_##className, #networkName, &tableName, nullptr, \
							[]() -> IClientNetworkable * { return &accessor(); });       \
		return 1;                                                                       \
	}();                                                                                \
	ClientClassRegistration *className::GetClientClass()                                \
	{                                                                                   \
		return &s_ClientClass_##className;                                              \
	}

// The allocating form: each create call makes a new receiver and puts it on
// the dynamic list; null when it cannot be had.
#define CLIENT_TEMPENTITY_REGISTER_ALLOCATING(className, tableName, networkName)                     \
	extern RecvPropTable tableName;                                                              \
	constinit static ClientClassRegistration s_ClientClass_##className{};                        \
	[[maybe_unused]] static const int s_nClientClassRegistered_##className = [] {                \
		RegisterClientClass(s_ClientClass_##className, #networkName, &tableName,                 \
							[](int entityIndex, int serialNumber) -> IClientNetworkable * {      \
								className *pReceiver = new (std::nothrow) className;             \
								if (!pReceiver)                                                  \
									return nullptr;                                              \
								pReceiver->AddToDynamicList(entityIndex, serialNumber);          \
								return pReceiver;                                                \
							},                                                                   \
							nullptr);                                                            \
		return 1;                                                                                \
	}();                                                                                         \
	ClientClassRegistration *className::GetClientClass()                                         \
	{                                                                                            \
		return &s_ClientClass_##className;                                                       \
	}
