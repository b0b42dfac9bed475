// IPVSNotify: an entity that wants to be told when it enters or leaves the
// potentially visible set.
#pragma once

class IPVSNotify
{
public:
	virtual void OnPVSStatusChanged(bool bInPVS) = 0;

protected:
	~IPVSNotify() = default;
};
