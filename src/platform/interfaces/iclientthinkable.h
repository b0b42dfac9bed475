// IClientThinkable: a client object the client think list can schedule.
#pragma once

class IClientUnknown;

// The object's entry in the think list; 0xFFFF for none.
using ClientThinkHandle_t = unsigned short;
constexpr unsigned short INVALID_THINK_HANDLE = 0xFFFF;

class IClientThinkable
{
public:
	virtual IClientUnknown *GetIClientUnknown() = 0;
	virtual void ClientThink() = 0;
	virtual ClientThinkHandle_t GetThinkHandle() = 0;
	virtual void SetThinkHandle(ClientThinkHandle_t hThink) = 0;
	// Destroys the object, as the networkable part's Release does.
	virtual void Release() = 0;

protected:
	~IClientThinkable() = default;
};
