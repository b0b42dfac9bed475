// IClientNetworkable: the network side of a client entity: the engine creates
// it through its client class, wraps every update of its received values in
// PreDataUpdate and PostDataUpdate, tells it when the server starts and stops
// sending it, and releases it when the server deletes it.
#pragma once

class CBitReader;
class IClientUnknown;
struct ClientClassRegistration;

// Whether the server starts or stops sending an entity.
enum ShouldTransmitState_t
{
	TRANSMIT_STARTS = 0,
	TRANSMIT_STOPS = 1,
};

// Why an entity's data changed: created by this packet, or an existing entity updated.
enum DataUpdateType_t
{
	DATA_UPDATE_CREATED = 0,
	DATA_UPDATE_DATATABLE_CHANGED = 1,
};

class IClientNetworkable
{
public:
	virtual IClientUnknown *GetIClientUnknown() = 0;
	// Destroys the entity and frees its memory.
	virtual void Release() = 0;
	virtual ClientClassRegistration *GetClientClass() = 0;
	virtual void NotifyShouldTransmit(ShouldTransmitState_t state) = 0;
	virtual void OnPreDataChanged(DataUpdateType_t updateType) = 0;
	virtual void OnDataChanged(DataUpdateType_t updateType) = 0;
	virtual void PreDataUpdate(DataUpdateType_t updateType) = 0;
	virtual void PostDataUpdate(DataUpdateType_t updateType) = 0;
	virtual bool IsDormant() = 0;
	virtual int entindex() const = 0;
	// An entity message of the entity's class.
	virtual void ReceiveMessage(int classID, CBitReader &msg) = 0;
	// The object the receive table's offsets are counted from.
	virtual void *GetDataTableBasePtr() = 0;

protected:
	~IClientNetworkable() = default;
};
