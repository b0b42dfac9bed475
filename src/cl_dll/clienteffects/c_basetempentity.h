// C_BaseTempEntity: the base of the client's receivers of temporary entities.
// A temporary entity is an event, not an entity: each class keeps one receiver
// for the whole library, the engine writes an event's values into it and calls
// PostDataUpdate, where the class acts on them.
#pragma once

#include "interfaces/iclientnetworkable.h"

class C_BaseTempEntity : public IClientNetworkable
{
public:
	C_BaseTempEntity() = default;
	virtual ~C_BaseTempEntity() = default;
	C_BaseTempEntity(const C_BaseTempEntity &) = delete;
	C_BaseTempEntity &operator=(const C_BaseTempEntity &) = delete;

	// 0 from the declared-class check, and the class's name.
	virtual int DeclaredClientClassCheck() { return 0; }
	virtual const char *GetClientClassName() { return "C_BaseTempEntity"; }

	IClientUnknown *GetIClientUnknown() override { return nullptr; }
	// The receiver lives as long as the library.
	void Release() override {}
	void NotifyShouldTransmit(ShouldTransmitState_t) override {}
	void OnPreDataChanged(DataUpdateType_t) override {}
	void OnDataChanged(DataUpdateType_t) override {}
	void PreDataUpdate(DataUpdateType_t) override {}
	void PostDataUpdate(DataUpdateType_t) override {}
	bool IsDormant() override { return false; }
	int entindex() const override { return -1; }
	void ReceiveMessage(int, CBitReader &) override {}
	void *GetDataTableBasePtr() override { return this; }
};

// networkName is the server class's name, which the engine pairs the class by;
// the class has no create function and its event function answers the single
// receiver accessor gives.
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
