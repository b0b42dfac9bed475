// IHandleEntity: what the engine holds of every object that traces and the
// spatial partition can report: an object that knows its own entity handle.
#pragma once

#include "interfaces/basehandle.h"

class IHandleEntity
{
public:
	virtual ~IHandleEntity() = default;
	virtual void SetRefEHandle(const CEntityHandleBase &handle) = 0;
	virtual const CEntityHandleBase &GetRefEHandle() const = 0;
};
